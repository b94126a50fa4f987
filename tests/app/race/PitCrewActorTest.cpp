// Pit-crew actors and their controllers: triggers and blocks, chained animations, carried
// actors put down, walks and giving way, discs on the car, the fuel man's blend, the hose and
// the stretched walks, a loose wheel's brake disc and glow.
#include "app/support/CrewFixture.h"

#include "app/race/PitCrewControllers.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "engine/graphics/zelkHVXWriter.h"
#include "engine/graphics/zelkMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace qorv;

namespace
{

class PitCrewActorTest : public test::CrewFixture
{
protected:
    PitCrewActor& Actor(int32_t i) { return mCrew.mActor[i]; }
};

TEST_F(PitCrewActorTest, ATriggerOfTheCurrentOrBlockedIdDoesNotRestart)
{
    Read("ACTOR WTL\nMESH=MAN.HVX,MAN.SKL\n"
         "MOVE=WORK,WORK_START BLOCK=FRONT_JACK_UP\nMOVE=IDLE,FRONT_JACK_UP\nMOVE=IDLE,SEND_CAR\n");
    PitCrewActor& man = Actor(0);
    man.Activate();
    man.Trigger(CPA_WORK_START);
    ASSERT_EQ(man.mCurrentIndex, 0);
    MotionInstance* first = man.mMotionInstance;
    man.mSkeleton->UpdateSkeleton(0.5f);
    for (int32_t id : {CPA_WORK_START, CPA_FRONT_JACK_UP, CPA_CLEARUP})
    {
        man.Trigger(id);
        EXPECT_EQ(man.mCurrentIndex, 0) << id;
        EXPECT_EQ(man.mMotionInstance, first) << id;
    }
    man.Trigger(CPA_SEND_CAR);
    EXPECT_EQ(man.mCurrentIndex, 2);
}

TEST_F(PitCrewActorTest, ChainedAnimationsQueueAndFollowInTurn)
{
    Read("ACTOR TE\nMESH=MAN.HVX,MAN.SKL\n"
         "MOVE=IDLE,WORK_START\nMOVE=WORK,CHAIN\nMOVE=IDLE,CHAIN\nMOVE=WORK,SEND_CAR\n");
    PitCrewActor& man = Actor(0);
    man.Activate();
    man.Trigger(CPA_WORK_START);
    EXPECT_EQ(man.mSkeleton->GetMotionSystem().GetNumEntries(), 3);
    man.mSkeleton->UpdateSkeleton(1.01f); // IDLE ends: WORK plays
    man.Update(nullptr);
    EXPECT_EQ(man.mCurrentIndex, 1);
    man.mSkeleton->UpdateSkeleton(2.01f);
    man.Update(nullptr);
    EXPECT_EQ(man.mCurrentIndex, 2);
    man.mSkeleton->UpdateSkeleton(1.01f); // the last of the chain ends and stays the current one
    man.Update(nullptr);
    EXPECT_EQ(man.mCurrentIndex, 2);
    EXPECT_FALSE(man.IsMotionPlaying());
}

TEST_F(PitCrewActorTest, AnInterruptedAnimationWithADetachTimePutsItsLoadDown)
{
    Read("ACTOR WHEEL\nMESH=PROP.HVX\n"
         "ACTOR WTL\nMESH=MAN.HVX,MAN.SKL\n"
         "MOVE=WORK,WORK_START ATTACH1=WHEEL,3 DETACH1=50\nMOVE=IDLE,SEND_CAR\n");
    PitCrewActor& wheel = Actor(0);
    PitCrewActor& man = Actor(1);
    mCrew.mNumActors = 2;
    wheel.Activate();
    man.Activate();
    man.SetupControllers(nullptr);
    man.Trigger(CPA_WORK_START);
    man.mSkeleton->UpdateSkeleton(0.2f);
    man.Update(nullptr);
    ASSERT_EQ(man.mCarriedActor[0], &wheel);
    EXPECT_EQ(wheel.mCarried, 1);
    ASSERT_NE(man.mAttachController[0], nullptr);
    EXPECT_TRUE(man.mAttachController[0]->IsEnabled());

    man.Trigger(CPA_SEND_CAR); // before frame 50
    EXPECT_EQ(man.mCarriedActor[0], nullptr);
    EXPECT_EQ(wheel.mCarried, 0);
    EXPECT_EQ(wheel.mPutDown, 1);
}

TEST_F(PitCrewActorTest, WalkSpeedGrowsWithTheWalkFromOne)
{
    EXPECT_EQ(WalkSpeedFactor(CREW_TE, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(WalkSpeedFactor(CREW_TE, 20.0f), 3.0967743f);
    EXPECT_FLOAT_EQ(WalkSpeedFactor(CREW_WTL, 20.0f), 20.0f * 0.7741936f / 6.0f);
}

TEST_F(PitCrewActorTest, TheLaterOfTwoCrossingWalkersWaits)
{
    Read("ACTOR TE\nMESH=MAN.HVX,MAN.SKL\nMOVE=WALK,WORK_START WALK=(2,0)\n"
         "ACTOR WTL\nMESH=MAN.HVX,MAN.SKL\nMOVE=WALK,WORK_START WALK=(2,0)\n");
    PitCrewActor& first = Actor(0);
    PitCrewActor& later = Actor(1);
    for (PitCrewActor* actor : {&first, &later})
    {
        actor->mWalkSplinesCount = 1;
        WalkSegment& s = actor->mWalkSegments[0];
        s.mStart = 0.0f;
        s.mLength = 4.0f;
        actor->mWalkLength = 4.0f;
        actor->mWalking = 1;
        actor->mCurrentAnim = &actor->mAnims[0];
    }
    // Both walk through the origin; the first stands there now.
    first.mWalkSegments[0].mP0 = {-2.0f, 0.0f, 0.0f};
    first.mWalkSegments[0].mP1 = {2.0f, 0.0f, 0.0f};
    first.mWalkSegments[0].mT0 = first.mWalkSegments[0].mT1 = {4.0f, 0.0f, 0.0f};
    first.mLastRoot = {0.0f, 0.0f, 0.0f};
    later.mWalkSegments[0].mP0 = {0.0f, 0.0f, -2.0f};
    later.mWalkSegments[0].mP1 = {0.0f, 0.0f, 2.0f};
    later.mWalkSegments[0].mT0 = later.mWalkSegments[0].mT1 = {0.0f, 0.0f, 4.0f};
    later.mLastRoot = {0.0f, 0.0f, -0.3f};
    later.mWalked = 1.7f;
    later.mSkeleton->mRootPosition = {0.0f, 0.0f, -0.1f}; // the motion moved it 0.2 m on
    later.UpdateWalk();
    EXPECT_FLOAT_EQ(later.mWalked, 1.7f);
    EXPECT_FLOAT_EQ(later.mSkeleton->mRootPosition.z, -0.3f);

    first.mWalking = 0; // the way is clear
    later.mSkeleton->mRootPosition = {0.0f, 0.0f, -0.1f};
    later.UpdateWalk();
    EXPECT_FLOAT_EQ(later.mWalked, 1.9f);
    EXPECT_NEAR(later.mSkeleton->mRootPosition.z, -0.1f, 0.05f);
}

TEST_F(PitCrewActorTest, ADiscOnTheCarFollowsItsWheel)
{
    mVehicle.mWheelMeshes[1] = {"WHEEL.HVX"};
    Read("ACTOR WFROFF\nMESH=X,Y\nACTOR WFRON\nMESH=X,Y\n");
    ASSERT_EQ(mCrew.mNumActors, 2);
    PitCrewActor& off = Actor(0);
    PitCrewActor& on = Actor(1);
    EXPECT_EQ(off.mType, CREW_DISC);
    EXPECT_EQ(off.mWheelIndex, 1);
    EXPECT_EQ(on.mOn, 1);
    off.Activate();
    on.Activate();
    mCrew.mCar.mWheelLocal[1] = {0.8f, 0.3f, 1.2f};
    off.mInstance->SetVisible(1, 1, 1);
    off.Update(nullptr); // the removed wheel is still on the car
    EXPECT_FLOAT_EQ(off.mPosition.x, 0.8f);
    mCrew.mCar.mWheelLocal[1] = {0.9f, 0.3f, 1.2f};
    off.Update(nullptr);
    EXPECT_FLOAT_EQ(off.mPosition.x, 0.9f);
    off.mPutDown = 1; // put down: it lies flat on the ground
    off.Update(nullptr);
    EXPECT_FLOAT_EQ(off.mRotation.z, -1.5708897f);
    on.mPutDown = 1; // the new wheel fitted follows the car
    on.Update(nullptr);
    EXPECT_FLOAT_EQ(on.mPosition.x, 0.9f);

    // The disc put down lies on the track's surface under it, found in the height tree.
    test::TrackSurface::Flat(0.5f).Build();
    mCrew.mPitBoxPosition = {5.0f, 0.2f, -3.0f};
    off.Update(nullptr);
    EXPECT_NEAR(off.mPosition.y, 0.3f + off.mGroundOffset, 1e-4f);
    EXPECT_FLOAT_EQ(off.mPosition.x, 0.9f);
    EXPECT_FLOAT_EQ(off.mPosition.z, 1.2f);
    gHTree.Clear();
}

// A loose wheel turns about its own centre and, laid flat, rests on its tyre's edge: its
// meshes kept their origin (a corner of the sample wheel's band here) and it lay with its
// centre at the ground's height.
TEST_F(PitCrewActorTest, ALooseWheelTurnsAboutItsCentreAndLiesOnItsTyre)
{
    // The band's vertices run from (0, 0, 0) to (2, 0, 1); the file places it at (10, 2, -3).
    mVehicle.mWheelMeshes[2] = {"WHEEL.HVX"};
    Read("ACTOR WRLOFF\nMESH=X,Y\n");
    ASSERT_EQ(mCrew.mNumActors, 1);
    PitCrewActor& disc = Actor(0);
    const Vector3 at = disc.mInstance->GetPosition();
    EXPECT_FLOAT_EQ(at.x, 11.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f);
    EXPECT_FLOAT_EQ(at.z, -2.5f);
    const zelkMesh& mesh = *disc.mInstance->GetMesh(0);
    const Vector3 centre = mesh.GetBoundCentre();
    EXPECT_FLOAT_EQ(centre.x, 0.0f);
    EXPECT_FLOAT_EQ(centre.z, 0.0f);
    EXPECT_FLOAT_EQ(mesh.mLocalCentre.x, 0.0f);
    EXPECT_FLOAT_EQ(disc.mGroundOffset, 1.0f);

    test::TrackSurface::Flat(0.5f).Build();
    disc.Activate();
    disc.mInstance->SetVisible(1, 1, 1);
    disc.mPutDown = 1;
    disc.Update(nullptr);
    EXPECT_NEAR(disc.mPosition.y, 0.5f + 1.0f, 1e-4f);
    gHTree.Clear();
}

TEST_F(PitCrewActorTest, TheFuelBlendEndsFullyOnOrDropsToNothing)
{
    AnimationActor skeleton("FUEL");
    ActorNode* cap = skeleton.AddNode("FU_Cap_LOCK", nullptr, {});
    SkeletalMotion motion("FILL", 2.0f);
    PitCrewActor actor;
    actor.mCrew = &mCrew;
    actor.mType = CREW_FTL;
    FuelController fuel(&skeleton, cap, &actor, nullptr, nullptr);

    // A fuel-in whose motion ends early: fully on.
    fuel.mMode = FuelController::MODE_BLEND_IN;
    fuel.mBound = skeleton.PlayMotion(&motion, PlaybackInfo{});
    fuel.mBound->mCurrentTime = 1.0;
    fuel.UpdateBlend();
    EXPECT_FLOAT_EQ(fuel.mBlend, 0.75f);
    skeleton.StopMotion(fuel.mBound, 0.0f);
    fuel.UpdateBlend();
    EXPECT_EQ(fuel.mMode, FuelController::MODE_ON);
    EXPECT_EQ(fuel.mBlend, 1.0f);
    EXPECT_EQ(fuel.mBound, nullptr);

    // A fuel-out cut short: nothing at once, the hands let go.
    fuel.mMode = FuelController::MODE_BLEND_OUT;
    fuel.mBound = skeleton.PlayMotion(&motion, PlaybackInfo{});
    fuel.mBound->mCurrentTime = 0.5;
    fuel.UpdateBlend();
    EXPECT_FLOAT_EQ(fuel.mBlend, 0.5625f);
    skeleton.StopMotion(fuel.mBound, 0.0f);
    fuel.Update();
    EXPECT_EQ(fuel.mMode, FuelController::MODE_OFF);
    EXPECT_EQ(fuel.mBlend, 0.0f);

    // A motion of no length has blended all the way: fully in, or fully out.
    SkeletalMotion instant("SNAP", 0.0f);
    for (const auto mode : {FuelController::MODE_BLEND_IN, FuelController::MODE_BLEND_OUT})
    {
        fuel.mMode = mode;
        fuel.mBound = skeleton.PlayMotion(&instant, PlaybackInfo{});
        fuel.UpdateBlend();
        EXPECT_EQ(fuel.mBlend, mode == FuelController::MODE_BLEND_IN ? 1.0f : 0.0f) << mode;
        EXPECT_TRUE(std::isfinite(fuel.mBlend)) << mode;
        if (fuel.mBound != nullptr)
            skeleton.StopMotion(fuel.mBound, 0.0f);
    }
}

TEST_F(PitCrewActorTest, AFourBoneHoseHangsOneBoneOnTheCurveAndOneAtTheEnd)
{
    AnimationActor skeleton("HOSE");
    PitCrewActor hose;
    ActorNode* parent = nullptr;
    for (int b = 1; b <= 4; ++b)
    {
        parent = skeleton.AddNode(("Bone0" + std::to_string(b)).c_str(), parent, {0.5f, 0.0f, 0.0f});
        hose.mHoseBones.push_back(parent);
    }
    HoseController controller(&skeleton, &hose);
    EXPECT_EQ(skeleton.GetMode(), 2);
    controller.SetEnd({0.9f, 2.05f, 1.0f});
    EXPECT_FLOAT_EQ(controller.mEnd.x, 0.6f);
    const Vector3 second = hose.mHoseBones[1]->GetWorldPosition();
    controller.Update();
    const Vector3 laid = hose.mHoseBones[1]->GetWorldPosition();
    EXPECT_NEAR(laid.x, second.x, 1e-5f);
    EXPECT_NEAR(laid.y, second.y, 1e-5f);
    const Vector3 end = hose.mHoseBones[2]->GetWorldPosition();
    EXPECT_NEAR(end.x, 0.6f, 1e-5f);
    EXPECT_NEAR(end.y, 2.05f, 1e-5f);
    EXPECT_NEAR(end.z, 1.0f, 1e-5f);

    // A carried hose moves by its first bone, never by the hose's instance.
    AnimationActor carrierSkeleton("MAN");
    ActorNode* hand = carrierSkeleton.AddNode("WT_wheelAttachNode", nullptr, {3.0f, 1.0f, 0.0f});
    PitCrewActor carrier;
    AttachController attach(&carrierSkeleton, &carrier, hand);
    hose.mHose = &controller;
    attach.Attach(&hose);
    attach.Update();
    EXPECT_FLOAT_EQ(hose.mHoseBones[0]->mLocal.m[3][0], 3.0f);
    EXPECT_EQ(hose.mPosition.x, 0.0f);
    hose.mHoseBones.clear();
}

// Placed at its box, the crew aims the fuel man's nozzle and the hose's end at the car's own
// filler: the targets were written only when a snapshot was restored, so the hands and the
// hose went to the car's centre on every live stop.
TEST_F(PitCrewActorTest, ThePlacedCrewAimsTheNozzleAndTheHoseAtTheFiller)
{
    qorv::AnimationLoader::RegisterSkeleton("HOSE.SKL",
                                            []
                                            {
                                                auto hose = std::make_unique<AnimationActor>("HOSE");
                                                ActorNode* bone = nullptr;
                                                for (const char* name : {"Bone01", "Bone02", "Bone03", "Bone04"})
                                                {
                                                    bone = hose->AddNode(name, bone, {0.5f, 0.0f, 0.0f});
                                                    // The hose's mesh, PROP.HVX, on its first bone.
                                                    if (bone->mParent == nullptr)
                                                        test::GiveSkinnedMesh(*bone, *test::MakeHVXMesh(test::CrewMeshShape("PROP")));
                                                }
                                                return hose;
                                            });
    const std::string script = "ACTOR FTL\nMESH=MAN.HVX,MAN.SKL\nACTOR FHL\nMESH=PROP.HVX,HOSE.SKL\n";
    AddFile("CREW.SCP", std::vector<uint8_t>(script.begin(), script.end()));
    const std::string list = "CREW.SCP\n";
    AddFile("PITCREWRL.ANI", std::vector<uint8_t>(list.begin(), list.end()));
    mVehicle.mFillerL = {0.8f, 0.6f, -1.2f};
    mVehicle.mFillerAngleL = 30.0f;
    ASSERT_EQ(mCrew.Load(nullptr, "PITCREWRL.ANI", mVehicle, "PITCREWNORMAL00", false), 0);
    ASSERT_EQ(mCrew.mNumActors, 2);
    mCrew.ApplyDriverBodyTexture();
    mCrew.RefreshTargets();

    const FuelController* fuel = Actor(0).mFuel;
    ASSERT_NE(fuel, nullptr);
    EXPECT_FLOAT_EQ(fuel->mTarget.x, 0.8f);
    EXPECT_FLOAT_EQ(fuel->mTarget.y, 0.6f);
    EXPECT_FLOAT_EQ(fuel->mTarget.z, -1.2f);
    EXPECT_FLOAT_EQ(fuel->mTargetAngle, 30.0f * kCrewDegrees);
    const HoseController* hose = Actor(1).mHose;
    ASSERT_NE(hose, nullptr);
    EXPECT_FLOAT_EQ(hose->mEnd.x, 0.6f);
    EXPECT_FLOAT_EQ(hose->mEnd.y, 2.05f);
    EXPECT_FLOAT_EQ(hose->mEnd.z, -1.2f);
    const zelkMatrix& first = Actor(1).mHoseBones.front()->mLocal;
    EXPECT_FLOAT_EQ(first.m[3][0], 0.9f);
    EXPECT_FLOAT_EQ(first.m[3][1], 1.55f);
    EXPECT_FLOAT_EQ(first.m[3][2], -1.2f);
}

TEST_F(PitCrewActorTest, ScaleZTransStretchesTheRootWalkToTheWheelbase)
{
    struct Case
    {
        int32_t kind;
        float endZ;
        float afterZ;
    };
    // The root walks 2 m in 1 s, then 1 m more; the wheelbase is 2.5 m.
    for (const Case& c : {Case{1, 2.5f, 3.5f}, Case{2, -2.5f, -1.5f}, Case{3, 2.5f / 1.92f * 2.0f, 0.0f}})
    {
        SkeletalMotion motion("STRETCH", 2.0f);
        KeyTrack& track = motion.AddPart("Bip01").mPosition;
        track.AddKey(0.0f, {0.0f, 0.0f, 0.0f});
        track.AddKey(1.0f, {0.0f, 0.0f, 2.0f});
        track.AddKey(2.0f, {0.0f, 0.0f, 3.0f});
        StretchRootZ(motion, c.kind, 0.0f, 1.0f, 2.5f);
        EXPECT_NEAR(track.GetKey(1).mValue.z, c.endZ, 1e-4f) << c.kind;
        if (c.kind != 3)
        {
            EXPECT_NEAR(track.GetKey(2).mValue.z, c.afterZ, 1e-4f) << c.kind;
        }
    }
    // No travel over the window: the keys stay.
    SkeletalMotion still("STILL", 1.0f);
    KeyTrack& track = still.AddPart("Bip01").mPosition;
    track.AddKey(0.0f, {0.0f, 0.0f, 1.0f});
    track.AddKey(1.0f, {0.0f, 0.0f, 1.0f});
    StretchRootZ(still, 1, 0.0f, 1.0f, 2.5f);
    EXPECT_EQ(track.GetKey(1).mValue.z, 1.0f);
}

TEST_F(PitCrewActorTest, ALooseWheelLeavesItsBrakeDiscAndGlowsThroughItsGlowMesh)
{
    const auto glow = test::MakeHVXMaterial("DISCGLOW");
    AddFile("BRAKEDISC.HVX", ZelkWriteHVX(*test::MakeHVXMesh({"BRAKEDISC"}), {glow.get()}, {}));
    mVehicle.mWheelMeshes[0] = {"WHEEL.HVX", "BRAKEDISC.HVX"};
    Read("ACTOR WFLON\nMESH=X,Y\n");
    ASSERT_EQ(mCrew.mNumActors, 1);
    PitCrewActor& disc = Actor(0);
    ASSERT_EQ(disc.mInstance->GetMeshCount(), 2);
    zelkMesh* tyre = disc.mInstance->GetMesh(0);
    zelkMesh* brake = disc.mInstance->GetMesh(1);
    EXPECT_FALSE(tyre->HasFlag(ZELK_MESH_HIDDEN));
    EXPECT_TRUE(brake->HasFlag(ZELK_MESH_HIDDEN));
    EXPECT_EQ(disc.mGlowMesh[0], brake);
    EXPECT_EQ(disc.mGlowMesh[1], nullptr);

    const auto colour = [brake]
    {
        uint32_t argb = 0;
        std::memcpy(&argb, brake->GetVertex(0, ZELK_VERTEX_OWN_STRIDE) + ZELK_VERTEX_DIFFUSE, 4);
        return argb;
    };
    EXPECT_EQ(colour(), 0x00FFFFFFu);
    disc.SetGlow(0.5f);
    EXPECT_EQ(colour(), 0x7FFFFFFFu);
    disc.SetGlow(1.0f);
    EXPECT_EQ(colour(), 0xFEFFFFFFu);
}

} // namespace
