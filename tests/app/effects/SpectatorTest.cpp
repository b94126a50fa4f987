// Spectators and the animation state machine they share with the marshals: idle until a running
// car comes near and ahead, watching until it goes, and the order of a state change.
#include "app/effects/Spectator.h"
#include "app/animation/AnimationLoader.h"
#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/SkinnedActors.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/util/RandomTable.h"
#include "support/HVXSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Records its calls in a shared log.
class LoggingState : public AnimState
{
public:
    // The log is held by reference and shared between states, so that it shows the order of calls
    // across them. It must outlive the states.
    LoggingState(const char* name, std::vector<std::string>& log) : mName(name), mLog(log) {}
    void Enter(AnimState* previous) override { mLog.push_back(std::string("enter ") + mName + From(previous)); }
    void Update(float) override { mLog.push_back(std::string("update ") + mName); }
    void Leave(AnimState* next) override { mLog.push_back(std::string("leave ") + mName + From(next)); }

private:
    static std::string From(AnimState* other)
    {
        // The cast holds only while the machine is given nothing but LoggingStates. A null
        // neighbour adds no name, which is why the first entry reads "enter a".
        return other != nullptr ? " " + static_cast<LoggingState*>(other)->mName : "";
    }
    std::string mName;
    std::vector<std::string>& mLog;
};

TEST(AnimStateMachineTest, SetStateLeavesTheOldStateThenEntersTheNew)
{
    std::vector<std::string> log;
    LoggingState a("a", log);
    LoggingState b("b", log);
    AnimStateMachine machine;
    machine.Update(0.1f); // no state: nothing
    machine.SetState(&a);
    machine.Update(0.1f);
    machine.SetState(&b);
    EXPECT_EQ(&b, machine.GetState());
    // The old state is left before the new one is entered, and each is told of the other: "leave a
    // b" names the next state, "enter b a" the previous one.
    const std::vector<std::string> expected = {"enter a", "update a", "leave a b", "enter b a"};
    EXPECT_EQ(expected, log);
}

const std::vector<std::string> kSpectatorMotions = {"CHEER_IDLE.FXM", "CHEER_WATCH.FXM"};

// An instance of the fan's mesh.
void GiveFanMesh(zelkInstance& instance)
{
    instance.AddMesh(test::MakeHVXMesh({"FAN"}));
}

class SpectatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Seeded before the load, so the random draws are the same on each run.
        gRandomTable.Init(11u);
        // Registered in capitals but loaded as "Spectator.ani", so the lookup has to ignore case.
        // The function builds a new actor on each call, which keeps two spectators from sharing
        // one.
        AnimationLoader::RegisterSkeleton("SPECTATOR.ANI",
                                          []
                                          {
                                              auto man = std::make_unique<AnimationActor>("FAN");
                                              test::GiveSkinnedMesh(*man->AddNode("Bip01", nullptr, {}),
                                                                    *test::MakeHVXMesh({"FAN"}));
                                              return man;
                                          });
        for (const std::string& name : kSpectatorMotions)
            AnimationLoader::RegisterMotion(name.c_str(), SkeletalMotion(name, 4.0f));
        gDynMan.SetNumVehicles(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            // Parked 1000 m off, far beyond the 100 m within which a car counts, so a spectator
            // idles until a test moves a car.
            gDynMan.PSlot(i)->mVehicle.mPosition = {0.0f, 0.0f, 1000.0f};
            gDynMan.PSlot(i)->PScore()->mFinishStatus = FINISH_RUNNING;
        }
        // The spectator stands at the origin facing +z (heading 0).
        GiveFanMesh(mInstance);
        ASSERT_TRUE(mFan.Load("Spectator.ani", &mInstance, &kSpectatorMotions));
    }
    void TearDown() override
    {
        for (int32_t i = 0; i < 2; ++i)
        {
            // The slots are shared with other tests, and one test here retires car 0, so both
            // position and status are put back.
            gDynMan.PSlot(i)->mVehicle.mPosition = {};
            gDynMan.PSlot(i)->PScore()->mFinishStatus = FINISH_RUNNING;
        }
    }
    // Car 0 where the offset from it to the spectator has z = alignment (50 m away).
    static void PlaceCar(float alignment)
    {
        // Makes the direction a unit vector, so the distance is 50 m whatever the alignment. For
        // 0.6, across is 0.8 and the car stands at (-40, 0, -30); the offset to the spectator is
        // (40, 0, 30), and 30 / 50 gives 0.6 back. The alignment must lie within -1 to 1, or the
        // root is not a number.
        const float across = std::sqrt(1.0f - alignment * alignment);
        gDynMan.PSlot(0)->mVehicle.mPosition = {-50.0f * across, 0.0f, -50.0f * alignment};
    }

    zelkInstance mInstance{"SPECTATOR", 0x10};
    Spectator mFan;
};

TEST_F(SpectatorTest, ThresholdsGiveHysteresisAndFarOrRetiredCarsKeepItIdle)
{
    // Replaces the thresholds the load spread at random, so the steps below can sit just either
    // side of them.
    mFan.mEnterThreshold = 0.75f;
    mFan.mExitThreshold = 0.35f;
    EXPECT_EQ(0.0f, mFan.GetCarAlignment(0.75f)); // no car within 100 m
    const struct
    {
        float alignment;
        bool watching;
    } steps[] = {{0.7f, false}, {0.76f, true}, {0.5f, true}, {0.36f, true}, {0.34f, false}, {0.7f, false}};
    // The state carries over from step to step, so the order matters. 0.76 passes the enter
    // threshold, 0.5 and 0.36 keep it watching because they are still above the exit threshold,
    // and 0.34 ends it. The last 0.7 lies between the two and is not enough to start again.
    for (const auto& step : steps)
    {
        PlaceCar(step.alignment);
        mFan.Update(0.05f);
        // The cast gives both arms of the conditional the common type AnimState*.
        EXPECT_EQ(step.watching ? static_cast<AnimState*>(&mFan.mWatching) : &mFan.mIdle, mFan.GetState())
            << step.alignment;
    }
    // A retired car right ahead is never watched.
    PlaceCar(1.0f);
    // At alignment 1 the car passes both thresholds, so only its finish status can keep the
    // spectator idle.
    gDynMan.PSlot(0)->PScore()->mFinishStatus = FINISH_DNF;
    mFan.Update(0.05f);
    EXPECT_EQ(&mFan.mIdle, mFan.GetState());
    EXPECT_EQ(0.0f, mFan.GetCarAlignment(0.75f));
}

TEST_F(SpectatorTest, SpectatorsOfOneMotionStartAtDifferentTimesAndRates)
{
    // A second spectator with the same figure and motions, so any difference between the two comes
    // from the load itself.
    zelkInstance other("SPECTATOR", 0x10);
    GiveFanMesh(other);
    Spectator second;
    ASSERT_TRUE(second.Load("Spectator.ani", &other, &kSpectatorMotions));
    const MotionInstance* a = mFan.mActor->GetMotionSystem().GetCurrent();
    const MotionInstance* b = second.mActor->GetMotionSystem().GetCurrent();
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a->mCurrentTime, b->mCurrentTime);
    EXPECT_NE(a->mInfo.mSpeed, b->mInfo.mSpeed);
    for (const MotionInstance* m : {a, b})
    {
        // The registered motion is 4 s long, so a start time has to fall within it.
        EXPECT_GE(m->mCurrentTime, 0.0);
        EXPECT_LE(m->mCurrentTime, 4.0);
        EXPECT_NEAR(1.0f, m->mInfo.mSpeed, 0.1f);
        EXPECT_EQ(-1, m->mInfo.mNumLoops);
    }
    // The spreads allow 0.45 to 0.75 for entering and 0.05 to 0.35 for leaving. They do not
    // overlap, so the exit threshold stays below the enter threshold whatever is drawn.
    EXPECT_NEAR(0.6f, mFan.mEnterThreshold, 0.15f);
    EXPECT_NEAR(0.2f, mFan.mExitThreshold, 0.15f);
}

TEST_F(SpectatorTest, FewerThanTwoMotionsOrAMissingFigureFailTheLoad)
{
    zelkInstance other("SPECTATOR", 0x10);
    GiveFanMesh(other);
    Spectator spectator;
    const std::vector<std::string> one = {"CHEER_IDLE.FXM"};
    const std::vector<std::string> none;
    // Each call breaks one thing only: one motion, no motions, then two good motions with a figure
    // that was never registered.
    EXPECT_FALSE(spectator.Load("Spectator.ani", &other, &one));
    EXPECT_FALSE(spectator.Load("Spectator.ani", &other, &none));
    EXPECT_FALSE(spectator.Load("NOBODY.ANI", &other, &kSpectatorMotions));
}

} // namespace
} // namespace qorv
