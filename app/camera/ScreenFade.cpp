#include "app/camera/ScreenFade.h"

#include "app/player/PlayerFile.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cfloat>

namespace qorv
{

ScreenFade gScreenFade;
GAME_GLOBAL(gScreenFade);

namespace
{

bool LetterboxKeepsTheBars()
{
    return gPlrFile.GRAPHIC_letterbox_mode.Get() == 1;
}

float RateFor(float seconds)
{
    return seconds > 0.0f ? 1.0f / seconds : FLT_MAX;
}

} // namespace

void ScreenFade::FadeUp(float seconds)
{
    mTarget = 1.0f;
    mRate = RateFor(seconds);
}

void ScreenFade::FadeDown(float seconds)
{
    if (LetterboxKeepsTheBars())
        return;
    mTarget = 0.0f;
    mRate = RateFor(seconds);
    if (seconds <= 0.0f)
        Step(0.0f);
}

void ScreenFade::Step(float seconds)
{
    if (LetterboxKeepsTheBars())
        mLevel = mTarget;
    // An infinite rate reaches the target even in a step of no time.
    const float move = mRate == FLT_MAX ? 1.0f : std::max(seconds, 0.0f) * mRate;
    if (mLevel < mTarget)
        mLevel = std::min(mTarget, mLevel + move);
    else
        mLevel = std::max(mTarget, mLevel - move);
}

void ScreenFade::Reset()
{
    mLevel = 0.0f;
    mTarget = 0.0f;
    mRate = 1.0f;
}

} // namespace qorv
