/*
 * Draws a line of text and the replay menu over the picture while the screen fade has a level
 * above zero. The demo and pit-timer variants only choose mText and then hand over to the base
 * Draw, which places the line by the fade and returns 1 once the fade is gone. The base
 * constructor loads a menu for each caption, so the variants need one too.
 */
#include "app/hud/TvOverlayCaption.h"

#include "app/camera/ScreenFade.h"
#include "app/core/Dictionary.h"
#include "app/core/SimClock.h"
#include "app/hud/TvOverlayMan.h"
#include "app/race/PitModel.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/StringUtil.h"

#include <cmath>
#include <utility>

namespace qorv
{

namespace
{

constexpr const char* kReplayMenuFile = "UIData\\ReplayMenu.mnu";
constexpr const char* kReplayMenuPage = "INGAME REPLAY PAGE";
constexpr int32_t kCaptionTextSize = 128;

} // namespace

TvOverlayCaption::TvOverlayCaption(std::unique_ptr<OptionsScreens> menu) : TvOverlayPage(0, false), mMenu(std::move(menu))
{
    // The menu must not be null. The page is looked up by name, so the file has to be named and
    // read before it can be selected.
    mMenu->SetMenuFile(kReplayMenuFile);
    Options_OSC_Reader::ReadMenuFile(mMenu.get(), 0, 0, 1);
    mMenu->GoToPageByName(kReplayMenuPage, 0);
}

TvOverlayCaption::~TvOverlayCaption()
{
    mMenu->FreeAll();
}

int32_t TvOverlayCaption::Draw()
{
    if (!(gScreenFade.GetLevel() > 0.0f))
        return 1;
    // At a scaled level of 0.125 the line sits at 96 - 20 = 76; the cast drops any fraction.
    const int32_t y = static_cast<int32_t>(gScreenFade.GetScaledLevel() * 768.0f - 20.0f);
    if (!mText.empty())
    {
        char line[kCaptionTextSize];
        CopyOut(line, sizeof line, gDictionary.Translate(mText.c_str()));
        gTvOverlayMan.DrawText(line, 40, y, 0xFFFFFFFF, 0, 0, 1.0f, 1.0f);
    }
    if (gReplayMan.IsInstantReplayMenuShown())
    {
        // The menu over the replay's border along the bottom.
        gTvOverlayMan.DrawPageBackground(kTvReplayBorderType);
        mMenu->Update();
        mMenu->SetStartedFlag(1);
        mMenu->UpdatePagesAndDraw();
    }
    return 0;
}

int32_t TvOverlayCaptionDemo::Draw()
{
    const double t = gReplayMan.GetMode() == kReplayPlayback ? static_cast<double>(gReplayMan.mFile.GetET())
                                                              : gSimClock.mTime;
    const auto whole = static_cast<int64_t>(std::floor(t));
    // At 3.7 s whole is 3 and the text shows; at 4.2 s it is 4, and the empty text makes the base
    // skip the line.
    mText = whole % 2 != 0 ? "DEMO MODE" : "";
    return TvOverlayCaption::Draw();
}

int32_t TvOverlayCaptionPitTimer::Draw()
{
    const Slot* viewed = gDynMan.PCurrentOrNull();
    // Tested before the base Draw, so leaving the service state ends the caption even while the
    // bars are up.
    if (viewed == nullptr || viewed->mVehicle.mPitModel.mState != PITSTATE_SERVICE)
        return 1;
    char seconds[32];
    FormatOut(seconds, sizeof seconds, "%.1f",
              gSimClock.mTime - static_cast<double>(viewed->mVehicle.mPitModel.mArrivalTime));
    mText = seconds;
    return TvOverlayCaption::Draw();
}

std::unique_ptr<TvOverlayPage> CreateTvOverlayCaption(int32_t index, std::unique_ptr<OptionsScreens> menu)
{
    switch (index)
    {
    case 0:
        return std::make_unique<TvOverlayCaption>(std::move(menu));
    case 1:
        return std::make_unique<TvOverlayCaptionDemo>(std::move(menu));
    case 2:
        return std::make_unique<TvOverlayCaptionPitTimer>(std::move(menu));
    default:
        return nullptr;
    }
}

} // namespace qorv
