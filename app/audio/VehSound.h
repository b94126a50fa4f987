// The sounds of one car, embedded in its vehicle. The vehicle code states every frame which
// sounds of the car's set should play, how loud, at what pitch and where: one request per
// sound type, made anew each frame. Loading the set's samples and turning the requests into
// playing voices come with the sound layer; until then the set keeps the requests and the
// source state the vehicle hands it.
#pragma once

#include "app/audio/VehSoundType.h"
#include "app/vehicle/WheelIndex.h"
#include "engine/util/Matrix3.h"
#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

class Slot;

// One sound type's request of this frame.
struct VehSoundRequest
{
    uint8_t mOn = 0;
    uint8_t mChanged = 0;
    uint8_t mPlaced = 0;
    int32_t mPriority = 0;
    float mVolume = 0.0f;
    // The pitch (frequency) factor.
    float mParameter = 1.0f;
    // Body-frame position of a placed request.
    Vector3 mPosition;
};

// One of the two engine-sound sets (power and coast).
struct EngineSoundSet
{
    // 0..1.
    float mClutch = 0.0f;
    // Non-zero while a gear is engaged.
    int32_t mGear = 1;
};

class VehSound
{
public:
    void SetOwner(Slot* slot) { mSlot = slot; }
    void Init() { mLoaded = true; }
    void Release() { mLoaded = false; }
    // Every request is switched off.
    void StopAll();
    // Turning the frame's requests into playing voices comes with the vehicle sounds' run-time
    // step; until then the requests are only kept.
    void Update() {}

    // The car's motion and engine, the source of the engine sounds.
    void SetState(const Vector3& position, const Matrix3& orientation, const Vector3& velocity,
                  float engineSpeed, float throttle);
    // value 0..1: the clutch of both engine-sound sets.
    void SetClutch(float value);
    // The gear value of both engine-sound sets.
    void SetGear(int32_t gear);
    // Wheel i's position in the car's frame, where its tyre sounds are placed.
    void SetWheelPosition(int32_t i, const Vector3& position);

    // Requests sound type 0..72 for this frame; the volume is scaled by the master volume.
    void PlaySound(int32_t type, int32_t priority, float volume, float parameter);
    void PlaySoundAt(int32_t type, int32_t priority, float volume, float parameter,
                     const Vector3& localPosition);
    // Switches the request of type off for this frame; returns type.
    int32_t StopSound(int32_t type);
    // Current volume of a type, 0 when it does not play.
    float GetSoundVolume(int32_t type) const;
    const VehSoundRequest& GetRequest(int32_t type) const;
    // One of the rev-limit sounds.
    void PlayRevLimit(float volume);
    // The simple gearbox's shift sounds and the starter, each one of its type's samples in turn.
    void PlayShiftUp();
    void PlayShiftDown();
    void PlayStarter();
    // The engine speeds (rad/s) its pitch runs between: top and idle.
    void SetEngineRange(float top, float idle);
    // Brake squeal: volume atan(value x brake pressure) x 2/pi, blended from low to high
    // squeal by the wheel spin rate.
    void UpdateBrakeSound(float spinRate, float value);
    // Splutter and backfire timing over a time step; the engine's splutter comes with the
    // sound layer's engine model.
    void UpdateSplutter(float step) { mSplutterTime += step; }
    // The scrape request of the collision update: intensity 0 is none.
    void ClearScrape()
    {
        mScrapeIntensity = 0.0f;
        mScrapePitch = 1.0f;
        mScrapePosition = {};
    }

    Slot* mSlot = nullptr;
    bool mLoaded = false;
    int mStops = 0;
    float mMasterVolume = 1.0f;
    Vector3 mPosition;
    Matrix3 mOrientation;
    Vector3 mVelocity;
    float mEngineSpeed = 0.0f;
    float mThrottle = 0.0f;
    EngineSoundSet mEngineSets[2];
    float mTransmissionSpeed = 0.0f;
    float mTransmissionLoad = 0.0f;
    Vector3 mWheelPosition[W_MAX];
    // Body-frame offset of the engine sound; its x follows the view.
    Vector3 mSourceOffset;
    float mBrakePressure = 1.0f;
    // Spin rate (rad/s) at which the squeal is all high.
    float mBrakeBlendSpeed = 100.0f;
    float mBrakeValue = 0.0f;
    float mBrakeSpin = 0.0f;
    float mSplutterTime = 0.0f;
    int32_t mRevLimitCount = 0;
    // The scrape the collision update asks for: intensity 0..1, pitch factor and body-frame
    // position.
    float mScrapeIntensity = 0.0f;
    float mScrapePitch = 1.0f;
    Vector3 mScrapePosition;
    int32_t mShiftCount = 0;
    // Car-frame position of the engine sound.
    Vector3 mEnginePosition;
    float mEngineTopSpeed = 0.0f;
    float mEngineIdleSpeed = 0.0f;
    // 1 / (top - idle); 0 for an empty range.
    float mInvEngineRange = 0.0f;

private:
    VehSoundRequest mRequests[VS_MAXIMUM];
};

} // namespace qorv
