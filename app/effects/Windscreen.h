// The windscreen of a car's cockpit: rain drops that gather and fade, dirt spots that build up at
// speed, stone-chip cracks, and wipers whose blades clear the drops and thin the spots they pass.
// Every car runs its wipers (computer cars by themselves in rain); only the player's car, with a
// "RAINSCREEN" instance, has drops, spots and cracks.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>
#include <vector>

class zelkInstance;
class zelkParticleSystem;

namespace qorv
{

class AnimationActor;
class MotionInstance;
class SkeletalMotion;
class Vehicle;
class VehData;

class Windscreen
{
public:
    static constexpr int32_t kWiperSteps = 20;
    static constexpr int32_t kMaxWipers = 2;
    static constexpr int32_t kMaxWipeEntries = 200;
    static constexpr int32_t kCrackSpots = 64;
    // A surface point is searched for this many times before the origin is taken.
    static constexpr int32_t kSurfaceTries = 32;

    // The particles one wiper's blade passes within one step of its sweep.
    struct WipeList
    {
        std::vector<int32_t> drops;
        std::vector<int32_t> spots;
    };
    struct CrackSpot
    {
        Vector3 position;
        float yaw = 0.0f;
        float pitch = 0.0f;
    };

    explicit Windscreen(Vehicle* vehicle);
    ~Windscreen();
    Windscreen(const Windscreen&) = delete;
    Windscreen& operator=(const Windscreen&) = delete;

    // The wipers of the car's folder and make ("<folder><make>_CPITWIPER.FXA" and ".FXM") on
    // the instances "CPITWIPER1" and "CPITWIPER2" below parent; then, for the player's car, the
    // drops, spots and cracks on "RAINSCREEN". False when the wipers or the screen are missing.
    bool Init(const VehData& record, zelkInstance* parent, bool player);
    // Once a frame with the rain level (0 in the garage).
    void Update(float rain);
    void StartWipers();
    // The sweep in progress ends, then the wipers stop.
    void StopWipers();
    bool AreWipersRunning() const;
    // The screen shows in the cockpit view (1) only; the wipers in views 0 and 1.
    void SetViewMode(int32_t mode);
    // Drops, spots and cracks gone, the wipers parked.
    void Reset();
    void Release();
    // A crack where the next stone hit the screen; false when there is no screen or the visible
    // cracks are at their limit.
    bool AddCrack();
    // Kept for the spray on the screen, which draws nothing yet.
    void SetSprayAmount(float amount) { mSprayAmount = amount; }

    // A point of the screen mesh within margin of its bounds, with the yaw and pitch of the
    // triangle it lies on; false (the origin, angles 0) after kSurfaceTries misses.
    bool FindSurfacePoint(float margin, CrackSpot& out) const;
    // The drops and spots each wiper's blade passes in each step of its sweep.
    void BuildWipeLists();
    // Clears and thins what the blades passed since the last step applied.
    void ApplyWipes();
    // Adds a particle index to a wipe list; false (reported once) when the list is full.
    static bool AddWipeEntry(std::vector<int32_t>& list, int32_t index);

    int32_t mWiperStep = 0;
    Vehicle* mVehicle = nullptr;
    zelkInstance* mScreen = nullptr;
    // Minimum x, y, z, then maximum x, y, z of the screen mesh's vertices.
    float mBounds[6] = {};
    int32_t mNumWipers = 0;
    zelkInstance* mWiper[kMaxWipers] = {};
    AnimationActor* mWiperActor = nullptr;
    SkeletalMotion* mWiperMotion = nullptr;
    // The sweep playing; null when the wipers have never run or the sweep ended.
    MotionInstance* mWiperPlayback = nullptr;
    // Seconds of the simulation clock.
    float mNextDropTime = 0.0f;
    std::vector<float> mDropBirth;
    int32_t mNextDrop = 0;
    zelkParticleSystem* mDrops = nullptr;
    // Seconds until the next dirt spot.
    float mDirtTimer = 0.0f;
    std::vector<float> mDirtOpacity;
    int32_t mNextSpot = 0;
    zelkParticleSystem* mDirt = nullptr;
    WipeList mWipes[kMaxWipers][kWiperSteps];
    int32_t mNextCrack = 0;
    CrackSpot mCrackSpots[kCrackSpots];
    int32_t mNumCracks = 0;
    zelkParticleSystem* mCracks = nullptr;
    float mSprayAmount = 0.0f;

private:
    bool CreateParticleSystems();
    // The playback, when it is still in the actor's motions; else null.
    MotionInstance* Playback();
    void DestroySystems();
};

} // namespace qorv
