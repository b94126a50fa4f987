// Effects in DirectInput's units as SDL2 receives them, and a real force-feedback controller
// opened and released when one is attached.
#include "platform/HapticDevices.h"
#include "platform/InputDevices.h"
#include "platform/SdlHapticEffect.h"
#include "platform/SdlLibrary.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace qorv
{
namespace
{

// Builds a periodic effect on one axis at full magnitude, half offset to the negative side, a
// phase of 9000 and a period of 62831 microseconds. It sets no duration, which the conversion is
// expected to turn into an endless effect.
HapticEffect PeriodicOn(int32_t type, int32_t offset, int32_t direction)
{
    HapticEffect effect;
    effect.mType = type;
    effect.mAxisCount = 1;
    effect.mAxes[0] = offset;
    effect.mDirections[0] = direction;
    effect.mPeriodic = {10000, -5000, 9000, 62831};
    return effect;
}

TEST(SdlHapticEffectTest, DirectInputValuesBecomeSdlValues)
{
    struct Case
    {
        int32_t type;
        Uint16 sdlType;
        int32_t offset;
        int32_t direction;
        Sint32 dir[3];
    };
    // The axis offset is in bytes, four to an axis: 0, 4 and 8 select x, y and z, and 12 matches
    // none, so its direction stays all zero. A square wave is sent as a sine.
    const Case cases[] = {
        {HAPTIC_SINE, SDL_HAPTIC_SINE, 0, -1, {-1, 0, 0}},
        {HAPTIC_SQUARE, SDL_HAPTIC_SINE, 4, 1, {0, 1, 0}},
        {HAPTIC_TRIANGLE, SDL_HAPTIC_TRIANGLE, 8, 1, {0, 0, 1}},
        {HAPTIC_SAWTOOTH_UP, SDL_HAPTIC_SAWTOOTHUP, 0, 1, {1, 0, 0}},
        {HAPTIC_SAWTOOTH_DOWN, SDL_HAPTIC_SAWTOOTHDOWN, 12, 1, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SDL_HapticEffect sdl;
        ASSERT_TRUE(MakeSdlHapticEffect(PeriodicOn(c.type, c.offset, c.direction), sdl));
        EXPECT_EQ(c.sdlType, sdl.periodic.type) << c.type;
        EXPECT_EQ(SDL_HAPTIC_CARTESIAN, sdl.periodic.direction.type);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(c.dir[axis], sdl.periodic.direction.dir[axis]) << c.type << " axis " << axis;
        EXPECT_EQ(SDL_HAPTIC_INFINITY, sdl.periodic.length);
        // 62831 microseconds are 62 whole milliseconds; the rest is cut off.
        EXPECT_EQ(62, sdl.periodic.period);
        EXPECT_EQ(32767, sdl.periodic.magnitude);
        // DirectInput's 10000 becomes SDL's 32767, so -5000 gives -16383.5, cut towards zero.
        EXPECT_EQ(-16383, sdl.periodic.offset);
        EXPECT_EQ(9000, sdl.periodic.phase);
    }

    // Times: at least 1 ms, at most 65535 ms.
    HapticEffect idle = PeriodicOn(HAPTIC_SINE, 0, 1);
    SDL_HapticEffect sdl;
    // One microsecond would round down to 0 and is raised to 1. A hundred seconds are 100000 ms,
    // more than SDL's 16-bit period holds, so they stop at 65535.
    for (const auto& [micro, milli] : {std::pair{1, 1}, std::pair{1000000, 1000}, std::pair{100000000, 65535}})
    {
        idle.mPeriodic.mPeriod = micro;
        ASSERT_TRUE(MakeSdlHapticEffect(idle, sdl));
        EXPECT_EQ(milli, sdl.periodic.period) << micro;
    }

    HapticEffect jolt;
    jolt.mType = HAPTIC_CONSTANT;
    jolt.mDuration = 150000;
    jolt.mAxisCount = 2;
    jolt.mAxes[0] = 0;
    jolt.mAxes[1] = 4;
    // Only the sign of a direction survives: 10000 becomes 1 and -3 becomes -1.
    jolt.mDirections[0] = 10000;
    jolt.mDirections[1] = -3;
    // Twice the allowed force, so the level is held at -32767 and does not overflow its 16 bits.
    jolt.mConstant = -20000;
    jolt.mHasEnvelope = true;
    // Attack level and time, then fade level and time: the full attack level becomes 32767, and
    // 100000 microseconds of fade become 100 ms.
    jolt.mEnvelope = {10000, 0, 0, 100000};
    ASSERT_TRUE(MakeSdlHapticEffect(jolt, sdl));
    EXPECT_EQ(SDL_HAPTIC_CONSTANT, sdl.constant.type);
    EXPECT_EQ(150u, sdl.constant.length);
    EXPECT_EQ(-32767, sdl.constant.level);
    EXPECT_EQ(1, sdl.constant.direction.dir[0]);
    EXPECT_EQ(-1, sdl.constant.direction.dir[1]);
    EXPECT_EQ(32767, sdl.constant.attack_level);
    EXPECT_EQ(0, sdl.constant.attack_length);
    EXPECT_EQ(100, sdl.constant.fade_length);

    HapticEffect spring;
    spring.mType = HAPTIC_SPRING;
    // The axes are given as object ids here, so the 1 below means the second axis and not a byte
    // offset.
    spring.mFlags = HAPTIC_CARTESIAN | HAPTIC_OBJECT_IDS;
    spring.mAxisCount = spring.mConditionCount = 2;
    spring.mAxes[1] = 1;
    spring.mDirections[0] = 1;
    // Coefficients scale to 32767 and saturations to 65535: 5000 and 2500 give 16383 and 8191,
    // while 10000 and 5000 give 65535 and 32767.
    spring.mConditions[0] = {0, 5000, 2500, 10000, 5000, 0};
    // The centre of 1000 becomes 3276, and the full dead band takes the unsigned range, 65535.
    spring.mConditions[1] = {1000, -10000, 0, 0, 10000, 10000};
    ASSERT_TRUE(MakeSdlHapticEffect(spring, sdl));
    EXPECT_EQ(SDL_HAPTIC_SPRING, sdl.condition.type);
    EXPECT_EQ(16383, sdl.condition.right_coeff[0]);
    EXPECT_EQ(8191, sdl.condition.left_coeff[0]);
    EXPECT_EQ(65535, sdl.condition.right_sat[0]);
    EXPECT_EQ(32767, sdl.condition.left_sat[0]);
    EXPECT_EQ(-32767, sdl.condition.right_coeff[1]);
    EXPECT_EQ(65535, sdl.condition.deadband[1]);
    EXPECT_EQ(3276, sdl.condition.center[1]);
    // Only two conditions were given, so the third axis keeps zeros.
    EXPECT_EQ(0, sdl.condition.right_sat[2]);

    HapticEffect friction;
    friction.mType = HAPTIC_FRICTION;
    // A single condition is spread over the axes: 1750 scales to 5734 and shows up on the third
    // one too.
    friction.mConditionCount = 1;
    friction.mConditions[0] = {0, 1750, 1750, 10000, 10000, 0};
    ASSERT_TRUE(MakeSdlHapticEffect(friction, sdl));
    EXPECT_EQ(SDL_HAPTIC_FRICTION, sdl.condition.type);
    EXPECT_EQ(5734, sdl.condition.right_coeff[2]);

    HapticEffect unknown;
    unknown.mType = 99;
    EXPECT_FALSE(MakeSdlHapticEffect(unknown, sdl));
}

TEST(SdlHapticEffectTest, ARealForceFeedbackControllerOpensAndReleases)
{
    // The input devices take SDL once it is loaded, as the window system loads it.
    InputDevices& devices = SdlInputDevices();
    // The order matters: SDL is asked about its haptic subsystem only after the library has loaded
    // and the input devices were created.
    if (platform::OpenSdl() == nullptr || !devices.Create() || SDL_WasInit(SDL_INIT_HAPTIC) == 0)
        GTEST_SKIP() << "SDL's haptic subsystem is unavailable";
    HapticDevices& haptics = SdlHapticDevices();
    for (int32_t index = 0; index < devices.CountControllers(); ++index)
    {
        const int32_t controller = devices.Open(index);
        const int32_t haptic = controller >= 0 ? haptics.Open(controller) : -1;
        if (haptic < 0)
        {
            devices.Close(controller);
            continue;
        }
        EXPECT_GE(haptics.CountAxes(haptic), 0);
        const int32_t effect = haptics.CreateEffect(haptic, PeriodicOn(HAPTIC_SINE, 0, 1));
        // A device may refuse a sine effect, which is no failure here; only an effect that was
        // made is released.
        if (effect >= 0)
            haptics.Release(haptic, effect);
        // The haptic device was opened from the controller, so it is closed first.
        haptics.Close(haptic);
        devices.Close(controller);
        // One working device is enough, and returning here keeps the skip below for the case where
        // none was found.
        return;
    }
    GTEST_SKIP() << "no force-feedback controller is attached";
}

} // namespace
} // namespace qorv
