// Marks: skids kept to their pool, wet skids fading end by end, wall skids in the wall's plane,
// replays rewinding the marks laid after the new time, and the marks other subsystems paint
// and clear by type.
#include "app/core/SimClock.h"
#include "app/effects/SpecialFX.h"
#include "app/replay/ReplayMan.h"
#include "app/support/EffectReactions.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

// Fixture for the mark tests. It loads a small set of mark reactions into the shared gSpecialFX,
// and a test lays marks through it and reads them back by type with test::MarksOf. The clock, the
// replay manager and the effects are globals, so TearDown puts them back for the tests that
// follow.
class SpecialFXMarksTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The pool sizes and options are what the tests count on: SKID holds 500 marks, only
        // WETSKID has a DURATION, and WALLSKID's SCALE sets the lengths checked in the wall's
        // plane.
        test::LoadEffectReactions("REACTION=SKID MAX=500 PARTICLE=PLANE|DEFORMABLE\n"
                                  "REACTION=SOFTSKID MAX=8 PARTICLE=PLANE|DEFORMABLE\n"
                                  "REACTION=WETSKID MAX=8 DURATION=10 PARTICLE=PLANE|DEFORMABLE\n"
                                  "REACTION=GROOVE MAX=8 PARTICLE=PLANE|DEFORMABLE\n"
                                  "REACTION=DSRACELINE MAX=8 PARTICLE=PLANE|DEFORMABLE\n"
                                  "REACTION=WALLSKID MAX=8 SCALE=(2,1,1) PARTICLE=PLANE|DEFORMABLE");
        // Marks laid outside a replay start at 1 s, so a mark's age in these tests is the clock's
        // time minus 1.
        gSimClock.mTime = 1.0;
        gSimClock.mFrameStep = 0.0;
    }
    void TearDown() override
    {
        gReplayMan.SetMode(0);
        gReplayMan.mFile.SetTimeWindow(0.0f, 0.0f);
        gSimClock.mTime = 0.0;
        test::UnloadEffectReactions();
    }

    // A mark's end on the x axis, with a half-width of 0.1 along z. The alpha is a whole packed
    // colour with the opacity in its top byte, not an opacity alone.
    static MarkPoint At(float x, uint32_t alpha)
    {
        MarkPoint point;
        point.mPosition = {x, 0.0f, 0.0f};
        point.mSide = {0.0f, 0.0f, 0.1f};
        point.mAlpha = alpha;
        return point;
    }
    // Lays a mark one metre long, from x to x + 1. It goes by type, so a test can also pass a type
    // that has no reaction loaded.
    static void Lay(int32_t type, float x)
    {
        gSpecialFX.AddReactionMark(type, At(x, 0xFFFFFFFFu), At(x + 1.0f, 0xFFFFFFFFu));
    }
};

TEST_F(SpecialFXMarksTest, TheNewestSkidTakesTheOldestPlace)
{
    // One mark more than the pool holds. Marks 0 to 499 fill the places in order and mark 500
    // wraps round to place 0, so place 0 reads x = 500 while place 1 still holds mark 1.
    for (int32_t i = 0; i < 501; ++i)
        Lay(RT_SKID, static_cast<float>(i));
    const std::vector<test::MarkSegment> marks = test::MarksOf(RT_SKID);
    ASSERT_EQ(500u, marks.size());
    EXPECT_FLOAT_EQ(500.0f, marks[0].mFrom.mPosition.x);
    EXPECT_FLOAT_EQ(1.0f, marks[1].mFrom.mPosition.x);
    EXPECT_FLOAT_EQ(0.1f, marks[0].mFrom.mSide.z);
    EXPECT_EQ(0xFFFFFFFFu, marks[0].mTo.mAlpha);
    // Never expiring: still there much later.
    gSimClock.mTime = 1e6;
    // SKID was loaded without a DURATION, so stepping it a million seconds on must not drop a
    // mark.
    gSpecialFX.FindReaction(RT_SKID)->Update(nullptr);
    EXPECT_EQ(500u, test::MarksOf(RT_SKID).size());
}

TEST_F(SpecialFXMarksTest, AWetSkidFadesEachEndByItsOpacity)
{
    // The opacities ride in the top byte: 254 (1) and 127 (0.5).
    gSpecialFX.AddReactionMark(RT_WETSKID, At(0.0f, 0xFEFFFFFFu), At(1.0f, 0x7FFFFFFFu));
    Reaction& wet = *gSpecialFX.FindReaction(RT_WETSKID);
    struct Case
    {
        double time;
        uint32_t first;
        uint32_t second;
        size_t marks;
    };
    // The fade takes age / DURATION off each end's opacity rather than scaling it. At 3.5 s the
    // age is 2.5 of 10, so the ends go from 1 and 0.5 to 0.75 and 0.25; times 254 that is 190.5
    // and 63.5, rounded to 0xBF and 0x40. At 6 s the second end has reached 0 but the mark stays,
    // because the first is still at 0.5.
    const Case cases[] = {
        {1.0, 0xFEFFFFFFu, 0x7FFFFFFFu, 1},
        {3.5, 0xBFFFFFFFu, 0x40FFFFFFu, 1},
        {6.0, 0x7FFFFFFFu, 0x0u, 1},
        {11.0, 0x0u, 0x0u, 0},
    };
    // One mark runs through these cases, so their times must rise: the last one takes it away for
    // good.
    for (const Case& c : cases)
    {
        gSimClock.mTime = c.time;
        wet.Update(nullptr);
        const std::vector<test::MarkSegment> marks = test::MarksOf(RT_WETSKID);
        ASSERT_EQ(c.marks, marks.size()) << c.time;
        // At 11 s the mark has lived its 10 s and is gone, so there is no first mark whose colours
        // could be read.
        if (marks.empty())
            continue;
        EXPECT_EQ(c.first, marks[0].mFrom.mAlpha) << c.time;
        EXPECT_EQ(c.second, marks[0].mTo.mAlpha) << c.time;
    }
}

TEST_F(SpecialFXMarksTest, AWallSkidLiesInTheWallsPlane)
{
    Reaction& wall = *gSpecialFX.mReactionSlot[RS_WALLSKID];
    struct Case
    {
        Vector3 normal;
        Vector3 centre; // the first end's centre: position + the height half-vector
        Vector3 side;   // the width half-vector
    };
    // SCALE (2, 1): a is 1 m along u x normal, b 0.5 m along normal x a.
    const Case cases[] = {
        {{0.0f, 1.0f, 0.0f}, {10.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},  // floor: u = x
        {{1.0f, 0.0f, 0.0f}, {10.0f, 0.5f, 0.0f}, {0.0f, 0.0f, -1.0f}}, // wall: u = y
    };
    for (const Case& c : cases)
    {
        // Empties the pool so that the first mark read below is the one laid for this case.
        wall.ClearMarks();
        // On the floor, a = x cross y = z at half of 2, and b = y cross z = x at half of 1, which
        // moves the first end from 10 to 10.5. On the wall, a = y cross x = -z and b = x cross -z
        // = y, which lifts that end to 0.5.
        EXPECT_EQ(0, wall.AddWallSkid({10.0f, 0.0f, 0.0f}, c.normal, 1.0f, 0xFFFFFFu, nullptr));
        const std::vector<test::MarkSegment> marks = test::MarksOf(RT_WALLSKID);
        ASSERT_EQ(1u, marks.size());
        // The opacity of 1 becomes 254 in the top byte, above the colour passed in.
        EXPECT_EQ(0xFEFFFFFFu, marks[0].mFrom.mAlpha);
        EXPECT_NEAR(c.centre.x, marks[0].mFrom.mPosition.x, 1e-5f);
        EXPECT_NEAR(c.centre.y, marks[0].mFrom.mPosition.y, 1e-5f);
        EXPECT_NEAR(c.side.z, marks[0].mFrom.mSide.z, 1e-5f);
    }
    // What a peer may send: no wall, or an opacity outside 0..1, lays nothing.
    wall.ClearMarks();
    wall.AddWallSkid({}, {}, 0.5f, 0xFFFFFFu, nullptr);
    wall.AddWallSkid({}, {0.0f, 1.0f, 0.0f}, 1.5f, 0xFFFFFFu, nullptr);
    wall.AddWallSkid({}, {0.0f, 1.0f, 0.0f}, -0.1f, 0xFFFFFFu, nullptr);
    // The pool was emptied just before the three calls, so a count of zero shows that none of them
    // laid a mark.
    EXPECT_EQ(0, wall.mNumActive);
}

TEST_F(SpecialFXMarksTest, RewindingAReplayTakesAwayTheMarksLaidSince)
{
    // The sim clock stays at 1 s in this test, so the 3 s and 8 s that tell the marks apart can
    // only come from the replay's time window.
    gReplayMan.SetMode(kReplayPlayback);
    for (float time : {3.0f, 8.0f})
    {
        gReplayMan.mFile.SetTimeWindow(time, time);
        for (int32_t type : {RT_SKID, RT_SOFTSKID, RT_WETSKID, RT_GROOVE, RT_DSRACELINE})
            gSpecialFX.AddReactionMark(type, At(time, 0xFEFFFFFFu), At(time + 1.0f, 0xFEFFFFFFu));
        // A wall skid needs the wall's normal, which two mark points do not carry, so it is laid
        // through its reaction instead of AddReactionMark.
        gSpecialFX.mReactionSlot[RS_WALLSKID]->AddWallSkid({time, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 1.0f,
                                                           0xFFFFFFu, nullptr);
    }
    // From 10 s back to 5 s.
    gReplayMan.mFile.SetTimeWindow(5.0f, 10.0f);
    // The rewind is carried out by each reaction's own Update. With the window going from 10 back
    // to 5, the mark laid at 8 lies after the new time and goes, while the one from 3 stays.
    for (int32_t i = 0; i < gSpecialFX.GetNumReactions(); ++i)
        gSpecialFX.GetReaction(i)->Update(nullptr);
    for (int32_t type : {RT_SKID, RT_SOFTSKID, RT_WETSKID, RT_WALLSKID})
    {
        ASSERT_EQ(1u, test::MarksOf(type).size()) << type;
    }
    EXPECT_FLOAT_EQ(3.0f, test::MarksOf(RT_SKID)[0].mFrom.mPosition.x);
    // Grooves and the racing line are left alone by a rewind, so both of their marks survive.
    EXPECT_EQ(2u, test::MarksOf(RT_GROOVE).size());
    EXPECT_EQ(2u, test::MarksOf(RT_DSRACELINE).size());
}

TEST_F(SpecialFXMarksTest, MarksArePaintedAndClearedByType)
{
    Lay(RT_GROOVE, 0.0f);
    Lay(RT_GROOVE, 1.0f);
    Lay(RT_SKID, 0.0f);
    // No reaction of the type: nothing.
    Lay(RT_WETGROOVE, 0.0f);
    Lay(RT_MAXIMUM, 0.0f);
    EXPECT_EQ(2u, test::MarksOf(RT_GROOVE).size());
    // Clearing one type must leave the skid laid above in place, and clearing a type without a
    // reaction must do nothing.
    gSpecialFX.ClearReactionMarks(RT_GROOVE);
    gSpecialFX.ClearReactionMarks(RT_WETGROOVE);
    EXPECT_TRUE(test::MarksOf(RT_GROOVE).empty());
    EXPECT_EQ(1u, test::MarksOf(RT_SKID).size());
    gSpecialFX.ClearAllMarks();
    EXPECT_TRUE(test::MarksOf(RT_SKID).empty());
}

} // namespace
} // namespace qorv
