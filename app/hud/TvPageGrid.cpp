// The starting grid (page 0) and the track introduction (page 2) of the pre-race presentation.
#include "app/hud/TvOverlayPages.h"
#include "app/hud/TvPageText.h"

#include "app/core/Dictionary.h"
#include "app/hud/TvOverlayMan.h"
#include "app/player/SceneList.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/StringUtil.h"
#include "engine/util/TimeSplit.h"
#include "framework/DialogAssert.h"

#include <cmath>

namespace qorv
{

namespace
{

// A row is a pair of places, so at most 14 cars show at once. The last starts 14 x 32 = 448 units
// below the top of 128 and its third line stands at 616, clear of the prompt at 728.
constexpr int32_t kGridRowsShown = 7;

// The season race's venue and track names, centred at the top; a missing one is left out.
void DrawVenueAndTrack()
{
    char text[128] = "";
    if (gSceneList.GetVenueName(text, sizeof text) == 0)
        TvText(text, TvX(512.0f), TvY(20.0f), kTvWhite, 2, 2, 1.0f);
    // Emptied again so that the venue's name cannot appear as the track's, should the call return
    // 0 without writing.
    text[0] = '\0';
    if (gSceneList.GetTrackName(text, sizeof text) == 0)
        TvText(text, TvX(512.0f), TvY(60.0f), kTvWhite, 2, 2, 1.0f);
}

} // namespace

void TvOverlayPageGridWalk::Start()
{
    mCarsShown = 0;
    mLastRow = 0;
    mRowTimer = 0.0f;
}

// Takes by hand the step the timer takes in Draw. Restarting the timer gives the new car a full
// interval before the next automatic step.
int32_t TvOverlayPageGridWalk::Advance()
{
    ++mCarsShown;
    mLastRow = mCarsShown / 2;
    mRowTimer = 0.0f;
    return 0;
}

int32_t TvOverlayPageGridWalk::Draw()
{
    DrawVenueAndTrack();
    char text[64];
    CopyOut(text, sizeof text, gDictionary.Translate("Press SPACE to continue"));
    TvText(text, TvX(512.0f), TvY(728.0f), kTvAmber, 2, 1, 1.0f);
    CopyOut(text, sizeof text, gDictionary.Translate("STARTING GRID"));
    const float width = static_cast<float>(gVidMan.GetScreenWidth());
    TvText(text, width / 2.0f, TvY(108.0f), 0xFF000000, 2, 8, 1.0f);

    const int32_t first = GetFirstRow();
    // Row r holds places 2r + 1 and 2r + 2, both drawn once the row opens. Passing 2 * first keeps
    // the first visible row at the top as the grid scrolls: with first = 2, places 5 and 6 land 1
    // and 2 row heights down.
    for (int32_t row = first; row <= mLastRow && row < first + kGridRowsShown; ++row)
        DrawGridRow(2 * row + 1, 2 * row + 2, width / 2.0f - TvX(256.0f), TvY(128.0f), 2 * first);

    mRowTimer += TvFrameTime();
    // An interval of 0 or less leaves the stepping to Advance. Every second car opens a row:
    // counts 2 and 3 both give last row 1.
    if (mSecondsPerCar > 0.0f && mRowTimer > mSecondsPerCar && mCarsShown < gDynMan.NumVehicles())
    {
        ++mCarsShown;
        mLastRow = mCarsShown / 2;
        mRowTimer = 0.0f;
    }
    return 0;
}

// Scans the slots for the two places, since slot order need not be finishing order. A place that
// no car holds draws nothing, so an odd field leaves the right half of its last row empty.
void TvOverlayPageGridWalk::DrawGridRow(int32_t placeA, int32_t placeB, float x, float top, int32_t first) const
{
    bool foundA = false;
    bool foundB = false;
    const float rowHeight = TvY(32.0f);
    for (int32_t index = 0; index < gDynMan.NumVehicles() && !(foundA && foundB); ++index)
    {
        const Slot* car = gDynMan.PSlot(index);
        if (car == nullptr)
            continue;
        const int32_t place = car->mScore.mPlace;
        if (!foundA && place == placeA)
        {
            OutputSlotData(car, x, top + rowHeight * static_cast<float>(placeA - first));
            foundA = true;
        }
        else if (!foundB && place == placeB)
        {
            // The right column stands half a row lower: a staggered grid.
            OutputSlotData(car, x + TvX(350.0f), top + rowHeight * static_cast<float>(placeB - first));
            foundB = true;
        }
    }
}

int32_t TvOverlayPageGridWalk::OutputSlotData(const Slot* car, float x, float y) const
{
    DIALOG_ASSERT_TEXT(car != nullptr, "Inavalid slot pointer passed to TvOverlayPageGridWalk::OutputSlotData");
    if (car == nullptr)
        return 1;
    char text[128];
    const int32_t place = car->mScore.mPlace;
    if (place >= 0 && place < TV_OVERLAY_PAGES)
    {
        FormatOut(text, sizeof text, "%d", place);
        TvLayoutText(text, x, y, kTvAmber, 0, 2);
    }
    const float indent = TvX(29.0f);
    GetTvDriverName(*car, text, sizeof text, true);
    TvLayoutText(text, x + indent, y, kTvWhite, 0, 2);
    GetTvTeamName(*car, text, sizeof text);
    TvLayoutText(text, x + indent, y + TvY(20.0f), kTvWhite, 0, 2);
    const float best = car->mScore.GetSectorTime(0);
    // NaN compares false with every number, so the test for a negative time would let it through
    // to the formatter.
    if (best < 0.0f || std::isnan(best))
        CopyOut(text, sizeof text, " -:--.---");
    else
        FormatMinutesSeconds(text, sizeof text, best, "", 2);
    TvLayoutText(text, x + indent, y + TvY(40.0f), kTvAmber, 0, 2);
    return 0;
}

int32_t TvOverlayPageTrackIntro::Draw()
{
    // Tested before the frame time comes off, so the frame that takes the time below zero still
    // draws and the next one returns 1.
    if (mTimeLeft < 0.0f)
        return 1;
    mTimeLeft -= TvFrameTime();
    DrawVenueAndTrack();
    TvText("kkkkkkkkkkkkkkkk", TvX(512.0f), TvY(40.0f), kTvWhite, 2, 7, 1.0f);
    return 0;
}

} // namespace qorv
