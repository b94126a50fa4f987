// The pit board, shown for 4 s over its background at the right edge, and the driving
// school's prompt page: the countdown, the suggested gear and speed, the time left.
#include "app/hud/TvOverlayPages.h"
#include "app/hud/TvPageText.h"

#include "app/core/Dictionary.h"
#include "app/hud/TvOverlayMan.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/DrivingSchool.h"
#include "app/slots/Slot.h"
#include "engine/util/StringUtil.h"

namespace qorv
{

int32_t TvOverlayPagePitBoard::Draw()
{
    if (mTimeLeft < 0.0f)
    {
        gTvOverlayMan.ShowPitBoard(0);
        mTimeLeft = kTvCaptionSeconds;
        return 1;
    }
    // Under the in-race replay nothing shows and the board's time stands.
    if (gReplayMan.mFile.IsInstantReplay())
        return 0;
    const float left = static_cast<float>(gVidMan.GetScreenWidth()) - TvX(232.0f);
    const float top = gTvOverlayMan.GetHudMode() == 1 ? TvY(151.0f) : 0.0f;
    mTimeLeft -= TvFrameTime();
    const float labelX = left + TvX(5.0f);
    const float valueX = left + TvX(200.0f);
    const float lines[3] = {top + TvY(5.0f), top + TvY(25.0f), top + TvY(45.0f)};
    const char* labels[3] = {"Position", "Gap", "LAPS"};
    char values[3][80] = {};
    FormatOut(values[0], sizeof values[0], "%d", gTvOverlayMan.GetPitBoardPlace());
    FormatOut(values[1], sizeof values[1], "-%s", gTvOverlayMan.GetPitBoardGap());
    const Slot* viewed = TvViewedCar();
    FormatOut(values[2], sizeof values[2], "%d", viewed != nullptr ? viewed->mScore.mLaps : 0);
    for (int32_t line = 0; line < 3; ++line)
    {
        char label[64];
        CopyOut(label, sizeof label, gDictionary.Translate(labels[line]));
        TvText(label, labelX, lines[line], kTvWhite, 0, 2, 1.0f);
        TvText(values[line], valueX, lines[line], kTvAmber, 1, 2, 1.0f);
    }
    return 0;
}

int32_t TvOverlayPageSchoolPrompt::Draw()
{
    const DrivingSchool& school = gDrivingSchool;
    if (gPlrFile.GAMEOPT_settings_type.Get() != SETTING_DRIVINGSCHOOL || school.mIdle || school.mFinished)
        return 0;
    const float x = static_cast<float>(gVidMan.GetScreenWidth()) - TvX(232.0f);
    float y = TvY(151.0f);
    char text[96];
    // The standing start's countdown, then the suggestions at the current node and the time
    // left against the line.
    if (school.GetCountdown() > 0.0f)
    {
        FormatOut(text, sizeof text, "%d", static_cast<int32_t>(school.GetCountdown()) + 1);
        TvText(text, x + TvX(100.0f), y, kTvAmber, 1, 2, 2.0f);
        return 0;
    }
    if (school.mLesson.mSuggestedStats != 0)
    {
        char label[64];
        CopyOut(label, sizeof label, gDictionary.Translate("SUGGESTED"));
        TvText(label, x + TvX(5.0f), y, kTvWhite, 0, 2, 1.0f);
        FormatOut(text, sizeof text, "%d  %d km/h", school.GetSuggestedGear(),
                  static_cast<int32_t>(school.GetSuggestedSpeed() * 3.6f + 0.5f));
        TvText(text, x + TvX(200.0f), y, kTvAmber, 1, 2, 1.0f);
        y += TvY(20.0f);
    }
    if (school.mRunning)
    {
        char label[64];
        CopyOut(label, sizeof label, gDictionary.Translate("TIME LEFT"));
        TvText(label, x + TvX(5.0f), y, kTvWhite, 0, 2, 1.0f);
        FormatOut(text, sizeof text, "%.2f", static_cast<double>(school.GetTimeMargin()));
        TvText(text, x + TvX(200.0f), y, kTvAmber, 1, 2, 1.0f);
    }
    return 0;
}

} // namespace qorv
