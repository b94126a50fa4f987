// One member of a pit crew: a mechanic with a skeleton, a prop without one (jack, board, fuel
// rig, hose) or one of the car's wheels as a loose disc. It plays its script's animations at
// the crew's coordinated moments, carries and puts down other actors, is placed by its type,
// walks planned paths to and from the garage, and records its pose for replays.
#pragma once

#include "engine/util/Matrix3.h"
#include "engine/util/Quat.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <vector>

class zelkInstance;
class zelkMesh;

namespace qorv
{

class ActorNode;
class AnimationActor;
class AttachController;
class FuelController;
class HandIKSolver;
class HoseController;
class HTreePoly;
class MotionInstance;
class PitCrew;
class SkeletalMotion;
struct CrewActorState;
struct CrewPose;

// The coordinated pit animations: the moments at which a crew starts its members'
// animations.
enum CoordPitAnim : int32_t
{
    CPA_SETUP = 0,
    CPA_WAIT_CAR = 1,
    CPA_DIRECT_CAR = 2,
    CPA_STOP_CAR = 3,
    CPA_WORK_START = 4,
    CPA_SEND_CAR = 5,
    CPA_OVERSHOOT_START = 6,
    CPA_OVERSHOOT_END = 7,
    CPA_CLEARUP = 8,
    CPA_FRONT_JACK_UP = 9,
    CPA_FRONT_JACK_DOWN = 10,
    CPA_REAR_JACK_UP = 11,
    CPA_REAR_JACK_DOWN = 12,
    CPA_PITBOARD_DOWN = 13,
    CPA_PITBOARD_UP = 14,
    CPA_FUEL_FILL = 15,
    CPA_FUEL_VENT = 16,
    CPA_NO_FUEL = 17,
    CPA_WHEEL_LEFT_BOTH = 18,
    CPA_WHEEL_LEFT_FRONT = 19,
    CPA_WHEEL_LEFT_REAR = 20,
    CPA_WHEEL_RIGHT_BOTH = 21,
    CPA_WHEEL_RIGHT_FRONT = 22,
    CPA_WHEEL_RIGHT_REAR = 23,
    CPA_10SEC_PITBOARD_DOWN = 24,
    CPA_10SEC_PITBOARD_UP = 25,
    CPA_10SEC_FMAN_FLEFT = 26,
    CPA_10SEC_NMAN = 27,
    CPA_10SEC_RMAN = 28,
    CPA_10SEC_RMAN2 = 29,
    CPA_10SEC_SMAN = 30,
    CPA_10SEC_SMAN2 = 31,
    CPA_10SEC_SMAN3 = 32,
    CPA_10SEC_SMAN4 = 33,
    CPA_10SEC_STARTERREAR = 34,
    CPA_MAXIMUM = 35,
    // An animation that follows the one before it.
    CPA_CHAIN = 36,
};

// Actor types, from the actor's name.
enum CrewActorType : int32_t
{
    CREW_OTHER = 0,
    CREW_TE = 1,  // the lead
    CREW_WTL = 2, // wheel man at wheel 0
    CREW_WTR = 3, // wheel man at wheel 1
    CREW_FTL = 4, // fuel man, left filler
    CREW_FTR = 5, // fuel man, right filler
    CREW_FR = 6,  // beside the car at the filler height
    CREW_FHL = 7, // fuel hose, left filler
    CREW_FHR = 8, // fuel hose, right filler
    CREW_DISC = 9,
};

// Delay kinds of an animation's "TIMER": indices of the crew's delay table.
enum CrewDelayKind : int32_t
{
    CREW_DELAY_NONE = 0,
    CREW_DELAY_FRONT_RIGHT = 1,
    CREW_DELAY_FRONT_LEFT = 2,
    CREW_DELAY_REAR_RIGHT = 3,
    CREW_DELAY_REAR_LEFT = 4,
    CREW_DELAY_FUEL_FILL = 5,
    CREW_DELAY_FUEL_VENT = 6,
    // A "TIMER" naming no kind; it delays nothing.
    CREW_DELAY_UNKNOWN = 7,
};

// An attach or detach time that is not set.
inline constexpr float kCrewNoTime = 99999.0f;
// An actor's levels of detail are drawn up to this distance unless its script says "LODOUT", m.
inline constexpr float kCrewDetailOut = 100.0f;
// The crew's degrees (scripts and filler angles) become radians by this factor.
inline constexpr float kCrewDegrees = 0.01745433f;
// A current index that names no animation.
inline constexpr int32_t kNoCrewAnim = 99;

class PitCrewActor;

// One animation of an actor, in script order.
struct PitAnim
{
    int32_t mDebug = 0;
    float mSpeed = 1.0f;
    float mBlendIn = 0.3f;
    float mBlendOut = 0.3f;
    int32_t mLoop = 1;
    int32_t mTimer = CREW_DELAY_NONE;
    int32_t mResetPos = 0;
    float mRotation = 0.0f;
    int32_t mRepositionOnStart = 0;
    uint8_t mReposition = 0;
    int32_t mScaleZTrans = 0;
    PitCrewActor* mAttach[3] = {};
    float mAttachTime[3] = {kCrewNoTime, kCrewNoTime, kCrewNoTime};
    float mDetachTime[3] = {kCrewNoTime, kCrewNoTime, kCrewNoTime};
    uint8_t mNoDetachUpdate = 0;
    int32_t mHandMode = 0;
    int32_t mWalkMode = 0;
    float mWalkHeading = 0.0f;
    int32_t mBlock = CPA_MAXIMUM;
    int32_t mNoForcedUpdate = 0;
    int32_t mParam = 0;
    // Whole seconds; 0 = none.
    int32_t mClearTime = 0;
    SkeletalMotion* mMotion = nullptr;
    int32_t mCoord = CPA_MAXIMUM;
};

// One segment of a walk path: a Hermite curve.
struct WalkSegment
{
    float mStart = 0.0f;
    float mLength = 0.0f;
    Vector3 mP0;
    Vector3 mT0;
    Vector3 mP1;
    Vector3 mT1;
};

// The car the crew works on, as its actors see it (crew-local where it says so).
struct CrewCar
{
    // Wheel centres in the car's body frame plus the graphics' body offset.
    Vector3 mWheel[4];
    // The same in crew-local coordinates, now.
    Vector3 mWheelLocal[4];
    Vector3 mBodyOffset;
    Vector3 mReferenceOffset;
    // The fillers in the car's body frame (all 0: none) and their angles in degrees.
    Vector3 mFillerL;
    Vector3 mFillerR;
    float mFillerAngleL = 0.0f;
    float mFillerAngleR = 0.0f;
    // The car's world pose.
    Matrix3 mOrientation;
    Vector3 mPosition;
};

class PitCrewActor
{
public:
    static constexpr int32_t kNameSize = 65;

    PitCrewActor() { Reset(); }
    ~PitCrewActor() { Reset(); }
    PitCrewActor(const PitCrewActor&) = delete;
    PitCrewActor& operator=(const PitCrewActor&) = delete;

    // Back to a fresh actor: no instance, skeleton, animations or carried actors.
    void Reset();
    // Type from the name, name stored (cut to 64 characters), mesh and skeleton loaded below
    // parent; non-zero on failure, the actor then reset.
    int32_t SetupMesh(const char* name, const char* mesh, const char* skeleton, zelkInstance* parent);
    // A disc of wheel 0..3 from the car's wheel meshes; on = the new wheel.
    int32_t SetupDisc(bool on, int32_t wheel, const std::vector<const char*>& meshes, zelkInstance* parent);
    // Appends an animation; ignored without an instance.
    void AddAnim(const PitAnim& anim);
    // The distance (m) beyond which every level of detail of the actor's instance is not drawn.
    void SetDetailOut(float distance);
    // The controllers of the actor's type (after the car's graphics are loaded).
    void SetupControllers(const char* liveryPart);
    // The fuel man's nozzle and the hose's end at the car's filler, from the crew's car.
    void UpdateControllerTargets();

    void Activate();
    void Deactivate(bool force);
    // Starts the first animation of that coordination id, unless the current one has it or
    // blocks it.
    void Trigger(int32_t id);
    void PlayAnim(int32_t index);
    // One live step: walk, chain, attachments, placement on the car or the ground; fills the
    // pose for the replay when given.
    void Update(CrewPose* pose);
    // A recorded pose (playback).
    void ApplyEvent(const CrewPose& pose);
    // The actor's snapshot, and back: pose, carried actors, walk, glow, motions, fuel
    // controller and hands.
    void SaveState(CrewActorState& out) const;
    void RestoreState(const CrewActorState& in);
    // The index of the animation that plays motion; -1 when none does.
    int32_t AnimOfMotion(const SkeletalMotion* motion) const;

    void PlaceByType();
    void SetPosition(const Vector3& point, float heading);
    void ApplyPose();
    // The crew-local point grounded on the track surface (unchanged when there is none).
    Vector3 GroundPoint(const Vector3& in);
    // Plans a walk; the walk animation's speed factor.
    float PlanWalk(int32_t mode, float heading, const PitAnim* next);
    void UpdateWalk();

    bool HasInstance() const { return mInstance != nullptr; }
    bool IsWalking() const { return mWalking != 0; }
    // The PARAM of the current animation, 0 when none.
    int32_t CurrentParam() const { return mCurrentAnim != nullptr ? mCurrentAnim->mParam : 0; }
    // Whether the motion instance is still in the skeleton's motion system.
    bool IsMotionPlaying() const;
    Vector3 RootPosition() const;

    int32_t mType = CREW_OTHER;
    PitCrew* mCrew = nullptr;
    // Index in the crew's array.
    int32_t mIndex = 0;
    uint8_t mActive = 0;
    uint8_t mAlwaysOn = 0;
    uint8_t mOn = 1;
    uint8_t mLeadOrBoard = 0;
    uint8_t mCarried = 0;
    uint8_t mPutDown = 0;
    uint8_t mDone = 0;
    char mName[kNameSize] = {};
    int32_t mWheelIndex = -1;
    Vector3 mPosition;
    Vector3 mRotation;
    Vector3 mOffset;
    Vector3 mPlacement;
    float mPlacementHeading = 0.0f;
    zelkInstance* mInstance = nullptr;
    AnimationActor* mSkeleton = nullptr;
    std::vector<PitAnim> mAnims;
    int32_t mNumAnims = 0;
    PitAnim* mCurrentAnim = nullptr;
    int32_t mCurrentIndex = kNoCrewAnim;
    MotionInstance* mMotionInstance = nullptr;
    FuelController* mFuel = nullptr;
    HandIKSolver* mLeftHand = nullptr;
    HandIKSolver* mRightHand = nullptr;
    const HTreePoly* mSurface = nullptr;
    float mGroundOffset = 0.0f;
    PitCrewActor* mCarriedActor[3] = {};
    ActorNode* mAttachNode[3] = {};
    AttachController* mAttachController[3] = {};
    std::vector<ActorNode*> mHoseBones;
    HoseController* mHose = nullptr;
    int32_t mWalking = 0;
    float mWalkLength = 0.0f;
    float mWalked = 0.0f;
    Vector3 mLastRoot;
    int32_t mWalkCurrentSpline = 0;
    WalkSegment mWalkSegments[4];
    int32_t mWalkSplinesCount = 0;
    float mFinalHeading = 0.0f;
    // A disc's glow, 0..1, shown by its first two meshes with a "DISCGLOW" material.
    float mGlow = 0.0f;
    zelkMesh* mGlowMesh[2] = {};
    // Stores the glow (0..1) and writes it as the alpha of both glow meshes' white.
    void SetGlow(float glow);
    // The tyre compound's texture frame on the disc's three tread materials.
    void ApplyTreadFrame(int32_t frame);

private:
    void FindAttachNodes();
    void PutDown(int32_t slot, bool switchOff);
    void StartHands(const PitAnim& anim);
    void FollowChain();
    void UpdateAttachments();
    void StopTimerSound() const;
    // Adds a point of a planned walk; heading null takes the direction from the segment start.
    void AddWalkPoint(const Vector3& point, const float* heading, int32_t& counter);
    void SetRoot(const Vector3& position, float heading);
    // Measures the planned segments and starts walking; the speed factor.
    float StartWalk(int32_t mode);
};

// The tread materials' texture frame of a tyre compound index: 1 intermediate (5), 2 wet
// (6), 3 monsoon (7), else 0.
int32_t CrewTreadFrame(int32_t compound);

// The speed factor of a walk animation over walkLength metres: at least 1.
float WalkSpeedFactor(int32_t type, float walkLength);

// Actor type of a name (any case): "TE" 1 .. "FHR" 8, else 0; the wheel-disc names give 9.
int32_t CrewActorTypeFromName(const char* name);
// The wheel 0..3 and fitted flag of a wheel-disc name; false for another name.
bool CrewDiscFromName(const char* name, int32_t& wheel, bool& on);

} // namespace qorv
