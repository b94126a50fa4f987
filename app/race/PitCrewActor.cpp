/*
 * Drives one animated pit-crew figure or loose wheel: it loads the mesh and skeleton, picks an
 * animation from an ordered list, and moves the figure between the garage and its working spot.
 * Trigger chooses a list entry and PlayAnim starts it and queues its chained followers. Update
 * then advances the walk, follows the motion system along the chain, hands carried actors over,
 * puts feet and wheels on the ground and fills in the pose to record. ApplyEvent goes the other
 * way and rebuilds the figure from such a pose. Positions are crew-local, and mCurrentAnim,
 * mCurrentIndex and mMotionInstance are shared by these steps.
 */
#include "app/race/PitCrewActor.h"

#include "app/animation/AnimationActor.h"
#include "app/animation/AnimationLoader.h"
#include "app/animation/SkeletalMotion.h"
#include "app/core/Trace.h"
#include "app/race/PitCrew.h"
#include "app/race/PitCrewControllers.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/render/InstanceBounds.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMath.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/Rotation.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace qorv
{
namespace
{

// The pit sound of a wheel gun at work.
constexpr int32_t kCrewWheelGunSound = 83;
// A disc lying flat turns its wheel by this about z.
constexpr float kCrewDiscFlat = 1.5708897f;

struct CrewTypeName
{
    const char* name;
    int32_t type;
};
constexpr CrewTypeName kCrewTypeNames[] = {{"TE", CREW_TE},   {"WTL", CREW_WTL}, {"WTR", CREW_WTR},
                                           {"FTL", CREW_FTL}, {"FTR", CREW_FTR}, {"FR", CREW_FR},
                                           {"FHL", CREW_FHL}, {"FHR", CREW_FHR}};
// The order carries meaning: CrewDiscFromName takes the wheel from half the index and on or off
// from its lowest bit, so each wheel needs its OFF name directly before its ON name.
constexpr const char* kCrewDiscNames[] = {"WFLOFF", "WFLON", "WFROFF", "WFRON",
                                          "WRLOFF", "WRLON", "WRROFF", "WRRON"};

// Whether a section of the mesh draws with the disc-glow material (the car's carry its
// number as a suffix).
bool CrewMeshGlows(const zelkMesh& mesh)
{
    for (int32_t i = 0; i < mesh.GetSectionCount(); ++i)
    {
        const zelkMaterial* material = mesh.GetSection(i)->material;
        const std::string name = material != nullptr ? platform::FoldedCase(material->GetName()) : "";
        // The name must be exactly discglow or go on with an underscore, so discglow_07 matches
        // and discglow2 does not.
        if (name == "discglow" || name.rfind("discglow_", 0) == 0)
            return true;
    }
    return false;
}

float HeadingOf(const Quat& q)
{
    return QuaternionToEuler(q).y;
}

float CrewHorizontalDistance(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Unit vector of a heading: 0 points along +z and a quarter turn along +x. This is the same
// convention as atan2(dx, dz) in AddWalkPoint, so the two can be mixed freely.
Vector3 HeadingTangent(float heading)
{
    return {std::sin(heading), 0.0f, std::cos(heading)};
}

bool CrewPitsLeftHanded()
{
    return gAIDatabase.mLeftHandedPits;
}

// The crew's car's garage spot in world space.
void CrewGaragePosition(const PitCrew& crew, Vector3& position, Vector3& angles)
{
    gSteward.GetGaragePosition(*crew.mSlot, position, angles);
}

} // namespace

// Disc names are tried first, then the type table, ignoring case; a name found in neither gives
// CREW_OTHER, which PlaceByType leaves where it is.
int32_t CrewActorTypeFromName(const char* name)
{
    int32_t wheel = 0;
    bool on = false;
    if (CrewDiscFromName(name, wheel, on))
        return CREW_DISC;
    for (const CrewTypeName& entry : kCrewTypeNames)
    {
        if (strcasecmp(name, entry.name) == 0)
            return entry.type;
    }
    return CREW_OTHER;
}

// On a match fills in both outputs: WRLON is entry 5, so wheel is 5 / 2 = 2 and on is true.
// Without a match the outputs keep what the caller put there.
bool CrewDiscFromName(const char* name, int32_t& wheel, bool& on)
{
    for (int32_t i = 0; i < 8; ++i)
    {
        if (strcasecmp(name, kCrewDiscNames[i]) == 0)
        {
            wheel = i / 2;
            on = (i % 2) != 0;
            return true;
        }
    }
    return false;
}

// Returns the actor to its unloaded state. mCrew and mIndex are not touched, so the actor keeps
// its place in the crew.
void PitCrewActor::Reset()
{
    mActive = mAlwaysOn = mLeadOrBoard = mCarried = mPutDown = mDone = 0;
    mOn = 1;
    mWheelIndex = -1;
    mPosition = mRotation = mOffset = mPlacement = {};
    mPlacementHeading = 0.0f;
    gAnimMan.UnloadActor(mSkeleton);
    // The crew instance owns the actors' instances.
    if (mInstance != nullptr && mInstance->GetParent() == nullptr)
    {
        // Reached only for an instance without a parent, which SetupMesh or SetupDisc released to
        // this actor; deleting a parented one would free it twice.
        ZelkDestroyInstance(mInstance);
        delete mInstance;
    }
    mInstance = nullptr;
    for (PitAnim& anim : mAnims)
        gAnimMan.UnloadMotion(anim.mMotion);
    mAnims.clear();
    mNumAnims = 0;
    mHoseBones.clear();
    mCurrentAnim = nullptr;
    mCurrentIndex = kNoCrewAnim;
    mMotionInstance = nullptr;
    mSurface = nullptr;
    mGroundOffset = 0.0f;
    for (int32_t i = 0; i < 3; ++i)
    {
        mCarriedActor[i] = nullptr;
        mAttachNode[i] = nullptr;
        mAttachController[i] = nullptr;
    }
    mFuel = nullptr;
    mLeftHand = mRightHand = nullptr;
    mHose = nullptr;
    mWalking = 0;
    mWalkLength = mWalked = 0.0f;
    mWalkCurrentSpline = mWalkSplinesCount = 0;
    mGlow = 0.0f;
    mGlowMesh[0] = mGlowMesh[1] = nullptr;
    mType = CREW_OTHER;
    mName[0] = '\0';
}

// Loads the mesh and, if one is named, the skeleton. Returns 0, or -1 after a Reset that also
// clears the name and type.
int32_t PitCrewActor::SetupMesh(const char* name, const char* mesh, const char* skeleton, zelkInstance* parent)
{
    // Must come before FindAttachNodes, which picks its table row by mType.
    mType = CrewActorTypeFromName(name);
    if (std::strlen(name) >= kNameSize)
        TRACE_LINE(TRACE_ERROR, "pitcrew: actor name %.64s... cut to 64 characters", name);
    CopyOut(mName, sizeof mName, name);
    auto instance = std::make_unique<zelkInstance>();
    if (instance->SetNameAndLoadMesh(mName, mesh, 16) != 0)
    {
        TRACE_LINE(TRACE_ERROR, "pitcrew: Pit-crew mesh error: %s", mesh);
        Reset();
        return -1;
    }
    mInstance = instance.get();
    SetDetailOut(kCrewDetailOut);
    if (skeleton != nullptr && skeleton[0] != '\0')
    {
        mSkeleton = gAnimMan.LoadActor(skeleton, true);
        if (mSkeleton == nullptr || !mSkeleton->ConnectInstance(mInstance))
        {
            TRACE_LINE(TRACE_PROGRESS, mSkeleton == nullptr ? "pitcrew: Failed to load %s"
                                                            : "pitcrew: Failed to connect %s with HVX mesh",
                       skeleton);
            // The unique_ptr still owns the instance here, so the raw pointer is dropped first;
            // otherwise Reset would delete the parentless instance and the unique_ptr would do so
            // again.
            mInstance = nullptr;
            Reset();
            return -1;
        }
        FindAttachNodes();
    }
    // The crew instance owns its actors' instances from here on.
    if (parent != nullptr)
        parent->AttachChild(std::move(instance));
    else
        instance.release();
    return 0;
}

// Builds a loose wheel from the car's wheel meshes, the first one creating the instance and the
// rest being added to it. It uses mName, so the name has to be set beforehand. Returns -1 when the
// list is empty or the first mesh fails, with mOn and mWheelIndex already changed.
int32_t PitCrewActor::SetupDisc(bool on, int32_t wheel, const std::vector<const char*>& meshes, zelkInstance* parent)
{
    mOn = on ? 1 : 0;
    mWheelIndex = wheel;
    if (meshes.empty())
        return -1;
    auto instance = std::make_unique<zelkInstance>();
    if (instance->SetNameAndLoadMesh(mName, meshes.front(), 16) != 0)
    {
        TRACE_LINE(TRACE_ERROR, "pitcrew: Pit-crew mesh error: %s", meshes.front());
        return -1;
    }
    for (size_t m = 1; m < meshes.size(); ++m)
        instance->LoadMesh(meshes[m]);
    mInstance = instance.get();
    SetDetailOut(kCrewDetailOut);
    if (parent != nullptr)
        parent->AttachChild(std::move(instance));
    else
        instance.release();
    // The wheel to be fitted starts out visible and the one to come off starts hidden.
    mInstance->SetVisible(on ? 1 : 0, on ? 1 : 0, 1);
    // The loose wheel turns about its own centre, and laid flat that centre stands half the
    // tyre's width above the ground.
    float low[3];
    float high[3];
    if (ComputeInstanceBounds(*mInstance, low, high))
    {
        // The bounds are taken again after the move because they then lie around the new origin: a
        // wheel from x = 0.1 to 0.5 is centred on 0.3, then reaches from -0.2 to 0.2, and
        // mGroundOffset becomes 0.2.
        MoveInstanceOrigin(*mInstance,
                           {(low[0] + high[0]) * 0.5f, (low[1] + high[1]) * 0.5f, (low[2] + high[2]) * 0.5f});
        if (ComputeInstanceBounds(*mInstance, low, high))
            mGroundOffset = high[0];
    }
    // A loose wheel leaves the brake disc on the car: its meshes are not drawn. The glow
    // meshes are looked for from the last detail level on.
    int32_t found = 0;
    for (int32_t m = mInstance->GetMeshCount() - 1; m >= 0; --m)
    {
        zelkMesh* mesh = mInstance->GetMesh(m);
        if (mesh == nullptr)
            continue;
        if (platform::FoldedCase(mesh->GetName()).find("disc") != std::string::npos)
            mesh->SetFlags(mesh->GetFlags() | ZELK_MESH_HIDDEN);
        // mGlowMesh has two places, so further glowing meshes are passed over.
        if (found < 2 && CrewMeshGlows(*mesh))
            mGlowMesh[found++] = mesh;
    }
    // Has to follow the search above, since SetGlow writes to the meshes found there.
    SetGlow(0.0f);
    mType = CREW_DISC;
    return 0;
}

void PitCrewActor::SetDetailOut(float distance)
{
    if (mInstance == nullptr)
        return;
    for (int32_t m = 0; m < mInstance->GetMeshCount(); ++m)
    {
        if (zelkMesh* mesh = mInstance->GetMesh(m))
            mesh->mLodOut = distance;
    }
}

// Sets the brightness of the glow meshes through the alpha of their vertex colour, with the colour
// itself left white. Values outside 0 to 1 are clamped after the assert.
void PitCrewActor::SetGlow(float glow)
{
    DIALOG_ASSERT((glow >= 0.0F) && (glow <= 1.0F));
    mGlow = std::clamp(glow, 0.0f, 1.0f);
    // Rounds to a whole alpha from 0 to 254, which then goes into the top byte: a glow of 1 gives
    // 254 and a glow of 0.25 gives 64.
    const uint32_t alpha = static_cast<uint32_t>(static_cast<int32_t>(mGlow * 254.0f + 0.5f));
    for (zelkMesh* mesh : mGlowMesh)
    {
        if (mesh != nullptr)
            mesh->SetVertexColor((alpha << 24) | 0xFFFFFFu);
    }
}

// Compounds 5, 6 and 7 give frames 1, 2 and 3; any other compound gives frame 0.
int32_t CrewTreadFrame(int32_t compound)
{
    return compound >= 5 && compound <= 7 ? compound - 4 : 0;
}

// Sets the frame on each of the three tread materials the instance has; those it lacks are
// skipped.
void PitCrewActor::ApplyTreadFrame(int32_t frame)
{
    if (mInstance == nullptr)
        return;
    for (const char* tread : {"TREAD", "TREADMED", "TREADLOW"})
    {
        if (const zelkMaterial* material = gMaterialLibrary.FindMaterial(tread, mInstance, true))
            mInstance->SetTextureFrame(frame, material);
    }
}

void PitCrewActor::FindAttachNodes()
{
    // Rows are indexed by mType and columns by attach slot, so the rows must keep the order of the
    // CREW_ values and a new type needs its own row. A null leaves that slot without a node.
    static const char* const kNodes[10][3] = {
        {"WT_wheelAttachNode", "WT_wheelAttachNode02", nullptr},
        {"TE_RIGHTAttachNode", "TE_LEFTAttachNode", nullptr},
        {"WT_wheelAttachNode", "WT_wheelAttachNode02", "Bip01 L Hand"},
        {"WT_wheelAttachNode", "WT_wheelAttachNode02", "Bip01 R Hand"},
        {"FU_Cap_LOCK", nullptr, nullptr},
        {"FU_Cap_LOCK", nullptr, nullptr},
        {nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (int32_t i = 0; i < 3; ++i)
    {
        const char* node = kNodes[mType][i];
        mAttachNode[i] = node != nullptr ? mSkeleton->FindNodeByName(node) : nullptr;
    }
    if (mType == CREW_FHL || mType == CREW_FHR)
    {
        // Hose bones are numbered from Bone01 without gaps: the first missing number ends the
        // search, so bones after a gap would not be collected.
        for (int32_t b = 1;; ++b)
        {
            char bone[16];
            std::snprintf(bone, sizeof bone, "Bone%02d", b);
            ActorNode* node = mSkeleton->FindNodeByName(bone);
            if (node == nullptr)
                break;
            mHoseBones.push_back(node);
        }
    }
}

// Appends to the list, whose order matters: Trigger takes the first entry with a matching mCoord,
// and chained entries must directly follow the one that leads into them. Does nothing before an
// instance exists.
void PitCrewActor::AddAnim(const PitAnim& anim)
{
    if (mInstance == nullptr)
        return;
    mAnims.push_back(anim);
    mNumAnims = static_cast<int32_t>(mAnims.size());
    // The list may have moved.
    mCurrentAnim = nullptr;
    mCurrentIndex = kNoCrewAnim;
}

// Shows or hides the actor by its flags, clears the per-stop flags and sets its placement. For a
// disc, cleared mPutDown means that the old wheel counts as still on the car and the new one as
// not yet fitted.
void PitCrewActor::Activate()
{
    if (mInstance == nullptr)
        return;
    if (mAlwaysOn != 0 || mOn != 0)
        mInstance->SetVisible(1, 1, 1);
    else
        mInstance->SetVisible(0, 0, 1);
    if (mType == CREW_DISC && mCrew != nullptr && mCrew->mSlot != nullptr)
        ApplyTreadFrame(CrewTreadFrame(mCrew->mSlot->mVehicle.mGraphics.mCompoundKind));
    mActive = 1;
    mCarried = mPutDown = mDone = 0;
    PlaceByType();
}

// Hides the actor, stops its motion and lets go of what it carries. An always-on actor is instead
// activated afresh, and so ends up active again, unless force is set.
void PitCrewActor::Deactivate(bool force)
{
    mActive = 0;
    if (mInstance == nullptr)
        return;
    if (mAlwaysOn == 0 || force)
    {
        mInstance->SetVisible(0, 0, 1);
        for (int32_t i = 0; i < 3; ++i)
        {
            if (mCarriedActor[i] == nullptr)
                continue;
            // What is carried goes with its carrier and under the same force, so an always-on
            // wheel is reactivated rather than hidden when force is not set.
            mCarriedActor[i]->Deactivate(force);
            if (mAttachController[i] != nullptr)
            {
                mAttachController[i]->SetEnabled(false);
                mAttachController[i]->mTarget = nullptr;
            }
            mCarriedActor[i] = nullptr;
        }
        if (mSkeleton != nullptr)
        {
            if (IsMotionPlaying())
                mSkeleton->StopMotion(mMotionInstance, 0.0f);
            mSkeleton->GetMotionSystem().Clear();
        }
        mMotionInstance = nullptr;
        mCurrentAnim = nullptr;
        mCurrentIndex = kNoCrewAnim;
        mWalking = 0;
    }
    else
    {
        Activate();
    }
    // Set after both branches because Activate clears mDone.
    mDone = 1;
}

// Tells whether mMotionInstance still belongs to a running motion. Apart from an instance just
// returned by PlayMotion, ask this before reading through the pointer, as it may outlast the
// motion.
bool PitCrewActor::IsMotionPlaying() const
{
    return mSkeleton != nullptr && mSkeleton->GetMotionSystem().IsPlaying(mMotionInstance);
}

// Starts the first animation whose mCoord is id. An id with no match changes nothing, and neither
// does one for an actor without a skeleton.
void PitCrewActor::Trigger(int32_t id)
{
    if (mSkeleton == nullptr)
        return;
    // A trigger is ignored while its own animation is current, so repeating it does not restart
    // the motion, and also while the current animation names it in mBlock.
    if (mCurrentAnim != nullptr && (mCurrentAnim->mBlock == id || mCurrentAnim->mCoord == id))
        return;
    for (int32_t i = 0; i < mNumAnims; ++i)
    {
        // For wheel men the clear-ups must stand next to each other in wheel-mode order: with the
        // first at index 7 and mWheelMode 2, entry 9 is played. Nothing checks that the shifted
        // entry is a clear-up as well.
        if (mAnims[i].mCoord != id)
            continue;
        int32_t index = i;
        // The wheel men hold one clear-up per wheel mode.
        if (id == CPA_CLEARUP && (mType == CREW_WTL || mType == CREW_WTR) && mCrew != nullptr)
            index += mCrew->mWheelMode;
        // A clear-up past the list changes nothing.
        if (index < mNumAnims)
            PlayAnim(index);
        return;
    }
}

// Releases what the slot carries; an empty slot is allowed. With switchOff the attach controller
// is also disabled and loses its target.
void PitCrewActor::PutDown(int32_t slot, bool switchOff)
{
    PitCrewActor* carried = mCarriedActor[slot];
    if (carried != nullptr)
    {
        carried->mCarried = 0;
        // mPutDown makes Update treat a wheel as delivered: a new one then sits on the car and an
        // old one lies on the ground. An animation with mNoDetachUpdate releases the wheel without
        // that change.
        if (mCurrentAnim == nullptr || mCurrentAnim->mNoDetachUpdate == 0)
            carried->mPutDown = 1;
    }
    mCarriedActor[slot] = nullptr;
    if (switchOff && mAttachController[slot] != nullptr)
    {
        mAttachController[slot]->SetEnabled(false);
        mAttachController[slot]->mTarget = nullptr;
    }
}

void PitCrewActor::SetRoot(const Vector3& position, float heading)
{
    if (mSkeleton == nullptr)
        return;
    mSkeleton->mRootPosition = position;
    mSkeleton->SetRootRotation(EulerToQuaternion({0.0f, heading, 0.0f}));
}

// Switches the hand and fuel controllers on or off for an animation. Call it after mMotionInstance
// has been set, because the fuel controller is bound to that instance.
void PitCrewActor::StartHands(const PitAnim& anim)
{
    const bool on = anim.mHandMode != 0;
    if (mLeftHand != nullptr)
        mLeftHand->SetEnabled(on);
    if (mRightHand != nullptr)
        mRightHand->SetEnabled(on);
    if (mFuel == nullptr)
        return;
    mFuel->SetEnabled(on);
    // Mode 1 blends in and mode 3 blends out; other non-zero modes enable the controller but leave
    // its mode and bound motion as they were.
    if (anim.mHandMode == 1 || anim.mHandMode == 3)
    {
        mFuel->mMode = anim.mHandMode == 1 ? FuelController::MODE_BLEND_IN : FuelController::MODE_BLEND_OUT;
        mFuel->mBound = mMotionInstance;
    }
}

// Switches to the entry at index: it closes the running walk and animation, starts the new motion,
// then queues the chained entries behind it. An index outside the list or a missing skeleton does
// nothing.
void PitCrewActor::PlayAnim(int32_t index)
{
    DIALOG_ASSERT(index < mNumAnims);
    if (index < 0 || index >= mNumAnims || mSkeleton == nullptr)
        return;
    MotionSystem& motions = mSkeleton->GetMotionSystem();
    if (mWalking != 0 && mWalkSplinesCount > 0)
    {
        // An interrupted walk is completed at once by a jump to its last point, so the next
        // animation starts from the intended spot and not from somewhere along the path.
        SetRoot(mWalkSegments[mWalkSplinesCount - 1].mP1, mFinalHeading);
        if (IsMotionPlaying())
            mSkeleton->StopMotion(mMotionInstance, 0.0f);
        mWalking = 0;
    }
    if (mCurrentAnim != nullptr)
    {
        // The old motion is blended out only while it has loops left; -1 means it loops without
        // end.
        if (IsMotionPlaying() && !mMotionInstance->HasEnded() &&
            (mMotionInstance->mMaxLoops == -1 || mMotionInstance->mCurLoops < mMotionInstance->mMaxLoops))
            mSkeleton->StopMotion(mMotionInstance, mCurrentAnim->mBlendOut);
        // What the interrupted animation would have put down is put down now.
        for (int32_t slot = 0; slot < 3; ++slot)
        {
            if (mCurrentAnim->mDetachTime[slot] != kCrewNoTime)
                PutDown(slot, false);
        }
    }
    // Drops links still queued for the previous animation, which would otherwise play after the
    // new one.
    motions.ClearQueue();

    PitAnim& anim = mAnims[index];
    if (anim.mRepositionOnStart != 0)
    {
        // Done before PlanWalk, because a walk back to the garage starts from the skeleton's root.
        mPosition = mPlacement;
        ApplyPose();
    }
    float speed = 1.0f;
    if (anim.mWalkMode != 0)
    {
        // PlanWalk gets the following entry only if it is a chain link, that is, if it will really
        // play straight after the walk.
        const PitAnim* next = index + 1 < mNumAnims && mAnims[index + 1].mCoord == CPA_CHAIN ? &mAnims[index + 1] : nullptr;
        speed = PlanWalk(anim.mWalkMode, anim.mWalkHeading, next);
    }
    PlaybackInfo info;
    info.mBlendIn = anim.mBlendIn;
    info.mBlendOut = anim.mBlendOut;
    info.mSpeed = speed * anim.mSpeed;
    info.mNumLoops = anim.mLoop;
    info.mReposition = anim.mReposition != 0;
    mMotionInstance = mSkeleton->PlayMotion(anim.mMotion, info);
    mCurrentAnim = mMotionInstance != nullptr ? &anim : nullptr;
    mCurrentIndex = index;
    mSkeleton->SetAlwaysUpdate(anim.mNoForcedUpdate == 0);
    StartHands(anim);

    // Queues the chain links behind the new entry. Entries with the same mCoord are alternatives
    // and are stepped over unless the motion loops without end; any other entry ends the chain.
    // For a start, two links and then another start, both links are queued. When the entry played
    // is itself a link, nothing is queued.
    for (int32_t k = index + 1; k < mNumAnims; ++k)
    {
        const PitAnim& following = mAnims[k];
        if (following.mCoord == CPA_CHAIN)
        {
            if (anim.mCoord == CPA_CHAIN)
                continue;
            PlaybackInfo queued;
            queued.mBlendIn = following.mBlendIn;
            queued.mBlendOut = following.mBlendOut;
            queued.mSpeed = following.mSpeed;
            queued.mNumLoops = following.mLoop;
            queued.mReposition = following.mReposition != 0;
            queued.mPlayNow = false;
            mSkeleton->PlayMotion(following.mMotion, queued);
        }
        else if (following.mCoord == anim.mCoord && anim.mLoop != -1)
        {
            continue;
        }
        else
        {
            break;
        }
    }
}

// Silences the wheel gun if the current animation is one of timers 1 to 4. It reads mCurrentAnim,
// so call it before moving on to another entry.
void PitCrewActor::StopTimerSound() const
{
    if (mCurrentAnim != nullptr && mCurrentAnim->mTimer >= 1 && mCurrentAnim->mTimer <= 4 && mCrew != nullptr)
        gPitSounds.Stop(kCrewWheelGunSound, mCrew->mSlot);
}

// Ends timed animations once their delay has passed and keeps mCurrentAnim, mCurrentIndex and
// mMotionInstance in step with the motion the skeleton has reached in its queue.
void PitCrewActor::FollowChain()
{
    if (mSkeleton == nullptr || mCurrentAnim == nullptr)
        return;
    const int32_t timer = mCurrentAnim->mTimer;
    if (timer >= 1 && timer <= 6 && IsMotionPlaying() && mCrew != nullptr)
    {
        if (timer <= 4)
            gPitSounds.Play(kCrewWheelGunSound, mCrew->mSlot);
        const float length = mCurrentAnim->mMotion != nullptr ? mCurrentAnim->mMotion->mLength : 0.0f;
        // Time played over all loops: a 0.8 s motion with 3 loops done and 0.2 s into the next has
        // run 2.6 s, so a delay of 2.5 s is over and the motion is blended out.
        const double played = static_cast<double>(length) * mMotionInstance->mCurLoops + mMotionInstance->mCurrentTime;
        if (played >= static_cast<double>(mCrew->mDelays[timer]))
        {
            mSkeleton->StopMotion(mMotionInstance, mCurrentAnim->mBlendOut);
            mMotionInstance = nullptr;
        }
    }
    MotionSystem& motions = mSkeleton->GetMotionSystem();
    // The list and the motion queue are matched by their motions. The loop may pass several
    // entries in one go, which also takes it over alternatives that PlayAnim did not queue.
    while (motions.HasMotions() && mCurrentAnim != nullptr && motions.GetCurrent()->GetMotion() != mCurrentAnim->mMotion)
    {
        const int32_t next = mCurrentIndex + 1;
        // The list ran out without a match, so the actor counts as having no animation.
        if (next >= mNumAnims)
        {
            mCurrentIndex = kNoCrewAnim;
            mCurrentAnim = nullptr;
            mMotionInstance = nullptr;
            return;
        }
        StopTimerSound();
        mCurrentIndex = next;
        mCurrentAnim = &mAnims[next];
        mMotionInstance = motions.GetCurrent();
        if (mCurrentAnim->mWalkMode != 0)
        {
            const PitAnim* after =
                next + 1 < mNumAnims && mAnims[next + 1].mCoord == CPA_CHAIN ? &mAnims[next + 1] : nullptr;
            PlanWalk(mCurrentAnim->mWalkMode, mCurrentAnim->mWalkHeading, after);
        }
        StartHands(*mCurrentAnim);
        // A link can only turn the forced update off; PlayAnim sets it either way for the entry it
        // starts.
        if (mCurrentAnim->mNoForcedUpdate != 0)
            mSkeleton->SetAlwaysUpdate(false);
        if (mCurrentAnim->mTimer >= 1 && mCurrentAnim->mTimer <= 4 && mCrew != nullptr)
            gPitSounds.Play(kCrewWheelGunSound, mCrew->mSlot);
    }
}

// Carries out the attach, detach and clear times of the current animation. A time is due when it
// lies between the motion's previous and current time, so an event at 1.20 s fires in the frame
// that goes from 1.19 to 1.21.
void PitCrewActor::UpdateAttachments()
{
    if (mCurrentAnim == nullptr)
        return;
    const bool playing = IsMotionPlaying();
    const float p = playing ? mMotionInstance->mPreviousTime : 0.0f;
    const float c = playing ? static_cast<float>(mMotionInstance->mCurrentTime) : 0.0f;
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        const float detach = mCurrentAnim->mDetachTime[slot];
        // With no motion playing, anything still carried is put down at once, as its detach time
        // could no longer come up.
        if (mCarriedActor[slot] != nullptr && (!playing || (p <= detach && detach <= c)))
            PutDown(slot, true);
    }
    // Attaching follows detaching so that a slot can give up one actor and take another in the
    // same frame. An actor already in the slot is not attached again.
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        PitCrewActor* named = mCurrentAnim->mAttach[slot];
        const float attach = mCurrentAnim->mAttachTime[slot];
        if (named == nullptr || named == mCarriedActor[slot] || !playing || !(p <= attach && attach <= c))
            continue;
        PutDown(slot, true);
        mCarriedActor[slot] = named;
        named->mCarried = 1;
        if (mAttachController[slot] != nullptr)
            mAttachController[slot]->Attach(named);
    }
    const float clear = static_cast<float>(mCurrentAnim->mClearTime);
    // A clear time of 0 means that the animation has none.
    if (mCurrentAnim->mClearTime != 0 && playing && p <= clear && clear <= c)
        mDone = 1;
}

Vector3 PitCrewActor::RootPosition() const
{
    return mSkeleton != nullptr ? mSkeleton->mRootPosition : mPosition;
}

// The order matters: the walk corrects the root the motion has moved, the chain is settled before
// attachments read the current animation, and the pose is taken last so that it holds the final
// position. A null pose skips the recording.
void PitCrewActor::Update(CrewPose* pose)
{
    if (mInstance == nullptr)
        return;
    UpdateWalk();
    FollowChain();
    UpdateAttachments();

    bool grounded = mType >= CREW_TE && mType <= CREW_FTR;
    if (mType == CREW_DISC && mCarried == 0 && mInstance->IsVisible() && mCrew != nullptr && mWheelIndex >= 0)
    {
        // A new wheel is on the car once it has been put down, and an old one until it has been
        // taken off; in the other two cases the wheel lies on the ground.
        const bool onCar = (mOn != 0 && mPutDown != 0) || (mOn == 0 && mPutDown == 0);
        if (onCar)
        {
            mRotation.z = 0.0f;
            SetPosition(mCrew->mCar.mWheelLocal[mWheelIndex], 0.0f);
        }
        else
        {
            // Odd wheel numbers are turned the opposite way from even ones.
            mRotation = {0.0f, 0.0f, (mWheelIndex % 2) != 0 ? -kCrewDiscFlat : kCrewDiscFlat};
            grounded = true;
        }
    }
    if (grounded)
    {
        const Vector3 ground = GroundPoint(RootPosition());
        if (mSkeleton != nullptr)
        {
            mSkeleton->mRootPosition = ground;
        }
        else
        {
            mPosition = ground;
            ApplyPose();
        }
    }

    if (pose == nullptr)
        return;
    int32_t visible = 0;
    int32_t rendered = 0;
    mInstance->GetVisible(&visible, &rendered);
    pose->mInactive = mActive == 0;
    pose->mVisible = visible != 0;
    // Stored one higher than the index so that 0 can mean no animation; ApplyEvent takes the one
    // off again.
    pose->mAnimation = mCurrentIndex != kNoCrewAnim ? static_cast<uint32_t>(mCurrentIndex + 1) : 0u;
    pose->mTime = IsMotionPlaying() ? static_cast<float>(mMotionInstance->mCurrentTime) : 0.0f;
    Vector3 position = mPosition;
    Quat orientation = EulerToQuaternion(mRotation);
    // For an actor with a skeleton the root holds the true place, since walks and grounding move
    // it without updating mPosition.
    if (mSkeleton != nullptr)
    {
        position = mSkeleton->mRootPosition;
        orientation = mSkeleton->mRootRotation;
    }
    // The packed pose holds +-20.47 m across and along and -0.28 .. 2.27 m up.
    pose->mOffset = {std::clamp(position.x, -20.47f, 20.47f), std::clamp(position.y, -0.28f, 2.27f),
                     std::clamp(position.z, -20.47f, 20.47f)};
    pose->mOrientation = orientation;
}

// Applies a recorded pose. An inactive pose changes just mActive; otherwise visibility, place and
// animation are set from it.
void PitCrewActor::ApplyEvent(const CrewPose& pose)
{
    mActive = pose.mInactive ? 0 : 1;
    if (pose.mInactive || mInstance == nullptr)
        return;
    // A recorded time that is not a number changes nothing.
    if (!std::isfinite(pose.mTime))
        return;
    mInstance->SetVisible(pose.mVisible ? 1 : 0, pose.mVisible ? 1 : 0, 1);
    const Vector3 angles = QuaternionToEuler(pose.mOrientation);
    mPosition = pose.mOffset;
    mRotation = angles;
    mInstance->SetPositionAndOrientation(mPosition.x, mPosition.y, mPosition.z, angles.x, angles.y, angles.z);
    mInstance->MarkTransformChanged();
    if (mSkeleton == nullptr)
        return;
    mSkeleton->mRootPosition = pose.mOffset;
    mSkeleton->SetRootRotation(pose.mOrientation);
    MotionSystem& motions = mSkeleton->GetMotionSystem();
    // The recorded motion is started anew for each event, so whatever runs is stopped without a
    // blend first.
    if (motions.HasMotions())
        mSkeleton->StopMotion(motions.GetCurrent(), 0.0f);
    mMotionInstance = nullptr;
    if (pose.mAnimation == 0)
        return;
    const int32_t index = static_cast<int32_t>(pose.mAnimation) - 1;
    // An animation the actor does not have changes nothing more.
    if (index >= mNumAnims)
        return;
    PlaybackInfo info;
    info.mBlendIn = 0.0f;
    info.mBlendOut = 0.0f;
    info.mSpeed = 1.0f;
    // Looping without end keeps the figure moving until the next event arrives.
    info.mNumLoops = -1;
    mCurrentIndex = index;
    mCurrentAnim = &mAnims[index];
    mMotionInstance = mSkeleton->PlayMotion(mAnims[index].mMotion, info);
    if (mMotionInstance != nullptr)
    {
        mMotionInstance->mCurrentTime = pose.mTime;
        // A zero step is taken after the time has been set by hand, so the instance is updated at
        // that time without advancing.
        mMotionInstance->Update(0.0f);
    }
}

// Works out where the actor belongs from the car and its script offset. Mechanics get only
// mPlacement and mPlacementHeading, which PlayAnim and PlanWalk use later, while the CREW_FR actor
// and new wheels are moved at once.
void PitCrewActor::PlaceByType()
{
    if (mInstance == nullptr || mCrew == nullptr)
        return;
    const CrewCar& car = mCrew->mCar;
    switch (mType)
    {
    case CREW_TE:
        mPlacement = car.mReferenceOffset + mOffset;
        mPlacementHeading = 3.1417794f;
        break;
    case CREW_WTL:
    case CREW_WTR:
        mPlacement = car.mWheel[mType == CREW_WTL ? 0 : 1] + mOffset;
        mPlacementHeading = 0.0f;
        break;
    case CREW_FTL:
    case CREW_FTR:
        mPlacement = mOffset;
        // Adds only the fuel target's distance along z; sideways and in height the script offset
        // decides alone.
        if (mFuel != nullptr)
            mPlacement.z += mFuel->mTarget.z;
        mPlacementHeading = 0.0f;
        break;
    case CREW_FR:
    {
        // A filler at exactly zero counts as absent. With both present the midpoint is used, so z
        // values of 0.4 and 0.6 give 0.5; with one present its own z is taken.
        const bool noLeft = car.mFillerL.x == 0.0f && car.mFillerL.y == 0.0f && car.mFillerL.z == 0.0f;
        const bool noRight = car.mFillerR.x == 0.0f && car.mFillerR.y == 0.0f && car.mFillerR.z == 0.0f;
        const float z = noLeft ? car.mFillerR.z : noRight ? car.mFillerL.z : (car.mFillerL.z + car.mFillerR.z) * 0.5f;
        const Vector3 point{car.mBodyOffset.x + mOffset.x, mOffset.y, z + car.mBodyOffset.z + mOffset.z};
        mPosition = GroundPoint(point);
        ApplyPose();
        return;
    }
    case CREW_DISC:
        // Only the wheel to be fitted is placed here, lying flat. The old one is held at the car's
        // wheel by Update while it is visible.
        if (mOn != 0 && mWheelIndex >= 0)
        {
            mRotation.z = (mWheelIndex % 2) != 0 ? -kCrewDiscFlat : kCrewDiscFlat;
            SetPosition(car.mWheel[mWheelIndex] + mOffset, 0.0f);
        }
        return;
    default:
        return;
    }
}

// Sets only the heading of the rotation; a caller that wants a tilt sets mRotation.z first.
void PitCrewActor::SetPosition(const Vector3& point, float heading)
{
    mPosition = point;
    mRotation.y = heading;
    ApplyPose();
}

// Writes mPosition and mRotation to both the instance and the skeleton root, so it overwrites a
// root that a walk has moved.
void PitCrewActor::ApplyPose()
{
    if (mInstance != nullptr)
        mInstance->SetPositionAndOrientation(mPosition.x, mPosition.y, mPosition.z, mRotation.x, mRotation.y,
                                             mRotation.z);
    if (mSkeleton != nullptr)
    {
        mSkeleton->mRootPosition = mPosition;
        mSkeleton->SetRootRotation(EulerToQuaternion(mRotation));
    }
}

// Drops a crew-local point onto the track surface, raised by mGroundOffset. The last polygon found
// is handed to the next query. Where there is no ground the point comes back unchanged.
Vector3 PitCrewActor::GroundPoint(const Vector3& in)
{
    if (mCrew == nullptr)
        return in;
    Vector3 world = mCrew->ToWorld(in);
    HTreeQuery query;
    query.Set(world.x, world.y, world.z, 1000000.0, mSurface);
    const HTreePoly* poly = gHTree.FindPoly(query);
    mSurface = poly;
    if (poly == nullptr)
        return in;
    world.y = static_cast<float>(query.height) + mGroundOffset;
    return mCrew->ToCrewLocal(world);
}

// Adds a point to the path. counter counts points and mWalkSplinesCount segments: the first point
// only opens segment 0, so five points fill the four segments. Tangents have unit length until
// StartWalk scales them.
void PitCrewActor::AddWalkPoint(const Vector3& point, const float* heading, int32_t& counter)
{
    if (counter == 0)
    {
        WalkSegment& first = mWalkSegments[0];
        first.mP0 = point;
        first.mT0 = HeadingTangent(heading != nullptr ? *heading : 0.0f);
        ++counter;
        return;
    }
    DIALOG_ASSERT(mWalkSplinesCount < 4);
    if (mWalkSplinesCount >= 4)
        return;
    WalkSegment& segment = mWalkSegments[mWalkSplinesCount];
    // Each later segment starts with the end point and direction of the one before, which keeps
    // the path free of kinks.
    if (counter >= 2)
    {
        const WalkSegment& previous = mWalkSegments[mWalkSplinesCount - 1];
        segment.mP0 = previous.mP1;
        segment.mT0 = previous.mT1;
    }
    segment.mP1 = point;
    // Without a given heading the path arrives along the straight line from the previous point.
    const float h = heading != nullptr ? *heading : std::atan2(point.x - segment.mP0.x, point.z - segment.mP0.z);
    segment.mT1 = HeadingTangent(h);
    ++mWalkSplinesCount;
    ++counter;
}

// Lays out a walk and returns its speed factor. Modes below 10 lead from beside the garage to the
// actor's placement; modes from 10 up lead from where the actor stands back to that spot. Without
// a crew, slot or skeleton no walk is set up and the factor is 1.
float PitCrewActor::PlanWalk(int32_t mode, float heading, const PitAnim* next)
{
    if (mCrew == nullptr || mCrew->mSlot == nullptr || mSkeleton == nullptr)
        return 1.0f;
    const bool left = CrewPitsLeftHanded();
    Vector3 garage;
    Vector3 garageAngles;
    CrewGaragePosition(*mCrew, garage, garageAngles);
    garage = mCrew->ToCrewLocal(garage);
    // Distances are mirrored for left-handed pits, as are the headings below.
    const Vector3 side{garage.x + (left ? 5.3f : -5.3f), garage.y, garage.z + (left ? -1.4f : 1.4f)};
    const float h0 = left ? 0.0f : 3.1417794f;
    mWalkSplinesCount = 0;
    int32_t counter = 0;
    const Vector3 turn{left ? 1.7f : -1.7f, garage.y, garage.z < 0.0f ? -0.2f : 1.8f};
    const Vector3 sideStep{side.x + std::sin(h0), side.y, side.z + std::cos(h0)};
    if (mode >= 10)
    {
        const Vector3 first = mSkeleton->mRootPosition;
        const float firstHeading = HeadingOf(mSkeleton->mRootRotation);
        AddWalkPoint(first, &firstHeading, counter);
        // The turning point is used only when the actor has yet to pass it on the way to the
        // garage: with the garage at z = 6, an actor at 0.3 goes by way of z = 1.8 and one at 2.5
        // goes straight there.
        if ((garage.z >= 0.0f && 1.8f > first.z) || (garage.z < 0.0f && -0.2f < first.z))
            AddWalkPoint(turn, nullptr, counter);
        AddWalkPoint(garage, nullptr, counter);
        AddWalkPoint(sideStep, nullptr, counter);
        const float back = h0 + 3.1415927f;
        AddWalkPoint(side, &back, counter);
        mFinalHeading = h0;
    }
    else
    {
        AddWalkPoint(side, &h0, counter);
        AddWalkPoint(sideStep, nullptr, counter);
        AddWalkPoint(garage, nullptr, counter);
        Vector3 target = mPlacement;
        // Mode 2 stops short by the distance the next animation moves the root, so that animation,
        // not the walk, ends on the placement.
        if (mode == 2 && next != nullptr)
            target = target - AnimationActor::GetRootDisplacement(next->mMotion);
        if ((garage.z >= 0.0f && target.z < 1.8f) || (garage.z < 0.0f && target.z > -0.2f))
            AddWalkPoint(turn, nullptr, counter);
        // A figure faces opposite to its direction of travel in heading terms, as UpdateWalk's
        // negated direction shows, so the path's tangent is half a turn from the heading wanted on
        // arrival.
        const float arrive = heading + 3.1415927f;
        AddWalkPoint(target, &arrive, counter);
        mFinalHeading = mPlacementHeading;
    }
    return StartWalk(mode);
}

// Measures the path, puts the actor at its start and begins the walk.
float PitCrewActor::StartWalk(int32_t mode)
{
    mWalkLength = 0.0f;
    for (int32_t s = 0; s < mWalkSplinesCount; ++s)
    {
        WalkSegment& segment = mWalkSegments[s];
        float length = 0.0f;
        Vector3 previous = segment.mP0;
        for (int32_t k = 1; k < 10; ++k)
        {
            Vector3 point;
            // Length is summed from short chords between sampled points, and measured while the
            // tangents still have unit length.
            zelkMath::Vec3Hermite(point, segment.mP0, segment.mT0, segment.mP1, segment.mT1, 0.1f * static_cast<float>(k));
            length += zelkMath::Length(point - previous);
            previous = point;
        }
        segment.mLength = length;
        // Tangents scaled to the segment's length make the curve's pace more even, so a share of
        // the distance can serve as the curve parameter in UpdateWalk.
        segment.mT0 = segment.mT0 * length;
        segment.mT1 = segment.mT1 * length;
        // Start distances add up: lengths of 2 and 3 give starts of 0 and 2 and a path of 5.
        segment.mStart = mWalkLength;
        mWalkLength += length;
    }
    if (mSkeleton != nullptr && mWalkSplinesCount > 0)
    {
        mSkeleton->mRootPosition = mWalkSegments[0].mP0;
        if (mode < 10)
        {
            const float h0 = CrewPitsLeftHanded() ? 0.0f : 3.1417794f;
            mSkeleton->SetRootRotation(EulerToQuaternion({0.0f, h0 + 3.1415927f, 0.0f}));
        }
        // The walk counts distance from here, so the jump to the start is not taken for a step.
        mLastRoot = mSkeleton->mRootPosition;
    }
    mWalked = 0.0f;
    mWalkCurrentSpline = 0;
    mWalking = 1;
    return WalkSpeedFactor(mType, mWalkLength);
}

// Speeds up long walks and never slows short ones: 15.5 m gives 12 / 6 = 2, or 12 / 5 = 2.4 for
// CREW_TE, while 5 m stays at 1.
float WalkSpeedFactor(int32_t type, float walkLength)
{
    return std::max(1.0f, walkLength * 0.7741936f / (type == CREW_TE ? 5.0f : 6.0f));
}

// Uses the ground the motion itself covered since the last frame as progress along the path, then
// replaces the root with the path's point at that distance. The feet thus keep pace with the
// movement.
void PitCrewActor::UpdateWalk()
{
    if (mWalking == 0 || mSkeleton == nullptr || mCurrentAnim == nullptr || mCurrentAnim->mWalkMode == 0)
        return;
    // Height is left out, so being set on the ground by Update does not count as walking.
    const float e = CrewHorizontalDistance(mSkeleton->mRootPosition, mLastRoot);
    if (e == 0.0f)
        return;
    const float oldWalked = mWalked;
    const int32_t oldSpline = mWalkCurrentSpline;
    mWalked += e;
    if (mWalked >= mWalkLength)
    {
        const int32_t mode = mCurrentAnim->mWalkMode;
        // A walk back ends by deactivating the actor; a walk to the car ends exactly on the last
        // point with the planned heading.
        if (mode >= 10)
            Deactivate(false);
        else if (mWalkSplinesCount > 0)
            SetRoot(mWalkSegments[mWalkSplinesCount - 1].mP1, mFinalHeading);
        if (IsMotionPlaying())
            mSkeleton->StopMotion(mMotionInstance, 0.0f);
        mMotionInstance = nullptr;
        mWalking = 0;
        return;
    }
    while (mWalkCurrentSpline + 1 < mWalkSplinesCount &&
           mWalked > mWalkSegments[mWalkCurrentSpline].mStart + mWalkSegments[mWalkCurrentSpline].mLength)
        ++mWalkCurrentSpline;
    const WalkSegment& segment = mWalkSegments[mWalkCurrentSpline];
    // Share of the current segment: 3.5 m walked in a segment that starts at 2 and is 3 long gives
    // 0.5. A segment without length counts as finished.
    const float t = segment.mLength > 0.0f ? std::clamp((mWalked - segment.mStart) / segment.mLength, 0.0f, 1.0f) : 1.0f;
    Vector3 point;
    zelkMath::Vec3Hermite(point, segment.mP0, segment.mT0, segment.mP1, segment.mT1, t);

    // Give way to an earlier walker close by.
    if (mCrew != nullptr)
    {
        // Only actors with a lower index are given way to, so two walkers cannot hold each other
        // up.
        for (int32_t i = 0; i < mIndex; ++i)
        {
            const PitCrewActor& other = mCrew->mActor[i];
            const float dx = other.mLastRoot.x - point.x;
            const float dz = other.mLastRoot.z - point.z;
            // The limit is squared: 0.25 stands for half a metre.
            if (other.mWalking != 0 && dx * dx + dz * dz < 0.25f)
            {
                // The step is undone completely, root included, so the next frame measures its
                // progress from the same place.
                mWalked = oldWalked;
                mWalkCurrentSpline = oldSpline;
                mSkeleton->mRootPosition = mLastRoot;
                return;
            }
        }
    }
    Vector3 ahead;
    zelkMath::Vec3Hermite(ahead, segment.mP0, segment.mT0, segment.mP1, segment.mT1, t + 0.01f);
    // The heading comes from a point slightly further along the curve.
    SetRoot(point, std::atan2(-(ahead.x - point.x), -(ahead.z - point.z)));
    // Must match the root just set, or the correction onto the path would be counted as distance
    // in the next frame.
    mLastRoot = point;
}

// Builds the actor's controllers and puts the livery on the first section of its first mesh. Needs
// the instance, so it belongs after SetupMesh.
void PitCrewActor::SetupControllers(const char* liveryPart)
{
    BuildCrewControllers(*this, liveryPart);
    // The mechanics wear the team's livery; a material already renamed was dressed by
    // another crew of the team.
    if (liveryPart == nullptr || mType < CREW_TE || mType > CREW_FTR || mInstance == nullptr ||
        mInstance->GetMeshCount() == 0)
        return;
    zelkMesh* mesh = mInstance->GetMesh(0);
    zelkMeshSection* section = mesh != nullptr && mesh->GetSectionCount() > 0 ? mesh->GetSection(0) : nullptr;
    // Sections hand out their materials const; the crew's own are the game's to dress.
    auto* material = section != nullptr ? const_cast<zelkMaterial*>(section->material) : nullptr;
    if (material == nullptr || strncasecmp(material->GetName(), "_PITCREW_", 9) == 0)
        return;
    char texture[ZELK_STAGE_NAME_SIZE];
    FormatOut(texture, sizeof texture, "PITCREW%s", liveryPart);
    // A missing texture is only reported; the material is still renamed below, so it is not tried
    // again for the next actor sharing it.
    if (material->ReplaceStageTexture(0, texture) != 0)
        TRACE_LINE(TRACE_ERROR, "pitcrew: no livery texture %s for %s", texture, mName);
    char renamed[16];
    // Slot 7 gives _PITCREW_007, whose prefix is what the check above looks for.
    FormatOut(renamed, sizeof renamed, "_PITCREW_%03d", mCrew != nullptr && mCrew->mSlot != nullptr ? mCrew->mSlot->mSlotID : 0);
    material->SetName(renamed);
}

} // namespace qorv
