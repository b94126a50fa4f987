/*
 * Animates a car's driver in two rigs, one seen from the cockpit and one from outside. Init loads
 * them, and SetMode chooses which is visible and active. Steering is a paused motion whose time is
 * set directly from the wheel, while a gear shift is a played motion with the arm bent to the
 * stick by a solver. The feet work from the stored pedal values: SetThrottle and SetBrake keep the
 * last value beside the new one, and Update compares them to decide which foot goes where. Missing
 * parts leave null pointers behind, and the later calls skip what isn't there.
 */
#include "app/render/SteeringAnimation.h"

#include "app/animation/AnimationLoader.h"
#include "app/animation/FootController.h"
#include "app/animation/ShiftController.h"
#include "app/animation/TwoLinkIKSolver.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/render/Presentation.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkScene.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace qorv
{
namespace
{

// Traces stay quiet while the session runs.
#define DRIVER_TRACE(...)                                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        if (gGameState.GetState() != GSTATE_DYN)                                                             \
            TRACE_LINE(TRACE_ERROR, __VA_ARGS__);                                                            \
    } while (0)

constexpr float kDegreesToRadians = 0.017453292f;
// Far enough behind the pedal faces that the soles rest on them.
constexpr float kPedalSetBack = 0.11f;
// The first-person mesh is skinned by the device.
constexpr uint32_t kSkinnedMeshFlag = 0x20000000u;

// Pedal places when the car's definition gives none: clutch, brake, accelerator, for
// right-hand and left-hand drive.
constexpr float kDefaultPedals[2][3][3] = {
    {{-0.28f, -0.02f, -0.67f}, {-0.46f, -0.02f, -0.67f}, {-0.58f, -0.02f, -0.67f}},
    {{0.37f, 0.07f, -0.49f}, {0.24f, 0.07f, -0.49f}, {0.13f, 0.07f, -0.54f}},
};

// Looks only under the given parent, so cars with equally named parts don't get each other's. Null
// when no track scene is loaded.
zelkInstance* FindBelow(zelkInstance* parent, const char* name)
{
    zelkScene* scene = gVidMan.GetTrackScene();
    return scene != nullptr ? scene->FindInstance(name, parent) : nullptr;
}

// Loads the rig's steering motion and plays it held still at half its length (the wheel
// straight), so that only the steering moves it.
bool LoadSteering(SteeringAnimation::Rig& rig, const char* file)
{
    // On failure the rig keeps whatever was loaded so far; cleaning up is left to the caller.
    rig.steering = gAnimMan.LoadMotion(file);
    if (rig.steering == nullptr)
    {
        DRIVER_TRACE("Error loading %s.", file);
        return false;
    }
    PlaybackInfo info;
    info.mBlendIn = 0.0f;
    info.mNumLoops = -1;
    rig.steeringPlay = rig.actor->PlayMotion(rig.steering, info);
    if (rig.steeringPlay == nullptr)
    {
        DRIVER_TRACE("Error playing motion %s.", file);
        return false;
    }
    // The motion runs from one full lock to the other, so its middle is the straight wheel. Being
    // paused, it stays at the time written here until SetSteering or Reset writes another.
    rig.steeringPlay->mCurrentTime = 0.5 * rig.steering->mLength;
    rig.steeringPlay->mPaused = 1;
    return true;
}

void Unload(SteeringAnimation::Rig& rig)
{
    gAnimMan.UnloadActor(rig.actor);
    gAnimMan.UnloadMotion(rig.steering);
    gAnimMan.UnloadMotion(rig.shift);
    // Clears the playback pointers too, so IsPlaying answers false for this rig from now on.
    rig = {};
}

// Each coordinate moves towards its target by at most step, and lands on it when closer.
float MoveTowards(float at, float target, float step)
{
    // Landing on the target avoids swinging around it. From 0.10 towards 0.25 with a step of 0.02
    // the result is 0.12; from 0.24 it is 0.25.
    if (std::fabs(target - at) <= step)
        return target;
    return at + (target > at ? step : -step);
}

} // namespace

SteeringAnimation::~SteeringAnimation()
{
    // The controllers hold pointers into this object, such as the foot presses and the shift
    // playback, so they go before the actor is unloaded.
    if (mFirst.actor != nullptr)
        mFirst.actor->RemoveControllers();
    Unload(mFirst);
    Unload(mExternal);
}

void SteeringAnimation::Init(zelkInstance* slotInstance, const DriverSetup& setup, const Slot* slot, bool firstPerson)
{
    char firstActor[64];
    char firstSteering[64];
    char firstShift[64];
    char externalActor[64];
    char externalSteering[64];
    char externalShift[64];
    // For left-hand drive and wheel type 3 the names come out as "FPDriverLHD_M03.lma" and
    // "ExtDriver_M03.lma". The shift files name the hand that shifts, R in a left-hand drive car.
    std::snprintf(firstActor, sizeof firstActor, "FPDriver_A.lma");
    std::snprintf(firstSteering, sizeof firstSteering, "FPDriver%s_M%02d.lma", setup.leftSideSteering ? "LHD" : "RHD",
                  setup.steeringWheelType);
    std::snprintf(firstShift, sizeof firstShift, "FPDriver-Shift%s_M.lma", setup.leftSideSteering ? "R" : "L");
    std::snprintf(externalActor, sizeof externalActor, "ExtDriver_A.lma");
    std::snprintf(externalSteering, sizeof externalSteering, "ExtDriver_M%02d.lma", setup.steeringWheelType);
    std::snprintf(externalShift, sizeof externalShift, "ExtDriver-Shift%s_M.lma", setup.leftSideSteering ? "R" : "L");

    // Only the player's own car can have cockpit arms; the arms and the steering wheel must both
    // be switched on as well.
    const bool local = slot != nullptr && gDynMan.PPlayerOrNull() == slot;
    if (!local || gPlrFile.GRAPHIC_steering_wheel_visible_in_cockpit.Get() == 0 ||
        gPlrFile.GRAPHIC_arms_visible_in_cockpit.Get() == 0)
    {
        // Since mFirstPerson is not set on this path, the later first-person calls find nothing to
        // do.
        if (zelkInstance* unused = FindBelow(slotInstance, "FPDRIVER"))
            ZelkDestroyInstance(unused);
    }
    else if (firstPerson)
    {
        // A failed load can stop halfway, so the instance and everything in the rig are removed
        // together and no half-built driver stays in the cockpit.
        if (!LoadFirstPersonDriver(slotInstance, firstActor, firstSteering, firstShift))
        {
            if (mFirstPerson != nullptr)
                ZelkDestroyInstance(mFirstPerson);
            mFirstPerson = nullptr;
            Unload(mFirst);
        }
        else if (!SetupShiftArm(setup.leftSideSteering, setup.shiftStick))
        {
            // Steering still works without a shift arm; just the shift motion is given up.
            gAnimMan.UnloadMotion(mFirst.shift);
        }
    }

    // Picks the row of kDefaultPedals: 0 for right-hand drive, 1 for left-hand drive.
    const int32_t side = setup.leftSideSteering ? 1 : 0;
    const auto pedal = [&](const Vector3& given, int32_t which)
    {
        // A zero vector counts as not given. The set-back applies to given and default places
        // alike: the left-hand drive brake default has z = -0.49, which becomes -0.60.
        const float(&d)[3] = kDefaultPedals[side][which];
        Vector3 at = given.IsZero() ? Vector3{d[0], d[1], d[2]} : given;
        at.z -= kPedalSetBack;
        return at;
    };
    // The pedal places must be known before SetupLegs, which takes the feet's starting points from
    // them.
    mClutch = pedal(setup.clutch, 0);
    mBrakePedal = pedal(setup.brake, 1);
    mAccelerator = pedal(setup.accelerator, 2);
    SetupLegs(setup.leftLegBend, setup.rightLegBend);

    // The outside driver gets a shift motion only when the car gives a stick position. The result
    // is not needed here, as later calls test the rig's pointers.
    LoadExternalDriver(slotInstance, externalActor, externalSteering, externalShift, !setup.shiftStick.IsZero());
    // Comes after the external driver, because the head is hung on its body and its actor.
    LoadHead(slotInstance);
    // The limits are squared distances: 400 is 20 units for the outside driver, and the 64 below
    // is 8 units for the cockpit one.
    if (mExternal.actor != nullptr)
        mExternal.actor->mMaxDistanceSquared = 400.0f;
    if (mFirst.actor != nullptr)
        mFirst.actor->mMaxDistanceSquared = 64.0f;

    if (gPlrFile.GRAPHIC_driver_animations.Get() == 0)
    {
        // The external driver keeps the pose of one update and never moves again.
        gAnimMan.Update(0.0, true);
        // Must follow the update, which needs the actor to set the pose. The cockpit rig is left
        // loaded.
        Unload(mExternal);
    }
}

bool SteeringAnimation::LoadFirstPersonDriver(zelkInstance* slotInstance, const char* actorFile, const char* steering,
                                              const char* shift)
{
    // Returns false without undoing its earlier steps; Init destroys the instance and unloads the
    // rig.
    mFirstPerson = FindBelow(slotInstance, "FPDRIVER");
    if (mFirstPerson == nullptr)
    {
        DRIVER_TRACE("First person driver instance not found.");
        return false;
    }
    if (mFirstPerson->GetMeshCount() != 1)
    {
        DRIVER_TRACE("First person driver file has %i meshes, only one allowed.", mFirstPerson->GetMeshCount());
        return false;
    }
    // Only the device's buffers go: the mesh keeps its materials, bound when it was read.
    zelkMesh* mesh = mFirstPerson->GetMesh(0);
    // The order matters: the old buffers go, the flag is set, and only then is the mesh uploaded,
    // so the new buffers are made with the flag in place.
    mFirstPerson->ReleaseMeshBuffers();
    mesh->SetFlags(mesh->GetFlags() | kSkinnedMeshFlag);
    if (zelkScene* scene = gVidMan.GetTrackScene())
        scene->UploadInstanceMeshes(mFirstPerson);

    mFirst.actor = gAnimMan.LoadActor(actorFile, false);
    if (mFirst.actor == nullptr)
    {
        DRIVER_TRACE("Error loading %s.", actorFile);
        return false;
    }
    if (!mFirst.actor->ConnectInstance(mFirstPerson))
    {
        gAnimMan.UnloadActor(mFirst.actor);
        return false;
    }
    if (!LoadSteering(mFirst, steering))
        return false;
    mFirst.shift = gAnimMan.LoadMotion(shift);
    if (mFirst.shift == nullptr)
    {
        DRIVER_TRACE("Error loading %s.", shift);
        return false;
    }
    return true;
}

bool SteeringAnimation::LoadExternalDriver(zelkInstance* slotInstance, const char* actorFile, const char* steering,
                                           const char* shift, bool withShift)
{
    // mBody stays set when a later step fails, so the body can still be placed and shown, though
    // without an animation.
    mBody = FindBelow(slotInstance, "EXTDRIVERBODY");
    if (mBody == nullptr)
    {
        DRIVER_TRACE("External driver body instance not found.");
        return false;
    }
    mExternal.actor = gAnimMan.LoadActor(actorFile, false);
    if (mExternal.actor == nullptr)
    {
        DRIVER_TRACE("Error loading %s.", actorFile);
        return false;
    }
    if (!mExternal.actor->ConnectInstance(mBody))
    {
        DRIVER_TRACE("Error in %s.", actorFile);
        Unload(mExternal);
        return false;
    }
    // The actor stays connected after this failure, so LoadHead can still attach the head to it.
    if (!LoadSteering(mExternal, steering))
        return false;
    if (!withShift)
        return true;
    mExternal.shift = gAnimMan.LoadMotion(shift);
    if (mExternal.shift == nullptr)
    {
        DRIVER_TRACE("Error loading %s.", shift);
        return false;
    }
    return true;
}

bool SteeringAnimation::LoadHead(zelkInstance* slotInstance)
{
    mHead = FindBelow(slotInstance, "EXTDRIVERHEAD");
    if (mHead == nullptr)
    {
        DRIVER_TRACE("External driver head instance not found.");
        return false;
    }
    // Without a rig there is no head bone to follow, so the head keeps the parent it was loaded
    // with.
    if (mExternal.actor == nullptr || mBody == nullptr)
        return true;
    zelkScene* scene = gVidMan.GetTrackScene();
    zelkInstance* roll = nullptr;
    if (scene != nullptr && scene->CreateInstance(&roll, "HeadRoll", 0x10) == 0 && roll != nullptr)
    {
        mHeadRoll = roll;
        // The chain is body, roll node, head. The actor moves the roll node with the head bone
        // while SetHeadRoll turns the head inside it, so neither overwrites the other.
        mBody->AttachChild(mHeadRoll);
        mHeadRoll->AttachChild(mHead);
        mExternal.actor->AttachNode(mHeadRoll, kDriverBoneNames[DB_HEAD]);
        return true;
    }
    // Here the head follows the bone directly. mHeadRoll stays null, and SetHeadRoll then does
    // nothing.
    DRIVER_TRACE("Unable to create head roll instance.");
    mBody->AttachChild(mHead);
    mExternal.actor->AttachNode(mHead, kDriverBoneNames[DB_HEAD]);
    return true;
}

bool SteeringAnimation::SetupShiftArm(bool leftSideSteering, const Vector3& stick)
{
    if (stick.IsZero())
    {
        DRIVER_TRACE("ShiftStickPosition not set in *.CAR file");
        return false;
    }
    AnimationActor& actor = *mFirst.actor;
    // The driver shifts with the hand nearer the middle of the car: the right arm in left-hand
    // drive, the left arm in right-hand drive.
    const DriverBone bones[3] = {leftSideSteering ? DB_R_UPPERARM : DB_L_UPPERARM,
                                 leftSideSteering ? DB_R_FOREARM : DB_L_FOREARM,
                                 leftSideSteering ? DB_R_HAND : DB_L_HAND};
    const char* const missing[3] = {"Shoulder node, %s, not found", "Elbow node, %s, not found",
                                    "Hand node, %s, not found"};
    ActorNode* nodes[3] = {};
    for (int32_t i = 0; i < 3; ++i)
    {
        // All three joints are needed for the two-bone chain. Nothing has been added to the actor
        // yet, so returning here leaves no half-built arm.
        nodes[i] = actor.FindNodeByName(kDriverBoneNames[bones[i]]);
        if (nodes[i] == nullptr)
        {
            DRIVER_TRACE(missing[i], kDriverBoneNames[bones[i]]);
            return false;
        }
    }
    auto solver = std::make_unique<TwoLinkIKSolver>(&actor, nodes[0], nodes[1], nodes[2]);
    // The controller is given the address of shiftPlay, not its value, so it can follow the
    // pointer as Shift and ShiftStep change it. It also keeps a plain pointer to the solver.
    auto controller = std::make_unique<ShiftController>(&actor, nodes[1], &mFirst.shiftPlay, solver.get());
    // The actor takes ownership; the members are plain pointers for later calls and are valid as
    // long as the actor keeps its controllers.
    mShiftController = static_cast<ShiftController*>(actor.AddController(std::move(controller)));
    mArmSolver = static_cast<TwoLinkIKSolver*>(actor.AddController(std::move(solver)));
    // The arm holds the wheel until Shift turns the solver on.
    mArmSolver->SetEnabled(false);
    mStick = stick;
    // The solver's target is relative to the driver's instance, so SetFirstPersonPosition has to
    // work this out again when the driver moves.
    mStickOffset = stick - mFirstPerson->GetPosition();
    return true;
}

void SteeringAnimation::SetupLegs(float leftBend, float rightBend)
{
    // Init calls this for every car; without a cockpit driver there are no legs to set up.
    if (mFirstPerson == nullptr || mFirst.actor == nullptr)
        return;
    AnimationActor& actor = *mFirst.actor;
    const auto find = [&](DriverBone bone) { return actor.FindNodeByName(kDriverBoneNames[bone]); };
    ActorNode* right[3] = {find(DB_R_THIGH), find(DB_R_CALF), find(DB_R_FOOT)};
    ActorNode* left[3] = {find(DB_L_THIGH), find(DB_L_CALF), find(DB_L_FOOT)};
    // Both legs are checked before either is built. If a bone is missing, mRightLeg and mLeftLeg
    // are not set and UpdateLegs returns at once.
    if (right[0] == nullptr || right[1] == nullptr || right[2] == nullptr)
    {
        DRIVER_TRACE("Failed to create right foot IK solver");
        return;
    }
    if (left[0] == nullptr || left[1] == nullptr || left[2] == nullptr)
    {
        DRIVER_TRACE("Failed to create left foot IK solver");
        return;
    }
    auto rightSolver = std::make_unique<TwoLinkIKSolver>(&actor, right[0], right[1], right[2]);
    auto leftSolver = std::make_unique<TwoLinkIKSolver>(&actor, left[0], left[1], left[2]);
    // The foot controllers get the addresses of the press values, so UpdateLegs just writes
    // mRightPress and mLeftPress.
    auto rightFoot = std::make_unique<FootController>(&actor, right[2], &mRightPress, -0.0872665f);
    auto leftFoot = std::make_unique<FootController>(&actor, left[2], &mLeftPress, -0.3490658f);
    const float a = rightBend * kDegreesToRadians;
    const float b = leftBend * kDegreesToRadians;
    // A bend of 0 degrees points the knee along +y, and 90 degrees along +x.
    rightSolver->SetBendDirection({std::sin(a), std::cos(a), 0.0f});
    leftSolver->SetBendDirection({std::sin(b), std::cos(b), 0.0f});
    const Vector3 origin = mFirstPerson->GetPosition();
    rightSolver->SetGoal(mAccelerator - origin);
    leftSolver->SetGoal(mClutch - origin);
    mRightLeg = static_cast<TwoLinkIKSolver*>(actor.AddController(std::move(rightSolver)));
    mLeftLeg = static_cast<TwoLinkIKSolver*>(actor.AddController(std::move(leftSolver)));
    mRightFoot = static_cast<FootController*>(actor.AddController(std::move(rightFoot)));
    mLeftFoot = static_cast<FootController*>(actor.AddController(std::move(leftFoot)));
    // Feet and targets start at the same place, so the first update makes no jump or slide.
    mRightFootAt = mRightTarget = mAccelerator;
    mLeftFootAt = mLeftTarget = mClutch;
    mRightPress = mLeftPress = 0.0f;
    mPrevThrottle = mPrevBrake = 0.0f;
    mPedalState = kRightOnAccelerator;
    mLeftFootBraking = 0;
    // The two offsets shift the feet to opposite sides of the brake pedal's centre, 0.04 apart in
    // x.
    mRightBrakeOffset = -0.02f;
    mLeftBrakeOffset = 0.02f;
}

void SteeringAnimation::SetFirstPersonPosition(const Vector3& position)
{
    if (mFirstPerson == nullptr)
        return;
    mFirstPerson->SetPositionAndOrientation(position.x, position.y, position.z, 0.0f, 0.0f, 0.0f);
    // The stick stays put in the car while the driver moves, so the offset changes by the opposite
    // amount.
    if (mArmSolver != nullptr)
        mStickOffset = mStick - position;
}

void SteeringAnimation::SetExternalPosition(const Vector3& position)
{
    if (mBody != nullptr)
        mBody->SetPositionAndOrientation(position.x, position.y, position.z, 0.0f, 0.0f, 0.0f);
}

void SteeringAnimation::SetMode(int32_t mode)
{
    // Modes above 3 are stored but leave visibility and activity alone. Of the others, 0 shows the
    // outside driver, 1 the cockpit driver, and the rest hide both.
    mMode = mode;
    if (mode > 3)
        return;
    const bool first = mode == 1;
    const bool external = mode == 0;
    if (mFirstPerson != nullptr)
        mFirstPerson->SetVisible(first ? 1 : 0, first ? 1 : 0, 1);
    for (zelkInstance* outside : {mBody, mHead})
        if (outside != nullptr)
            outside->SetVisible(external ? 1 : 0, external ? 1 : 0, 1);
    // Each actor is active only while its own driver is shown, so a hidden rig is not left
    // switched on.
    if (mFirst.actor != nullptr)
        mFirst.actor->mActive = first;
    if (mExternal.actor != nullptr)
        mExternal.actor->mActive = external;
}

bool SteeringAnimation::IsPlaying(const Rig& rig, const MotionInstance* instance) const
{
    return rig.actor != nullptr && instance != nullptr && rig.actor->GetMotionSystem().IsPlaying(instance);
}

void SteeringAnimation::SetSteering(float value)
{
    // Stored even when no rig can show it, because the shift blend times depend on it.
    mSteering = value;
    Rig* rig = mMode == 1 ? &mFirst : mMode == 0 ? &mExternal : nullptr;
    if (rig == nullptr || rig->steering == nullptr || !IsPlaying(*rig, rig->steeringPlay))
        return;
    // Maps -1 .. 1 onto the length of the motion: 0 is the middle, and for a motion of 2 seconds
    // 0.5 gives 2 * 1.5 * 0.5 = 1.5. The value is not clamped here.
    rig->steeringPlay->mCurrentTime = rig->steering->mLength * (value + 1.0f) * 0.5f;
}

void SteeringAnimation::SetThrottle(float value)
{
    // The old value must be saved before the new one goes in, as UpdateLegs tells a rising pedal
    // from a falling one by the two. That works when each pedal is set once per update.
    mPrevThrottle = mThrottle;
    mThrottle = 0.6f * value;
}

void SteeringAnimation::SetBrake(float value)
{
    mPrevBrake = mBrake;
    mBrake = 0.6f * value;
}

void SteeringAnimation::SetHeadRoll(float angle)
{
    if (mHeadRoll == nullptr || mHead == nullptr)
        return;
    // The head's parent is the roll node, so a zero position keeps it on the bone and only the
    // last angle turns it.
    mHead->SetPositionAndOrientation(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -angle);
}

void SteeringAnimation::Shift()
{
    if (mFirst.shift == nullptr && mExternal.shift == nullptr)
        return;
    // The presentation's draws, not the simulation's: the driver's motions are only seen, and
    // drawn from the simulation's table a shift moved the race's random sequence (a restarted
    // race, whose first shift follows the gear the last race ended in, did not repeat).
    RandomTable& random = gPresentationTable;
    // A random start makes the hand's stay on the stick differ a little from shift to shift, since
    // ShiftStep stops at a fixed time.
    mShiftTimer = random.NextUniform() * 0.05f;
    PlaybackInfo info;
    info.mNumLoops = -1;
    // The further the wheel is turned, the longer the blend: straight gives 0.2 and full lock 0.3,
    // before the random part.
    info.mBlendIn = std::fabs(mSteering) * 0.1f + random.NextUniform() * 0.05f + 0.2f;
    info.mMix = true;
    if (mFirst.shift != nullptr)
    {
        // A stopped shift is gone at once here, so a shift still playing goes on.
        if (!IsPlaying(mFirst, mFirst.shiftPlay))
            mFirst.shiftPlay = mFirst.actor->PlayMotion(mFirst.shift, info);
        if (mArmSolver != nullptr)
        {
            // Turned on even when the motion was already playing, so a quick second shift keeps
            // the hand on the stick.
            mArmSolver->SetEnabled(true);
            mShiftController->SetTarget(mStickOffset);
        }
    }
    if (mExternal.shift != nullptr)
    {
        // The outside motion plays once and carries its own blend-out, because ShiftStep handles
        // the cockpit rig alone.
        info.mNumLoops = 1;
        info.mBlendOut = std::fabs(mSteering) * 0.15f + random.NextUniform() * 0.05f + 0.3f;
        if (!IsPlaying(mExternal, mExternal.shiftPlay))
            mExternal.shiftPlay = mExternal.actor->PlayMotion(mExternal.shift, info);
    }
}

void SteeringAnimation::ShiftStep(float dt)
{
    // Update calls this only while the cockpit shift is playing, so the actor and shiftPlay are
    // known to be set.
    mShiftTimer += dt;
    if (mShiftTimer > 0.3f)
    {
        const float blendOut = std::fabs(mSteering) * 0.15f + gPresentationTable.NextUniform() * 0.05f + 0.3f;
        mFirst.actor->StopMotion(mFirst.shiftPlay, blendOut);
        // With the pointer cleared, the next Update finds no shift playing and turns the arm
        // solver off; a new Shift can start at once.
        mFirst.shiftPlay = nullptr;
    }
    // The target slides along z as the shift goes on, as if pulling the stick: at 0.15 on the
    // timer it has moved 0.05, at 0.3 it has moved 0.1.
    if (mShiftController != nullptr)
        mShiftController->SetTarget(mStickOffset + Vector3{0.0f, 0.0f, mShiftTimer / 3.0f});
}

void SteeringAnimation::Update(float dt)
{
    // The solver is turned off here and not in ShiftStep, so the arm still follows the target in
    // the update that stops the motion.
    if (IsPlaying(mFirst, mFirst.shiftPlay))
        ShiftStep(dt);
    else if (mArmSolver != nullptr && mArmSolver->IsEnabled())
        mArmSolver->SetEnabled(false);
    UpdateLegs(dt);
}

void SteeringAnimation::UpdateLegs(float dt)
{
    if (mFirstPerson == nullptr || mRightLeg == nullptr || mLeftLeg == nullptr)
        return;
    const float t = mThrottle;
    const float b = mBrake;
    const Vector3 leftOnBrake = mBrakePedal + Vector3{mLeftBrakeOffset, 0.0f, 0.0f};
    const Vector3 rightOnBrake = mBrakePedal + Vector3{mRightBrakeOffset, 0.0f, 0.0f};
    // Sets targets, presses and state together, so a case below can't change one foot and leave
    // the other in an old state.
    const auto place = [&](const Vector3& right, const Vector3& left, float rightPress, float leftPress,
                           int32_t state)
    {
        mRightTarget = right;
        mLeftTarget = left;
        mRightPress = rightPress;
        mLeftPress = leftPress;
        mPedalState = state;
    };
    if (t == 0.0f && b == 0.0f)
    {
        // With both pedals released the feet go to rest, and which foot braked last is forgotten.
        place(mAccelerator, mClutch, 0.0f, 0.0f, kRightOnAccelerator);
        mLeftFootBraking = 0;
    }
    else if (t > 0.0f)
    {
        // Brake rising while the throttle falls means the driver is changing pedals with the right
        // foot. Throttle going from 0.6 to 0.3 as the brake goes from 0 to 0.1 is such a case,
        // unless the left foot is already braking.
        const bool liftIntoBraking = b > mPrevBrake && t < mPrevThrottle && mLeftFootBraking == 0;
        if (b <= 0.0f || (t > mPrevThrottle && b < mPrevBrake && mLeftFootBraking == 0))
        {
            // The brake is off, or is being let go as the throttle rises: the right foot is back
            // on the accelerator and the left rests at the clutch.
            place(mAccelerator, mClutch, t, 0.0f, kRightOnAccelerator);
            mLeftFootBraking = 0;
        }
        else if (!liftIntoBraking)
        {
            // Any other overlap needs two feet, so the left one brakes. The flag then keeps it
            // there while both pedals are pressed, whichever way they move.
            place(mAccelerator, leftOnBrake, t, b, kRightOnAccelerator);
            mLeftFootBraking = 1;
        }
        else
        {
            place(rightOnBrake, mClutch, b, 0.0f, kRightOnBrake);
            mLeftFootBraking = 0;
        }
    }
    else if (b != 0.0f)
    {
        // With the throttle released, the foot that was braking goes on braking. Without the flag
        // the left foot would jump off the brake as soon as the throttle reached zero.
        if (mLeftFootBraking != 0)
            place(mAccelerator, leftOnBrake, 0.0f, b, kRightOnAccelerator);
        else
            place(rightOnBrake, mClutch, b, 0.0f, kRightOnBrake);
    }
    for (auto [at, target] : {std::pair{&mRightFootAt, &mRightTarget}, std::pair{&mLeftFootAt, &mLeftTarget}})
    {
        // dt is the step itself, so a foot moves one unit per unit of time on each axis. From the
        // default accelerator to the brake in left-hand drive, x goes from 0.13 to 0.22, which
        // takes about nine updates of 0.01.
        at->x = MoveTowards(at->x, target->x, dt);
        at->y = MoveTowards(at->y, target->y, dt);
        at->z = MoveTowards(at->z, target->z, dt);
    }
    // Full pedal is stored as 0.6, so the right foot goes down by at most 0.03 and the left by
    // 0.018 for inputs up to 1.
    mRightDepth = mRightPress * 0.05f;
    mLeftDepth = mLeftPress * 0.03f;
    const Vector3 origin = mFirstPerson->GetPosition();
    // The goals are relative to the driver's instance, so they are worked out anew each time and
    // follow a moved seat. The depth pushes the foot further along -z, the way the pedals were set
    // back.
    mRightLeg->SetGoal(mRightFootAt - origin - Vector3{0.0f, 0.0f, mRightDepth});
    mLeftLeg->SetGoal(mLeftFootAt - origin - Vector3{0.0f, 0.0f, mLeftDepth});
}

void SteeringAnimation::Reset()
{
    mSteering = 0.0f;
    for (Rig* rig : {&mFirst, &mExternal})
    {
        // Both rigs are straightened, not just the one in view, so a later change of mode doesn't
        // show an old wheel angle.
        if (rig->steering != nullptr && IsPlaying(*rig, rig->steeringPlay))
            rig->steeringPlay->mCurrentTime = 0.5 * rig->steering->mLength;
        // Stopped with no blend-out, so the arm doesn't drift back over the first frames after the
        // reset. The arm solver is turned off by the next Update.
        if (IsPlaying(*rig, rig->shiftPlay))
            rig->actor->StopMotion(rig->shiftPlay, 0.0f);
        rig->shiftPlay = nullptr;
    }
}

} // namespace qorv
