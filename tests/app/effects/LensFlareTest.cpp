// The sun's lens flare: its elements from the effects file, the strength by the sun's angle to
// the view and its height over the scenery, element sizes, the squares clipped to the view and
// cut around the mirror, and the visibility measured by the occlusion query.
#include "app/effects/LensFlare.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/player/GameDatabase.h"
#include "app/player/SceneList.h"
#include "engine/device/zelkQuery.h"
#include "engine/util/FileLine.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/BoxProbe.h"
#include "support/EngineOnDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using namespace qorv;

FileLine Line(const char* text)
{
    FileLine line;
    line.SetLine(text);
    return line;
}

TEST(LensFlareTest, ElementsComeFromTheirLinesUpToSixteen)
{
    LensFlare flare;
    flare.ReadElement(Line("TEXTURE=flare_sun SCALE=0.6 POSITION=0.0 OPACITY=0.8 ADDITIVE=1"));
    flare.ReadElement(Line("texture=ring,extra POSITION=0.5"));
    flare.ReadElement(Line("TEXTURE=FLARE_SUN SCALE=2"));
    ASSERT_EQ(flare.GetElementCount(), 3);
    EXPECT_EQ(flare.GetTextureNameCount(), 2);
    EXPECT_STREQ(flare.GetTextureName(0), "FLARE_SUN");
    EXPECT_STREQ(flare.GetTextureName(1), "RING");
    const LensFlareElement& first = flare.GetElement(0);
    EXPECT_FLOAT_EQ(first.scale, 0.6f);
    EXPECT_FLOAT_EQ(first.opacity, 0.8f);
    EXPECT_EQ(first.additive, 1);
    const LensFlareElement& second = flare.GetElement(1);
    EXPECT_EQ(second.texture, 1);
    EXPECT_FLOAT_EQ(second.scale, 1.0f);
    EXPECT_FLOAT_EQ(second.position, 0.5f);
    EXPECT_FLOAT_EQ(second.opacity, 1.0f);
    EXPECT_EQ(second.additive, 0);
    EXPECT_EQ(flare.GetElement(2).texture, 0);

    // A line without its texture is reported and adds nothing; a 17th element is ignored.
    test::BoxProbe boxes;
    testing::internal::CaptureStderr();
    flare.ReadElement(Line("SCALE=3"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("a lens flare element names no texture; it is left out"), std::string::npos) << said;
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(flare.GetElementCount(), 3);
    for (int32_t i = 3; i < 17; ++i)
    {
        char text[48];
        std::snprintf(text, sizeof(text), "TEXTURE=T%d", i);
        flare.ReadElement(Line(text));
    }
    EXPECT_EQ(flare.GetElementCount(), LensFlare::kMaxElements);
    EXPECT_STREQ(flare.GetTextureName(flare.GetElement(15).texture), "T15");
    EXPECT_EQ(boxes.Count(), 0u);

    // Without elements the flare never starts.
    LensFlare none;
    none.Init();
    EXPECT_FALSE(none.mActive);
    EXPECT_EQ(none.mQuery, nullptr);
}

TEST(LensFlareTest, StrengthFollowsTheSunsAngleAndHeight)
{
    EXPECT_EQ(LensFlare::AlignmentWeight(0.5f), 0.0f);
    EXPECT_NEAR(LensFlare::AlignmentWeight(0.866f), 0.64f, 0.005f);
    EXPECT_EQ(LensFlare::AlignmentWeight(1.0f), 1.0f);

    struct Case
    {
        float low, high, sun, factor;
    };
    for (const Case& c : {Case{71.0f, 91.3f, 81.15f, 0.5f}, Case{71.0f, 91.3f, 70.9f, 0.0f}, Case{71.0f, 91.3f, 120.0f, 1.0f},
                          Case{80.0f, 80.0f, 79.9f, 0.0f}, Case{80.0f, 80.0f, 80.0f, 1.0f}})
    {
        LensFlare flare;
        flare.mHorizonMinHeight = c.low;
        flare.mHorizonMaxHeight = c.high;
        flare.mSunHeight = c.sun;
        EXPECT_NEAR(flare.HorizonFactor(), c.factor, 1e-4f) << c.low << " " << c.high << " " << c.sun;
    }

    // The sun's height where its ray passes the scenery's radius (no active view: the origin).
    LensFlare flare;
    flare.SetSunDirection(Vector3(0.6f, 0.8f, 0.0f));
    EXPECT_NEAR(flare.mSunHeight, 657.0f * 0.8f / 0.6f, 0.01f);
    EXPECT_NEAR(flare.mSunOffset.y, 640.0f, 0.01f);
}

TEST(LensFlareTest, TheHorizonComesFromTheTracksRaceEntryAndATopBelowTheBottomKeepsTheDefaults)
{
    struct Case
    {
        const char* low;
        const char* high;
        float minHeight, maxHeight;
    };
    const Case cases[] = {
        {"60", "95", 60.0f, 95.0f},
        {"80", "80", 80.0f, 80.0f},
        {"90", "70", 71.0f, 91.3f},
        {nullptr, "50", 71.0f, 91.3f},
        {nullptr, nullptr, 71.0f, 91.3f},
    };
    std::string track = "Eastmoor.trk";
    for (const Case& c : cases)
    {
        gGameDatabase.Clear();
        gSceneList.Clear();
        gSceneList.AddScene(track.data());
        gSceneList.SetCurrent(0);
        // The scene's season races, which adding the scene made.
        DataNode* races = gGameDatabase.Find("SeasonRaces");
        ASSERT_NE(races, nullptr);
        DataNode* entry = gGameDatabase.AddNode("Eastmoor", nullptr, nullptr, races);
        gGameDatabase.AddNode("HorizonRadius", "500", nullptr, entry);
        if (c.low != nullptr)
            gGameDatabase.AddNode("HorizonMinHeight", c.low, nullptr, entry);
        if (c.high != nullptr)
            gGameDatabase.AddNode("HorizonMaxHeight", c.high, nullptr, entry);
        LensFlare flare;
        flare.ReadHorizonKeys();
        EXPECT_EQ(flare.mHorizonRadius, 500.0f) << c.low << " " << c.high;
        EXPECT_FLOAT_EQ(flare.mHorizonMinHeight, c.minHeight) << c.low << " " << c.high;
        EXPECT_FLOAT_EQ(flare.mHorizonMaxHeight, c.maxHeight) << c.low << " " << c.high;
    }
    gGameDatabase.Clear();
    gSceneList.Clear();
}

TEST(LensFlareTest, ElementOnTheSunShrinksWithAWeakFlare)
{
    LensFlare flare;
    flare.mFlareScale = 1.5f;
    LensFlareElement onSun;
    onSun.scale = 0.5f;
    EXPECT_FLOAT_EQ(flare.ElementSize(onSun, 0.2f), 0.4f * 0.5f * 1.5f * 128.0f);
    EXPECT_FLOAT_EQ(flare.ElementSize(onSun, 0.7f), 0.7f * 0.5f * 1.5f * 128.0f);
    LensFlareElement along = onSun;
    along.position = 1.2f;
    EXPECT_FLOAT_EQ(flare.ElementSize(along, 0.2f), 0.5f * 1.5f * 128.0f);
}

LensFlarePiece Rect(float left, float top, float right, float bottom)
{
    LensFlarePiece piece;
    piece.left = left;
    piece.top = top;
    piece.right = right;
    piece.bottom = bottom;
    return piece;
}

TEST(LensFlareTest, SquaresAreClippedToTheViewAndDrawnAroundTheMirror)
{
    const LensFlarePiece view = Rect(0.0f, 0.0f, 800.0f, 600.0f);
    LensFlarePiece out[4];

    // Half off the left edge: the texture is cut in the same proportion.
    ASSERT_EQ(LensFlare::CutSquare(Rect(-50.0f, 100.0f, 50.0f, 200.0f), view, nullptr, out), 1);
    EXPECT_EQ(out[0].left, 0.0f);
    EXPECT_FLOAT_EQ(out[0].u0, 0.5f);
    EXPECT_FLOAT_EQ(out[0].u1, 1.0f);
    EXPECT_FLOAT_EQ(out[0].v0, 0.0f);
    EXPECT_EQ(LensFlare::CutSquare(Rect(900.0f, 0.0f, 1000.0f, 100.0f), view, nullptr, out), 0);

    // A mirror inside the square leaves a band above, the sides and a band below.
    const LensFlarePiece mirror = Rect(140.0f, 140.0f, 160.0f, 160.0f);
    ASSERT_EQ(LensFlare::CutSquare(Rect(100.0f, 100.0f, 200.0f, 200.0f), view, &mirror, out), 4);
    EXPECT_EQ(out[0].bottom, 140.0f);
    EXPECT_FLOAT_EQ(out[0].v1, 0.4f);
    EXPECT_EQ(out[1].right, 140.0f);
    EXPECT_EQ(out[1].top, 140.0f);
    EXPECT_EQ(out[1].bottom, 160.0f);
    EXPECT_EQ(out[2].left, 160.0f);
    EXPECT_FLOAT_EQ(out[2].u0, 0.6f);
    EXPECT_EQ(out[3].top, 160.0f);
    EXPECT_EQ(out[3].right, 200.0f);

    // A mirror over the square's top left corner leaves its right side and the band below.
    const LensFlarePiece corner = Rect(50.0f, 50.0f, 150.0f, 150.0f);
    ASSERT_EQ(LensFlare::CutSquare(Rect(100.0f, 100.0f, 200.0f, 200.0f), view, &corner, out), 2);
    EXPECT_EQ(out[0].left, 150.0f);
    EXPECT_EQ(out[0].bottom, 150.0f);
    EXPECT_EQ(out[1].top, 150.0f);
    EXPECT_EQ(out[1].left, 100.0f);

    // A mirror elsewhere leaves the square whole.
    const LensFlarePiece away = Rect(600.0f, 10.0f, 700.0f, 60.0f);
    EXPECT_EQ(LensFlare::CutSquare(Rect(100.0f, 100.0f, 200.0f, 200.0f), view, &away, out), 1);
}

class LensFlareQueryTest : public test::EngineOnDevice
{
};

TEST_F(LensFlareQueryTest, AResultNotReadyKeepsTheLastVisibilityAndDrawsNoNewMarker)
{
    platform::RecordingGraphicsDriver driver;
    zelkQuery query("LensFlare", 9, &driver);
    ASSERT_EQ(driver.CreateQuery(9, &query.mQuery), platform::GRAPHICS_OK);
    LensFlare flare;
    flare.mQuery = &query;
    flare.mSunHeight = 200.0f;
    flare.mVisibility = 0.75f;
    driver.Clear();

    // The first frame starts a marker.
    EXPECT_FLOAT_EQ(flare.MeasureVisibility(), 0.75f);
    EXPECT_EQ(driver.CallsNamed({"IssueQuery"}).size(), 2u);
    EXPECT_TRUE(flare.mQueryPending);

    // Not ready: the last value stays and no marker is drawn.
    driver.Clear();
    driver.Answer("GetQueryData", {platform::GRAPHICS_WAS_STILL_DRAWING});
    EXPECT_FLOAT_EQ(flare.MeasureVisibility(), 0.75f);
    EXPECT_TRUE(driver.CallsNamed({"IssueQuery"}).empty());
    EXPECT_EQ(driver.CallsNamed({"GetQueryData"}).size(), 1u);

    // Ready (nothing seen): the sun is hidden and the next marker starts.
    driver.Clear();
    EXPECT_FLOAT_EQ(flare.MeasureVisibility(), 0.0f);
    EXPECT_EQ(driver.CallsNamed({"IssueQuery"}).size(), 2u);
    flare.mQuery = nullptr;
}

TEST(LensFlareTest, RainAndTheCockpitViewKeepTheFlareAway)
{
    struct Case
    {
        float rain;
        int32_t viewMode;
        bool inCockpit, away;
    };
    const Case cases[] = {
        {0.0f, 0, false, false}, {0.3f, 0, true, true}, {0.0f, 1, false, true},
        {0.0f, 1, true, false},  {0.3f, 1, true, true},
    };
    gDynMan.SetCurrentSlot(0);
    Slot* current = gDynMan.PCurrentOrNull();
    ASSERT_NE(current, nullptr);
    for (const Case& c : cases)
    {
        gWeather.SetCurrentConditions({0.0f, c.rain, 0.0f, 0.0f, 20.0f, 20.0f});
        current->RVehicle().mGraphics.mViewMode = c.viewMode;
        gPlrFile.GRAPHIC_lens_flare_in_cockpit_view.Set(c.inCockpit ? 1 : 0);
        EXPECT_EQ(LensFlare::KeptAway(), c.away) << c.rain << " " << c.viewMode << " " << c.inCockpit;
    }
    current->RVehicle().mGraphics.mViewMode = 0;
    gPlrFile.GRAPHIC_lens_flare_in_cockpit_view.Set(1);
    gWeather.SetCurrentConditions({});
}

TEST(LensFlareTest, VisibilityIsAShareOfTheMostSeenSinceTheViewChanged)
{
    LensFlare flare;
    flare.TakeViewRectangle(0, 0, 1024, 768);
    flare.TakeMeasurement(400);
    EXPECT_EQ(flare.mVisibility, 1.0f);
    flare.TakeMeasurement(100);
    EXPECT_EQ(flare.mVisibility, 0.25f);
    // The same size moved keeps the count.
    flare.TakeViewRectangle(10, 10, 1024, 768);
    flare.TakeMeasurement(200);
    EXPECT_EQ(flare.mVisibility, 0.5f);
    // A new view size starts the count again, so any pixels seen are all of the sun.
    flare.TakeViewRectangle(100, 50, 800, 384);
    EXPECT_EQ(flare.mFlareScale, 0.5f);
    EXPECT_EQ(flare.mViewCentreX, 500.0f);
    EXPECT_EQ(flare.mViewCentreY, 242.0f);
    flare.TakeMeasurement(3);
    EXPECT_EQ(flare.mVisibility, 1.0f);
    flare.TakeMeasurement(0);
    EXPECT_EQ(flare.mVisibility, 0.0f);
}

} // namespace
