// One game controller: eight axes (X, Y, Z, RX, RY, RZ, slider 0, slider 1) calibrated into
// [-1, 1] with the player's dead zone, response curve and centre, 32 buttons and four hats.
#pragma once

#include "platform/InputDevices.h"

#include <cstdint>
#include <string>

namespace qorv
{

class HWJoystick
{
public:
    static constexpr int32_t kFoundNone = 17;
    static constexpr int32_t kFoundController = 20;
    static constexpr uint32_t kPresentMask = 0x187F;
    // Seconds between two tries to get a lost controller back; one clock for all three.
    static constexpr double kReacquireInterval = 3.0;

    // Opens enumerated controller `index`; 0, or -1 when it cannot be read.
    int32_t Setup(InputDevices& devices, int32_t index);
    void Release();
    int32_t UpdateRanges();
    void SetAxisParams(int32_t axis, float curve, float deadZone, float centreFraction);
    // Reads and calibrates. False when nothing new was read; lost says the controller went
    // (its values should read neutral until it is back). runClock is seconds since start-up;
    // lastAttempt the shared time of the last re-acquire.
    bool Poll(double runClock, double& lastAttempt, bool& lost);
    // The product name, or null without a device.
    const char* GetName() const { return mDevice != nullptr ? mName.c_str() : nullptr; }
    bool HasDevice() const { return mDevice != nullptr; }
    bool IsPresent() const { return (mMask & 1u) != 0; }
    // The calibrated value of an axis read v in device units.
    float Calibrate(int32_t axis, float raw) const;

    float mCentreFraction[8] = {};
    float mDeadZone[8] = {};
    float mInverseRange[8] = {};
    float mRangeMinimum[8] = {};
    InputDevices* mDevice = nullptr;
    int32_t mHandle = -1;
    std::string mName;
    ControllerCaps mCaps;
    int32_t mFound = kFoundNone;
    float mCurve[8] = {};
    float mDeadHalfWidth[8] = {};
    float mCentre[8] = {};
    float mLowScale[8] = {};
    float mHighScale[8] = {};
    float mRaw[8] = {};
    float mValue[8] = {};
    uint8_t mButtons[32] = {};
    uint32_t mHats[4] = {};
    uint32_t mMask = 0;
    // A failed re-acquire is reported once per loss.
    bool mLossReported = false;
};

} // namespace qorv
