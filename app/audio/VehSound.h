// The sounds of one car, embedded in its vehicle: 73 sound types, each with an inside-view
// and an outside-view sound from the car's sound file and "default.aud". Code anywhere in
// the frame requests the types that should sound (a looping sound plays only while it is
// requested in each frame; a one-shot plays to its end); the car itself turns its engine,
// drive line, brakes, splutter, scrape, dust and spray into requests, and the sound
// manager's update plays the frame's requests through the sounds of the view in use.
#pragma once

#include "app/audio/EngineSoundSet.h"
#include "app/audio/StreamFileEntry.h"
#include "app/audio/VehSoundType.h"
#include "engine/util/Matrix3.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qorv
{

class Slot;
struct VehSoundEffect;
struct VehSoundScript;

// One sound type's request of this frame.
struct SoundRequest
{
    uint8_t mRequested = 0;
    // 0..3.
    int32_t mPriority = 0;
    float mVolume = 0.0f;
    // The playback-rate ratio.
    float mPitch = 1.0f;
    uint8_t mHasPosition = 0;
    // Car coordinates, metres.
    Vector3 mPosition;
};

// The sound names of the 73 types in one view.
using VehSoundNames = StreamFileEntry[VS_MAXIMUM];

// The roll-off of one distance group: range (m), curve shape and the ambient distance
// within which the volume stays full.
struct VehSoundDistance
{
    float mRange;
    float mShape;
    float mAmbient;
};

// The three groups' roll-offs, shared by every car; a sound file that sets one changes it
// for every sound created afterwards.
extern VehSoundDistance gVehSoundDistance[VSGROUP_MAXIMUM];

class VehSound
{
public:
    static constexpr int32_t kInside = 0;
    static constexpr int32_t kOutside = 1;

    VehSound();
    ~VehSound();
    VehSound(VehSound&&) = default;
    VehSound& operator=(VehSound&&) = default;

    void SetOwner(Slot* slot) { mSlot = slot; }

    // Session life: Init unloads, loads the sounds and marks every type active; Unload
    // destroys the sounds. 0.
    int32_t Init();
    void Unload();
    // 0 done, 1 refused (sounds still loaded).
    int32_t Load();
    // Reads a sound file into the name tables and this car's parameters: 0 read, 1 not opened.
    int32_t ReadSoundFile(const char* path, VehSoundNames& inside, VehSoundNames& outside);
    // The same over the text of a file; source names the file in the reports of its faults.
    void ReadSoundText(const char* text, size_t size, VehSoundNames& inside, VehSoundNames& outside,
                       const std::string& source = "");
    // What a sound file's text sets, read once and applied to any number of cars: applying it
    // does what ReadSoundText over the same text does. A fault of the file (an entry that
    // cannot be played, a name outside the sound folders) is said once when it is applied,
    // naming source and the line, and the value is left out.
    static std::shared_ptr<const VehSoundScript> ParseSoundText(const char* text, size_t size,
                                                                const std::string& source = "");
    void ApplySoundScript(const VehSoundScript& script, VehSoundNames& inside, VehSoundNames& outside);
    // A sound file's text, plain or enciphered: true when it opened.
    static bool ReadSoundFileText(const char* path, std::string& text);

    // The car's state from the vehicle model, each frame.
    void SetState(const Vector3& position, const Matrix3& orientation, const Vector3& velocity, float engineSpeed,
                  float engineLoad);
    // value 0..1 (0 engaged): the engagement of both engine sets.
    void SetClutch(float value);
    // The engaged flag of both engine sets: a gear other than neutral.
    void SetGear(int32_t gear);
    // Recomputes the engine-volume speed range's reciprocal from mRevMax and mRevMin, or
    // sets them first (rad/s).
    void SetRevRange();
    void SetRevRange(float maximum, float minimum);

    // Requests; a type outside 0..72 is reported and dropped.
    void PlaySound(int32_t type, int32_t priority, float volume, float pitch);
    void PlaySoundAt(int32_t type, int32_t priority, float volume, float pitch, const Vector3& localPosition);
    void StopSound(int32_t type);
    // The requested volume of type, 0 when not requested.
    float GetRequestedVolume(int32_t type) const;
    const SoundRequest& GetRequest(int32_t type) const;
    // Stops the looping sounds of the view in use and drops every request.
    void StopAllSounds();
    // Switches the view: the flag must differ from the present one (reported otherwise);
    // the old view's looping sounds stop first.
    void SetInsideFlag(uint8_t flag);
    void SetInside()
    {
        if (mInsideFlag != 1)
            SetInsideFlag(1);
    }
    void SetOutside()
    {
        if (mInsideFlag != 0)
            SetInsideFlag(0);
    }

    // Once per frame per car: plays the frame's requests.
    void Update();
    // speed: the fastest wheel's spin (rad/s); pressure: the brake pressure.
    void UpdateBrakes(float speed, float pressure);
    void UpdateSplutter(float dt);
    void PlayShiftUp();
    void PlayShiftDown();
    // length: a factor of the rev-limit length (callers pass 1).
    void PlayRevLimit(float length);
    void PlayBackfire();
    // type 67 or 68.
    void PlayStoneChip(int32_t type);
    // The scrape request of the collision update: volume 0 is none.
    void ClearScrape()
    {
        mScrapeVolume = 0.0f;
        mScrapePitch = 1.0f;
        mScrapePosition = {};
    }

    const EngineSoundSet& GetEngineSet(int32_t view) const { return mEngineSets[view]; }
    EngineSoundSet& GetEngineSet(int32_t view) { return mEngineSets[view]; }
    const EngineSoundSet& ViewSet() const { return mEngineSets[mInsideFlag == 1 ? kInside : kOutside]; }
    bool IsActive(int32_t type) const { return IsVehSoundType(type) && mActive[type] != 0; }

    Slot* mSlot = nullptr;
    uint8_t mInitialized = 0;
    Vector3 mPosition;
    // The sound source (the engine) in car coordinates.
    Vector3 mSourceOffset;
    Matrix3 mOrientation;
    Vector3 mVelocity;
    // The engine-volume speed range (rad/s) and 1 / (max - min), 0 when empty.
    float mRevMax = 0.0f;
    float mRevMin = 0.0f;
    float mInvRevRange = 0.0f;
    float mEngineVolumeMinimum = 0.35f;
    float mThrottleFraction = 0.4f;
    float mRevFraction = 0.25f;
    int32_t mEnginePriority = 2;
    // rad/s, and the load (the throttle, 0..1).
    float mEngineSpeed = 0.0f;
    float mEngineLoad = 0.0f;
    float mScrapeVolume = 0.0f;
    float mScrapePitch = 1.0f;
    Vector3 mScrapePosition;
    float mRumbleVolume = 1.0f;
    float mSplutterAmount = 0.0f;
    float mBackfireAmount = 0.0f;
    float mSplutterTimer = 0.0f;
    float mSplutterTimeLeft = 0.0f;
    // The backfire's chances drawn this session: a backfire is an event of the race, so its
    // draws come from the race's own table at a place of the car's own, which nothing else
    // moves and the race's sequence does not feel.
    uint32_t mBackfireDraws = 0;
    // rad/s and torque; the vehicle supplies them again each frame.
    float mDriveLineSpeed = 0.0f;
    float mDriveLineTorque = 0.0f;
    float mInvTrannyRampSpeed = 0.0f;
    // Brake speeds as stored (the file's values times 10/3).
    float mBrakeRamp = 0.0f;
    float mBrakeBlendLow = 0.0f;
    float mBrakeBlendHigh = 0.0f;
    float mInvBrakeBlend = 0.0f;
    float mBrakeFadeLow = 0.0f;
    float mBrakeFadeHigh = 0.0f;
    float mInvBrakeFade = 0.0f;
    float mInvBrakePressure = 0.0f;
    float mCarVolume = 1.0f;
    // 1 inside view, 0 outside.
    uint8_t mInsideFlag = 0;
    uint8_t mActive[VS_MAXIMUM];
    float mDustMultiplier = 0.01f;
    float mSprayMultiplier = 0.01f;
    // Set each frame by the effects.
    float mDustAmount = 0.0f;
    float mSprayAmount = 0.0f;
    float mStoneChipMinVolume = 0.5f;
    float mStoneChipMaxVolume = 1.0f;
    float mStoneChipPitchVariation = 0.1f;
    float mLastRevLimitTime = 0.0f;
    float mRevLimitLength = 0.2f;
    float mLastSpeedLimitTime = 0.0f;
    float mSpeedLimitLength = 0.1f;
    // StopAllSounds calls, for the slot's tests.
    int32_t mStops = 0;

private:
    void ResetDriveAndBrakes();
    void ApplyRevEntry(const VehSoundEffect& effect, const std::string& source);
    void CreateTypeSounds(const VehSoundNames& inside, const VehSoundNames& outside);
    void UpdateTransmission(const EngineSoundSet& set);
    void PlayRequests(const EngineSoundSet& set, float engineVolume, const Vector3& source);
    // Posts the sound event of a shift or rev-limit sound for a car simulated here.
    void PostSoundEvent(int32_t type, float volume, float pitch, int32_t sendMode);

    // The request of each type, made at the first request: a slot without a car in it never
    // asks for a sound, and until a car does every type counts as not requested.
    SoundRequest& Request(int32_t type);

    std::unique_ptr<SoundRequest[]> mRequests;
    EngineSoundSet mEngineSets[2];
};

} // namespace qorv
