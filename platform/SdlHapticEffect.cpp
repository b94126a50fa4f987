/*
 * Translates a device-neutral effect into the SDL union. MakeSdlHapticEffect chooses the union
 * member by effect type and fills it through the small helpers above it, which scale in 64 bits
 * and then clamp, so an input out of range ends at the limit instead of wrapping in SDL's 16-bit
 * fields.
 */
#include "platform/SdlHapticEffect.h"

#include <algorithm>
#include <cstring>

namespace qorv
{

namespace
{

// The division drops the fraction: 5000 gives 16383, -10000 gives -32767, and 20000 stops at
// 32767.
Sint16 SdlHapticLevel(int64_t value)
{
    return static_cast<Sint16>(std::clamp<int64_t>(value * 32767 / 10000, -32767, 32767));
}

// Unsigned, so negative input becomes 0; 5000 gives 32767 and 10000 gives 65535.
Uint16 SdlHapticSaturation(int64_t value)
{
    return static_cast<Uint16>(std::clamp<int64_t>(value * 65535 / 10000, 0, 65535));
}

// 250000 gives 250, and 70 seconds stops at 65535. The lower limit turns 500, and also 0, into 1,
// so a caller for whom zero means none must test for it first.
Uint16 SdlHapticMilliseconds(int64_t microseconds)
{
    return static_cast<Uint16>(std::clamp<int64_t>(microseconds / 1000, 1, 65535));
}

Uint32 SdlHapticLength(uint32_t duration)
{
    // Infinity is tested before the conversion, which would otherwise cut it to a finite length of
    // at most 65535 ms.
    return duration == HapticEffect::kInfinite ? SDL_HAPTIC_INFINITY : SdlHapticMilliseconds(duration);
}

// Axis identifiers (springs) number the force-feedback axes; offsets step by 4 bytes.
SDL_HapticDirection SdlHapticDirectionOf(const HapticEffect& effect)
{
    SDL_HapticDirection direction{};
    direction.type = SDL_HAPTIC_CARTESIAN;
    const bool ids = (effect.mFlags & HAPTIC_OBJECT_IDS) != 0;
    for (int32_t i = 0; i < effect.mAxisCount && i < HapticEffect::kMaxAxes; ++i)
    {
        // Axis 1 is written as 1 when the effect uses identifiers and as 4 when it uses offsets.
        const int32_t axis = ids ? effect.mAxes[i] : effect.mAxes[i] / 4;
        // Only the sign counts: directions 5000 and -200 on X and Y give 1 and -1, an even
        // diagonal. Axes not named stay 0.
        if (axis >= 0 && axis < 3)
            direction.dir[axis] = effect.mDirections[i] > 0 ? 1 : (effect.mDirections[i] < 0 ? -1 : 0);
    }
    return direction;
}

} // namespace

bool MakeSdlHapticEffect(const HapticEffect& effect, SDL_HapticEffect& out)
{
    // The union's members share storage, so all of it is cleared; fields not set below, such as
    // the delay and the trigger button, stay 0. An unsupported type leaves it cleared.
    std::memset(&out, 0, sizeof(out));
    switch (effect.mType)
    {
    case HAPTIC_SINE:
    case HAPTIC_SQUARE:
    case HAPTIC_TRIANGLE:
    case HAPTIC_SAWTOOTH_UP:
    case HAPTIC_SAWTOOTH_DOWN:
    {
        static constexpr Uint16 kWaves[] = {SDL_HAPTIC_SINE, SDL_HAPTIC_SINE, SDL_HAPTIC_TRIANGLE,
                                            SDL_HAPTIC_SAWTOOTHUP, SDL_HAPTIC_SAWTOOTHDOWN};
        SDL_HapticPeriodic& periodic = out.periodic;
        // The type itself is the index, so the table must keep the order of the enum's wave types.
        periodic.type = kWaves[effect.mType];
        periodic.direction = SdlHapticDirectionOf(effect);
        periodic.length = SdlHapticLength(effect.mDuration);
        periodic.period = SdlHapticMilliseconds(effect.mPeriodic.mPeriod);
        periodic.magnitude = SdlHapticLevel(effect.mPeriodic.mMagnitude);
        periodic.offset = SdlHapticLevel(effect.mPeriodic.mOffset);
        // Hundredths of a degree; 36000 is held at 35999, not wrapped to 0.
        periodic.phase = static_cast<Uint16>(std::clamp(effect.mPeriodic.mPhase, 0, 35999));
        return true;
    }
    case HAPTIC_CONSTANT:
    {
        SDL_HapticConstant& constant = out.constant;
        constant.type = SDL_HAPTIC_CONSTANT;
        constant.direction = SdlHapticDirectionOf(effect);
        constant.length = SdlHapticLength(effect.mDuration);
        constant.level = SdlHapticLevel(effect.mConstant);
        if (effect.mHasEnvelope)
        {
            // A time of zero stays 0, since the conversion would raise it to 1 ms.
            constant.attack_length = effect.mEnvelope.mAttackTime > 0 ? SdlHapticMilliseconds(effect.mEnvelope.mAttackTime) : 0;
            // Negative levels become 0 before the cast, which would turn -1 into 65535.
            constant.attack_level = static_cast<Uint16>(std::max<Sint16>(0, SdlHapticLevel(effect.mEnvelope.mAttackLevel)));
            constant.fade_length = effect.mEnvelope.mFadeTime > 0 ? SdlHapticMilliseconds(effect.mEnvelope.mFadeTime) : 0;
            constant.fade_level = static_cast<Uint16>(std::max<Sint16>(0, SdlHapticLevel(effect.mEnvelope.mFadeLevel)));
        }
        return true;
    }
    case HAPTIC_SPRING:
    case HAPTIC_DAMPER:
    case HAPTIC_FRICTION:
    {
        SDL_HapticCondition& condition = out.condition;
        condition.type = effect.mType == HAPTIC_SPRING
                             ? SDL_HAPTIC_SPRING
                             : (effect.mType == HAPTIC_DAMPER ? SDL_HAPTIC_DAMPER : SDL_HAPTIC_FRICTION);
        condition.direction = SdlHapticDirectionOf(effect);
        condition.length = SdlHapticLength(effect.mDuration);
        // One condition per axis; an effect with one condition gives it to every axis.
        const int32_t count = std::clamp(effect.mConditionCount, 0, HapticEffect::kMaxAxes);
        for (int32_t axis = 0; axis < 3 && count > 0; ++axis)
        {
            // With one condition the index is 0 for all three axes. With two, X and Y take their
            // own, and the break leaves Z zero. With none the loop does not run, so the index
            // never becomes -1.
            const HapticCondition& c = effect.mConditions[std::min(axis, count - 1)];
            if (axis >= count && count > 1)
                break;
            condition.right_sat[axis] = SdlHapticSaturation(c.mPositiveSaturation);
            condition.left_sat[axis] = SdlHapticSaturation(c.mNegativeSaturation);
            condition.right_coeff[axis] = SdlHapticLevel(c.mPositiveCoefficient);
            condition.left_coeff[axis] = SdlHapticLevel(c.mNegativeCoefficient);
            condition.deadband[axis] = SdlHapticSaturation(c.mDeadBand);
            condition.center[axis] = SdlHapticLevel(c.mOffset);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace qorv
