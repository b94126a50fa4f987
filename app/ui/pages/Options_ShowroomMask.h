// "App_Unique_ShowroomMask": a white picture over the car pages that hides the moment a car
// reloads. A page opens covered and clears after a hold; leaving the page covers it again,
// 20 steps of alpha every 0.01 s.
#pragma once

#include "app/ui/Options_StaticPicture.h"

#include <cstdint>

namespace qorv
{

class Options_ShowroomMask : public Options_StaticPicture
{
public:
    static constexpr int32_t kFadeStep = 20;
    static constexpr float kStepSeconds = 0.01f;
    static constexpr float kHoldSeconds = 0.6f;
    static constexpr float kFirstStepSeconds = 0.1f;

    void OnPageEnter() override;
    void OnPageLeave() override;
    // One fade step at the manager's frame time. 0.
    int32_t UpdatePicture() override;
    // One fade step after t seconds: the hold first, then a step of alpha every 0.01 s; the
    // picture tinted with the alpha.
    void StepFade(float t);

    // Made covered: the first page entry opens covered too.
    int32_t mAlpha = 255;
    uint8_t mFadeIn = 1;
    float mHoldTime = kHoldSeconds;
    float mStepTimer = 0.0f;
};

} // namespace qorv
