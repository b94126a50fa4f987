// The driving school's lessons: the lesson file read into its parameters and ghost line, the
// start (standing and rolling), the grading against the line's time, the ends of a lesson, and
// the line painted on the track.
#include "app/shell/DrivingSchool.h"
#include "app/core/Config.h"
#include "app/core/SimClock.h"
#include "app/effects/MarkPoint.h"
#include "app/effects/ReactionType.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/EffectReactions.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// A lesson's text: its settings, then nodes every 10 m along x, one a second from time 0.
std::string Lesson(const std::string& settings, int32_t nodes, const char* pedals = "(0.5,0)")
{
    // Node i stands at x = 10 * i with time i, speed 20 + i and gear 1 + i / 4. So 11 nodes make a
    // line of 100 m and 10 s, and node 4 is the first in gear 2. The tests take their distances
    // and times from these figures.
    std::string text = settings + "\n// the line\n";
    for (int32_t i = 0; i < nodes; ++i)
    {
        char line[160];
        std::snprintf(line, sizeof line,
                      "Pos=(%d,0,0) Perp=(0,0,1) Ori=(0,0,0)\nTime=%d Speed=%d Gear=%d\nPedals=%s\n", 10 * i,
                      i, 20 + i, 1 + i / 4, pedals);
        text += line;
    }
    return text;
}

// Runs a school object of its own, not the global one, on lesson files in a temporary folder. The
// school still works with the global clock, profile, configuration and the car in slot 0, so SetUp
// points these at the test and TearDown resets the folder, the profile's fields, the clock and the
// car's position.
class DrivingSchoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mOldFolder = gConfig.GetFolder(CONFIG_DRIVINGSCHOOLDIR);
        gConfig.SetFolder(CONFIG_DRIVINGSCHOOLDIR, (mDir.Path() + "/").c_str());
        // The track folder's name, Eastmoor, has to agree with the one Write() uses:
        // GetTrackFolder() leads to that folder below the configured one.
        gPlrFile.SCENE_file.Set("GameData\\Locations\\Eastmoor\\2006_Eastmoor.trk");
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_DRIVINGSCHOOL);
        gDynMan.SetPlayerSlot(0);
        // The clock does not start at 0, so a start time that left the clock out would show as 4
        // instead of 104.
        gSimClock.mTime = 100.0;
        school = std::make_unique<DrivingSchool>();
    }
    void TearDown() override
    {
        school.reset();
        gConfig.SetFolder(CONFIG_DRIVINGSCHOOLDIR, mOldFolder.c_str());
        gPlrFile.SCENE_file.Reset();
        gPlrFile.GAMEOPT_settings_type.Reset();
        gSimClock.mTime = 0.0;
        Car().mPosition = {};
    }

    void Write(const std::string& name, const std::string& text) const
    {
        mDir.Write("Eastmoor/" + name + ".ds", text);
    }
    static Vehicle& Car() { return gSlots[0].mVehicle; }
    // The lesson started in mode, its first frame run at the clock's time.
    void Start(const std::string& text, uint8_t mode = DrivingSchool::kAttempt)
    {
        // The file has to be there before StartLesson() reads it. The Update() at the end is the
        // lesson's first frame, from which the start counts its seconds, with the car on the first
        // node.
        Write("L", text);
        school->mLessonKind = mode;
        school->StartLesson("L");
        Car().mPosition = {0.0f, 0.0f, 0.0f};
        school->Update();
    }
    // Frames at the clock's time plus seconds, the car at x.
    int32_t FrameAt(double seconds, float x)
    {
        // The seconds count from the first frame at 100, not from the call before: FrameAt(3.9, x)
        // followed by FrameAt(4.0, x) moves the clock by 0.1 s.
        gSimClock.mTime = 100.0 + seconds;
        Car().mPosition = {x, 0.0f, 0.0f};
        return school->Update();
    }

    test::TempDir mDir;
    std::string mOldFolder;
    std::unique_ptr<DrivingSchool> school;
};

TEST_F(DrivingSchoolTest, TheLessonFileGivesItsParametersAndNodesEachFromItsDefault)
{
    const std::string longName(300, 'N');
    Write("A",
          Lesson("Ghostline=2 GoalXOffset=5 LineTimeTolerance=1.5 StartSpeed=0.5\nTrackName=\"" + longName +
                     "\" VehicleName=\"" + longName + "\"\nTiresSurfaceTemp=80 SuggestedStats=0",
                 3, "(1.5,-2)"));
    ASSERT_TRUE(school->LoadGhostLine((DrivingSchool::GetTrackFolder() + "A.ds").c_str()));
    // A reference into the school, so after the second load the same p shows the second lesson's
    // values.
    const LessonParameters& p = school->mLesson;
    EXPECT_EQ(p.mGhostLineStyle, 2);
    EXPECT_EQ(p.mGoalXOffset, 5.0f);
    EXPECT_EQ(p.mLineTimeTolerance, 1.5f);
    EXPECT_EQ(std::string(p.mTrackName), longName.substr(0, 255)) << "cut to its field";
    EXPECT_EQ(std::string(p.mVehicleName), longName.substr(0, 63));
    // The file gives 80 degrees Celsius and the field holds kelvin: 80 + 273.16 = 353.16.
    EXPECT_NEAR(p.mTyreSurfaceTemp, 353.16, 1e-9);
    EXPECT_EQ(p.mSuggestedStats, 0);
    ASSERT_EQ(school->mNodes.size(), 3u);
    EXPECT_EQ(school->mNodes[2].mPosition.x, 20.0f);
    EXPECT_EQ(school->mNodes[2].mGear, 1);
    EXPECT_EQ(school->mNodes[2].mSpeed, 22.0f);
    EXPECT_EQ(school->mCurrentNode, 0);

    // The next lesson leaves out what the first set: each comes back to its default; node
    // values carry from line to line; a line without pedals makes no node.
    Write("B", "StartSpeed=30\nPos=(1,2,3) "
               "Time=4\nGear=3\nPedals=(0,1)\nSpeed=9\nPos=(5,5,5)\nPedals=(1,0)\nTime=99\n");
    // Each "Pedals" closes a node with the values read so far. The first closes node 0 with time 4
    // and gear 3; the second closes node 1 with the new speed 9 and position (5,5,5) but the same
    // time and gear. "Time=99" comes after the last "Pedals", so node 1 keeps time 4.
    ASSERT_TRUE(school->LoadGhostLine((DrivingSchool::GetTrackFolder() + "B.ds").c_str()));
    EXPECT_EQ(p.mGhostLineStyle, 1);
    EXPECT_EQ(p.mGoalXOffset, 0.0f);
    EXPECT_EQ(p.mLineTimeTolerance, 0.0f);
    EXPECT_EQ(p.mTrackName[0], '\0');
    EXPECT_EQ(p.mSuggestedStats, 1);
    ASSERT_EQ(school->mNodes.size(), 2u);
    EXPECT_EQ(school->mNodes[1].mGear, 3);
    EXPECT_EQ(school->mNodes[1].mTime, 4.0f);
    EXPECT_EQ(school->mNodes[1].mSpeed, 9.0f);
    EXPECT_EQ(school->mNodes[1].mPosition.z, 5.0f);

    // No "Pedals": no node, and the lesson does not start.
    Write("C", "StartSpeed=0.5\nPos=(1,2,3) Time=4 Gear=3\n");
    EXPECT_FALSE(school->LoadGhostLine((DrivingSchool::GetTrackFolder() + "C.ds").c_str()));
    // StartLesson() returns nothing to check here, so the failed load is seen from the school
    // staying idle.
    school->StartLesson("C");
    EXPECT_TRUE(school->mIdle);
    EXPECT_EQ(school->Update(), DSU_IDLE);
    EXPECT_FALSE(school->LoadGhostLine((DrivingSchool::GetTrackFolder() + "missing.ds").c_str()));
}

TEST_F(DrivingSchoolTest, AStandingStartCountsFourSecondsAndAMoveBeforeThemIsAFalseStart)
{
    // The limit is 0.2 m from where the car stood, in either direction: 0.19 m still passes, while
    // 0.2 m and -0.3 m are false starts.
    const struct
    {
        float moved;
        bool falseStart;
    } cases[] = {{0.0f, false}, {0.19f, false}, {0.2f, true}, {-0.3f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.moved);
        // A new school for each case, so that a failed result or a running clock from the case
        // before cannot carry over.
        school = std::make_unique<DrivingSchool>();
        gSimClock.mTime = 100.0;
        Start(Lesson("StartSpeed=0.5 LineTimeTolerance=2", 11));
        EXPECT_TRUE(school->mStandingStart);
        EXPECT_EQ(FrameAt(1.0, c.moved), c.falseStart ? DSU_FALSE_START : DSU_RUNNING);
        EXPECT_EQ(school->mLessonResult, c.falseStart ? DrivingSchool::kResultFailed : 0);
        if (c.falseStart)
            continue;
        EXPECT_NEAR(school->GetCountdown(), 3.0f, 1e-4f);
        FrameAt(3.9, 0.0f);
        EXPECT_FALSE(school->mRunning);
        FrameAt(4.0, 0.0f);
        EXPECT_TRUE(school->mRunning);
        // A standing start drives the line from its first node, so nothing of the line's time is
        // skipped. The attempt's clock starts at 100 + 4 = 104.
        EXPECT_EQ(school->mGhostOffset, 0.0f);
        EXPECT_FLOAT_EQ(school->mStartTime, 104.0f);
    }
}

TEST_F(DrivingSchoolTest, ARollingStartCountsFromTheFirstNodeSixSecondsIn)
{
    // Thirteen nodes make a line of 12 s. At x = 59 the car is 1 m short of node 6 and the attempt
    // has not begun; at x = 65 it is past that node, and the attempt begins with the node's time,
    // 6 s, as its offset.
    Start(Lesson("StartSpeed=20 LineTimeTolerance=1", 13));
    EXPECT_FALSE(school->mStandingStart);
    FrameAt(0.5, 49.0f);
    FrameAt(1.0, 59.0f);
    EXPECT_FALSE(school->mRunning) << "node 5 is 5 s in";
    FrameAt(1.5, 65.0f);
    EXPECT_TRUE(school->mRunning) << "node 6 is 6 s in";
    EXPECT_EQ(school->mGhostOffset, 6.0f);
    // The margin counts from that node: 12 - 6 s of line, 0.5 s driven, plus the tolerance.
    FrameAt(2.0, 70.0f);
    EXPECT_FLOAT_EQ(school->GetTimeMargin(), 6.0f - 0.5f + 1.0f);
}

TEST_F(DrivingSchoolTest, TheLastNodeIsGradedAgainstTheLinesTime)
{
    // The line lasts 10 s; the clock starts 4 s after the first frame.
    const struct
    {
        // With a relative time of 0 the cases fit a gold limit at the line's 10 s and a failing
        // limit at 10 + 2 = 12 s. With 3 the failing limit is 10 - 3 = 7 s and the gold limit 7 -
        // 2 = 5 s. A time exactly on a tested limit gets the lower grade: 10.0 is silver, 12.0 and
        // 7.0 fail.
        float relative;
        float tolerance;
        double driven;
        int32_t code;
    } cases[] = {
        {0.0f, 2.0f, 9.0, DSU_GOLD},    {0.0f, 2.0f, 10.0, DSU_SILVER}, {0.0f, 2.0f, 11.9, DSU_SILVER},
        {0.0f, 2.0f, 12.0, DSU_FAILED}, {3.0f, 2.0f, 4.9, DSU_GOLD},    {3.0f, 2.0f, 5.1, DSU_SILVER},
        {3.0f, 2.0f, 6.9, DSU_SILVER},  {3.0f, 2.0f, 7.0, DSU_FAILED},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.relative << " " << c.driven);
        school = std::make_unique<DrivingSchool>();
        gSimClock.mTime = 100.0;
        char settings[96];
        std::snprintf(settings, sizeof settings, "StartSpeed=0 GhostRelativeTime=%g LineTimeTolerance=%g",
                      c.relative, c.tolerance);
        Start(Lesson(settings, 11));
        FrameAt(4.0, 0.0f);
        ASSERT_TRUE(school->mRunning);
        // Halfway along the line no grade is given yet; the frame at x = 100, on the last node,
        // ends the attempt.
        EXPECT_EQ(FrameAt(4.0 + c.driven * 0.5, 50.0f), DSU_RUNNING);
        EXPECT_EQ(FrameAt(4.0 + c.driven, 100.0f), c.code);
        // The gold and silver codes have the same values as the lesson results, so they compare
        // directly; a failure has a result constant of its own.
        EXPECT_EQ(school->mLessonResult, c.code == DSU_FAILED ? DrivingSchool::kResultFailed : c.code);
        EXPECT_TRUE(school->mFinished);
        EXPECT_EQ(school->mBestGrade, c.code == DSU_FAILED ? 0 : c.code);
        // The attempt's time leaves out the 4 s of the countdown, and it is kept for a failed
        // attempt too.
        EXPECT_NEAR(school->mAttemptTime, c.driven, 1e-3);
    }
}

TEST_F(DrivingSchoolTest, CollisionsEndALessonOnlyAboveALimitThatIsSet)
{
    // Without a limit even an impulse of 1e6 ends nothing. Each limit judges its own kind of
    // impulse: in the third row the ghost's 90 is below 100, and the track's 1e6 does not count
    // because no track limit is set.
    const struct
    {
        const char* limits;
        float ghost;
        float track;
        int32_t code;
    } cases[] = {
        {"", 1e6f, 1e6f, DSU_RUNNING},
        {"MaxGhostCollisionImpulse=100", 150.0f, 1e6f, DSU_COLLISION},
        {"MaxGhostCollisionImpulse=100", 90.0f, 1e6f, DSU_RUNNING},
        {"MaxTrackCollisionImpulse=100", 0.0f, 150.0f, DSU_COLLISION},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.limits);
        school = std::make_unique<DrivingSchool>();
        gSimClock.mTime = 100.0;
        Start(Lesson(std::string("StartSpeed=0 ") + c.limits, 11));
        FrameAt(4.0, 0.0f);
        // The impulses are noted between two frames, and it is the next Update() that judges them.
        school->NoteGhostImpulse(c.ghost);
        school->NoteTrackImpulse(c.track);
        EXPECT_EQ(FrameAt(5.0, 10.0f), c.code);
    }
}

TEST_F(DrivingSchoolTest, NodesMoreThanAHundredMetresAwayAreNeverCurrent)
{
    Write("Far", "Pos=(0,0,0) Time=0 Pedals=(0,0)\nPos=(200,0,0) Time=1 Pedals=(0,0)\nPos=(400,0,0) Time=2 "
                 "Pedals=(0,0)\n");
    ASSERT_TRUE(school->LoadGhostLine((DrivingSchool::GetTrackFolder() + "Far.ds").c_str()));
    // The order of the rows matters, since the current node carries over from one to the next. At
    // 300 the car is exactly 100 m from nodes 1 and 2, so node 0 stays. At 250 it is only 50 m
    // from node 1, yet node 2, reached in the row before, is kept.
    const struct
    {
        float x;
        int32_t current;
    } cases[] = {{300.0f, 0}, {150.0f, 1}, {299.0f, 1}, {390.0f, 2}, {250.0f, 2}};
    for (const auto& c : cases)
    {
        Car().mPosition = {c.x, 0.0f, 0.0f};
        school->FindNearestNode(&Car());
        EXPECT_EQ(school->mCurrentNode, c.current) << c.x;
    }
}

// The ghost line's marks: colours by the pedals, the first segments fading in.
class DrivingSchoolLineTest : public DrivingSchoolTest
{
protected:
    void SetUp() override
    {
        DrivingSchoolTest::SetUp();
        test::LoadEffectReactions("REACTION=DSRACELINE MAX=64 PARTICLE=PLANE|DEFORMABLE");
    }
    void TearDown() override
    {
        test::UnloadEffectReactions();
        DrivingSchoolTest::TearDown();
    }
    std::vector<test::MarkSegment> Paint(const std::string& text, bool standing)
    {
        Write("Line", text);
        // EXPECT and not ASSERT, because a GoogleTest ASSERT returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(school->LoadGhostLine((DrivingSchool::GetTrackFolder() + "Line.ds").c_str()));
        school->DrawGhostLine(standing);
        return test::MarksOf(RT_DSRACELINE);
    }
};

TEST_F(DrivingSchoolLineTest, PedalsColourTheLineAndItsFirstSegmentsFadeIn)
{
    // Pedal pairs of the nodes and each segment's colour at its end.
    const struct
    {
        const char* pedals;
        // The top byte is the alpha. It is 0 at node 1, then 255 / (8 - i) rounded down up to node
        // 7: node 2 has 255 / 6 = 42 = 0x2A, node 5 has 255 / 3 = 85 = 0x55. Below it, pedal 1
        // turns white to red and pedal 2 turns it to blue; a full pedal 2 wins over a half pedal
        // 1.
        uint32_t colour;
    } nodes[] = {
        {"(0,0)", 0xFFFFFFFFu},
        {"(0,0)", 0x00FFFFFFu},
        {"(1,0)", 0x2AFF0000u},
        {"(0,0.5)", 0x338080FFu},
        {"(0.5,1)", 0x3F0000FFu},
        // Clamped to (1,0); a released pedal 2 keeps its firm press's colour.
        {"(2,-1)", 0x550000FFu},
        {"(0,0)", 0x7F0000FFu},
        {"(0,0)", 0xFF0000FFu},
        {"(0,0)", 0xFF0000FFu},
    };
    std::string text;
    for (size_t i = 0; i < std::size(nodes); ++i)
        text += "Pos=(" + std::to_string(10 * i) + ",0,0) Perp=(0,0,1) Time=" + std::to_string(i) +
                " Pedals=" + nodes[i].pedals + "\n";
    const std::vector<test::MarkSegment> marks = Paint(text, true);
    ASSERT_EQ(marks.size(), std::size(nodes) - 1);
    for (size_t i = 1; i < std::size(nodes); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(marks[i - 1].mTo.mAlpha, nodes[i].colour);
        // Each segment starts with the colour its predecessor ended on, so the ribbon has no
        // jumps. The first has no predecessor and starts opaque white.
        EXPECT_EQ(marks[i - 1].mFrom.mAlpha, i == 1 ? 0xFFFFFFFFu : nodes[i - 1].colour);
        EXPECT_FLOAT_EQ(marks[i - 1].mTo.mPosition.x, 10.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(marks[i - 1].mTo.mSide.z, 2.0f);
    }
}

} // namespace
} // namespace qorv

namespace qorv
{
namespace
{

// A ribbon point at a node in the middle of a 2 m wide strip whose edges stand apart: the edge
// off the line through the centre and the other edge by more than 0.35 m is laid as the
// other's mirror.
TEST_F(DrivingSchoolTest, ARibbonEdgeFarOffTheCentresLineIsMirrored)
{
    // The edges lie at centre + side and centre - side. With 0.3 and 0 the right edge is 0.3 off
    // the mirrored left one, within the limit, so centre and side are both 0.15. With 0.5 and 0 it
    // is too far off and is laid as the left edge's mirror, which gives 0 for both. With 0.3 on
    // both sides the left edge is 0.6 off and is laid at -0.3.
    const struct
    {
        float right;
        float left;
        float side;
        float centre;
    } cases[] = {
        {0.3f, 0.0f, 0.15f, 0.15f}, {0.5f, 0.0f, 0.0f, 0.0f},  {-0.5f, 0.0f, 0.0f, 0.0f},
        {0.0f, 0.5f, 0.0f, 0.0f},   {0.2f, -0.2f, 0.2f, 0.0f}, {0.3f, 0.3f, 0.3f, 0.0f},
    };
    GhostNode node;
    node.mPerpendicular = {0.0f, 0.0f, 1.0f};
    const float overlay = gPlrFile.GRAPHIC_overlay_height.Get();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.right << " " << c.left);
        // The strip is flat at height 0 up to 1.5 m from its middle, so the centre reads 0 and the
        // edges, 2 m out, read the case's heights.
        test::TrackSurface()
            .AddGrid(-4.0f, -4.0f, 4.0f, 4.0f, 16, 16,
                     [&](float, float z) { return z > 1.5f ? c.right : (z < -1.5f ? c.left : 0.0f); })
            .Build();
        MarkPoint point;
        school->PlaceRibbonPoint(node, point);
        EXPECT_NEAR(point.mSide.y, c.side, 1e-4f);
        EXPECT_NEAR(point.mPosition.y, c.centre + overlay, 1e-4f);
        EXPECT_FLOAT_EQ(point.mSide.z, 2.0f);
    }
    // No surface under the centre: the node as it stands.
    gHTree.Clear();
    node.mPosition = {0.0f, 7.0f, 0.0f};
    MarkPoint bare;
    school->PlaceRibbonPoint(node, bare);
    // The node's own height is expected here without the overlay height, which the cases above add
    // to the surface.
    EXPECT_EQ(bare.mPosition.y, 7.0f);
    EXPECT_EQ(bare.mSide.y, 0.0f);
}

} // namespace
} // namespace qorv
