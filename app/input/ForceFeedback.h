// Force feedback on the game controllers: the options of the player profile turned into up to
// ten effects in eleven fixed slots (set up at every session start), and their parameters
// recomputed each frame from the player's car. A member of the input manager.
#pragma once

#include "engine/physics/Vector3d.h"
#include "platform/HapticDevices.h"

#include <cstdint>

namespace qorv
{

class HWInput;

enum ForceFeedbackSlot : int32_t
{
    FFB_SLOT_STEER = 0,
    FFB_SLOT_FRICTION = 1,
    FFB_SLOT_DAMPER = 2,
    FFB_SLOT_SPRING1 = 3,
    FFB_SLOT_ENGINE = 6,
    FFB_SLOT_BRAKE = 7,
    FFB_SLOT_JOLT = 8,
    FFB_SLOT_RUMBLE = 9,
    FFB_SLOT_MAXIMUM = 11,
};

// What one update reads of the game; ForceFeedback::Update() gathers it.
struct ForceFeedbackFrame
{
    // The viewed car: wheel spin (rad/s; 0, 1 front, 0 and 2 on one side), front wheels on,
    // the terrain feedback type under each wheel (0 none), steering -1..1, brake 0..1 and the
    // engine's rate (rad/s).
    float mSpin[4] = {};
    bool mAttached[2] = {true, true};
    int32_t mTerrain[4] = {};
    float mSteering = 0.0f;
    float mBrake = 0.0f;
    float mEngineRate = 0.0f;
    // The player's detailed model: front wheels on, front tyre grip, steering load and the
    // car's "SteeringFFBMult"; its body orientation (row-major) when it has a body.
    bool mPlayerAttached[2] = {true, true};
    double mGrip[2] = {};
    double mSteeringLoad = 0.0;
    double mSteeringMult = 0.0;
    bool mHasBody = false;
    double mBody[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool mPaused = false;
    // The analog values of "Steer Left" and "Steer Right".
    float mSteerLeft = 0.0f;
    float mSteerRight = 0.0f;
    // The car is driven by the AI or the pit-lane assistance (ForceFeedback::IsAssisted).
    bool mAssisted = false;
};

class ForceFeedback
{
public:
    struct EffectSlot
    {
        bool mStarted = false;
        // The description it was created with; the parameters last sent.
        HapticEffect mEffect;
        int32_t mId = -1;
        int32_t mController = -1;
    };
    struct Role
    {
        int32_t mController = -1;
        int32_t mDirection = 0;
        int32_t mOffset = 0;
    };
    static constexpr int32_t kControllers = 3;
    static constexpr int32_t kMaxAxes = HapticEffect::kMaxAxes;

    explicit ForceFeedback(HWInput* owner) : mOwner(owner) {}

    // Effects exist: the per-frame update is called.
    bool IsDevicePresent() const { return mEffectsExist != 0; }
    // Creates and starts the effects from the player's options, first releasing any held.
    void Setup();
    // Destroys every effect and closes the controllers' force feedback.
    void Release();
    // The per-frame update from the game's state.
    void Update();
    void Update(const ForceFeedbackFrame& frame);
    // A collision impulse on the player's car (world axes); only the force is used.
    void AddImpulse(const Vector3d& impulse, const Vector3d& torque)
    {
        mForce += impulse;
        mTorque += torque;
    }
    // The viewed car is not the player's, or the player's car is not under his control, or it
    // is in the pit lane with the automatic pit aid on.
    static bool IsAssisted();
    // What one update reads of the game.
    static void GatherFrame(ForceFeedbackFrame& frame);

    HWInput* mOwner;
    EffectSlot mSlots[FFB_SLOT_MAXIMUM];
    int32_t mEffectsExist = 0;
    bool mActuatorsOff = false;
    float mSteerPeriodConstant = 0.0f;
    float mEnginePeriodConstant = 0.0f;
    float mBrakePeriodConstant = 0.0f;
    float mRumblePeriodConstant = 0.0f;
    bool mRumble = false;
    bool mRumblePrevious = false;
    bool mOffRoad = false;
    bool mOffRoadPrevious = false;
    int32_t mTerrain = 0;
    int32_t mTerrainPrevious = 0;
    // The steering role, a reserved one never filled, the throttle's and the brake's.
    Role mSteer;
    Role mReserved;
    Role mThrottle;
    Role mBrake;
    // The controller the steering is bound to, whether its axis carries force feedback or not.
    int32_t mSteeringController = -1;
    int32_t mAxisCount[kControllers] = {};
    int32_t mAxisIds[kControllers][kMaxAxes] = {};
    // Each controller's force-feedback handle, -1 without one.
    int32_t mHaptic[kControllers] = {-1, -1, -1};
    Vector3d mForce;
    Vector3d mTorque;
    // Kept for the whole run, across sessions.
    float mSmoothedSteer = 0.0f;

private:
    HapticDevices& Haptics() const;
    void FindRoles();
    bool FillSlot(int32_t slot, EffectSlot& out) const;
    void SendActuators(bool on);
    void Send(EffectSlot& slot, bool start);
    void UpdateSteer(const ForceFeedbackFrame& frame, bool assisted, float weight);
    void UpdateEngine(const ForceFeedbackFrame& frame, bool assisted, float rearRate);
    void UpdateBrake(const ForceFeedbackFrame& frame, bool assisted, float rearRate);
    void UpdateJolt(const ForceFeedbackFrame& frame, bool assisted, float frontRate);
    void UpdateRumble(bool assisted, float frontRate, float pull);
};

} // namespace qorv
