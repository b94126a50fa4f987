#include "app/ui/pages/Options_ShowroomMask.h"

#include "app/render/VidMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Polygon.h"

#include <algorithm>

namespace qorv
{

void Options_ShowroomMask::OnPageEnter()
{
    mAlpha = 255;
    SetVisible(true);
    mHoldTime = 0.0f;
    StepFade(0.0f);
    mFadeIn = 0;
    mStepTimer = kFirstStepSeconds;
    mHoldTime = kHoldSeconds;
}

void Options_ShowroomMask::OnPageLeave()
{
    mFadeIn = 1;
}

int32_t Options_ShowroomMask::UpdatePicture()
{
    StepFade(mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetFrameTime() : 0.0f);
    return 0;
}

void Options_ShowroomMask::StepFade(float t)
{
    // Until it rests, clear or covering, the mask changes the picture: a still menu draws its
    // frames meanwhile, instead of holding the screen on a car half seen through the white.
    const bool resting = mHoldTime <= 0.0f && (mFadeIn != 0 ? mAlpha >= 255 : mAlpha <= 0);
    if (!resting)
        gVidMan.NoteActivity();
    if (mHoldTime > 0.0f)
    {
        mHoldTime -= t;
        return;
    }
    mStepTimer -= t;
    if (mStepTimer <= 0.0f)
    {
        mStepTimer = kStepSeconds;
        if (mFadeIn != 0)
        {
            mAlpha = std::min(mAlpha + kFadeStep, 255);
        }
        else if (mAlpha < kFadeStep)
        {
            mAlpha = 0;
            SetVisible(false);
        }
        else
        {
            mAlpha -= kFadeStep;
        }
    }
    const uint32_t tint = static_cast<uint32_t>(mAlpha) << 24 | 0xFFFFFFu;
    for (int32_t i = 0; i < GetPolygonCount(); ++i)
    {
        if (Options_Polygon* polygon = GetPolygon(i))
            polygon->SetColour(tint);
    }
}

} // namespace qorv
