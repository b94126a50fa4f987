// The corner markers and the pit-exit arrows on the recording device: where their pictures lie
// on a 1280 x 1024 screen, a marker drawn for three seconds of simulation time and taken down
// on the first frame that finds its time run out, codes that name no marker, missing pictures,
// and an arrow drawn only for the viewed car standing at its garage spot.
#include "app/shell/CornerMarkers.h"
#include "app/shell/PitExitArrows.h"

#include "app/core/Config.h"
#include "app/core/SimClock.h"
#include "app/race/Steward.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/graphics/EngineWithImages.h"
#include "engine/graphics/zelkPolygon.h"
#include "framework/GameGlobal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qorv
{
namespace
{

// Both picture sets are loaded and drawn by global objects, so each test opens a scene on the
// recording device, adds the pictures it wants, and calls Init after that. A picture added after
// Init would not be found by it.
class DrivingAidPicturesTest : public test::EngineWithImages
{
protected:
    void SetUp() override
    {
        RebuildGameGlobals();
        EngineWithImages::SetUp();
        gConfig.SetFolder(CONFIG_SEASONDIR, "Data\\");
        gConfig.SetFolder(CONFIG_VEHICLESDIR, "Teams\\");
        gVidMan.SetScreenSize(1280, 1024);
        gZELK->mGDev->BeginScene();
    }
    void TearDown() override
    {
        // The scene is closed first, then both globals give up their pictures before the base
        // class takes its own set-up down.
        gZELK->mGDev->EndScene();
        gCornerMarkers.Free();
        gPitExitArrows.Free();
        EngineWithImages::TearDown();
    }
    void AddImage(const char* name, int32_t width, int32_t height)
    {
        AddFile(std::string("Data/Teams/") + name,
                ZelkWriteTGA(test::MakeTestImage(width, height, ZELK_FORMAT_A8R8G8B8), false));
    }
    // The count runs over the whole recording, so a test takes it before and after Update and
    // compares the difference. Searching backwards from position 0 can match at the start of the
    // text alone, which makes this a prefix test.
    static int32_t Draws()
    {
        const std::vector<std::string>& calls = test::RecordingDevice::Calls();
        return static_cast<int32_t>(std::count_if(
            calls.begin(), calls.end(), [](const std::string& call) { return call.rfind("Draw", 0) == 0; }));
    }
    static void ExpectRectangle(zelkPolygon* polygon, float left, float top, float width, float height)
    {
        // A failed ASSERT leaves this helper but not the calling test, so a null polygon is
        // reported and never dereferenced.
        ASSERT_NE(polygon, nullptr);
        float x[4];
        float y[4];
        float u[4];
        float v[4];
        for (int32_t i = 0; i < 4; ++i)
            polygon->GetVertex(i, &x[i], &y[i], nullptr, &u[i], &v[i], nullptr);
        EXPECT_FLOAT_EQ(x[0], left);
        EXPECT_FLOAT_EQ(y[0], top);
        EXPECT_FLOAT_EQ(x[2], left + width);
        EXPECT_FLOAT_EQ(y[2], top + height);
        EXPECT_EQ(u[1], 0.0f);
        EXPECT_EQ(v[1], 1.0f) << "corners: top left, bottom left, bottom right, top right";
        EXPECT_EQ(u[3], 1.0f);
    }
};

TEST_F(DrivingAidPicturesTest, MarkersAreScaledByTheHeightAndCentredOnTheLayout)
{
    AddImage("CORNER_L1.TGA", 64, 32);
    AddImage("CORNER_RL3.TGA", 96, 48);
    gCornerMarkers.Init();
    // The layout is 1024 x 768 and both axes take the height's factor, 4/3. The width's own factor
    // would be 1280 / 1024 = 1.25 and would distort the pictures.
    const float s = 1024.0f / 768.0f;
    EXPECT_FLOAT_EQ(gCornerMarkers.mScaleX, s);
    EXPECT_FLOAT_EQ(gCornerMarkers.mScaleY, s);
    // Left edge 479.5 * 4/3 = 639.3, width 85.3: the middle falls at 682, the middle of the scaled
    // layout and not of the 1280-pixel screen.
    ExpectRectangle(gCornerMarkers.mPolygons[0], (512.0f - 32.0f - 0.5f) * s, 189.5f * s, 64.0f * s,
                    32.0f * s);
    ExpectRectangle(gCornerMarkers.mPolygons[17], (512.0f - 48.0f - 0.5f) * s, 189.5f * s, 96.0f * s,
                    48.0f * s);
    // A missing picture leaves its texture and polygon null and does not stop Init from reaching
    // index 17.
    for (int32_t i = 1; i < 17; ++i)
    {
        EXPECT_EQ(gCornerMarkers.mPolygons[i], nullptr) << i;
        EXPECT_EQ(gCornerMarkers.mTextures[i], nullptr) << i;
    }
    // TearDown calls Free once more, so it has to cope with pointers that are already null.
    gCornerMarkers.Free();
    EXPECT_EQ(gCornerMarkers.mPolygons[0], nullptr);
    EXPECT_EQ(gCornerMarkers.mTextures[17], nullptr);
}

TEST_F(DrivingAidPicturesTest, AMarkerShowsForThreeSecondsAndGoesOnTheFrameThatFindsItsTimeOut)
{
    AddImage("CORNER_L1.TGA", 64, 32);
    gCornerMarkers.Init();
    gSimClock.mFrameStep = 1.0;
    gCornerMarkers.Show(100);
    std::vector<int32_t> drawn;
    for (int32_t frame = 0; frame < 6; ++frame)
    {
        const int32_t before = Draws();
        gCornerMarkers.Update();
        drawn.push_back(Draws() - before);
    }
    // At 1 s a frame, three frames use up the 3 s, a fourth still draws, and the fifth draws
    // nothing. Afterwards the index is -1 and the time stands at 3 s again.
    EXPECT_EQ(drawn, (std::vector<int32_t>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(gCornerMarkers.mIndex, -1);
    EXPECT_EQ(gCornerMarkers.mTimeLeft, 3.0f);

    // A new marker restarts the time; a restart takes it down.
    gCornerMarkers.Show(100);
    gCornerMarkers.Update();
    // A frame of 1 s has passed; showing the marker again sets the time back to 3 s and does not
    // add to what is left.
    gCornerMarkers.Show(100);
    EXPECT_EQ(gCornerMarkers.mTimeLeft, 3.0f);
    gCornerMarkers.Restart();
    EXPECT_EQ(gCornerMarkers.mIndex, -1);

    // Codes that name no marker, and a marker without its picture, draw nothing.
    for (const int32_t code : {99, 101, 118, -5, 100000})
    {
        // Code 100 is index 0. 99 and 118 lie just outside the 18 pictures, and 101 falls on a
        // picture that was not added.
        gCornerMarkers.Show(code);
        const int32_t before = Draws();
        gCornerMarkers.Update();
        EXPECT_EQ(Draws(), before) << code;
    }
}

TEST_F(DrivingAidPicturesTest, TheArrowShowsOnlyForTheViewedCarAtItsGarageSpot)
{
    AddImage("PITEXIT_LEFT.TGA", 64, 64);
    AddImage("PITEXIT_RIGHT.TGA", 32, 16);
    gPitExitArrows.Init();
    // 160 pixels square at (560, 190) whatever the picture's size.
    EXPECT_FLOAT_EQ(gPitExitArrows.mScaleX, 1.25f);
    EXPECT_FLOAT_EQ(gPitExitArrows.mScaleY, 1.0f);
    // (1280 - 160) / 2 = 560, so the arrow is centred across the screen. The 64 x 64 and the 32 x
    // 16 picture are stretched to the same square.
    ExpectRectangle(gPitExitArrows.mPolygons[0], 560.0f, 190.0f, 160.0f, 160.0f);
    ExpectRectangle(gPitExitArrows.mPolygons[1], 560.0f, 190.0f, 160.0f, 160.0f);

    Slot& player = gSlots[0];
    player.SetSlotID(0);
    player.mSlotFlags |= SLOTFLAG_ACTIVE;
    // The second car is there so that the view can be on a car other than the arrow's.
    gDynMan.SetNumVehicles(2);
    gSlots[1].SetSlotID(1);
    gSlots[1].mSlotFlags |= SLOTFLAG_ACTIVE;
    Vector3 garage;
    Vector3 angles;
    gSteward.GetGaragePosition(player, garage, angles);
    player.mVehicle.PlaceAt(garage, angles);
    // If the car did not count as parked here, the rows below that expect an arrow would fail for
    // the wrong reason.
    ASSERT_TRUE(player.mVehicle.IsInGarage());

    struct Case
    {
        int32_t index;
        int32_t viewed;
        bool drawn;
    };
    const Case cases[] = {
        {PitExitArrows::kLeft, 0, true},  {PitExitArrows::kRight, 0, true},  {PitExitArrows::kLeft, 1, false},
        {PitExitArrows::kNone, 0, false}, {PitExitArrows::kUnset, 0, false}, {7, 0, false},
    };
    for (const Case& c : cases)
    {
        gDynMan.SetCurrentSlot(c.viewed);
        gPitExitArrows.Show(c.index, &player);
        const int32_t before = Draws();
        gPitExitArrows.Update();
        EXPECT_EQ(Draws() - before, c.drawn ? 1 : 0) << c.index << " " << c.viewed;
    }
    // Viewed car and arrow are those of the first row, so the 5 units of distance alone decide.
    player.mVehicle.PlaceAt(garage + Vector3{0.0f, 0.0f, 5.0f}, angles);
    gDynMan.SetCurrentSlot(0);
    gPitExitArrows.Show(PitExitArrows::kLeft, &player);
    EXPECT_FALSE(gPitExitArrows.IsShown()) << "away from the garage spot";
}

} // namespace
} // namespace qorv
