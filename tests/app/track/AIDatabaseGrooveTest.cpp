// The race groove: its intensity over the weekend and in the rain, the marks painted along the
// main path, and each mark laid onto the track surface.
#include "app/support/AIWText.h"
#include "app/support/EffectReactions.h"
#include "app/support/LifeCycleTrace.h"
#include "app/support/TrackSurface.h"

#include "app/core/GameState.h"
#include "app/effects/MarkPoint.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

class AIDatabaseGrooveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSession = gGameState.mSession;
        gGameState.mSession = GSESS_RACE1;
        // The groove widths a track's file starts from, whatever an earlier test loaded.
        gAIDatabase.SetDefaults();
        test::LoadEffectReactions("REACTION=GROOVE MAX=64 PARTICLE=PLANE|DEFORMABLE\n"
                                  "REACTION=WETGROOVE MAX=64 PARTICLE=PLANE|DEFORMABLE");
    }
    void TearDown() override
    {
        gGameState.mSession = mSession;
        gWeather.SetCurrentConditions({});
        test::UnloadEffectReactions();
        gAIDatabase.Post();
        gHTree.Clear();
    }

    // A loop of ten waypoints on flat ground at 0, with rubber at half everywhere but none at 3
    // and 4 and the most at 7.
    static void LoadRubberLoop()
    {
        test::TrackSurface::Flat(0.0f).Build();
        std::vector<test::AIWWaypoint> loop = test::CircleLoop(10, 15.0f);
        for (test::AIWWaypoint& w : loop)
            w.grooveAlpha = 0.5f;
        loop[3].grooveAlpha = 0.0f;
        loop[4].grooveAlpha = 0.0f;
        loop[7].grooveAlpha = 1.0f;
        test::LoadAIW(test::WaypointBlocks(loop));
    }
    static std::vector<test::MarkSegment> Dry() { return test::MarksOf(RT_GROOVE); }
    static std::vector<test::MarkSegment> Wet() { return test::MarksOf(RT_WETGROOVE); }

    int32_t mSession = GSESS_PRACTICE1;
};

TEST_F(AIDatabaseGrooveTest, TheGrooveShowsMoreAsTheWeekendGoesOnAndLessInTheRain)
{
    struct Case
    {
        int32_t session;
        float rain;
        float intensity;
    };
    const Case cases[] = {
        {GSESS_TESTDAY, 0.0f, 1.25f},
        {GSESS_PRACTICE1, 0.2f, 0.6f},
        {GSESS_PRACTICE2, 0.0f, 0.9f},
        {GSESS_QUALIFY, 0.0f, 1.05f},
        {GSESS_QUALIFY2, 0.5f, 0.55f},
        {GSESS_WARMUP, 0.0f, 1.2f},
        {GSESS_RACE1, 0.0f, 1.35f},
        {GSESS_RACE2, 0.9f, 0.3f},
        {GSESS_REPAIR, 0.0f, 1.0f},
        // The rain counts up to 1; the groove never fades below 0.3.
        {GSESS_RACE1, 3.0f, 0.35f},
        {GSESS_TESTDAY, -1.0f, 1.25f},
        {GSESS_PRACTICE1, 0.6f, 0.3f},
    };
    for (const Case& c : cases)
    {
        gGameState.mSession = c.session;
        gWeather.SetCurrentConditions({0.0f, c.rain, 0.0f, 0.0f, 20.0f, 20.0f});
        EXPECT_FLOAT_EQ(GetGrooveIntensity(), c.intensity) << c.session << " " << c.rain;
    }
}

TEST_F(AIDatabaseGrooveTest, EachWaypointOfTheLoopPaintsADrySegmentWhereThereIsRubberAndAlwaysAWetOne)
{
    LoadRubberLoop();
    gAIDatabase.PaintRaceGroove();

    // No rubber at 3 and 4: no dry segment between them.
    ASSERT_EQ(Dry().size(), 9u);
    ASSERT_EQ(Wet().size(), 10u);
    // Race 1, alpha 0.5: trunc(254 x 1.35 x 0.5) = 171 over white.
    EXPECT_EQ(Dry()[0].mFrom.mAlpha, 0xABFFFFFFu);
    EXPECT_EQ(Dry()[2].mTo.mAlpha, 0x00FFFFFFu);
    // 254 x 1.35 is beyond a byte: the fullest groove, not a faint one.
    EXPECT_EQ(Dry()[5].mTo.mAlpha, 0xFFFFFFFFu);
    EXPECT_EQ(Dry()[6].mFrom.mAlpha, 0xFFFFFFFFu);
    for (const test::MarkSegment& mark : Wet())
        EXPECT_EQ(mark.mFrom.mAlpha, 0x00FFFFFFu);

    // On the flat ground at 0, lifted by the overlay height; 3 m to each side.
    const float overlay = gPlrFile.GRAPHIC_overlay_height.Get();
    test::ExpectVector(Dry()[0].mFrom.mPosition, {15.0f, overlay, 0.0f});
    test::ExpectVector(Dry()[0].mFrom.mSide, {3.0f, 0.0f, 0.0f});
    test::ExpectVector(Dry()[0].mTo.mPosition,
                       gAIDatabase.GetWaypoint(1)->mPos + Vector3{0.0f, overlay, 0.0f});

    // Painting again replaces the marks.
    gAIDatabase.PaintRaceGroove();
    EXPECT_EQ(Dry().size(), 9u);
    EXPECT_EQ(Wet().size(), 10u);
}

// The session's restart is where the groove is painted (the effects' load lays none): what
// was laid before goes, and the marks are those of the loop.
TEST_F(AIDatabaseGrooveTest, TheSessionsRestartPaintsTheGrooveInPlaceOfWhatWasLaid)
{
    LoadRubberLoop();
    MarkPoint stale;
    stale.mPosition = {100.0f, 5.0f, 100.0f};
    for (int32_t type : {RT_GROOVE, RT_WETGROOVE})
        gSpecialFX.AddReactionMark(type, stale, stale);

    gSpecialFX.Restart();
    ASSERT_EQ(Dry().size(), 9u);
    ASSERT_EQ(Wet().size(), 10u);
    EXPECT_EQ(Dry()[0].mFrom.mAlpha, 0xABFFFFFFu);
    const float overlay = gPlrFile.GRAPHIC_overlay_height.Get();
    test::ExpectVector(Dry()[0].mFrom.mPosition, {15.0f, overlay, 0.0f});
    for (const auto& marks : {Dry(), Wet()})
        for (const test::MarkSegment& mark : marks)
            EXPECT_NE(mark.mFrom.mPosition.x, stale.mPosition.x);
}

TEST_F(AIDatabaseGrooveTest, OnlyAClosedMainPathIsPainted)
{
    const bool tracing = test::TraceCapture::Start();
    MarkPoint before;
    gSpecialFX.AddReactionMark(RT_GROOVE, before, before);

    test::LoadAIW(test::WaypointBlocks(test::StraightChain(5, 10.0f, {}, BID_MAIN, 0)));
    test::TraceCapture::Take();
    gAIDatabase.PaintRaceGroove();
    EXPECT_EQ(Dry().size(), 1u);
    EXPECT_TRUE(Wet().empty());
    if (tracing)
    {
        EXPECT_NE(test::TraceCapture::Take().find("Incomplete waypoint path"), std::string::npos);
    }

    // A loop that never comes back to waypoint 0, and no waypoints at all.
    std::vector<test::AIWWaypoint> lasso = test::CircleLoop(6, 20.0f);
    lasso[5].next = 1;
    test::LoadAIW(test::WaypointBlocks(lasso));
    test::BoxProbe probe;
    gAIDatabase.PaintRaceGroove();
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("!\"paint race groove in infinite loop!\""));
    gAIDatabase.Post();
    gAIDatabase.PaintRaceGroove();
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("max_wp > 0"));
    EXPECT_EQ(Dry().size(), 1u);
}

TEST_F(AIDatabaseGrooveTest, AMarkLiesFlatWhereOneEdgeRisesOffTheCrossSection)
{
    // Flat at 0 up to x = 2.5, a 1 m step beyond.
    test::TrackSurface()
        .AddGrid(-10.0f, -10.0f, 10.0f, 10.0f, 40, 4, [](float x, float) { return x > 2.4f ? 1.0f : 0.0f; })
        .Build(0);
    std::vector<test::AIWWaypoint> waypoints = test::StraightChain(3, 5.0f, {0.0f, 0.0f, -5.0f}, BID_MAIN, 0);
    waypoints[1].pathDry = 0.5f;
    waypoints[1].pathWet = -1.0f;
    test::LoadAIW("GrooveWidth=5\nGrooveWidthWet=4\n" + test::WaypointBlocks(waypoints));
    const Waypoint& w = *gAIDatabase.GetWaypoint(1);
    const float overlay = gPlrFile.GRAPHIC_overlay_height.Get();

    struct Case
    {
        int32_t mode;
        float centreX;
        float halfWidth;
    };
    // Dry groove 5 m wide at 0.5: its right edge, 3 m, is on the step. Wet groove 4 m wide at
    // -1: both edges on the flat. The plain dry line, 5 m wide at 0.5.
    const Case cases[] = {{0, 0.5f, 2.5f}, {1, -1.0f, 2.0f}, {2, 0.5f, 2.5f}};
    for (const Case& c : cases)
    {
        MarkPoint mark;
        gAIDatabase.GetGrooveMark(w, mark, c.mode);
        test::ExpectVector(mark.mPosition, {c.centreX, overlay, 0.0f});
        test::ExpectVector(mark.mSide, {c.halfWidth, 0.0f, 0.0f});
    }

    // Off the surface the mark keeps the waypoint's own height.
    gHTree.Clear();
    MarkPoint mark;
    gAIDatabase.GetGrooveMark(w, mark, 0);
    test::ExpectVector(mark.mPosition, {0.5f, 0.0f, 0.0f});
}

} // namespace
} // namespace qorv
