// The pit crew's timetable, its stop cycle with a car in the lane, its pit-exit check and
// its replay: a stop recorded live and played back gives the same actors' state.
#include "app/support/CrewFixture.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitCrewControllers.h"
#include "app/race/PitModel.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/Waypoint.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace qorv;

namespace
{

// Exercises a pit crew from its schedule to its replay. Schedule and SchedulePenalty turn a stop's
// figures into relative trigger times and delays; StartTimetable pins them to the clock, and
// Update fires them while it steps the stop state along with the car's pit state. The cycle tests
// share one scripted crew, which posts its actors' poses to the main queue for replay and is saved
// and restored through the car's pit model. The cars, clock, queue and game state are globals, so
// what a test sets there can outlast it.
TEST(PitCrewTimetable, TheStopPlanGivesTheTriggersOfItsWork)
{
    struct Case
    {
        const char* what;
        uint8_t front;
        uint8_t rear;
        int32_t wheelMode;
        int32_t jackUp;
        int32_t jackDown;
        int32_t left;
        int32_t right;
    };
    // With both axles the front jack rises first and the rear jack falls last; with one axle the
    // same jack does both. The mode adds up as front 1 plus rear 2.
    const Case cases[] = {
        {"both axles", 1, 1, 3, CPA_FRONT_JACK_UP, CPA_REAR_JACK_DOWN, CPA_WHEEL_LEFT_BOTH, CPA_WHEEL_RIGHT_BOTH},
        {"front", 1, 0, 1, CPA_FRONT_JACK_UP, CPA_FRONT_JACK_DOWN, CPA_WHEEL_LEFT_FRONT, CPA_WHEEL_RIGHT_FRONT},
        {"rear", 0, 1, 2, CPA_REAR_JACK_UP, CPA_REAR_JACK_DOWN, CPA_WHEEL_LEFT_REAR, CPA_WHEEL_RIGHT_REAR},
    };
    for (const Case& c : cases)
    {
        PitStopPlan plan;
        plan.mWorkStart = 2.0f;
        plan.mWorkLength = 1.0f;
        plan.mFrontTyres = c.front;
        plan.mRearTyres = c.rear;
        plan.mLeftStart = 3.0f;
        plan.mRightStart = 4.0f;
        plan.mTyreTime = 10.0f;
        // This extra shows up in the front right delay, 1.5 against the 0.5 of the rear left, and
        // does not hold back the jack's fall.
        plan.mWheelExtra[1] = 2.0f;
        PitCrew crew;
        crew.Schedule(plan);
        EXPECT_EQ(crew.mWheelMode, c.wheelMode) << c.what;
        EXPECT_EQ(crew.mTriggerTimes[c.jackUp], 3.0f) << c.what;
        // The jack falls once the right side, which starts last, is done: 4 + 10 + 0.6 = 14.6. The
        // end is then 15.6, and the board goes up 3.6 s ahead of it, at 12.
        EXPECT_FLOAT_EQ(crew.mTriggerTimes[c.jackDown], 4.0f + 10.0f + 0.6f) << c.what;
        EXPECT_EQ(crew.mTriggerTimes[c.left], 3.0f) << c.what;
        EXPECT_EQ(crew.mTriggerTimes[c.right], 4.0f) << c.what;
        // The end is the jacks' fall plus the tail allowance.
        EXPECT_FLOAT_EQ(crew.mTriggerTimes[CPA_PITBOARD_UP], 14.6f + 1.0f - 3.6f) << c.what;
        EXPECT_EQ(crew.mTriggerTimes[CPA_PITBOARD_DOWN], 0.0f) << c.what;
        EXPECT_FLOAT_EQ(crew.mDelays[CREW_DELAY_FRONT_RIGHT], 1.5f) << c.what;
        EXPECT_FLOAT_EQ(crew.mDelays[CREW_DELAY_REAR_LEFT], 0.5f) << c.what;
        EXPECT_EQ(crew.mTriggerTimes[CPA_NO_FUEL], c.rear != 0 ? 2.0f : kCrewNoTime) << c.what;
    }

    // No wheels, no fuel: the front jack still goes up at 0 and down before the end.
    PitStopPlan plan;
    plan.mWorkStart = 1.0f;
    plan.mWorkLength = 4.0f;
    PitCrew crew;
    crew.Schedule(plan);
    EXPECT_EQ(crew.mWheelMode, 0);
    EXPECT_EQ(crew.mTriggerTimes[CPA_FRONT_JACK_UP], 0.0f);
    // The work ends at 1 + 4 = 5; the jack falls 2 s before that, at 3, and the board goes up 3.6
    // s before it, at 1.4.
    EXPECT_FLOAT_EQ(crew.mTriggerTimes[CPA_FRONT_JACK_DOWN], 5.0f - 1.0f - 1.0f);
    EXPECT_FLOAT_EQ(crew.mTriggerTimes[CPA_PITBOARD_UP], 1.4f);
    // This stop ends at 1.5, too early for either lead time: the jack's -0.5 is held at 0, while
    // the board's -2.1 stays negative, which the timetable takes as due at once.
    plan.mWorkLength = 0.5f;
    crew.Schedule(plan);
    EXPECT_EQ(crew.mTriggerTimes[CPA_FRONT_JACK_DOWN], 0.0f);
    EXPECT_LT(crew.mTriggerTimes[CPA_PITBOARD_UP], 0.0f);

    // Refuelling: fill and vent together, the fill time as both delays.
    plan.mRefuel = 1;
    plan.mFuelStart[0] = 1.0f;
    plan.mFuelStart[1] = 0.5f;
    plan.mFillTime = 6.0f;
    crew.Schedule(plan);
    EXPECT_EQ(crew.mTriggerTimes[CPA_FUEL_FILL], 1.5f);
    EXPECT_EQ(crew.mTriggerTimes[CPA_FUEL_VENT], 1.5f);
    EXPECT_EQ(crew.mDelays[CREW_DELAY_FUEL_FILL], 6.0f);
    // The plan still has its work length of 0.5, but the fuelling now sets the end: 2 + 1 + 1.5 +
    // 6 = 10.5, so the board goes up at 6.9.
    EXPECT_FLOAT_EQ(crew.mTriggerTimes[CPA_PITBOARD_UP], 2.0f + 1.0f + 1.5f + 6.0f - 3.6f);

    // A delay moves every trigger but the fuel's, whose delays grow instead.
    crew.Delay(2.0f);
    EXPECT_EQ(crew.mTriggerTimes[CPA_FUEL_FILL], 1.5f);
    EXPECT_EQ(crew.mDelays[CREW_DELAY_FUEL_FILL], 8.0f);
    EXPECT_EQ(crew.mDelays[CREW_DELAY_FUEL_VENT], 8.0f);
    EXPECT_EQ(crew.mTriggerTimes[CPA_FRONT_JACK_UP], 2.0f);
}

TEST(PitCrewTimetable, APenaltyStopHasItsOwnTriggers)
{
    PitCrew crew;
    crew.mDelays[CREW_DELAY_FRONT_LEFT] = 4.0f;
    crew.SchedulePenalty(10.0f);
    EXPECT_EQ(crew.mTriggerTimes[CPA_10SEC_PITBOARD_UP], 6.4f);
    EXPECT_EQ(crew.mTriggerTimes[CPA_10SEC_RMAN2], 5.0f);
    EXPECT_EQ(crew.mTriggerTimes[CPA_10SEC_SMAN2], 2.5f);
    EXPECT_EQ(crew.mTriggerTimes[CPA_10SEC_SMAN4], 7.5f);
    EXPECT_EQ(crew.mTriggerTimes[CPA_10SEC_STARTERREAR], 0.0f);
    EXPECT_EQ(crew.mTriggerTimes[CPA_FRONT_JACK_UP], kCrewNoTime);
    EXPECT_EQ(crew.mDelays[CREW_DELAY_FRONT_LEFT], 4.0f);
}

// Two cars: the first has the crew under test, the second serves as traffic or as a neighbour in
// the garage. Current gives an actor's animation by its place in the script's MOVE list, so the
// expected numbers depend on the order of the lines read in SetUp.
class PitCrewCycleTest : public test::CrewFixture
{
protected:
    // The moves count from 0 for each actor. The lead has SETUP to CLEARUP as 0 to 6; the wheel
    // man has the jack at 0, the board at 1 and four clear-ups at 2 to 5. A move inserted here
    // shifts the numbers the tests expect.
    void SetUp() override
    {
        CrewFixture::SetUp();
        gPlrFile.GAMEOPT_settings_type.Set(1);
        gDynMan.SetNumVehicles(2);
        mCar = gDynMan.PSlot(0);
        mCar->mVehicle.mPitModel.SetOwner(mCar);
        // A lead whose clear-up holds the cycle and a wheel man with one clear-up per mode.
        Read("ACTOR TE\nMESH=MAN.HVX,MAN.SKL\n"
             "MOVE=IDLE,SETUP\nMOVE=IDLE,WAIT_CAR\nMOVE=WORK,DIRECT_CAR\nMOVE=IDLE,STOP_CAR\n"
             "MOVE=WORK,WORK_START PARAM=1\nMOVE=IDLE,SEND_CAR\nMOVE=WORK,CLEARUP PARAM=3 LOOP=-1\n"
             "ACTOR WTL\nMESH=MAN.HVX,MAN.SKL\n"
             "MOVE=IDLE,FRONT_JACK_UP\nMOVE=IDLE,PITBOARD_UP\n"
             "MOVE=IDLE,CLEARUP\nMOVE=WORK,CLEARUP\nMOVE=IDLE,CLEARUP\nMOVE=WORK,CLEARUP\n");
        mCrew.mSlot = mCar;
        mCrew.mLead = &mCrew.mActor[0];
    }
    // The slot is global, so its pit model is replaced to drop the pointer to the crew that a test
    // may have given it; otherwise the next test would inherit it.
    void TearDown() override
    {
        mCrew.Reset();
        mCar->mVehicle.mPitModel = PitModel{};
        CrewFixture::TearDown();
    }

    int32_t Current(int32_t actor) const { return mCrew.mActor[actor].mCurrentIndex; }

    Slot* mCar = nullptr;
};

// Update moves the stop state on as the car's condition allows: 1 waiting, 2 directing, 4 working,
// 6 clearing up. The pit state alone is not enough, as distance gates the step to 2 and engine
// speed the step to 5.
TEST_F(PitCrewCycleTest, TheCycleFollowsTheCarFromWaitingToClearUp)
{
    PitModel& pit = mCar->mVehicle.mPitModel;
    mCrew.Begin(false, false);
    EXPECT_EQ(Current(0), 0); // SETUP
    mCrew.Update(0.0f);
    EXPECT_EQ(mCrew.mStopState, 1);
    EXPECT_EQ(Current(0), 1);

    // Entering, but the car stands 80 m from the lead: the crew keeps waiting.
    pit.mState = PITSTATE_ENTERING;
    // The lead's position is relative to the crew's place, so ToWorld converts it before the
    // distance is added. The limit lies between 70 and 80 m.
    mCar->mVehicle.mPosition = mCrew.ToWorld(mCrew.mLead->mPosition) + Vector3{0.0f, 0.0f, 80.0f};
    mCrew.Update(0.1f);
    EXPECT_EQ(mCrew.mStopState, 1);
    mCar->mVehicle.mPosition = mCrew.ToWorld(mCrew.mLead->mPosition) + Vector3{0.0f, 0.0f, 70.0f};
    mCrew.Update(0.2f);
    EXPECT_EQ(mCrew.mStopState, 2);
    EXPECT_EQ(Current(0), 2);

    pit.mState = PITSTATE_SERVICE;
    mCrew.Update(0.3f);
    mCrew.Update(0.4f);
    EXPECT_EQ(mCrew.mStopState, 4);
    EXPECT_EQ(Current(0), 4);
    EXPECT_EQ(mCrew.IsLeadSet(), 1);

    // Leaving with the engine off: held in state 4.
    pit.mState = PITSTATE_LEAVING;
    mCar->mVehicle.mEngineSpeed = 0.0f;
    mCrew.Update(0.5f);
    EXPECT_EQ(mCrew.mStopState, 4);
    mCar->mVehicle.mEngineSpeed = 300.0f;
    mCrew.Update(0.6f);
    EXPECT_EQ(mCrew.mStopState, 5);

    // The clear-up: the wheel man in wheel mode 3 plays his fourth clear-up.
    mCrew.mWheelMode = 3;
    // Finishing the work lets the state go from 5 to 6. The wheel mode has to be set before that
    // update, which picks the clear-up by it: 2 + 3 = 5.
    mCrew.SetFinished();
    mCrew.Update(0.7f);
    EXPECT_EQ(mCrew.mStopState, 6);
    EXPECT_EQ(Current(1), 5);
    EXPECT_TRUE(mCrew.InCycle()); // the lead's clear-up holds the end
    mCrew.mActor[0].mAnims[6].mParam = 0;
    mCrew.Update(0.8f);
    EXPECT_FALSE(mCrew.InCycle());
}

// Trigger times count from StartTimetable, and an update fires those that fell due since the last
// one. Both triggers drive actor 1, where the move played last replaces the other, so the board's
// move 1 remains.
TEST_F(PitCrewCycleTest, TimetableTriggersFireOnceAndANegativeTimeAtOnce)
{
    mCrew.Begin(false, false);
    mCrew.mTriggerTimes[CPA_FRONT_JACK_UP] = 0.0f;
    mCrew.mTriggerTimes[CPA_PITBOARD_UP] = -0.5f;
    mCrew.StartTimetable(10.0f);
    mCrew.Update(10.0f);
    // Both: 0 just after the start, the negative one on the first step.
    EXPECT_EQ(Current(1), 1);
    // Move 2 is a clear-up that neither trigger plays, so a repeated firing would show as 0 or 1.
    mCrew.mActor[1].PlayAnim(2);
    mCrew.Update(10.0f); // the same time again fires nothing
    EXPECT_EQ(Current(1), 2);

    // A paused game holds the timetable; the trigger fires on the next live update.
    mCrew.mTriggerTimes[CPA_FRONT_JACK_UP] = 0.5f;
    gGameState.mPaused = 1;
    mCrew.Update(10.6f);
    EXPECT_EQ(Current(1), 2);
    gGameState.mPaused = 0;
    mCrew.Update(10.7f);
    EXPECT_EQ(Current(1), 0);
}

// The check goes by arrival time: at 10 m/s the other car needs 4 s for the 40 m from z = 10 and 6
// s for the 60 m from -10, so the limit lies between the two. At 60 it is already 10 m beyond the
// waiting car.
TEST_F(PitCrewCycleTest, ACarApproachingTheExitLineHoldsTheCarBack)
{
    Waypoint a;
    Waypoint b;
    a.mPos = {0.0f, 0.0f, 0.0f};
    b.mPos = {0.0f, 0.0f, 10.0f};
    a.next = &b;
    mCar->mVehicle.mBestWaypoint = &a;
    mCar->mVehicle.mPosition = {0.0f, 0.0f, 50.0f};
    Slot* other = gDynMan.PSlot(1);
    other->mVehicle.mPitModel.mInPitLane = 1;
    other->mVehicle.mVelocity = {0.0f, 0.0f, 10.0f};
    struct Case
    {
        float z;
        bool clear;
    };
    // 4 s away holds the car, 6 s away and a car past it do not.
    for (const Case& c : {Case{10.0f, false}, Case{-10.0f, true}, Case{60.0f, true}})
    {
        other->mVehicle.mPosition = {0.0f, 0.0f, c.z};
        EXPECT_EQ(mCrew.IsPitExitClear(), c.clear) << c.z;
    }
    other->mVehicle.mPitModel.mInPitLane = 0;
    other->mVehicle.mPosition = {0.0f, 0.0f, 10.0f};
    EXPECT_TRUE(mCrew.IsPitExitClear());
    // The waypoints are locals and the slot outlives them, so the pointer has to be cleared before
    // they go.
    mCar->mVehicle.mBestWaypoint = nullptr;
}

// Update posts one pose event per actor. The test reads them back from the main queue and hands
// them to ApplyActorEvent, which picks the actor by the pose's member index.
TEST_F(PitCrewCycleTest, AStopPlayedBackGivesTheRecordedActors)
{
    gSimClock.mTime = 5.0;
    mCrew.Begin(false, false);
    mCrew.mStopState = 4;
    mCrew.mActor[0].mPosition = {1.25f, 0.0f, -2.5f};
    mCrew.mActor[0].ApplyPose();
    mCrew.TriggerAll(CPA_WORK_START);
    mCrew.mActor[0].mSkeleton->UpdateSkeleton(0.75f);
    // Earlier events are dropped, so the count below covers this one update.
    gMainQueue.Clear();
    mCrew.Update(0.0f);
    std::vector<CrewPose> recorded;
    Event event;
    while (gMainQueue.NextEvent(event) != 0)
    {
        if (event.GetType() != ETYPE_PIT_CREW_POSE)
            continue;
        CrewPose pose;
        pose.Read(event.mPayload);
        recorded.push_back(pose);
    }
    ASSERT_EQ(recorded.size(), 2u);
    const int32_t index = mCrew.mActor[0].mCurrentIndex;
    const Vector3 root = mCrew.mActor[0].mSkeleton->mRootPosition;

    // Played back on a fresh crew of the same script.
    mCrew.Stop(true);
    // With the root cleared, the match below has to come from the played-back pose.
    mCrew.mActor[0].mSkeleton->mRootPosition = {};
    for (const CrewPose& pose : recorded)
        mCrew.ApplyActorEvent(pose);
    const PitCrewActor& lead = mCrew.mActor[0];
    EXPECT_EQ(lead.mCurrentIndex, index);
    EXPECT_NEAR(lead.mSkeleton->mRootPosition.x, root.x, 0.01f);
    EXPECT_NEAR(lead.mSkeleton->mRootPosition.z, root.z, 0.01f);
    ASSERT_NE(lead.mMotionInstance, nullptr);
    EXPECT_NEAR(lead.mMotionInstance->mCurrentTime, 0.75, 1e-6);
    int32_t visible = 0;
    int32_t rendered = 0;
    lead.mInstance->GetVisible(&visible, &rendered);
    EXPECT_EQ(visible, 1);

    // An index past the crew, an animation past the list or a time that is not a number
    // changes nothing.
    CrewPose bad = recorded[0];
    bad.mMember = 20;
    mCrew.ApplyActorEvent(bad);
    bad.mMember = 0;
    bad.mAnimation = 40;
    mCrew.ApplyActorEvent(bad);
    EXPECT_EQ(mCrew.mActor[0].mCurrentIndex, index);
    // Animation 1 is in the lead's list, so here the time alone gets the pose refused.
    bad.mAnimation = 1;
    bad.mTime = std::nanf("");
    mCrew.ApplyActorEvent(bad);
    EXPECT_EQ(mCrew.mActor[0].mCurrentIndex, index);
}

// SaveState writes the crew that is active in the pit model, and RestoreState shifts its
// clock-based times by the time passed since: saved at 50 with the timetable started at 48,
// restored at 150, it starts at 148. A delay is a length and comes back unshifted, 4.5.
TEST_F(PitCrewCycleTest, ASnapshotTakenMidStopResumesShifted)
{
    PitModel& pit = mCar->mVehicle.mPitModel;
    pit.SetActiveCrew(&mCrew);
    mCrew.ApplyDriverBodyTexture();
    gSimClock.mTime = 50.0;
    mCrew.Begin(false, false);
    mCrew.mStopState = 4;
    mCrew.mWheelMode = 3;
    mCrew.mTriggerTimes[CPA_FRONT_JACK_UP] = 3.0f;
    mCrew.mDelays[CREW_DELAY_FUEL_FILL] = 4.5f;
    mCrew.StartTimetable(48.0f);
    mCrew.Update(50.0f);
    PitCrewActor& lead = mCrew.mActor[0];
    lead.mPosition = {1.25f, 0.0f, -2.5f};
    lead.ApplyPose();
    mCrew.TriggerAll(CPA_WORK_START);
    lead.mSkeleton->UpdateSkeleton(0.75f);
    ASSERT_NE(lead.mAttachController[0], nullptr);
    lead.mCarriedActor[0] = &mCrew.mActor[1];
    lead.mAttachController[0]->Attach(&mCrew.mActor[1]);
    mCar->mVehicle.mGraphics.mPitStopFlag = 1;
    const int32_t index = lead.mCurrentIndex;
    const Vector3 root = lead.mSkeleton->mRootPosition;

    std::vector<uint8_t> block(PitModel::kStateSize);
    pit.SaveState(block.data());
    const char* why = nullptr;
    ASSERT_TRUE(PitModel::CheckState(block.data(), &why)) << why;

    // Meanwhile the crew was stopped and the car left its stop.
    mCrew.Stop(true);
    // These values are spoiled on purpose, so that the restore has to bring them back rather than
    // find them in place.
    mCrew.mStopState = 0;
    mCrew.mDelays[CREW_DELAY_FUEL_FILL] = 0.0f;
    lead.mSkeleton->mRootPosition = {};
    mCar->mVehicle.mGraphics.mPitStopFlag = 0;
    gSimClock.mTime = 150.0;
    pit.RestoreState(block.data());

    EXPECT_TRUE(mCrew.InCycle());
    EXPECT_EQ(mCrew.mStopState, 4);
    EXPECT_EQ(mCrew.mWheelMode, 3);
    EXPECT_FLOAT_EQ(mCrew.mTimetableStart, 148.0f);
    EXPECT_FLOAT_EQ(mCrew.mDelays[CREW_DELAY_FUEL_FILL], 4.5f);
    EXPECT_EQ(mCar->mVehicle.mGraphics.mPitStopFlag, 1);
    EXPECT_EQ(lead.mCurrentIndex, index);
    ASSERT_NE(lead.mMotionInstance, nullptr);
    EXPECT_NEAR(lead.mMotionInstance->mCurrentTime, 0.75, 1e-6);
    EXPECT_NEAR(lead.mSkeleton->mRootPosition.x, root.x, 1e-5f);
    EXPECT_NEAR(lead.mSkeleton->mRootPosition.z, root.z, 1e-5f);
    EXPECT_EQ(lead.mCarriedActor[0], &mCrew.mActor[1]);
    EXPECT_TRUE(lead.mAttachController[0]->IsEnabled());
    EXPECT_EQ(mCrew.mActor[1].mActive, 1);

    // The timetable goes on from where it stood: the jack, 3 s after the start, at 151.
    mCrew.Update(150.5f);
    EXPECT_NE(Current(1), 0);
    mCrew.Update(151.0f);
    EXPECT_EQ(Current(1), 0);

    // A block without a working crew leaves the crew as it is.
    pit.ReleaseCrew();
    pit.SaveState(block.data());
    pit.SetActiveCrew(&mCrew);
    mCrew.mStopState = 2;
    pit.RestoreState(block.data());
    EXPECT_EQ(mCrew.mStopState, 2);
}

// The crew's texture is found by name: the driver's BODY_RED.DDS leads to PITCREW_RED.DDS,
// whatever the letter case. The material is the one the mesh section already holds, and its name
// carries the slot ID in three digits, 7 giving _PITCREW_007.
TEST_F(PitCrewCycleTest, TheMechanicsWearTheDriversLiveryOnce)
{
    AddDDS("BODY_RED.DDS", 16, 16, ZELK_FORMAT_A8R8G8B8);
    AddDDS("PITCREW_RED.DDS", 16, 16, ZELK_FORMAT_A8R8G8B8);
    AddDDS("PITCREW_BLUE.DDS", 16, 16, ZELK_FORMAT_A8R8G8B8);
    zelkMaterial* suit = nullptr;
    ASSERT_EQ(gMaterialLibrary.CreateMaterial("DRIVERSUIT", &suit, 0, 0, "body_red.dds"), 0);
    ASSERT_EQ(suit->LoadTextures(), 0);
    zelkInstance body("EXTDRIVERBODY", 0);
    zelkMesh* mesh = body.AddMesh(test::MakeHVXMesh({"SUIT"}));
    mesh->GetSection(0)->material = suit;
    mCar->mSlotID = 7;
    mCar->mVehicle.mGraphics.mDriverBody = &body;

    const zelkMeshSection* overalls = mCrew.mActor[0].mInstance->GetMesh(0)->GetSection(0);
    const zelkMaterial* material = overalls->material;
    // The overalls are textured.
    material->GetTextureStage(material->GetFirstStage(ZELK_CURRENT_LEVEL))->mStageType = ZELK_STAGE_TYPE_PLAIN;
    mCrew.ApplyDriverBodyTexture();
    EXPECT_STREQ(material->GetName(), "_PITCREW_007");
    const zelkTexture* texture = material->GetStageTexture(overalls, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "PITCREW_RED.DDS");

    // A second crew of the team finds the material dressed already and leaves it.
    ASSERT_EQ(const_cast<zelkMaterial*>(material)->ReplaceStageTexture(0, "pitcrew_blue.dds"), 0);
    mCrew.ApplyDriverBodyTexture();
    EXPECT_STREQ(material->GetStageTexture(overalls, 0)->GetName(), "PITCREW_BLUE.DDS");
    // The body is a local object and the slot is not, so the pointer is cleared before the body is
    // destroyed.
    mCar->mVehicle.mGraphics.mDriverBody = nullptr;
    mCar->mSlotID = 0;
}

// PlaceAtPitBox finds the other car's crew by the shared garage index. The crew placed later stops
// itself and is flagged as forced to, the first works on, and both keep the other's slot ID as
// partner.
TEST_F(PitCrewCycleTest, OfTwoCrewsPlacedInOneGarageTheLaterYields)
{
    Slot* other = gDynMan.PSlot(1);
    other->mVehicle.SetControl(CONTROL_AI, false);
    other->mGarageIndex = mCar->mGarageIndex;
    PitCrew& first = *(other->mVehicle.mPitModel.mNormalPitCrew = std::make_unique<PitCrew>());
    first.mSlot = other;
    first.mFlags = PitCrew::kInCycle;
    mCrew.Begin(false, false);
    mCrew.PlaceAtPitBox();
    EXPECT_EQ(mCrew.mPartner, other->mSlotID);
    EXPECT_EQ(first.mPartner, mCar->mSlotID);
    EXPECT_FALSE(mCrew.InCycle());
    EXPECT_NE(mCrew.mFlags & PitCrew::kStoppedByForce, 0u);
    EXPECT_TRUE(first.InCycle());
    other->mVehicle.mPitModel.ReleaseCrew();
    other->mVehicle.SetControl(CONTROL_NONE, false);
}

} // namespace
