// Pit-crew scripts: names to types and discs, keywords to ids and delays, file names with the
// car's letters and digits, and the reader's actors, pairs, times and failures.
#include "app/support/CrewFixture.h"

#include "app/race/PitCrewScript.h"
#include "app/render/VidMan.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkScene.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>

using namespace qorv;

namespace
{

TEST(PitCrewNames, TypesDiscsIdsAndDelaysComeFromTheirNames)
{
    struct TypeCase
    {
        const char* name;
        int32_t type;
    };
    for (const TypeCase& c : {TypeCase{"te", CREW_TE}, TypeCase{"WTL", CREW_WTL}, TypeCase{"wtr", CREW_WTR},
                              TypeCase{"FTL", CREW_FTL}, TypeCase{"FTR", CREW_FTR}, TypeCase{"FR", CREW_FR},
                              TypeCase{"FHL", CREW_FHL}, TypeCase{"FHR", CREW_FHR}, TypeCase{"PB", CREW_OTHER},
                              TypeCase{"WRLON", CREW_DISC}, TypeCase{"WFROFF", CREW_DISC}})
        EXPECT_EQ(CrewActorTypeFromName(c.name), c.type) << c.name;

    struct DiscCase
    {
        const char* name;
        int32_t wheel;
        bool on;
    };
    for (const DiscCase& c : {DiscCase{"WFLOFF", 0, false}, DiscCase{"WFRON", 1, true}, DiscCase{"WRLON", 2, true},
                              DiscCase{"WRROFF", 3, false}})
    {
        int32_t wheel = -1;
        bool on = !c.on;
        ASSERT_TRUE(CrewDiscFromName(c.name, wheel, on)) << c.name;
        EXPECT_EQ(wheel, c.wheel) << c.name;
        EXPECT_EQ(on, c.on) << c.name;
    }

    EXPECT_EQ(CrewCoordFromKeyword("SETUP"), CPA_SETUP);
    EXPECT_EQ(CrewCoordFromKeyword("CLEARUP"), CPA_CLEARUP);
    EXPECT_EQ(CrewCoordFromKeyword("10SEC_STARTERREAR"), CPA_10SEC_STARTERREAR);
    EXPECT_EQ(CrewCoordFromKeyword("CHAIN"), CPA_CHAIN);
    EXPECT_EQ(CrewCoordFromKeyword("LUNCH"), CPA_MAXIMUM);
    EXPECT_EQ(CrewDelayFromKeyword("FRONT_RIGHT_DELAY"), CREW_DELAY_FRONT_RIGHT);
    EXPECT_EQ(CrewDelayFromKeyword("FUEL_VENT_DELAY"), CREW_DELAY_FUEL_VENT);
    EXPECT_EQ(CrewDelayFromKeyword("TEA_DELAY"), CREW_DELAY_UNKNOWN);
}

TEST(PitCrewNames, MeshAndMotionNamesTakeTheCarsLetterAndFillerDigit)
{
    struct MeshCase
    {
        int32_t variant;
        const char* expected;
    };
    for (const MeshCase& c : {MeshCase{0, "CREW_R.HVX"}, MeshCase{1, "CREW_R.HVX"}, MeshCase{2, "CREW_F.HVX"}})
    {
        CrewScriptVehicle car;
        car.mMeshVariant = c.variant;
        EXPECT_EQ(CrewMeshFileName("\"crew_$.hvx\"", car), c.expected) << c.variant;
    }

    struct MotionCase
    {
        const char* name;
        Vector3 left;
        Vector3 right;
        int32_t fillerClass;
        const char* expected;
    };
    const MotionCase cases[] = {
        // The car's own class wins.
        {"FUEL$_L", {1, 0.5f, 0}, {1, 0.5f, 0}, 3, "FUEL3_L.FXM"},
        // From the side's filler: |x| < 0.4 gives 4, else y <= 0.59 gives 2, above it 1.
        {"FUEL$_L", {0.3f, 0.9f, 0}, {1, 0.9f, 0}, 0, "FUEL4_L.FXM"},
        {"FUEL$_R", {0.3f, 0.9f, 0}, {-1, 0.59f, 0}, 0, "FUEL2_R.FXM"},
        {"FUEL$_R", {0.3f, 0.9f, 0}, {-1, 0.6f, 0}, 0, "FUEL1_R.FXM"},
        // No side letter two places on: the right filler, nothing read past the name.
        {"FUEL$", {0.3f, 0.9f, 0}, {-1, 0.6f, 0}, 0, "FUEL1.FXM"},
        {"FUEL$_", {0.3f, 0.9f, 0}, {-1, 0.6f, 0}, 0, "FUEL1_.FXM"},
        {"#WALK", {}, {}, 0, "RWALK.FXM"},
    };
    for (const MotionCase& c : cases)
    {
        CrewScriptVehicle car;
        car.mFillerL = c.left;
        car.mFillerR = c.right;
        car.mFillerClass = c.fillerClass;
        EXPECT_EQ(CrewMotionFileName(c.name, car), c.expected) << c.name;
    }
}

class PitCrewScriptTest : public test::CrewFixture
{
};

TEST_F(PitCrewScriptTest, ActorLinesAndMoveLinesReadTheirOwnMeanings)
{
    Read("// a crew\n"
         "MOVE=IDLE,SETUP\n" // before any actor: ignored
         "ACTOR \"te\"\n"
         "MESH=MAN.HVX,MAN.SKL\n"
         "OFFSET 1.0 0.0 2.0\n"
         "ROTATION 90\n"
         "POSITION 0.5 0.0 -0.5\n"
         "MOVE=IDLE,SETUP ROTATION=(45) POSITION=1 CLEAR=45 PARAM=2\n"
         "MOVE=WORK,WAIT_CAR CLEAR=20 TIMER=TEA_DELAY BLOCK=STOP_CAR LOOP=-1 WALK=(2,90)\n"
         "MOVE=WALK,CHAIN ATTACH1=TE,15 ATTACH2=PB,30 DETACH1=60 IK=1\n"
         "}\n"
         "ROTATION 45\n" // after the closing brace: ignored
         "ACTOR PB\n"
         "MESH=PROP.HVX\n"
         "ALWAYSON\n");
    ASSERT_EQ(mCrew.mNumActors, 2);
    PitCrewActor& te = mCrew.mActor[0];
    EXPECT_STREQ(te.mName, "TE");
    EXPECT_EQ(te.mType, CREW_TE);
    EXPECT_EQ(te.mLeadOrBoard, 1);
    EXPECT_NE(te.mSkeleton, nullptr);
    EXPECT_FLOAT_EQ(te.mOffset.z, 2.0f);
    EXPECT_FLOAT_EQ(te.mRotation.y, 90.0f * 0.01745433f);
    EXPECT_FLOAT_EQ(te.mPosition.x, 0.5f);
    ASSERT_EQ(te.mNumAnims, 3);

    const PitAnim& idle = te.mAnims[0];
    EXPECT_EQ(idle.mCoord, CPA_SETUP);
    EXPECT_FLOAT_EQ(idle.mRotation, 45.0f * 0.01745433f); // the animation's turn, not the actor's
    EXPECT_EQ(idle.mRepositionOnStart, 1);                 // a flag here, not a position
    EXPECT_EQ(idle.mClearTime, 1);                         // 45 frames: one whole second
    EXPECT_EQ(idle.mParam, 2);
    EXPECT_EQ(idle.mTimer, CREW_DELAY_NONE);

    const PitAnim& work = te.mAnims[1];
    EXPECT_EQ(work.mClearTime, 0); // 20 frames: no clear time
    EXPECT_EQ(work.mTimer, CREW_DELAY_UNKNOWN);
    EXPECT_EQ(work.mBlock, CPA_STOP_CAR);
    EXPECT_EQ(work.mLoop, -1);
    EXPECT_EQ(work.mWalkMode, 2);
    EXPECT_FLOAT_EQ(work.mWalkHeading, 90.0f * 0.01745433f);

    const PitAnim& walk = te.mAnims[2];
    EXPECT_EQ(walk.mCoord, CPA_CHAIN);
    // Only an actor declared earlier can be carried: the actor itself and a later one stay unset.
    EXPECT_EQ(walk.mAttach[0], nullptr);
    EXPECT_EQ(walk.mAttach[1], nullptr);
    EXPECT_EQ(walk.mAttachTime[0], kCrewNoTime);
    EXPECT_FLOAT_EQ(walk.mDetachTime[0], 60.0f * 0.033333335f);
    EXPECT_EQ(walk.mDetachTime[1], kCrewNoTime);
    EXPECT_EQ(walk.mHandMode, 1);

    PitCrewActor& board = mCrew.mActor[1];
    EXPECT_EQ(board.mLeadOrBoard, 1);
    EXPECT_EQ(board.mAlwaysOn, 1);
    EXPECT_EQ(board.mActive, 1);
    EXPECT_EQ(board.mSkeleton, nullptr);
}

// An actor's meshes are drawn up to 100 m, or as far as its "LODOUT" says (it was read and
// ignored); a line before the mesh has nothing to set.
TEST_F(PitCrewScriptTest, AnActorIsDrawnUpToItsLodOutDistance)
{
    mVehicle.mWheelMeshes[0] = {"WHEEL.HVX", "PROP.HVX"};
    Read("ACTOR TE\nMESH=MAN.HVX,MAN.SKL\n"
         "ACTOR PB\nLODOUT=20\nMESH=PROP.HVX\nLODOUT=(35.5)\n"
         "ACTOR WFLON\nMESH=X,Y\nLODOUT=60\n");
    ASSERT_EQ(mCrew.mNumActors, 3);
    EXPECT_EQ(mCrew.mActor[0].mInstance->GetMesh(0)->mLodOut, 100.0f);
    EXPECT_EQ(mCrew.mActor[1].mInstance->GetMesh(0)->mLodOut, 35.5f);
    const zelkInstance& disc = *mCrew.mActor[2].mInstance;
    ASSERT_EQ(disc.GetMeshCount(), 2);
    EXPECT_EQ(disc.GetMesh(0)->mLodOut, 60.0f);
    EXPECT_EQ(disc.GetMesh(1)->mLodOut, 60.0f);
}

TEST_F(PitCrewScriptTest, AnEarlierActorIsCarriedFromItsFrame)
{
    Read("ACTOR JACK\nMESH=PROP.HVX\nACTOR WTL\nMESH=MAN.HVX,MAN.SKL\nMOVE=WORK,WORK_START ATTACH1=jack,15\n");
    ASSERT_EQ(mCrew.mNumActors, 2);
    const PitAnim& work = mCrew.mActor[1].mAnims[0];
    EXPECT_EQ(work.mAttach[0], &mCrew.mActor[0]);
    EXPECT_FLOAT_EQ(work.mAttachTime[0], 0.5f);
}

TEST_F(PitCrewScriptTest, FailuresDropTheActorOrTheLineAndTheReadGoesOn)
{
    std::string script = "ACTOR GONE\nMESH=MISSING.HVX\nMOVE=IDLE,SETUP\n"     // no mesh: dropped
                         "ACTOR NOSKEL\nMESH=MAN.HVX,NONE.SKL\n"               // no skeleton: dropped
                         "ACTOR WTR\nMESH=MAN.HVX,MAN.SKL\nMOVE=NOPE,SETUP\n"   // motion missing
                         "MOVE=IDLE,CLEARUP\n"
                         "ACTOR " + std::string(80, 'N') + "\nMESH=PROP.HVX\n"; // name cut to 64
    for (int i = 0; i < 20; ++i)
        script += "ACTOR P" + std::to_string(i) + "\nMESH=PROP.HVX\n";
    test::BoxProbe boxes;
    testing::internal::CaptureStderr();
    Read(script);
    const std::string said = testing::internal::GetCapturedStderr();
    // The missing motion and the two actors past the twentieth are said, never in a box.
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_NE(said.find("the pit crew's animation \"NOPE.FXM\" cannot be loaded"), std::string::npos) << said;
    for (const char* actor : {"the actor P18 is beyond the crew's 20", "the actor P19 is beyond the crew's 20"})
        EXPECT_NE(said.find(actor), std::string::npos) << actor << ": " << said;
    // Two kept, eighteen of the twenty more fill the crew; the rest are left out whole.
    ASSERT_EQ(mCrew.mNumActors, 20);
    EXPECT_STREQ(mCrew.mActor[0].mName, "WTR");
    ASSERT_EQ(mCrew.mActor[0].mNumAnims, 1);
    EXPECT_EQ(mCrew.mActor[0].mAnims[0].mCoord, CPA_CLEARUP);
    EXPECT_EQ(std::string(mCrew.mActor[1].mName), std::string(64, 'N'));
    EXPECT_STREQ(mCrew.mActor[19].mName, "P17");
}

TEST_F(PitCrewScriptTest, AnActorKeepsItsFirstMeshAndSkeleton)
{
    // A second MESH line used to leave the first mesh below the crew and its skeleton with no
    // owner (found by libFuzzer).
    Read("ACTOR WTL\nMESH=MAN.HVX,MAN.SKL\nMESH=PROP.HVX\nMESH=MAN.HVX,MAN.SKL\n"
         "ACTOR WFLON\nMESH=X,Y\nMESH=X,Y\n");
    ASSERT_EQ(mCrew.mNumActors, 1);
    const PitCrewActor& man = mCrew.mActor[0];
    ASSERT_TRUE(man.HasInstance());
    EXPECT_NE(man.mSkeleton, nullptr);
    EXPECT_EQ(mCrew.mInstance->GetChildCount(), 1);
    EXPECT_EQ(mCrew.mInstance->GetChild(0), man.mInstance);

    mVehicle.mWheelMeshes[0] = {"WHEEL.HVX"};
    Read("ACTOR WFLON\nMESH=X,Y\nMESH=X,Y\n");
    ASSERT_EQ(mCrew.mNumActors, 2);
    EXPECT_EQ(mCrew.mInstance->GetChildCount(), 2);
    EXPECT_EQ(mCrew.mInstance->GetChild(1), mCrew.mActor[1].mInstance);
}

TEST_F(PitCrewScriptTest, APlacementLineWithANumberThatIsNotFiniteKeepsThePlacement)
{
    // An offset of "nan" reached the crew's pose events, whose packing turned it into an
    // integer (found by libFuzzer).
    Read("ACTOR TE\nMESH=MAN.HVX,MAN.SKL\nOFFSET 1 2 3\nROTATION 90\nPOSITION 4 5 6\n"
         "OFFSET 0.5 nan -1\nROTATION inf\nPOSITION 1 2 -inf\n");
    ASSERT_EQ(mCrew.mNumActors, 1);
    const PitCrewActor& te = mCrew.mActor[0];
    EXPECT_FLOAT_EQ(te.mOffset.x, 1.0f);
    EXPECT_FLOAT_EQ(te.mOffset.y, 2.0f);
    EXPECT_FLOAT_EQ(te.mRotation.y, 90.0f * 0.01745433f);
    EXPECT_FLOAT_EQ(te.mPosition.z, 6.0f);
}

TEST_F(PitCrewScriptTest, ReducedDetailReadsTheFirstScriptThatOpens)
{
    AddFile("PITCREWRR.ANI", {});
    mDir.Write("PITCREWRR.ANI", "MISSING.SCR\nA.SCR\n\nB.SCR\n");
    mDir.Write("A.SCR", "ACTOR TE\nMESH=MAN.HVX,MAN.SKL\n");
    mDir.Write("B.SCR", "ACTOR WTL\nMESH=MAN.HVX,MAN.SKL\n");
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    for (bool reduced : {false, true})
    {
        ASSERT_EQ(mCrew.Load(nullptr, "PITCREWRR.ANI", mVehicle, "PITCREWNORMAL00", reduced), 0);
        EXPECT_EQ(mCrew.mNumActors, reduced ? 1 : 2) << reduced;
        EXPECT_NE(mCrew.mInstance, nullptr);
        ASSERT_NE(mCrew.mLead, nullptr);
        EXPECT_EQ(mCrew.mLead, &mCrew.mActor[0]);
        EXPECT_FALSE(mCrew.InCycle());
    }
    EXPECT_EQ(mCrew.Load(nullptr, "NOLIST.ANI", mVehicle, "PITCREWNORMAL00", false), -1);
    EXPECT_EQ(mCrew.mNumActors, 0);
    EXPECT_EQ(mCrew.mInstance, nullptr);
}

TEST_F(PitCrewScriptTest, ACrewStandsInTheTrackSceneUntilItIsReset)
{
    AddFile("PITCREWRR.ANI", {});
    mDir.Write("PITCREWRR.ANI", "A.SCR\n");
    mDir.Write("A.SCR", "ACTOR TE\nMESH=MAN.HVX,MAN.SKL\nACTOR WTL\nMESH=PROP.HVX\n");
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    zelkScene* scene = nullptr;
    ASSERT_EQ(ZelkCreateScene(&scene), 0);
    gVidMan.SetTrackScene(scene);
    ASSERT_EQ(mCrew.Load(nullptr, "PITCREWRR.ANI", mVehicle, "PITCREWNORMAL03", false), 0);
    EXPECT_EQ(scene->FindInstance("PITCREWNORMAL03", nullptr), mCrew.mInstance);
    // The actors hang below the crew, so the scene draws them with it.
    EXPECT_EQ(mCrew.mActor[1].mInstance->GetParent(), mCrew.mInstance);
    EXPECT_EQ(scene->FindInstance("WTL", nullptr), mCrew.mActor[1].mInstance);
    const int32_t count = scene->GetInstanceCount();
    mCrew.Reset();
    EXPECT_EQ(scene->GetInstanceCount(), count - 1);
    EXPECT_EQ(scene->FindInstance("PITCREWNORMAL03", nullptr), nullptr);
    gVidMan.SetTrackScene(nullptr);
    ZelkDestroyScene(scene);
}

} // namespace
