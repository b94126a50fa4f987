// The caption pages: the driver caption (page 1), the jump-start pages (7 and 8) and the
// winner (17), with the drawing helpers every TV page shares.
#include "app/hud/TvOverlayPages.h"
#include "app/hud/TvPageText.h"

#include "app/core/Dictionary.h"
#include "app/hud/TvOverlayMan.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "engine/util/StringUtil.h"
#include "engine/util/TimeSplit.h"

#include <cctype>

namespace qorv
{

namespace
{

constexpr float kTvCaptionWidth = 200.0f;
constexpr float kTvCaptionLeft = 40.0f;
constexpr float kTvCaptionTop = 40.0f;
// The name and team start this far right of the place number, in layout units.
constexpr float kTvCaptionIndent = 29.0f;

} // namespace

float TvFrameTime()
{
    return static_cast<float>(gVidMan.GetRealFrameTime());
}

const Slot* TvViewedCar()
{
    return gDynMan.PCurrentOrNull();
}

// The position goes to DrawText as it is, cut to whole pixels; layout units have to pass through
// TvX and TvY first.
void TvText(const char* text, float x, float y, uint32_t colour, int32_t alignment, int32_t font, float scale)
{
    gTvOverlayMan.DrawText(text, static_cast<int32_t>(x), static_cast<int32_t>(y), colour, alignment, font, scale,
                           scale);
}

// Here the text size follows the screen scale, but the position must already be in pixels.
void TvLayoutText(const char* text, float x, float y, uint32_t colour, int32_t alignment, int32_t font)
{
    gTvOverlayMan.DrawText(text, static_cast<int32_t>(x), static_cast<int32_t>(y), colour, alignment, font,
                           gTvOverlayMan.GetScaleX(), gTvOverlayMan.GetScaleY());
}

// Layout units to pixels: at a scale of 1.25, 40 becomes 50.
float TvX(float x)
{
    return x * gTvOverlayMan.GetScaleX();
}

float TvY(float y)
{
    return y * gTvOverlayMan.GetScaleY();
}

// A current driver other than 1 reads entry 0, so the index stays within the first two entries.
void GetTvDriverName(const Slot& car, char* out, size_t size, bool upper)
{
    const int32_t driver = car.mCurrentDriver == 1 ? 1 : 0;
    CopyOut(out, size, car.mDriverInfo[driver].mName);
    // toupper is undefined for negative values, which letters outside ASCII give where char is
    // signed, hence the cast to unsigned char.
    if (upper)
        for (char* c = out; *c != '\0'; ++c)
            *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
}

void GetTvTeamName(const Slot& car, char* out, size_t size)
{
    CopyOut(out, size, car.mTeamName);
    for (char* c = out; *c != '\0'; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
}

// HUD mode 1 centres a caption 200 units wide: on a 1024 pixel screen at scale 1, x is (1024 -
// 200) / 2 = 412. Other modes start at 40 units from the left.
void GetTvCaptionPosition(float& x, float& y)
{
    const float width = static_cast<float>(gVidMan.GetScreenWidth());
    x = gTvOverlayMan.GetHudMode() == 1 ? (width - kTvCaptionWidth * gTvOverlayMan.GetScaleX()) / 2.0f
                                        : TvX(kTvCaptionLeft);
    y = TvY(kTvCaptionTop);
}

// Takes two lines, at y and 20 units below; the winner's page adds its own at 40 and 60, so a
// change of spacing here has to be matched there.
void DrawTvCarCaption(const Slot& car, float x, float y)
{
    char text[128];
    FormatOut(text, sizeof text, "%d", car.mScore.mPlace);
    TvLayoutText(text, x, y, kTvAmber, 0, 2);
    GetTvDriverName(car, text, sizeof text, true);
    TvLayoutText(text, x + TvX(kTvCaptionIndent), y, kTvWhite, 0, 2);
    GetTvTeamName(car, text, sizeof text);
    TvLayoutText(text, x + TvX(kTvCaptionIndent), y + TvY(20.0f), kTvAmber, 0, 2);
}

int32_t TvOverlayPageDriverCaption::Draw()
{
    if (mTimeLeft < 0.0f)
        return 1;
    mTimeLeft -= TvFrameTime();
    // Without a viewed car nothing is drawn, yet the time runs on and the page counts as
    // unfinished.
    if (const Slot* viewed = TvViewedCar())
    {
        float x = 0.0f;
        float y = 0.0f;
        GetTvCaptionPosition(x, y);
        DrawTvCarCaption(*viewed, x, y);
    }
    return 0;
}

// Restart gives the caption its full time again, and 0 keeps the page up. The jump-start pages
// inherit this.
int32_t TvOverlayPageDriverCaption::Advance()
{
    Restart();
    return 0;
}

// The base Draw takes the frame time off the shared timer, so it must run once a frame. Its result
// decides whether the lights are drawn, so they vanish together with the caption.
int32_t TvOverlayPageJumpStart::Draw()
{
    const int32_t finished = TvOverlayPageDriverCaption::Draw();
    if (finished == 0)
    {
        TvText("E", 728.0f, 40.0f, 0xFFFF0000, 0, 7, 1.0f);
        TvText("E", 984.0f, 40.0f, 0xFF00FF00, 1, 7, 1.0f);
    }
    return finished;
}

int32_t TvOverlayPageJumpStartPenalty::Draw()
{
    const int32_t finished = TvOverlayPageJumpStart::Draw();
    if (finished == 0)
    {
        char text[128];
        CopyOut(text, sizeof text, gDictionary.Translate("JUMP START PENALTY"));
        TvText(text, TvX(984.0f), 20.0f, kTvAmber, 1, 2, 1.0f);
    }
    return finished;
}

// 10 laps of 5000 m in 500 s give 100 m/s. The test for 0 keeps the division from running without
// a race time.
float GetWinnerAverageSpeed(int32_t laps, float lapLength, float raceTime)
{
    if (raceTime == 0.0f)
        return 0.0f;
    return static_cast<float>(laps) * lapLength / raceTime;
}

// Unlike the driver caption, the time comes off before the test, so the frame that reaches 0 is
// not drawn. The page also ends at once when the viewed car is not a finished car in first place.
int32_t TvOverlayPageWinner::Draw()
{
    mTimeLeft -= TvFrameTime();
    const Slot* viewed = TvViewedCar();
    if (viewed == nullptr || viewed->mScore.mFinishStatus != FINISH_FINISHED || viewed->mScore.mPlace != 1 ||
        !(mTimeLeft > 0.0f))
        return 1;
    float x = 0.0f;
    float y = 0.0f;
    GetTvCaptionPosition(x, y);
    DrawTvCarCaption(*viewed, x, y);

    const Score& score = viewed->mScore;
    int32_t hours = 0;
    int32_t minutes = 0;
    float seconds = 0.0f;
    SplitHoursMinutesSeconds(score.mRaceTime, hours, minutes, seconds);
    char label[64];
    CopyOut(label, sizeof label, gDictionary.Translate("TIME"));
    char text[160];
    // From one hour up the minutes are padded to two digits: 3725.5 s reads 1:02:05.500.
    if (hours >= 1)
        FormatOut(text, sizeof text, "%s: %d:%.2d:%06.3f", label, hours, minutes, seconds);
    else
    {
        char prefix[sizeof label + 2];
        FormatOut(prefix, sizeof prefix, "%s: ", label);
        FormatMinutesSeconds(text, sizeof text, score.mRaceTime, prefix);
    }
    TvLayoutText(text, x + TvX(kTvCaptionIndent), y + TvY(40.0f), kTvAmber, 0, 2);

    // The winner's own completed laps: the race's lap count is a sentinel in timed races.
    float speed = GetWinnerAverageSpeed(score.mLaps, gAIDatabase.TrackLength(0), score.mRaceTime);
    const bool kph = gPlrFile.GAMEOPT_speed_units.Get() == 1;
    // Turns m/s into the chosen unit: 100 m/s reads 360.000 kph or 223.694 mph. A unit setting
    // other than 1 gives mph.
    speed *= kph ? 0.001f * 3600.0f : 0.000621371f * 3600.0f;
    CopyOut(label, sizeof label, gDictionary.Translate("AVG. SPEED"));
    char unit[16];
    CopyOut(unit, sizeof unit, gDictionary.Translate(kph ? "kph" : "mph"));
    FormatOut(text, sizeof text, "%s: %7.3f %s", label, speed, unit);
    TvLayoutText(text, x + TvX(kTvCaptionIndent), y + TvY(60.0f), kTvWhite, 0, 2);
    return 0;
}

int32_t TvOverlayPageWinner::Advance()
{
    Restart();
    return 0;
}

} // namespace qorv
