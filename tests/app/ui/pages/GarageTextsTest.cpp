// The garage's readings and controls: the telemetry rows in both unit systems (the vertical
// tyre temperatures with the unit row on the front right only), the statistics texts and
// headers, the speed unit, the gear chart's saw-tooth (a gear without speed draws nothing)
// on the recording device, the buttons and pictures of one game phase, and the seat button
// clamped into the car's and the options' limits.
#include "app/ui/pages/GarageTexts.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/support/GarageFixture.h"
#include "app/support/KeptGarage.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/vehicle/TireManager.h"
#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/VehicleSetup.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Checks the garage's readings and buttons, made by kind name from the factory's table, against
// global state: gSetupModel, the player file's options and the game state. Tests write to these
// globals, let the gizmo pick them up through a page entry, an Update or a draw, and compare its
// texts, lines or visibility. The gear chart is tested twice, first as plain geometry and then
// drawn through the recording device with a tyre brand loaded from a temporary folder. As the
// globals outlive a test, the fixtures save what they change and put it back in TearDown.
std::unique_ptr<Options_Gizmo> Make(const char* name)
{
    const int32_t index = FindAppGizmoType(name);
    EXPECT_GE(index, 0) << name;
    if (index < 0 || kAppGizmoTypes[index].make == nullptr)
        return nullptr;
    std::unique_ptr<Options_Gizmo> made(kAppGizmoTypes[index].make(index));
    if (made != nullptr)
        made->mTypeIndex = index;
    return made;
}

// Gives all rows in order, so that one comparison covers the texts, their order and their number.
std::vector<std::string> Rows(const Options_SelectBox& box)
{
    std::vector<std::string> rows;
    for (int32_t i = 0; i < box.GetCount(); ++i)
        rows.emplace_back(box.GetItemText(i));
    return rows;
}

class GarageTextsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The saved values were taken when the fixture was constructed, before the test body could
        // change an option or the state.
        gPlrFile.GAMEOPT_horizontal_tire_temps.Set(mHorizontal);
        gPlrFile.GAMEOPT_speed_units.Set(mSpeedUnits);
        gGameState.SetState(mState);
    }

    test::KeptGarage mKept;
    uint8_t mHorizontal = gPlrFile.GAMEOPT_horizontal_tire_temps.Get();
    uint8_t mSpeedUnits = gPlrFile.GAMEOPT_speed_units.Get();
    int32_t mState = gGameState.GetState();
};

TEST_F(GarageTextsTest, TheTelemetryRowsShowTheLastRunInEitherUnitSystem)
{
    // The setup holds kelvin, metres and kPa. 363.16 K is 90 C or 194 F, 0.032 m is 3.20 cm or
    // 1.260 in, and 180 kPa / 6.895 gives 26.1 psi.
    gSetupModel.mWaterTemp = 363.16f;
    gSetupModel.mOilTemp = 383.16f;
    gSetupModel.mBrakeWear[W_RL] = 0.032f;
    gSetupModel.mBrakeTemp[W_FR] = 773.16f;
    gSetupModel.mTirePressure[W_RR] = 180.0f;
    for (int32_t zone = 0; zone < ST_MAXIMUM; ++zone)
    {
        // The front right zones become 70, 80 and 90 C, all different, so a wrong order shows. The
        // front left zones are equal, so that tyre tests the number of rows and the absence of a
        // unit.
        gSetupModel.mTireSurfaceTemp[W_FR][zone] = 343.16f + 10.0f * static_cast<float>(zone);
        gSetupModel.mTireSurfaceTemp[W_FL][zone] = 343.16f;
    }
    struct Case
    {
        const char* kind;
        std::vector<std::string> metric;
        std::vector<std::string> imperial;
    };
    const Case cases[] = {
        {"APP_TextValue_GarageWaterTemp", {"90 C."}, {"194 F."}},
        {"APP_TextValue_GarageOilTemp", {"110 C."}, {"230 F."}},
        {"APP_TextValue_GarageRLBrakeWear", {"3.20 cm"}, {"1.260 in"}},
        {"APP_TextValue_GarageFRBrakeTemp", {"500 C."}, {"932 F."}},
        {"APP_TextValue_GarageRRTirePressure", {"180 kPa"}, {"26.1 psi"}},
        {"APP_TextValue_GarageFRTireTemps", {" 70/ 80/ 90 C."}, {"158/176/194 F."}},
    };
    // Horizontal form: the three zones share one row. Each number is padded to three places, which
    // gives " 70/ 80/ 90 C." but "158/176/194 F." without blanks.
    gPlrFile.GAMEOPT_horizontal_tire_temps.Set(1);
    for (int32_t system : {0, 1})
    {
        gSetupModel.mUnitSystem = system;
        gSetupModel.SetUnitTexts(false);
        for (const Case& c : cases)
        {
            std::unique_ptr<Options_Gizmo> made = Make(c.kind);
            auto* text = dynamic_cast<Options_GarageTelemetryText*>(made.get());
            ASSERT_NE(text, nullptr) << c.kind;
            text->OnPageEnter();
            text->Update();
            EXPECT_EQ(Rows(*text), system == 0 ? c.metric : c.imperial) << c.kind << " in system " << system;
        }
    }
    // Vertical: the zones from the outer one down, under the unit on the front right's only.
    gPlrFile.GAMEOPT_horizontal_tire_temps.Set(0);
    gSetupModel.mUnitSystem = 0;
    std::unique_ptr<Options_Gizmo> right = Make("APP_TextValue_GarageFRTireTemps");
    std::unique_ptr<Options_Gizmo> left = Make("APP_TextValue_GarageFLTireTemps");
    // Two updates on purpose: the rows must be replaced in each frame. If they were appended, the
    // second pass would leave eight rows on the right and six on the left.
    for (int32_t frame = 0; frame < 2; ++frame)
    {
        right->Update();
        left->Update();
    }
    EXPECT_EQ(Rows(*dynamic_cast<Options_SelectBox*>(right.get())),
              (std::vector<std::string>{" C.", " 90", " 80", " 70"}));
    EXPECT_EQ(Rows(*dynamic_cast<Options_SelectBox*>(left.get())), (std::vector<std::string>{" 70", " 70", " 70"}));
    // Create answers a type index that is not one of its readings with null instead of making a
    // text without a source.
    EXPECT_EQ(Options_GarageTelemetryText::Create(524), nullptr);
    EXPECT_EQ(Options_GarageTelemetryText::Create(543), nullptr);
}

TEST_F(GarageTextsTest, TheStatisticsTextsAndTheSpeedUnitFollowTheSetupAndTheOption)
{
    // The order matters: entry i shows mStatText[3 + i] and its header mStatText[i], so top speed
    // is text 4 under header 1.
    const char* const names[] = {"APP_TextValue_GarageAcceleration", "APP_TextValue_GarageTopSpeed",
                                 "APP_TextValue_GarageCornering"};
    const char* const headers[] = {"APP_TextValue_GarageAccelHeader", "APP_TextValue_GarageTopSpeedHeader",
                                   "APP_TextValue_GarageCorneringHeader"};
    for (int32_t i = 0; i < 3; ++i)
    {
        std::unique_ptr<Options_Gizmo> value = Make(names[i]);
        std::unique_ptr<Options_Gizmo> header = Make(headers[i]);
        ASSERT_NE(dynamic_cast<Options_GarageStatisticText*>(value.get()), nullptr) << names[i];
        ASSERT_NE(dynamic_cast<Options_GarageStatisticHeader*>(header.get()), nullptr) << headers[i];
        value->OnPageEnter();
        header->OnPageEnter();
        EXPECT_STREQ(value->GetCaptionText(), gSetupModel.mStatText[3 + i]) << names[i];
        EXPECT_STREQ(header->GetCaptionText(), gSetupModel.mStatText[i]) << headers[i];
        // The text is changed behind the gizmo's back after page entry; the next Update has to
        // fetch it again from the setup.
        std::snprintf(gSetupModel.mStatText[3 + i], VehicleSetup::kStatTextSize, "value %d", i);
        value->Update();
        EXPECT_EQ(value->GetCaptionText(), "value " + std::to_string(i));
    }
    std::unique_ptr<Options_Gizmo> unit = Make("APP_TextValue_GarageKphOrMph");
    gPlrFile.GAMEOPT_speed_units.Set(1);
    unit->Update();
    EXPECT_STREQ(unit->GetCaptionText(), "kph");
    gPlrFile.GAMEOPT_speed_units.Set(0);
    unit->Update();
    EXPECT_STREQ(unit->GetCaptionText(), "mph");
}

TEST_F(GarageTextsTest, TheGearChartIsASawToothThatSkipsAGearWithoutSpeed)
{
    // 8000 rpm puts the limit line at y 180 between y 500 (0 rpm) and y 100 (10000 rpm); 100 of
    // the speed unit lies at x 600.
    const double three[] = {50.0, 80.0, 100.0};
    // Traced at 5 pixels per unit: the gears end at x 350, 500 and 600. Changing up at 50 into the
    // gear that reaches 80 drops the engine to 8000 x 50 / 80 = 5000 rpm, y 300; at 80 into the
    // last it drops to 6400 rpm, y 244.
    const std::vector<GearChartLine> expected = {
        {100, 500, 350, 180}, {350, 180, 350, 300}, {350, 300, 500, 180},
        {500, 180, 500, 244}, {500, 244, 600, 180},
    };
    EXPECT_EQ(GearChartLines(100, 500, 600, 100, 8000.0, three, 3), expected);
    // A gear without speed is skipped whole: the drop after it starts where the last gear with a
    // speed ended, and a gap before the first gear leaves the chart starting at the corner.
    const double gap[] = {0.0, 50.0, 0.0, 80.0, 100.0};
    EXPECT_EQ(GearChartLines(100, 500, 600, 100, 8000.0, gap, 5), expected) << "no line to a corner";
    // With no gear to draw, the result is empty, without so much as a limit line.
    const double none[] = {0.0, 0.0};
    EXPECT_TRUE(GearChartLines(100, 500, 600, 100, 8000.0, none, 2).empty());
}

TEST_F(GarageTextsTest, ThePhaseOnlyGizmosShowInTheirPhaseOnly)
{
    struct Case
    {
        const char* kind;
        int32_t shownIn;
    };
    for (const Case& c : {Case{"APP_Button_OnlyDynPhase", GSTATE_DYN}, Case{"APP_Picture_OnlyDynPhase", GSTATE_DYN},
                          Case{"APP_Button_OnlySetupPhase", GSTATE_SETUP},
                          Case{"APP_Picture_OnlySetupPhase", GSTATE_SETUP}})
    {
        std::unique_ptr<Options_Gizmo> gizmo = Make(c.kind);
        ASSERT_NE(gizmo, nullptr) << c.kind;
        // The loading state belongs to neither kind, so all four gizmos have to be hidden in it.
        for (int32_t state : {GSTATE_SETUP, GSTATE_DYN, GSTATE_LOADING})
        {
            gGameState.SetState(state);
            // Page entry is what applies the state, so the state has to be set first. Visibility
            // and disabling are checked together, because a hidden button must not take input
            // either.
            gizmo->OnPageEnter();
            EXPECT_EQ(gizmo->IsVisible(), state == c.shownIn) << c.kind << " in state " << state;
            EXPECT_EQ(gizmo->IsDisabled(), state != c.shownIn) << c.kind << " in state " << state;
        }
    }
}

// The chart of the garage's six gears on a brand whose tyres are 0.30 m in radius, drawn on the
// recording device at 1024 x 768.
class GarageGearChartTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        // The defaults and both folders are saved before the lines below overwrite them; TearDown
        // has no other source to restore them from.
        mSavedDefs = std::make_unique<VehicleLoadData>(gVehicleDefs);
        mSeason = gConfig.GetFolder(CONFIG_SEASONDIR);
        mVehicles = gConfig.GetFolder(CONFIG_VEHICLESDIR);
        // The manager looks for brands through these folders, so both have to be set and the tyre
        // file written before LoadBrands runs.
        gConfig.SetFolder(CONFIG_SEASONDIR, (mFolder.Path() + "/").c_str());
        gConfig.SetFolder(CONFIG_VEHICLESDIR, "Teams\\");
        mFolder.Write("Teams/Chart.tyr", "[COMPOUND]\nName=\"Dry\"\nALL:\nRadius=0.30\n");
        gTireMan.LoadBrands();
        // The brand goes by its file's name, Chart.tyr, and is found although the case differs;
        // "Dry" is the name of a compound inside it.
        std::snprintf(gVehicleDefs.tireBrand, sizeof(gVehicleDefs.tireBrand), "%s", "CHART");
        test::FillGarageSetup(gSetupModel);
        // The file holds a single compound, so both axles must point at index 0; the filled setup
        // leaves them higher, where there is no radius to read.
        gSetupModel.mVehicleMod[VM_FRONT_TIRE_COMPOUND].setting = 0;
        gSetupModel.mVehicleMod[VM_REAR_TIRE_COMPOUND].setting = 0;
    }
    void TearDown() override
    {
        // Drops the test's brand, which would otherwise still be found by later tests.
        gTireMan.Clear();
        gConfig.SetFolder(CONFIG_VEHICLESDIR, mVehicles.c_str());
        gConfig.SetFolder(CONFIG_SEASONDIR, mSeason.c_str());
        gVehicleDefs = *mSavedDefs;
        gPlrFile.GAMEOPT_speed_units.Set(mSpeedUnits);
        GizmoFixture::TearDown();
    }
    std::vector<GearChartLine> Drawn(Options_GearRatioPicture& picture)
    {
        // Clearing first leaves just this picture's calls, and they stay recorded after the return
        // for a test to look at.
        test::RecordingDevice::Calls().clear();
        int32_t top = 768, bottom = 0, left = 1024, right = 0;
        picture.DrawContents(top, bottom, left, right);
        std::vector<GearChartLine> lines;
        for (const std::string& call : test::RecordingDevice::Calls())
        {
            float x0, y0, x1, y1;
            // Calls of other kinds do not match the pattern and are passed over. The coordinates
            // are cut to whole pixels so that they compare with the lines the chart computes.
            if (std::sscanf(call.c_str(), "DrawScreenLine(%f,%f,%f,%f,", &x0, &y0, &x1, &y1) == 4)
                lines.push_back({static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1),
                                 static_cast<int32_t>(y1)});
        }
        return lines;
    }

    test::KeptGarage mKept;
    std::unique_ptr<VehicleLoadData> mSavedDefs;
    std::string mSeason;
    std::string mVehicles;
    uint8_t mSpeedUnits = gPlrFile.GAMEOPT_speed_units.Get();
};

TEST_F(GarageGearChartTest, SixGearsDrawTheirSawToothInWhiteAndNoTyresDrawNothing)
{
    gPlrFile.GAMEOPT_speed_units.Set(1);
    Options_GearRatioPicture picture;
    Place(picture, 100, 100, 700, 500);
    // Points are offsets from the corner: (100, 500) and (700, 100).
    picture.AddPoint(0, 400);
    picture.AddPoint(600, 0);
    // The line count, the loop bounds and the first gear's speed below all rest on this number of
    // gears.
    ASSERT_EQ(gSetupModel.NumForwardGears(), 6);
    const std::vector<GearChartLine> lines = Drawn(picture);
    // Six rising lines and the five drops between them: n gears give 2n - 1 lines.
    ASSERT_EQ(lines.size(), 11u);
    // What reached the device must be what the chart computed, in the same order.
    EXPECT_EQ(lines, picture.ChartLines());
    // 8050 rpm: the limit line at y 500 - 400 x 0.805 = 178.
    EXPECT_EQ(lines[0], (GearChartLine{100, 500, lines[0].x1, 178}));
    // Odd entries are the drops and the entry after each is the next gear's rise. Screen y grows
    // downward, so a value above 178 lies below the limit line.
    for (size_t i = 1; i < lines.size(); i += 2)
    {
        EXPECT_EQ(lines[i].x0, lines[i].x1) << "the drop at the change is vertical";
        EXPECT_EQ(lines[i].y0, 178);
        EXPECT_GT(lines[i].y1, 178);
        EXPECT_EQ(lines[i + 1].y1, 178);
        EXPECT_GT(lines[i + 1].x1, lines[i].x0) << "each gear reaches further";
    }
    // The first gear's top speed: 8050 rpm over 16:1 on driven rear tyres of 0.30 m, which roll
    // at 0.98 x 0.98 of it, in kph.
    const double kph = 8050.0 / 9.549296585513721 / 16.0 * 0.30 * 0.98 * 0.98 * 3.6;
    // Traced: 8050 rpm is 843 rad/s, over 16 that is 52.7, which at the rolling radius gives 15.18
    // m/s or 54.65 kph. At 6 pixels per kph from x 100 that is 427.9, cut to 427.
    EXPECT_EQ(lines[0].x1, static_cast<int32_t>(100 + 600 * kph / 100.0));
    // Reads the calls recorded by the last Drawn, so this check has to come before the next one,
    // which clears them.
    for (const std::string& call : test::RecordingDevice::Calls())
    {
        if (call.rfind("DrawScreenLine(", 0) == 0)
        {
            EXPECT_NE(call.find(",0xffffff)"), std::string::npos) << call;
        }
    }
    // No brand for the car: no gear reaches a speed and nothing is drawn.
    std::snprintf(gVehicleDefs.tireBrand, sizeof(gVehicleDefs.tireBrand), "%s", "NONE");
    // Without a brand there is no tyre radius to turn engine speed into road speed, so each gear
    // counts as one without speed and is skipped.
    EXPECT_TRUE(Drawn(picture).empty());
}

class GarageSeatTest : public test::GarageFixture
{
protected:
    void TearDown() override
    {
        // The button writes straight into the player file's options, so they are reset before the
        // base fixture is torn down.
        gPlrFile.GRAPHIC_seat_adjustment_up.Reset();
        gPlrFile.GRAPHIC_seat_adjustment_aft.Reset();
        GarageFixture::TearDown();
    }
};

// The car's limits are the vehicle list's defaults: aft -0.1 .. 0.2, up -0.08 .. 0.05; the
// options' own are -0.5 .. 0.5.
TEST_F(GarageSeatTest, TheSeatButtonClampsIntoTheCarsAndTheOptionsLimits)
{
    struct Case
    {
        const char* caption;
        float up;
        float aft;
    };
    std::unique_ptr<Options_Gizmo> made = Make("App_Button_SeatPos");
    auto* button = dynamic_cast<Options_SeatPositionButton*>(made.get());
    ASSERT_NE(button, nullptr);
    // The caption holds up, then aft. In "0.9 0.9" the car's tighter limits win over the options'
    // 0.5 and give 0.05 and 0.2. A number that is missing counts as 0, and is written: the empty
    // caption comes after "-1 -1", yet both values end at 0. In "x 0.1" reading stops at the x, so
    // the 0.1 is not used.
    for (const Case& c : {Case{"0.05", 0.05f, 0.0f}, Case{"0.03 0.1", 0.03f, 0.1f}, Case{"0.9 0.9", 0.05f, 0.2f},
                          Case{"-1 -1", -0.08f, -0.1f}, Case{"", 0.0f, 0.0f}, Case{"x 0.1", 0.0f, 0.0f}})
    {
        button->SetCaption3(c.caption);
        EXPECT_EQ(button->PreRelease(), 0) << c.caption;
        EXPECT_FLOAT_EQ(gPlrFile.GRAPHIC_seat_adjustment_up.Get(), c.up) << c.caption;
        EXPECT_FLOAT_EQ(gPlrFile.GRAPHIC_seat_adjustment_aft.Get(), c.aft) << c.caption;
    }
    // Without the player's car in the vehicle list nothing changes.
    gPlrFile.DRIVER_vehicle_file.Set("Nowhere.car");
    button->SetCaption3("0.04 0.04");
    button->PreRelease();
    // 0.0 is what the last case above left behind; 0.04 lies within the limits and would show if
    // it had been applied.
    EXPECT_FLOAT_EQ(gPlrFile.GRAPHIC_seat_adjustment_up.Get(), 0.0f);
}

} // namespace
} // namespace qorv
