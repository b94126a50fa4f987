// A live car's road and environment sounds, requested anew every frame: tyre skids and
// scrub and road noise by surface, wind, rain and brake squeal for the viewed car, and fire
// and starter for every live car.
#include "app/vehicle/Vehicle.h"

#include "app/dynamics/HDVehicle.h"
#include "app/effects/TerrainMaterial.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/track/HTreePoly.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

constexpr float kVehicleSoundsPi = 3.14159265f;
// Grip usage below which a tyre is heard skidding.
constexpr float kPlayerSkidThreshold = 0.83f;
// At a grip usage of 0.6 the player's tyre is heard and another car's is not.
constexpr float kOtherSkidThreshold = 0.5f;
// The scrub bump: silent above 0.81 and below -0.22, loudest at 0.47.
constexpr float kScrubTop = 0.81f;
// Splits the bump into unequal sides, 0.34 wide above and 0.69 below. UpdateTireScrubSound divides
// by both widths, so the peak must stay strictly between the ends.
constexpr float kScrubPeak = 0.47f;
constexpr float kScrubBottom = -0.22f;
constexpr float kAudible = 0.001f;

// The terrain material under a wheel; null without a ground polygon or a material.
const TerrainMaterial* WheelTerrain(const VehicleWheel& wheel)
{
    if (wheel.mGroundPoly == nullptr)
        return nullptr;
    // A polygon without a material trips the assertion, but null is still returned, so callers
    // have to test the result.
    const TerrainMaterial* terrain = wheel.mGroundPoly->mTerrain;
    DIALOG_ASSERT(terrain != 0);
    return terrain;
}

// Volume-weighted sums of the wheels that make one sound.
struct SoundMix
{
    // A wheel's volume is also its weight, so louder wheels pull the pitch and the place towards
    // themselves. Zero and negative volumes are left out of the sums, which keeps the averages
    // between the wheels' own values.
    void Add(float volume, float pitch, const Vector3& position)
    {
        maxVolume = std::max(maxVolume, volume);
        if (volume <= 0.0f)
            return;
        total += volume;
        pitchSum += volume * pitch;
        positionSum = positionSum + position * volume;
    }
    // Requests the sound at the weighted pitch and place when loud enough.
    void Play(VehSound& sound, int32_t type, int32_t priority, float scale = 1.0f) const
    {
        // Tests the volume before scale is applied, so a scaled-down sound may still be requested
        // below kAudible.
        if (maxVolume <= kAudible)
            return;
        DIALOG_ASSERT(total > 0.0F && "totalVolume > 0.0F");
        // The negated test also stops a NaN total: a NaN volume leaves maxVolume alone but gets
        // past the test in Add and spoils the sums.
        if (!(total > 0.0f))
            return;
        // The loudest wheel sets the volume, not the sum. Volumes 0.6 and 0.2 at pitches 1.0 and
        // 1.4 play at 0.6 with pitch 0.88 / 0.8 = 1.1.
        sound.PlaySoundAt(type, priority, std::min(maxVolume * scale, 1.0f), pitchSum / total,
                          positionSum * (1.0f / total));
    }

    float maxVolume = 0.0f;
    float total = 0.0f;
    float pitchSum = 0.0f;
    Vector3 positionSum;
};

// A new type that finds the list full is dropped and goes unheard this frame.
void AddOnce(int32_t* list, int32_t& count, int32_t capacity, int32_t type)
{
    if (std::find(list, list + count, type) != list + count)
        return;
    if (count < capacity)
        list[count++] = type;
}

} // namespace

void Vehicle::UpdateSounds(bool isViewed)
{
    // View mode 1, from within the car, hears the inside sounds; switching stops the other
    // view's loops.
    if (mGraphics.mViewMode == 1)
        mSound.SetInside();
    else
        mSound.SetOutside();
    if (isViewed)
    {
        mSound.mSourceOffset.x = mGraphics.mViewMode == 1 ? mEngineSoundOffsetX : 0.0f;
        // The distinct surface sounds are gathered first and each is then requested once, so
        // wheels on the same surface blend into one sound instead of competing for it.
        int32_t skids[6];
        int32_t roadNoises[5];
        int32_t numSkids = 0;
        int32_t numRoadNoises = 0;
        for (const VehicleWheel& wheel : mWheel)
        {
            const TerrainMaterial* terrain = WheelTerrain(wheel);
            if (terrain == nullptr)
                continue;
            AddOnce(skids, numSkids, 6, terrain->mSkidSound);
            AddOnce(roadNoises, numRoadNoises, 5, terrain->mRoadNoiseSound);
        }
        const float speed = mVelocity.Length();
        for (int32_t i = 0; i < numSkids; ++i)
            UpdateSkidSound(skids[i]);
        for (int32_t i = 0; i < numRoadNoises; ++i)
            UpdateRoadNoise(roadNoises[i], speed);
        mSound.UpdateSplutter(mStep);

        // Speed relative to the wind, less a dead zone of 2. The factor below is 1/98, so wind
        // noise is silent up to 2, has volume 0.25 at 51 (z = 0.5, squared) and is full from 100.
        const float air = (mWind - mVelocity).Length() - 2.0f;
        const float z = air * 0.010204081f;
        // Follows the car's own speed, not the air's, and serves both wind and rain: speed 64
        // gives 0.25 + 0.9 = 1.15.
        const float pitch = speed * 0.00390625f + 0.9f;
        if (z > 0.0f)
            mSound.PlaySound(VS_WIND_NOISE, 1, z <= 1.0f ? z * z : 1.0f, pitch);
        // Rain never falls below half volume, even at a standstill; it rises once air passes 20
        // and is full at 40.
        if (gWeather.GetRain() > 0.0f && !IsInGarage())
            mSound.PlaySound(VS_RAIN_NOISE, 1, std::clamp(air * 0.025f, 0.5f, 1.0f), pitch);

        // A remote car's brake is judged by its brake light alone, hence the fixed 0.75; under any
        // other control it stays 0.
        float brake = 0.0f;
        if (mControl == CONTROL_PLAYER || mControl == CONTROL_AI)
            brake = mBrake;
        else if (mControl == CONTROL_REMOTE)
            brake = mGraphics.mBrakeLightOn != 0 ? 0.75f : 0.0f;
        float maxSpin = 0.0f;
        float sumSpin = 0.0f;
        for (const VehicleWheel& wheel : mWheel)
        {
            maxSpin = std::max(maxSpin, std::fabs(wheel.mSpin));
            sumSpin += std::fabs(wheel.mSpin);
        }
        // With four wheels this is the mean spin relative to the fastest wheel, times the brake: 1
        // × brake when all turn alike, 0.75 × brake with one locked. The test avoids dividing by
        // zero when no wheel turns.
        mSound.UpdateBrakes(maxSpin, maxSpin > 0.0f ? sumSpin / maxSpin * 0.25f * brake : 0.0f);
    }

    if (mGraphics.mFireLevel > 0.0f)
        mSound.PlaySound(VS_ON_FIRE, 2, mGraphics.mFireLevel, 1.0f);
    else
        mSound.StopSound(VS_ON_FIRE);

    // The player's starter state comes from gHDVehicle, an AI car's from its own timers; any other
    // control gives false.
    const bool starter = mControl == CONTROL_PLAYER
                             ? gHDVehicle.mCrankTimer > gHDVehicle.mStarterTiming[2]
                             : mControl == CONTROL_AI && mStarterTimer > mStarterSoundTime;
    if (starter)
        mSound.PlaySound(VS_ENGINE_STARTER, 2, 1.0f, 1.0f);
}

void Vehicle::UpdateSkidSound(int32_t type)
{
    const float threshold = mControl == CONTROL_PLAYER ? kPlayerSkidThreshold : kOtherSkidThreshold;
    // Scrub hangs on the dry skid type, which the caller lists at most once, so it is requested no
    // more than once a frame.
    if (mControl == CONTROL_PLAYER && type == VS_SKID_DRY)
        UpdateTireScrubSound();
    const float volumeScale = gPlrFile.SOUND_vehicle_skidding_volmult.Get();
    const float speedPitch = gPlrFile.SOUND_vehicle_skidding_freqspeed.Get();
    const float gripPitch = gPlrFile.SOUND_vehicle_skidding_freqgrip.Get();
    SoundMix mix;
    for (const VehicleWheel& wheel : mWheel)
    {
        const TerrainMaterial* terrain = WheelTerrain(wheel);
        if (terrain == nullptr || terrain->mSkidSound != type || !(wheel.mGripUsage < threshold))
            continue;
        const float u = wheel.mGripUsage;
        // Volume grows linearly from 0 at the threshold: a player's tyre at 0.33 gives 0.5 before
        // the friction and the volume setting.
        mix.Add(volumeScale * (threshold - u) * wheel.mMaxFriction,
                speedPitch * wheel.mSlideSpeed + gripPitch * u + 1.05f, wheel.mLocalPos);
    }
    mix.Play(mSound, type, 2);
}

void Vehicle::UpdateTireScrubSound()
{
    const float volumeScale = gPlrFile.SOUND_vehicle_scrubbing_volmult.Get();
    const float speedPitch = gPlrFile.SOUND_vehicle_scrubbing_freqspeed.Get();
    const float gripPitch = gPlrFile.SOUND_vehicle_scrubbing_freqgrip.Get();
    SoundMix mix;
    for (const VehicleWheel& wheel : mWheel)
    {
        const TerrainMaterial* terrain = WheelTerrain(wheel);
        const float u = wheel.mGripUsage;
        // This range lies wholly below the player's skid threshold, so a tyre within it feeds the
        // skid mix as well.
        if (terrain == nullptr || terrain->mSkidSound != VS_SKID_DRY || !(u > kScrubBottom && u < kScrubTop))
            continue;
        // The angle runs from 0 at the top through pi at the peak to 2 pi at the bottom, making
        // the weight a smooth 0, 1, 0 despite the unequal sides. Both 0.64 and 0.125 lie halfway
        // down their side and weigh 0.5.
        const float angle =
            u > kScrubPeak
                ? (kScrubTop - u) * (kVehicleSoundsPi / (kScrubTop - kScrubPeak))
                : (kScrubPeak - u) * (kVehicleSoundsPi / (kScrubPeak - kScrubBottom)) + kVehicleSoundsPi;
        const float weight = (1.0f - std::cos(angle)) * 0.5f;
        mix.Add(weight * wheel.mMaxFriction * volumeScale,
                speedPitch * wheel.mSlideSpeed + gripPitch * u + 1.05f, wheel.mLocalPos);
    }
    mix.Play(mSound, VS_TIRE_SCRUB, 2);
}

void Vehicle::UpdateRoadNoise(int32_t type, float speed)
{
    const float topSpeed = gPlrFile.SOUND_vehicle_roadnoise_volspeed.Get();
    const float volumeScale = gPlrFile.SOUND_vehicle_roadnoise_volmult.Get();
    const float pitch = speed * gPlrFile.SOUND_vehicle_roadnoise_freqmult.Get() +
                        gPlrFile.SOUND_vehicle_roadnoise_freqmin.Get();
    SoundMix mix;
    for (const VehicleWheel& wheel : mWheel)
    {
        const TerrainMaterial* terrain = WheelTerrain(wheel);
        if (terrain == nullptr || terrain->mRoadNoiseSound != type)
            continue;
        // Speed raises the volume only up to topSpeed, while the pitch above keeps climbing.
        const float volume = std::min(topSpeed, speed) * wheel.mMaxFriction * volumeScale;
        DIALOG_ASSERT(volume >= 0.0F && "curVolume >= 0.0F");
        mix.Add(std::max(volume, 0.0f), pitch, wheel.mLocalPos);
    }
    // The rumble strip plays at an eighth, so its loudest wheel needs a raw volume of 8 to reach
    // the limit of 1.
    mix.Play(mSound, type, 1, type == VS_ROADNOISE_RUMBLESTRIP ? 0.125f : 1.0f);
}

} // namespace qorv
