#include "app/support/KeyboardPilot.h"

#include "app/support/SampleRace.h"

#include "app/core/SimClock.h"
#include "app/input/HWInput.h"

namespace test
{

namespace
{

// The quickest a player changes a key, seconds of the game's time.
constexpr double kHold = 0.1;
// How far the wheel may stand from where the player wants it before a key moves it: about
// half of what a tenth of a second's press moves it at the keyboard's steering rate.
constexpr float kWheelSlack = 0.1f;
// The driver's pedals that a player presses whole.
constexpr float kBrakeFrom = 0.3f;
constexpr float kThrottleFrom = 0.4f;

} // namespace

void KeyboardPilot::Choose(Hand& hand, int32_t choice, double now)
{
    if (choice == hand.mChoice || now < hand.mSince + kHold)
        return;
    if (hand.mChoice != 0)
        mDevices.SetKey(hand.mChoice < 0 ? hand.mFirst : hand.mSecond, false);
    if (choice != 0)
    {
        mDevices.SetKey(choice < 0 ? hand.mFirst : hand.mSecond, true);
        ++hand.mPresses[choice < 0 ? 0 : 1];
    }
    hand.mChoice = choice;
    hand.mSince = now;
}

void KeyboardPilot::Frame()
{
    qorv::DrivingControls wish;
    if (!PlayerDriverWish(wish))
    {
        LetGo();
        return;
    }
    const double now = qorv::gSimClock.mTime;
    const int32_t pedals = wish.mBrake > kBrakeFrom ? -1 : (wish.mThrottle > kThrottleFrom ? 1 : 0);
    Choose(mPedals, pedals, now);
    // The wheel as the player sees it turned.
    const float wheel = qorv::gHWInput.mDriving.mSteering;
    const float gap = wish.mSteering - wheel;
    Choose(mWheel, gap > kWheelSlack ? 1 : (gap < -kWheelSlack ? -1 : 0), now);
}

void KeyboardPilot::LetGo()
{
    for (Hand* hand : {&mPedals, &mWheel})
    {
        if (hand->mChoice != 0)
            mDevices.SetKey(hand->mChoice < 0 ? hand->mFirst : hand->mSecond, false);
        hand->mChoice = 0;
    }
}

int32_t KeyboardPilot::Presses(int32_t code) const
{
    for (const Hand* hand : {&mPedals, &mWheel})
    {
        if (code == hand->mFirst)
            return hand->mPresses[0];
        if (code == hand->mSecond)
            return hand->mPresses[1];
    }
    return 0;
}

} // namespace test
