// The driver of one car: the first-person driver seen from the player's cockpit (arms on the
// wheel, a hand on the gear stick, feet on the pedals) and the external driver seen from outside
// (body, head, steering and shifting). Steering motions are held paused and set from the
// steering; shifts are one-shot motions; two-bone solvers place the shifting arm and both legs.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>
#include <string>

class zelkInstance;

namespace qorv
{

class AnimationActor;
class FootController;
class MotionInstance;
class ShiftController;
class SkeletalMotion;
class Slot;
class TwoLinkIKSolver;

// The driver rig's bones, by our own names: the driver files use these.
enum DriverBone : int32_t
{
    DB_HEAD,
    DB_R_UPPERARM,
    DB_R_FOREARM,
    DB_R_HAND,
    DB_L_UPPERARM,
    DB_L_FOREARM,
    DB_L_HAND,
    DB_R_THIGH,
    DB_R_CALF,
    DB_R_FOOT,
    DB_L_THIGH,
    DB_L_CALF,
    DB_L_FOOT,
    DB_COUNT,
};

inline constexpr const char* kDriverBoneNames[DB_COUNT] = {
    "DRIVER HEAD",    "DRIVER R UPPERARM", "DRIVER R FOREARM", "DRIVER R HAND", "DRIVER L UPPERARM",
    "DRIVER L FOREARM", "DRIVER L HAND",   "DRIVER R THIGH",   "DRIVER R CALF", "DRIVER R FOOT",
    "DRIVER L THIGH", "DRIVER L CALF",     "DRIVER L FOOT",
};

// What a car's definition gives its driver.
struct DriverSetup
{
    int32_t steeringWheelType = 0;
    bool leftSideSteering = false;
    // Car frame; (0, 0, 0) is "not set".
    Vector3 shiftStick;
    Vector3 clutch;
    Vector3 brake;
    Vector3 accelerator;
    float leftLegBend = 0.0f;
    float rightLegBend = 0.0f;
};

class SteeringAnimation
{
public:
    // Pedal states.
    static constexpr int32_t kRightOnBrake = 1;
    static constexpr int32_t kRightOnAccelerator = 2;

    SteeringAnimation() = default;
    virtual ~SteeringAnimation();
    SteeringAnimation(const SteeringAnimation&) = delete;
    SteeringAnimation& operator=(const SteeringAnimation&) = delete;

    // Loads the drivers below the slot's instance; a first-person driver only with firstPerson,
    // for the local player's car with both cockpit options on. Failures leave the parts out.
    void Init(zelkInstance* slotInstance, const DriverSetup& setup, const Slot* slot, bool firstPerson);
    void SetFirstPersonPosition(const Vector3& position);
    void SetExternalPosition(const Vector3& position);
    // 0 external driver, 1 first-person driver, 2 and 3 none.
    void SetMode(int32_t mode);
    void SetSteering(float value);
    void SetThrottle(float value);
    void SetBrake(float value);
    void SetHeadRoll(float angle);
    void Shift();
    void Update(float dt);
    void Reset();

    // The first-person and external actors' steering and shift motions.
    struct Rig
    {
        AnimationActor* actor = nullptr;
        SkeletalMotion* steering = nullptr;
        MotionInstance* steeringPlay = nullptr;
        SkeletalMotion* shift = nullptr;
        MotionInstance* shiftPlay = nullptr;
    };

    uint8_t mFlag = 0;
    int32_t mMode = 0;
    float mSteering = 0.0f;
    float mThrottle = 0.0f;
    float mBrake = 0.0f;
    float mPrevThrottle = 0.0f;
    float mPrevBrake = 0.0f;
    zelkInstance* mFirstPerson = nullptr;
    zelkInstance* mBody = nullptr;
    zelkInstance* mHead = nullptr;
    zelkInstance* mHeadRoll = nullptr;
    Rig mFirst;
    TwoLinkIKSolver* mArmSolver = nullptr;
    ShiftController* mShiftController = nullptr;
    FootController* mRightFoot = nullptr;
    FootController* mLeftFoot = nullptr;
    TwoLinkIKSolver* mRightLeg = nullptr;
    TwoLinkIKSolver* mLeftLeg = nullptr;
    Vector3 mClutch;
    Vector3 mBrakePedal;
    Vector3 mAccelerator;
    float mRightPress = 0.0f;
    float mLeftPress = 0.0f;
    Vector3 mRightFootAt;
    Vector3 mLeftFootAt;
    Vector3 mRightTarget;
    Vector3 mLeftTarget;
    int32_t mPedalState = kRightOnAccelerator;
    uint8_t mLeftFootBraking = 0;
    float mRightBrakeOffset = -0.02f;
    float mLeftBrakeOffset = 0.02f;
    float mRightDepth = 0.0f;
    float mLeftDepth = 0.0f;
    Rig mExternal;
    float mShiftTimer = 0.0f;
    Vector3 mStick;
    Vector3 mStickOffset;

private:
    bool LoadFirstPersonDriver(zelkInstance* slotInstance, const char* actorFile, const char* steering,
                               const char* shift);
    bool LoadExternalDriver(zelkInstance* slotInstance, const char* actorFile, const char* steering,
                            const char* shift, bool withShift);
    bool LoadHead(zelkInstance* slotInstance);
    bool SetupShiftArm(bool leftSideSteering, const Vector3& stick);
    void SetupLegs(float leftBend, float rightBend);
    void ShiftStep(float dt);
    void UpdateLegs(float dt);
    bool IsPlaying(const Rig& rig, const MotionInstance* instance) const;
};

} // namespace qorv
