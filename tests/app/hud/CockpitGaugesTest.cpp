// The cockpit dials on the recording device: the needle's angle for a share of the range in
// both directions, its corners, the dials' values and clamping, the names a rev counter is
// looked up under, and when nothing is redrawn.
#include "app/hud/CockpitGauges.h"

#include "app/dynamics/HDVehicle.h"
#include "app/hud/CockpitArchive.h"
#include "app/hud/DataDisplay.h"
#include "app/hud/HudDrawList.h"
#include "app/support/HudDrawn.h"
#include "app/hud/OnScreen.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehMan.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/graphics/EngineWithImages.h"
#include "engine/graphics/FontImages.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkTexture.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

using namespace qorv;

namespace
{

// Checks the cockpit dials' arithmetic on its own, then the dials and the data display as they
// draw. A fixture test writes a car file with LoadCar, adds dial faces by texture name with
// AddFace and only then calls Load on gCockpitGauges, which looks the faces up by name. It then
// changes the car's values, calls Update and compares the needle's corners or the recorded HUD
// items. gCockpitGauges keeps the faces it found until Release, so a test that wants a new search
// must release first.
TEST(GaugeNeedleAngle, FollowsTheShareOfTheScaleInEitherDirection)
{
    // Direction 0 turns down from the start angle and 1 turns up, and the end is taken a full turn
    // on or back where needed. From 45 to 315 downwards the end counts as -45, so half way is 0;
    // from 315 to 45 upwards it counts as 405, so half way is 360, which is not folded back to 0.
    const struct
    {
        float ratio;
        int32_t direction;
        float start;
        float end;
        float angle;
    } cases[] = {
        {0.5f, 0, 225.0f, -45.0f, 90.0f},  {0.0f, 0, 225.0f, -45.0f, 225.0f},
        {1.0f, 0, 225.0f, -45.0f, -45.0f}, {0.5f, 0, 45.0f, 315.0f, 0.0f},
        {1.0f, 0, 45.0f, 315.0f, -45.0f},  {0.5f, 1, 45.0f, 315.0f, 180.0f},
        {0.5f, 1, 315.0f, 45.0f, 360.0f},  {0.25f, 1, 315.0f, 45.0f, 337.5f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GetNeedleAngle(c.ratio, c.direction, c.start, c.end), c.angle)
            << c.ratio << " " << c.direction << " " << c.start << " " << c.end;
}

std::array<std::array<float, 2>, 4> CornersOf(const zelkPolygon* polygon)
{
    std::array<std::array<float, 2>, 4> corners{};
    // The cast is needed because GetVertex is not const, while the needle hands out a const
    // polygon. Just x and y are asked for; the other outputs are passed as null.
    for (int32_t i = 0; i < 4; ++i)
        const_cast<zelkPolygon*>(polygon)->GetVertex(i, &corners[i][0], &corners[i][1], nullptr, nullptr,
                                                     nullptr, nullptr);
    return corners;
}

// A scene with one car, the player's, seen from the cockpit. The gauges are left unloaded, since
// each test must first supply its own car file and faces.
class CockpitGaugesTest : public test::EngineWithScene
{
protected:
    void SetUp() override
    {
        EngineWithScene::SetUp();
        // The needle's picture has to be among the engine's files before a test calls Load.
        AddFile("NEEDLE_01.TGA", ZelkWriteTGA(test::MakeTestImage(16, 64, ZELK_FORMAT_A8R8G8B8), false));
        gVidMan.SetTrackScene(mScene);
        gDynMan.SetNumVehicles(1);
        // The player's slot driven by the computer: its speed is its own velocity, not the
        // detailed model's.
        gSlots[0].mVehicle.mControl = CONTROL_AI;
        gDynMan.SetPlayerSlot(0);
        gDynMan.SetCurrentSlot(0);
        // View mode 1 is the one in which the needles are redrawn; with mode 0 Update leaves them
        // as they were.
        Player().mGraphics.mViewMode = 1;
        // The needles draw inside the frame's scene.
        gZELK->mGDev->BeginScene();
    }
    void TearDown() override
    {
        gZELK->mGDev->EndScene();
        // The gauges hold pointers to the faces, so they let go before the textures are released
        // below.
        gCockpitGauges.Release();
        for (zelkTexture* texture : mFaces)
            ZelkReleaseTexture(this, texture);
        gVehMan.LoadVehicles(nullptr, 0);
        gVidMan.SetTrackScene(nullptr);
        EngineWithScene::TearDown();
    }
    static Vehicle& Player() { return gSlots[0].mVehicle; }
    // The car with its data files and these gauge lines.
    void LoadCar(const std::string& gauges)
    {
        // The car file below names these four files, so they are written first; a comment line is
        // all they hold.
        for (const char* data : {"Car.HDC", "Car.HED", "Car.CAS", "Car.AUD"})
            mDir.Write(data, "// data\n");
        mDir.Write("Car.car",
                   std::string("HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\nGraphics=\"Car.CAS\"\n"
                               "Sounds=\"Car.AUD\"\n") +
                       gauges);
        const std::string path = mDir.Path() + "/Car.car";
        const char* paths[] = {path.c_str()};
        // A failed ASSERT returns from this helper only, and the calling test goes on.
        ASSERT_EQ(gVehMan.LoadVehicles(paths, 1), 1);
    }
    // A dial face of the cockpit model, as its scene would hold it.
    void AddFace(const char* name, int32_t size)
    {
        zelkTexture* texture = nullptr;
        ASSERT_EQ(ZelkCreateTexture(this, &texture, name, size, size, ZELK_FORMAT_A8R8G8B8, 1, 0x4, 0), 0);
        mFaces.push_back(texture);
    }
    static const zelkPolygon* Needle(int32_t dial)
    {
        return gCockpitGauges.GetGauge(dial).GetNeedle().GetPolygon();
    }

    // The faces in the order they were added, so mFaces[0] is a test's first; the fixture releases
    // them in TearDown.
    std::vector<zelkTexture*> mFaces;
};

TEST_F(CockpitGaugesTest, TheSpeedometerNeedleStandsUprightOnThePivotAtHalfRange)
{
    // The range line gives least value, greatest value, start angle and end angle.
    LoadCar("SpeedometerRange=(0,300,225,-45)\nSpeedometerNeedle=(1,1)\n");
    AddFace("SPEEDO_COCKPIT.TGA", 128);
    gCockpitGauges.Load();
    ASSERT_NE(gCockpitGauges.GetTarget(VehData::GAUGE_SPEEDOMETER), nullptr);
    ASSERT_NE(Needle(VehData::GAUGE_SPEEDOMETER), nullptr);
    // 150 km/h in m/s, half of the 300 range, which turns the needle 135 of its 270 degrees, from
    // 225 to 90: upright.
    Player().mVelocity = Vector3(0.0f, 0.0f, 150.0f / 3.6f);
    gCockpitGauges.Update();
    // 16 x 64 around (64, 64), upright to within the whole-pixel offsets: the degree factor
    // (0.01745433) turns a hair past 90 degrees, so offsets just under a pixel are dropped.
    const std::array<std::array<float, 2>, 4> expected = {
        {{56.0f, 33.0f}, {57.0f, 96.0f}, {72.0f, 95.0f}, {71.0f, 32.0f}}};
    EXPECT_EQ(CornersOf(Needle(VehData::GAUGE_SPEEDOMETER)), expected);
}

TEST_F(CockpitGaugesTest, DialValuesAreConvertedAndPinnedToTheRange)
{
    gHDVehicle.mWaterTemp = 363.16;
    // Kelvin to Fahrenheit: (363.16 - 273.16) * 1.8 + 32 = 194. An offset of 273.15 would give
    // 194.018 and miss the tolerance.
    EXPECT_NEAR(CockpitGauges::GetDialValue(VehData::GAUGE_WATERTEMP), 194.0f, 1e-3f);
    gHDVehicle.mOilPressure = 400.0;
    // Kilopascals to pounds per square inch: 400 * 0.145038 is about 58.015.
    EXPECT_NEAR(CockpitGauges::GetDialValue(VehData::GAUGE_OILPRESSURE), 58.015f, 1e-3f);
    Player().mFuel = 42.5f;
    EXPECT_FLOAT_EQ(CockpitGauges::GetDialValue(VehData::GAUGE_FUELVOLUME), 42.5f);

    LoadCar("WaterTempRange=(120,180,90,0)\nWaterTempNeedle=(1,1)\n"
            "SpeedometerRange=(0,300,225,-45)\nSpeedometerNeedle=(1,1)\n");
    AddFace("WATERTEMP_COCKPIT.TGA", 64);
    AddFace("SPEEDO_COCKPIT.TGA", 64);
    gCockpitGauges.Load();
    gHDVehicle.mWaterTemp = 363.16;
    gCockpitGauges.Update();
    // In the upright case corner 0 stands 31 pixels from the pivot (64 - 33). On this 64-pixel
    // face the pivot is at 32, so a needle pointing right puts that corner at about x = 63.
    const auto hot = CornersOf(Needle(VehData::GAUGE_WATERTEMP));
    EXPECT_GE(hot[0][0], 63.0f) << "194 °F lies beyond 180: the needle pins at the end angle, pointing right";
    gHDVehicle.mWaterTemp = 1000.0;
    gCockpitGauges.Update();
    EXPECT_EQ(CornersOf(Needle(VehData::GAUGE_WATERTEMP)), hot);
    // (350 - 273.16) * 1.8 + 32 is about 170.3, between 120 and 180, so the needle has to leave
    // the end.
    gHDVehicle.mWaterTemp = 350.0;
    gCockpitGauges.Update();
    EXPECT_NE(CornersOf(Needle(VehData::GAUGE_WATERTEMP)), hot) << "170 °F lies inside the range";

    // Speed is the velocity's length, so the minus sign does not matter: 3600 km/h, far over the
    // range, must be held at 300.
    Player().mVelocity = Vector3(0.0f, 0.0f, -1000.0f);
    gCockpitGauges.Update();
    const auto fast = CornersOf(Needle(VehData::GAUGE_SPEEDOMETER));
    // Exactly 300 km/h, the range's end, to give the corners that the pinned needle is compared
    // with.
    Player().mVelocity = Vector3(0.0f, 0.0f, 300.0f / 3.6f);
    gCockpitGauges.Update();
    EXPECT_EQ(CornersOf(Needle(VehData::GAUGE_SPEEDOMETER)), fast) << "beyond the range is the range's end";
}

TEST_F(CockpitGaugesTest, TheRevCounterIsLookedUpUnderItsOtherNames)
{
    // No gauge lines at all: the rev counter must find its face even so.
    LoadCar("");
    AddFace("TACH_COCKPIT.TGA", 64);
    gCockpitGauges.Load();
    EXPECT_EQ(gCockpitGauges.GetTarget(VehData::GAUGE_TACHOMETER), mFaces[0]);
    EXPECT_EQ(gCockpitGauges.GetTarget(VehData::GAUGE_SPEEDOMETER), nullptr) << "no face of that name";

    // The second load of the session keeps what the first found.
    AddFace("TAC_01.TGA", 64);
    gCockpitGauges.Load();
    EXPECT_EQ(gCockpitGauges.GetTarget(VehData::GAUGE_TACHOMETER), mFaces[0]);
    // Without this the next Load would keep the face already found, and the order of the names
    // would not be tested.
    gCockpitGauges.Release();
    gCockpitGauges.Load();
    EXPECT_EQ(gCockpitGauges.GetTarget(VehData::GAUGE_TACHOMETER), mFaces[1]) << "the first name goes first";
}

TEST_F(CockpitGaugesTest, NothingIsRedrawnOutsideTheCockpitOrWithTheDisplaysOff)
{
    LoadCar("SpeedometerRange=(0,300,225,-45)\nSpeedometerNeedle=(1,1)\n");
    AddFace("SPEEDO_COCKPIT.TGA", 128);
    gCockpitGauges.Load();
    // At rest the needle is at its start angle; this first Update fixes the corners that the later
    // ones are compared with.
    Player().mVelocity = Vector3(0.0f, 0.0f, 0.0f);
    gCockpitGauges.Update();
    const auto resting = CornersOf(Needle(VehData::GAUGE_SPEEDOMETER));
    // The speed changes before anything is switched off, so a redraw would show: 180 km/h is 0.6
    // of the range and moves the needle from 225 to 63 degrees.
    Player().mVelocity = Vector3(0.0f, 0.0f, 50.0f);

    Player().mGraphics.mViewMode = 0;
    gCockpitGauges.Update();
    EXPECT_EQ(CornersOf(Needle(VehData::GAUGE_SPEEDOMETER)), resting) << "outside the cockpit";
    Player().mGraphics.mViewMode = 1;
    gPlrFile.GRAPHIC_show_lcd_in_cockpit.Set(0);
    gCockpitGauges.Update();
    EXPECT_EQ(CornersOf(Needle(VehData::GAUGE_SPEEDOMETER)), resting) << "\"Show LCD in Cockpit\" off";
    gPlrFile.GRAPHIC_show_lcd_in_cockpit.Set(1);
    // The counter-check: at the same speed, with view and option both on, the needle moves, so it
    // was the switches that held it before.
    gCockpitGauges.Update();
    EXPECT_NE(CornersOf(Needle(VehData::GAUGE_SPEEDOMETER)), resting);
}

TEST_F(CockpitGaugesTest, DialsWithoutAUsableRangeOrNeedleStayEmpty)
{
    // In order: a range of no width, a range that runs backwards, a needle with a 0 in its pair,
    // and a line that is usable until its start angle is overwritten below.
    const char* cases[] = {
        "SpeedometerRange=(0,0,225,-45)\n",
        "SpeedometerRange=(300,100,225,-45)\n",
        "SpeedometerRange=(0,300,225,-45)\nSpeedometerNeedle=(0,1)\n",
        "SpeedometerRange=(0,300,225,-45)\n",
    };
    for (const char* gauges : cases)
    {
        LoadCar(gauges);
        // The last: a start angle no file can give, as a broken record would hold it.
        if (gauges == cases[3])
            gVehMan.GetVehicle(0)->mGauges[VehData::GAUGE_SPEEDOMETER][0].mStartAngle = std::nanf("");
        // Added in each turn, so that a missing face cannot be the reason for the empty target.
        AddFace("SPEEDO_COCKPIT.TGA", 64);
        gCockpitGauges.Load();
        EXPECT_EQ(gCockpitGauges.GetTarget(VehData::GAUGE_SPEEDOMETER), nullptr) << gauges;
        // Updating with a dial left empty has to pass without a needle to draw.
        gCockpitGauges.Update();
        // Makes the next turn search afresh instead of keeping this turn's result.
        gCockpitGauges.Release();
    }

    // Calling the needle's set-up before its texture is reported and builds nothing.
    test::BoxProbe probe;
    GaugeNeedle needle;
    needle.InitNeedle(0, 0, 8, 8, 1.0f);
    EXPECT_EQ(probe.LastText(),
              test::AssertBoxText("Need to call InitNeedleTexture before calling InitNeedle"));
    EXPECT_EQ(needle.GetPolygon(), nullptr);
}

TEST(DataDisplayBars, LightFromTheirShareOfTheRange)
{
    const float range[2] = {3000.0f, 8000.0f};
    // (5600 - 3000) / 5000 = 0.52, or 5.2 of ten bars. A bar that has been started is lit whole,
    // so bars 0 to 5 light, six in all.
    for (int32_t bar = 0; bar < 10; ++bar)
        EXPECT_EQ(IsDisplayBarLit(bar, 10, range, 5600.0f), bar <= 5) << bar;
    EXPECT_FALSE(IsDisplayBarLit(0, 0, range, 9000.0f)) << "no bars";

    char text[16];
    FormatDisplayTemperature(text, sizeof text, 90.0, false);
    // Padded with spaces to four characters, so the digits keep their place as the value grows.
    EXPECT_STREQ(text, "  90");
    FormatDisplayTemperature(text, sizeof text, 90.0, true);
    EXPECT_STREQ(text, " 194");
    // -40 is the same in both scales, so this checks the sign through the conversion.
    FormatDisplayTemperature(text, sizeof text, -40.0, true);
    EXPECT_STREQ(text, " -40");
    // A car gone non-finite (a definition of no mass did) shows 0, not an undefined number.
    FormatDisplayTemperature(text, sizeof text, std::nan(""), false);
    EXPECT_STREQ(text, "   0");
    // Infinity gives 0 as a non-number does, while a finite value too large for the integer is
    // held at its greatest.
    EXPECT_EQ(DisplayInteger(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(DisplayInteger(1e300), INT32_MAX);
    // Halves round away from zero: -2.5 gives -3, not -2.
    EXPECT_EQ(DisplayInteger(-2.5), -3);
    EXPECT_EQ(DisplayInteger(7418.6), 7419);
}

// The car's first data display with its texture, backgrounds and fonts.
class DataDisplayTest : public CockpitGaugesTest
{
protected:
    void SetUp() override
    {
        CockpitGaugesTest::SetUp();
        const zelkImage font = test::MakeFontImage(ZELK_FORMAT_A8R8G8B8, 10, 12, 16, 6, [](int32_t) { return 8; });
        for (const char* name : {"fntdatal", "fntdatam", "fntdatas"})
            AddFile(std::string("UIData/Fonts/") + name + ".BMP", ZelkWriteBMP(font));
        for (const char* name : {"DATADISPLAYNL.TGA", "DATADISPLAYL.TGA"})
            AddFile(name, ZelkWriteTGA(test::MakeTestImage(64, 32, ZELK_FORMAT_A8R8G8B8), false));
        // The same name exists as a file and as a face of the scene; the display draws into the
        // face, which is mFaces[0].
        AddFace("DATADISPLAYNL.TGA", 64);
        // Picks the session label: the practice one, which the layout tests look for as "JK".
        gGameState.mSession = GSESS_PRACTICE1;
    }
    void TearDown() override
    {
        // These are globals that the base fixture does not reset, so a mode or unit set here would
        // reach later tests.
        gOnScreen.SetMode(0);
        gPlrFile.GAMEOPT_measurement_units.Set(0);
        gHudDrawList.mRecording = false;
        gHudDrawList.mItems.clear();
        CockpitGaugesTest::TearDown();
    }
    static void Frame()
    {
        // Update's HUD draws are recorded in gHudDrawList, where Find and PageDrawn look for them.
        test::RecordHudDraws([] { gCockpitGauges.Update(); });
    }
    static const HudDrawItem* Find(const std::string& text) { return test::FindHudText(text); }
    static bool PageDrawn()
    {
        // A page is known by the height of its items. The layouts in these tests place their own
        // fields and labels at other heights, so those are not mistaken for a page.
        return std::any_of(gHudDrawList.mItems.begin(), gHudDrawList.mItems.end(),
                           [](const HudDrawItem& item) { return item.mY == 190 || item.mY == 156; });
    }
};

TEST_F(DataDisplayTest, FieldsPagesAndTheSessionLabelFollowTheLayoutAndTheMode)
{
    // Of the fields, only the gear gets a position for its heading; the speed and fuel values must
    // appear without one.
    LoadCar("DigitalDisplays=1\nDisplay1GearHeadingPos=(20,4)\nDisplay1GearPos=(20,14)\n"
            "Display1SpeedPos=(100,14)\nDisplay1FuelPos=(60,14)\nDisplay1FuelParams=SMALL,RIGHT\n"
            "Display1ModesPos=(0,0)\nDisplay1SessionPractice=(1,2)\nDisplay1SessionWarmup=(3,4)\n"
            "Display1SessionRace=(5,6)\n");
    gCockpitGauges.Load();
    ASSERT_EQ(gCockpitGauges.GetDisplayCount(), 1);
    DataDisplay& display = gCockpitGauges.GetDisplay(0);
    ASSERT_EQ(display.GetTexture(), mFaces[0]);
    ASSERT_NE(display.GetFont(DISPLAY_TEXT_LARGE), nullptr);
    ASSERT_NE(display.GetBackground(true), nullptr);
    Player().mFuel = 10.0f;
    Frame();
    ASSERT_NE(Find("EF"), nullptr) << gHudDrawList.Format();
    EXPECT_EQ(Find("EF")->mY, 4);
    EXPECT_NE(Find("N"), nullptr) << "neutral";
    EXPECT_EQ(Find("UV"), nullptr) << "a value without its heading's position";
    ASSERT_NE(Find("000"), nullptr);
    EXPECT_EQ(Find("000")->mX, 100);
    ASSERT_NE(Find(" 10"), nullptr) << gHudDrawList.Format();
    // The position is the right edge of the text, so the item itself starts left of 60.
    EXPECT_LT(Find(" 10")->mX, 60) << "right aligned";
    EXPECT_TRUE(PageDrawn()) << "mode 0 shows page 1";
    ASSERT_NE(Find("JK"), nullptr);
    // The x of the practice position (1,2), which shows that the label was chosen by session.
    EXPECT_EQ(Find("JK")->mX, 1);

    // Modes 1 and 5 paint no page; the fields and the label stay.
    for (int32_t mode : {1, 5})
    {
        gOnScreen.SetMode(mode);
        Frame();
        EXPECT_FALSE(PageDrawn()) << mode;
        EXPECT_NE(Find("EF"), nullptr) << mode;
        EXPECT_NE(Find("JK"), nullptr) << mode;
    }

    // Page 4 under the computer's control: no temperatures, the labels as on page 3.
    gOnScreen.SetMode(4);
    // Units set to 1 turn litres into gallons, checked at the end of this test by the fuel value.
    gPlrFile.GAMEOPT_measurement_units.Set(1);
    Frame();
    // Under the computer's control each temperature is drawn as dashes, and page 4 has four of
    // them.
    int32_t dashes = 0;
    for (const HudDrawItem& item : gHudDrawList.mItems)
        dashes += item.mText == "---" ? 1 : 0;
    EXPECT_EQ(dashes, 4);
    ASSERT_NE(Find("YZ"), nullptr);
    EXPECT_EQ(Find("YZ")->mX, 0);
    // 10 / 3.785 is about 2.64 gallons, rounded to 3 and padded to two characters.
    EXPECT_NE(Find(" 3"), nullptr) << "10 litres in gallons: " << gHudDrawList.Format();
}

TEST_F(DataDisplayTest, CountsBeyondTheDisplayAreHeldAndTwoSessionKeysGiveNoLabel)
{
    // Asks for more displays, bars and lights than there are places for. It also leaves out the
    // warmup key: with two session keys the label must stay away, though the practice key fits the
    // current session.
    LoadCar("DigitalDisplays=5\nDisplay1RPMBars=100\nDisplay1RPMLights=9\nDisplay1ModesPos=(0,0)\n"
            "Display1SessionPractice=(1,2)\nDisplay1SessionRace=(5,6)\n");
    gCockpitGauges.Load();
    EXPECT_EQ(gCockpitGauges.GetDisplayCount(), 3);
    DataDisplay& display = gCockpitGauges.GetDisplay(0);
    EXPECT_EQ(display.GetBarCount(), kDisplayMaxBars);
    EXPECT_EQ(display.GetLightCount(), kDisplayMaxLights);
    EXPECT_EQ(display.GetBar(0), nullptr) << "no such material";
    Frame();
    EXPECT_EQ(Find("JK"), nullptr);
    // The page still shows, so it is the label alone that is missing.
    EXPECT_TRUE(PageDrawn());
}

TEST_F(DataDisplayTest, LampsBlinkByTheSessionClockAndADisqualifiedCarBlinksItsPenaltyLamp)
{
    Slot& car = gSlots[0];
    // Disqualified with a penalty as well: the blinking must win over the steady light that the
    // penalty alone gives.
    car.mScore.mFinishStatus = FINISH_DQ;
    car.mScore.mNumStopGos = 1;
    bool on[kDisplayLamps] = {};
    gSimClock.mTime = 10.25;
    GetDisplayLampStates(on);
    EXPECT_FALSE(on[LAMP_FR]) << "first half of the second";
    // Past the half second the lamp is on: 0.25 into the second is dark, 0.75 is lit.
    gSimClock.mTime = 10.75;
    GetDisplayLampStates(on);
    EXPECT_TRUE(on[LAMP_FR]);
    car.mScore.mFinishStatus = FINISH_RUNNING;
    // The same moment at which the disqualified car's lamp was dark, so a lit lamp here means it
    // does not blink.
    gSimClock.mTime = 10.25;
    GetDisplayLampStates(on);
    EXPECT_TRUE(on[LAMP_FR]) << "a penalty alone holds it on";
    car.mVehicle.mPitModel.mState = PITSTATE_SERVICE;
    GetDisplayLampStates(on);
    EXPECT_TRUE(on[LAMP_PSR]) << "in the box";
    // The slot is a global, so the pit state and the penalty are cleared for the tests that
    // follow.
    car.mVehicle.mPitModel.mState = PITSTATE_NONE;
    car.mScore.mNumStopGos = 0;
    gSimClock.mTime = 0.0;
}

TEST(CockpitArchiveName, IsTheVehiclePathWithoutItsExtensionOrNothingWhenTooLong)
{
    char name[200];
    EXPECT_TRUE(GetCockpitArchiveName("Teams\\Aurel\\AW_34.car", name, sizeof name));
    // The extension is cut and "_CPIT.QVF" put in its place; the folders stay.
    EXPECT_STREQ(name, "Teams\\Aurel\\AW_34_CPIT.QVF");
    const std::string longPath = std::string(130, 'x') + ".car";
    // The finished name would have 139 characters and fit the 200 of the buffer, so it is the
    // path's own length that is refused.
    EXPECT_FALSE(GetCockpitArchiveName(longPath.c_str(), name, sizeof name));
    EXPECT_STREQ(name, "");
    // The name needs 20 characters and its end, but 12 bytes are offered.
    EXPECT_FALSE(GetCockpitArchiveName("Teams\\AW_34.car", name, 12)) << "a cut name is never used";
    EXPECT_STREQ(name, "");
    EXPECT_FALSE(GetCockpitArchiveName("", name, sizeof name));
}

} // namespace
