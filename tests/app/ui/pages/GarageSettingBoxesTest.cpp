// The garage's setup spin boxes over a setup of the test's own: the kind table (every single and
// corner kind at its type index and name), the texts the boxes show in both unit systems, the
// linked pairs and the symmetric mirror, the custom flag that only detailed settings raise, a
// box without choices disabled, and the basic boxes' positions, "CUSTOM" and first step out of it.
#include "app/ui/pages/GarageSettingBoxes.h"

#include "app/player/PlayerFile.h"
#include "app/support/GarageFixture.h"
#include "app/support/KeptGarage.h"
#include "app/ui/APP_Slider_GarageBasic.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/vehicle/VehicleSetup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qorv
{
namespace
{

// Drives the garage's spin boxes and its basic slider against the global gSetupModel, which SetUp
// refills before each test. The boxes are made through the factory's type table by kind name, so a
// test also covers the row that creates them. Control runs from a Step on a box into the setup,
// and data runs back from the setup to the box's text when the box is laid out, refreshed or
// entered with its page. Since the setup is the shared state, a short-lived box can change it and
// another box, or the test itself, can read the result.
class GarageSettingBoxesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fill comes first because the next two lines adjust its result: metric units, then
        // the unit texts that go with them.
        test::FillGarageSetup(gSetupModel);
        gSetupModel.mUnitSystem = 0;
        gSetupModel.SetUnitTexts(false);
    }
    void TearDown() override
    {
        // Both options live in the global player file and would carry over into later tests; the
        // members took their values at construction, before SetUp ran.
        gPlrFile.GAMEOPT_damper_units.Set(mDamperUnits);
        gPlrFile.GAMEOPT_speed_units.Set(mSpeedUnits);
    }

    // The box of the kind name, as the factory's row makes it.
    static std::unique_ptr<Options_Gizmo> Make(const char* name)
    {
        // A kind name that the table lacks, or a row without a maker, fails softly with null, so
        // that the caller can report the kind by name.
        const int32_t index = FindAppGizmoType(name);
        EXPECT_GE(index, 0) << name;
        if (index < 0 || kAppGizmoTypes[index].make == nullptr)
            return nullptr;
        return std::unique_ptr<Options_Gizmo>(kAppGizmoTypes[index].make(index));
    }
    static std::unique_ptr<Options_GarageSettingSpinBox> Box(const char* kind)
    {
        // Takes the short kind name and adds the common prefix: "FLCamber" is looked up as
        // "APP_SpinBox_Garage_FLCamber".
        std::unique_ptr<Options_Gizmo> made = Make(("APP_SpinBox_Garage_" + std::string(kind)).c_str());
        auto* box = dynamic_cast<Options_GarageSettingSpinBox*>(made.get());
        EXPECT_NE(box, nullptr) << kind;
        if (box == nullptr)
            return nullptr;
        // Ownership moves only after the cast has succeeded; on a failed cast the gizmo is still
        // held by made and is freed on return.
        made.release();
        return std::unique_ptr<Options_GarageSettingSpinBox>(box);
    }
    static std::string Shown(const char* kind)
    {
        auto box = Box(kind);
        if (box == nullptr)
            return "";
        // A new box is made for each call, and laying it out is what brings its text up to date
        // with the present setup, so the setup has to be changed before the call.
        box->UpdateLayout();
        return box->GetText();
    }

    test::KeptGarage mKept;
    int32_t mDamperUnits = gPlrFile.GAMEOPT_damper_units.Get();
    int32_t mSpeedUnits = gPlrFile.GAMEOPT_speed_units.Get();
};

TEST_F(GarageSettingBoxesTest, EveryKindStandsAtItsTypeIndexUnderItsName)
{
    // Indexed by the setting's number, so the order has to match the VM_ values: FrontWing stands
    // at 28 because VM_FRONT_WING does. An entry out of place would look up another kind's type
    // index.
    const char* const singles[VM_MAXIMUM] = {
        "FrontTireCompound", "RearTireCompound", "WeightLateral", "WeightDistrib", "WeightWedge", "FuelLevel",
        "FrontAntisway", "RearAntiSway", "FrontToeIn", "RearToeIn", "LeftFenderFlare", "RightFenderFlare",
        "LeftCaster", "RightCaster", "LeftTrackBar", "RightTrackBar", "Front3rdPackers", "Front3rdSpring",
        "Front3rdSlowBump", "Front3rdFastBump", "Front3rdSlowRebound", "Front3rdFastRebound", "Rear3rdPackers",
        "Rear3rdSpring", "Rear3rdSlowBump", "Rear3rdFastBump", "Rear3rdSlowRebound", "Rear3rdFastRebound",
        "FrontWing", "RearWing", "Radiator", "BrakeDucts", "BrakeBalance", "BrakePressure", "HandbrakePressure",
        "SteerLock", "DiffPump", "DiffPower", "DiffCoast", "DiffPreload", "RevLimiter", "EngineMap",
        "EngineBrakeMap", "GearFinal", "GearReverse", "GearOne", "GearTwo", "GearThree", "GearFour", "GearFive",
        "GearSix", "GearSeven", "NumPitstops", "PitStopOne", "PitStopTwo", "PitStopThree", "PitStopFour",
        "PitStopFive", "PitStopSix", "PitStopSeven", "PitStopEight"};
    // A corner kind's name is the corner followed by the setting: corner W_RL with WM_CAMBER gives
    // "RLCamber".
    const char* const corners[W_MAX] = {"FL", "FR", "RL", "RR"};
    const char* const kinds[WM_MAXIMUM] = {"Camber",      "Pressure",   "RideHeight",  "Packers",
                                           "Spring",      "SlowBump",   "FastBump",    "SlowRebound",
                                           "FastRebound", "BrakeDisc",  "BrakePad"};
    int32_t singleCount = 0;
    int32_t cornerCount = 0;
    for (const GarageSettingKind& kind : kGarageSettingKinds)
    {
        // A kind is either a corner setting or a single one, and the field of the other sort has
        // to hold its "none" value; code that picks by one field relies on that.
        std::string name = "APP_SpinBox_Garage_";
        if (kind.IsCorner())
        {
            name += std::string(corners[kind.corner]) + kinds[kind.cornerKind];
            EXPECT_EQ(kind.setting, NO_SETTING);
            ++cornerCount;
        }
        else
        {
            name += singles[kind.setting];
            EXPECT_EQ(kind.cornerKind, NO_CORNER_KIND);
            ++singleCount;
        }
        EXPECT_EQ(FindAppGizmoType(name.c_str()), kind.typeIndex) << name;
        EXPECT_EQ(FindGarageSettingKind(kind.typeIndex), &kind) << name;
    }
    // 61 single settings, and 4 corners with 11 settings each make 44. With the name checks above,
    // the totals show that no kind was left out of the table.
    EXPECT_EQ(singleCount, 61);
    EXPECT_EQ(cornerCount, 44);
    // The symmetric switch has a type index of its own but is no setting, so both the lookup and
    // the maker turn it down with null.
    EXPECT_EQ(FindGarageSettingKind(kSymmetricKind), nullptr);
    EXPECT_EQ(Options_GarageSettingSpinBox::Create(kSymmetricKind), nullptr);
    // The linked pairs, both ways; no other single has a twin.
    for (const GarageSettingKind& kind : kGarageSettingKinds)
    {
        // 0 and 1 are the front and rear tyre compounds, 36 and 37 the differential's pump and
        // power. Corner kinds, whose setting is NO_SETTING, are expected to have no link either.
        const int32_t expected = kind.setting == 0 ? 1 : kind.setting == 1 ? 0 : kind.setting == 36 ? 37
                                 : kind.setting == 37                       ? 36
                                                                            : NO_SETTING;
        EXPECT_EQ(kind.linked, expected) << kind.typeIndex;
    }
}

TEST_F(GarageSettingBoxesTest, TheBoxesShowTheSetupsTextsInBothUnitSystems)
{
    struct Case
    {
        const char* kind;
        const char* metric;
        const char* imperial;
    };
    // The texts are compared exactly, the leading space of " 9.2 gal" included. Conversions
    // traced: 175 kPa / 6.895 = 25.4 psi, 6.5 cm / 2.54 = 2.559 in, 130 N/mm x 5.71 = 742 lbs/in.
    // First gear shows its own ratio and, in brackets, that times the final drive: 4.00 x 4.00 =
    // 16.00.
    const Case cases[] = {
        {"WeightLateral", "55.0:45.0", "55.0:45.0"},
        {"BrakeBalance", "55.0:45.0", "55.0:45.0"},
        {"RevLimiter", "8050", "8050"},
        {"GearOne", "4.00 (16.00)", "4.00 (16.00)"},
        {"GearSeven", "N/A", "N/A"},
        {"GearFinal", "4.00:1", "4.00:1"},
        {"PitStopThree", "N/A", "N/A"},
        {"FLPressure", "175 kPa", "25.4 psi"},
        {"RLRideHeight", "6.5 cm", "2.559 in"},
        {"FRSpring", "130 N/mm", "742 lbs/in"},
        {"FrontWing", "6", "6"},
        {"RearWing", "6", "6"},
        {"Radiator", "6", "6"},
        {"FLSlowBump", "6", "6"},
        {"FuelLevel", "35 L (8 laps)", " 9.2 gal (8 laps)"},
        {"RRBrakePad", "6", "6"},
    };
    for (int32_t system : {0, 1})
    {
        gSetupModel.mUnitSystem = system;
        gSetupModel.SetUnitTexts(false);
        for (const Case& c : cases)
            EXPECT_EQ(Shown(c.kind), system == 0 ? c.metric : c.imperial) << c.kind << " in system " << system;
    }
    // Tooth counts instead of ratios; dampers in force units; a fixed rev limit.
    gSetupModel.mUnitSystem = 0;
    // The loop ended in the imperial system, so metric has to be put back before the texts below
    // are compared.
    gSetupModel.SetUnitTexts(false);
    // The same flag turns plain positions into physical values: the rear wing, "6" above, now
    // reads "1 deg". The gears agree with the ratios: 40/10 = 4, and with the final drive's 4 and
    // a 1:1 bevel that is 16.000.
    gSetupModel.mGarageDisplayFlags = 4;
    EXPECT_EQ(Shown("GearOne"), "10/40 (16.000)");
    EXPECT_EQ(Shown("GearFinal"), "10/40 (bevel 10/10)");
    EXPECT_EQ(Shown("RearWing"), "1 deg");
    EXPECT_EQ(Shown("Radiator"), "100%");
    gPlrFile.GAMEOPT_damper_units.Set(1);
    EXPECT_EQ(gPlrFile.GAMEOPT_damper_units.Get(), 1) << "the rates form can be chosen";
    EXPECT_EQ(Shown("FLSlowBump"), "1 N/m/s");
    // Without the flag the same setup showed "8050"; the text depends on the car having an
    // adjustable limit, not just on the setting.
    gSetupModel.mRevLimitAvailable = false;
    EXPECT_EQ(Shown("RevLimiter"), "N/A");
    // The third pit stop shows its fuel from three planned stops on.
    for (int32_t stops : {0, 1, 2, 3})
    {
        gSetupModel.mVehicleMod[VM_NUM_PITSTOPS].setting = stops;
        EXPECT_EQ(Shown("PitStopThree"), stops < 3 ? "N/A" : "35 L (8 laps)") << stops;
    }
}

TEST_F(GarageSettingBoxesTest, PairsStepTogetherAndTheSymmetricSetupMirrorsOnlyItsTwins)
{
    Modification* mods = gSetupModel.mVehicleMod;
    // 10 is the last rear compound of this setup. The front goes from 5 to 6, while the linked
    // rear has nowhere to go and must stay put without holding the front back.
    mods[VM_REAR_TIRE_COMPOUND].setting = 10;
    mods[VM_DIFF_POWER].setting = 2;
    Box("FrontTireCompound")->Step(true);
    EXPECT_EQ(mods[VM_FRONT_TIRE_COMPOUND].setting, 6);
    EXPECT_EQ(mods[VM_REAR_TIRE_COMPOUND].setting, 10) << "clamped at its last compound";
    // Power goes from 2 to 1 and pump from 5 to 4: the link passes on the step, not the value, so
    // a pair keeps its offset.
    Box("DiffPower")->Step(false);
    EXPECT_EQ(mods[VM_DIFF_POWER].setting, 1);
    EXPECT_EQ(mods[VM_DIFF_PUMP].setting, 4) << "each from its own position";

    struct Case
    {
        const char* kind;
        bool up;
        int32_t* stepped;
        int32_t* twin;
        int32_t twinAfter;
    };
    // Returns a pointer into the global setup, so the value read through it after a step is the
    // new one.
    auto wheel = [](int32_t w, int32_t type) { return &gSetupModel.mWheelMod[w][type].setting; };
    // The first three pairs start at 5 and mirror, so the twin ends at 6 or 4 like the stepped
    // side. The track bars are the counter-example: the right one stays at 5 even in a symmetric
    // setup.
    const Case cases[] = {
        {"FLCamber", true, wheel(W_FL, WM_CAMBER), wheel(W_FR, WM_CAMBER), 6},
        {"RRSpring", false, wheel(W_RR, WM_SPRING), wheel(W_RL, WM_SPRING), 4},
        {"LeftCaster", true, &mods[VM_LEFT_CASTER].setting, &mods[VM_RIGHT_CASTER].setting, 6},
        {"LeftTrackBar", true, &mods[VM_LEFT_TRACKBAR].setting, &mods[VM_RIGHT_TRACKBAR].setting, 5},
    };
    for (const Case& c : cases)
    {
        const int32_t before = *c.stepped;
        Box(c.kind)->Step(c.up);
        EXPECT_EQ(*c.stepped, before + (c.up ? 1 : -1)) << c.kind;
        EXPECT_EQ(*c.twin, c.twinAfter) << c.kind;
    }
    // Independent: nothing mirrors.
    Options_GarageSymmetricSpinBox symmetric;
    symmetric.UpdateLayout();
    EXPECT_STREQ(symmetric.GetText(), "Symmetrical");
    symmetric.Step(true);
    EXPECT_FALSE(gSetupModel.mSymmetric);
    EXPECT_STREQ(symmetric.GetText(), "Independent");
    // The loop above left both front cambers at 6. With mirroring off the left one goes on to 7
    // and the right one keeps its 6.
    Box("FLCamber")->Step(true);
    EXPECT_EQ(*wheel(W_FR, WM_CAMBER), 6);
    EXPECT_EQ(*wheel(W_FL, WM_CAMBER), 7);
    symmetric.Step(false);
    EXPECT_TRUE(gSetupModel.mSymmetric) << "either arrow inverts";
}

TEST_F(GarageSettingBoxesTest, OnlyDetailedSettingsMakeTheSetupCustom)
{
    for (const char* kind : {"FuelLevel", "NumPitstops", "PitStopOne", "FrontTireCompound"})
    {
        // Both flags are cleared in each round, so a flag raised by the kind before cannot pass
        // for this one. That mChanged comes up shows that the step really moved the setting.
        gSetupModel.mCustom = false;
        gSetupModel.mChanged = false;
        Box(kind)->Step(true);
        EXPECT_FALSE(gSetupModel.mCustom) << kind;
        EXPECT_TRUE(gSetupModel.mChanged) << kind;
    }
    for (const char* kind : {"FLSpring", "Front3rdSpring", "FrontWing"})
    {
        gSetupModel.mCustom = false;
        Box(kind)->Step(false);
        EXPECT_TRUE(gSetupModel.mCustom) << kind;
    }
    // At the end of its range a step changes nothing and marks nothing.
    gSetupModel.mCustom = false;
    // 10 is the end of the wing's range in this setup. The step is clamped, and since the setting
    // stays the same, the custom flag must stay down.
    gSetupModel.mVehicleMod[VM_FRONT_WING].setting = 10;
    Box("FrontWing")->Step(true);
    EXPECT_EQ(gSetupModel.mVehicleMod[VM_FRONT_WING].setting, 10);
    EXPECT_FALSE(gSetupModel.mCustom);
    // A setting the car does not offer disables its box.
    gSetupModel.mVehicleMod[VM_DIFF_COAST].number = 0;
    auto box = Box("DiffCoast");
    // With number at 0 there is nothing to choose from, and the layout pass disables the box.
    box->UpdateLayout();
    EXPECT_TRUE(box->IsDisabled());
    gSetupModel.mVehicleMod[VM_DIFF_COAST].number = 3;
    // The same box has to come back once the car offers choices, so disabling is worked out anew
    // on each refresh and is not a final state.
    box->RefreshValue();
    EXPECT_FALSE(box->IsDisabled());
}

TEST_F(GarageSettingBoxesTest, TheBasicBoxesShowTheirPositionAndStepOutOfACustomSetup)
{
    std::unique_ptr<Options_Gizmo> made = Make("App_Basic_Ride");
    auto* box = dynamic_cast<Options_GarageBasicSpinBox*>(made.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->mGroup, BMOD_RIDE);
    // Fractions to positions and texts.
    struct Shown
    {
        float fraction;
        uint16_t position;
        const char* text;
    };
    // Five positions cover 0 to 1 in quarters, and the fraction is cut off rather than rounded:
    // 0.74 x 4 = 2.96 gives position 2, where rounding would give 3.
    for (const Shown& c : {Shown{0.5f, 2, "BALANCED"}, Shown{0.6f, 2, "BALANCED"}, Shown{1.0f, 4, "VERY STIFF"},
                           Shown{0.0f, 0, "VERY SOFT"}, Shown{0.74f, 2, "BALANCED"}})
    {
        gSetupModel.mBasicValue[BMOD_RIDE] = c.fraction;
        box->UpdateLayout();
        box->OnPageEnter();
        EXPECT_EQ(box->mPosition, c.position) << c.fraction;
        EXPECT_STREQ(box->GetText(), c.text) << c.fraction;
    }
    // Position 0 stepped down stays and still applies 0.0; 4 stepped up stays at 4.
    box->mPosition = 0;
    // 0.3 belongs to no position, so finding 0.0 afterwards proves that the step wrote its value
    // even though the position did not move. The setting boxes differ: a step at their end marks
    // nothing.
    gSetupModel.mBasicValue[BMOD_RIDE] = 0.3f;
    box->Step(false);
    EXPECT_EQ(box->mPosition, 0);
    EXPECT_FLOAT_EQ(gSetupModel.mBasicValue[BMOD_RIDE], 0.0f);
    box->mPosition = 4;
    box->Step(true);
    EXPECT_EQ(box->mPosition, 4);
    EXPECT_FLOAT_EQ(gSetupModel.mBasicValue[BMOD_RIDE], 1.0f);
    EXPECT_STREQ(box->GetText(), "VERY STIFF");
    // A custom setup: the box shows "CUSTOM"; the first step (either way) applies the middle
    // position and the box keeps "CUSTOM"; the next moves on from the middle.
    for (bool up : {true, false})
    {
        // Put back to 5 in each round, so that the step below has room to move and raises the
        // custom flag.
        gSetupModel.mWheelMod[W_FL][WM_SPRING].setting = 5;
        // Set away from the middle, so that the 0.5 expected below cannot come from a position
        // left over from earlier.
        box->mPosition = 0;
        Box("FLSpring")->Step(true);
        ASSERT_TRUE(gSetupModel.mCustom);
        // Entering the page is when the box notices the custom setup and takes on that text.
        box->OnPageEnter();
        EXPECT_STREQ(box->GetText(), "CUSTOM");
        box->Step(up);
        EXPECT_FLOAT_EQ(gSetupModel.mBasicValue[BMOD_RIDE], 0.5f) << up;
        EXPECT_FALSE(gSetupModel.mCustom);
        EXPECT_STREQ(box->GetText(), "CUSTOM") << up;
        // The second step starts from the middle position 2: up gives 3, "STIFF", and down gives
        // 1, "SOFT".
        box->Step(up);
        EXPECT_EQ(box->mPosition, up ? 3 : 1);
        EXPECT_STREQ(box->GetText(), up ? "STIFF" : "SOFT");
    }
    // A step leaves the rules preset as it was.
    gPlrFile.GAMEOPT_basic_rules.Set(2);
    box->Step(true);
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_rules.Get(), 2);
    // TearDown does not put this option back, so the test resets it itself.
    gPlrFile.GAMEOPT_basic_rules.Reset();
}

TEST_F(GarageSettingBoxesTest, TheBasicSliderCentresAndStopsWhileTheSetupIsCustom)
{
    std::unique_ptr<Options_Gizmo> made = Make("APP_Slider_Garage_BasicGearing");
    auto* slider = dynamic_cast<APP_Slider_GarageBasic*>(made.get());
    ASSERT_NE(slider, nullptr);
    gSetupModel.mBasicValue[BMOD_GEARING] = 0.75f;
    slider->UpdateLayout();
    EXPECT_FLOAT_EQ(slider->mValue, 0.75f);
    // The slider has this text to give even before the setup is custom; what changes with the flag
    // is whether it reaches the caption.
    EXPECT_STREQ(slider->GetValueText(0), "Custom");
    slider->UpdateValueText();
    EXPECT_STREQ(slider->mCaption2.c_str(), "");
    gSetupModel.mCustom = true;
    // Refreshing the text is enough to react to the flag: the value goes from 0.75 to 0.5 without
    // another layout pass, and the slider becomes inactive.
    slider->UpdateValueText();
    EXPECT_FLOAT_EQ(slider->mValue, 0.5f);
    EXPECT_STREQ(slider->mCaption2.c_str(), "Custom");
    EXPECT_EQ(slider->mActive, 0);
}

} // namespace
} // namespace qorv
