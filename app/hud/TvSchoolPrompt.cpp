// The driving school's prompt page over a lesson the pupil drives: before the clock starts the
// standing start's count or the rolling start's instructions, then "GO!", the line's suggested
// gear and speed and the time left against it. Screen pixels, unscaled; the texts see-through.
#include "app/hud/TvOverlayPages.h"
#include "app/hud/TvPageText.h"

#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/DrivingSchool.h"
#include "engine/util/StringUtil.h"
#include "engine/util/TimeSplit.h"

namespace qorv
{

namespace
{

constexpr uint32_t kPromptWhite = 0x60FFFFFF;
constexpr uint32_t kPromptRed = 0x60FF0000;
constexpr int32_t kPromptFont = 2;
constexpr int32_t kLeft = 0;
constexpr int32_t kRight = 1;
constexpr int32_t kCentre = 2;
constexpr float kCentreX = 600.0f;
constexpr float kCentreY = 500.0f;
constexpr float kLabelX = 280.0f;
constexpr float kValueX = 530.0f;
// A rolling start asks the pupil to get ready this long, then to hold the throttle, s.
constexpr float kGetReadySeconds = 3.0f;
constexpr float kGoSeconds = 1.0f;
// The standing start's count shows from 3 down.
constexpr int32_t kCountShown = 3;
constexpr float kMetresPerSecondToKmh = 3.6f;
constexpr float kMetresPerSecondToMph = 2.23693629f;

void Prompt(const char* text, float x, float y, uint32_t colour, int32_t alignment)
{
    TvText(text, x, y, colour, alignment, kPromptFont, 1.0f);
}

void DrawBeforeStart(DrivingSchool& school, float now)
{
    char text[32];
    if (school.mStandingStart)
    {
        const int32_t count = static_cast<int32_t>(school.mCountdownStart + DrivingSchool::kCountdown - now) + 1;
        if (count <= kCountShown && count > 0)
        {
            FormatOut(text, sizeof text, "%d", count);
            Prompt(text, kCentreX, kCentreY, kPromptWhite, kCentre);
        }
        return;
    }
    if (now - school.mLessonStart < kGetReadySeconds)
    {
        Prompt("Get Ready for Manual Control", kCentreX, kCentreY, kPromptWhite, kCentre);
        return;
    }
    Prompt("Hold down Accelerator", kCentreX, kCentreY, kPromptWhite, kCentre);
}

void DrawAfterStart(DrivingSchool& school, float now)
{
    // The pupil has the car: the camera the pupil drove with comes back from the tracking camera
    // the rolling start was watched on.
    if (school.mRollingHandOver)
    {
        school.mRollingHandOver = false;
        school.RestoreCamera(false);
    }
    if (now - school.mStartTime < kGoSeconds)
        Prompt("GO!", kCentreX, kCentreY, kPromptRed, kLeft);
    char text[32];
    if (school.mLesson.mSuggestedStats != 0)
    {
        Prompt("SUGGESTED", kLabelX, 180.0f, kPromptWhite, kLeft);
        Prompt("  GEAR", kLabelX, 220.0f, kPromptWhite, kLeft);
        Prompt("  SPEED", kLabelX, 260.0f, kPromptWhite, kLeft);
        const int32_t gear = school.GetSuggestedGear();
        if (gear == 0)
            CopyOut(text, sizeof text, "N");
        else
            FormatOut(text, sizeof text, "%d", gear);
        Prompt(text, kValueX, 220.0f, kPromptWhite, kRight);
        const bool kph = gPlrFile.GAMEOPT_speed_units.Get() == 1;
        const float speed = school.GetSuggestedSpeed() * (kph ? kMetresPerSecondToKmh : kMetresPerSecondToMph);
        FormatOut(text, sizeof text, "%d", static_cast<int32_t>(speed));
        Prompt(text, kValueX, 260.0f, kPromptWhite, kRight);
    }
    Prompt("TIME LEFT", kLabelX, 340.0f, kPromptWhite, kLeft);
    const float left = school.GetTimeMargin();
    int32_t minutes = 0;
    float seconds = 0.0f;
    SplitMinutesSeconds(left, minutes, seconds);
    FormatOut(text, sizeof text, "%.2d:%06.3f", minutes, static_cast<double>(seconds));
    Prompt(text, kLabelX, 380.0f, left <= 0.0f ? kPromptRed : kPromptWhite, kLeft);
}

} // namespace

int32_t TvOverlayPageSchoolPrompt::Draw()
{
    DrivingSchool& school = gDrivingSchool;
    if (gPlrFile.GAMEOPT_settings_type.Get() != SETTING_DRIVINGSCHOOL || school.mLessonKind == DrivingSchool::kObserve ||
        school.mIdle || school.mFinished || gReplayMan.mFile.IsInstantReplay())
        return 0;
    const float now = static_cast<float>(gSimClock.mTime);
    if (school.mRunning)
        DrawAfterStart(school, now);
    else
        DrawBeforeStart(school, now);
    return 0;
}

} // namespace qorv
