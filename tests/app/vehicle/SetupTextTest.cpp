/*
 * Checks the texts that VehicleSetup builds for its modifications and readings, in metric and in
 * imperial units. A table pairs a lambda that puts a setup into some state with a lambda that
 * returns the resulting text, and one loop runs each row under both unit systems. Every run gets a
 * fresh setup, so no row sees what another left behind. The loop picks the unit system and calls
 * SetUnitTexts before the row's own lambdas run. A second test covers the unit names alone.
 */
#include "app/player/PlayerFile.h"
#include "app/vehicle/VehicleSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace qorv
{
namespace
{

// Pi / 30. The rev limit is held in rad/s but shown in rpm, so 8500 rpm goes in as about 890.1 and
// has to come back as 8500.
constexpr double kRpmToRadPerSec = 0.10471975511965977;

struct TextCase
{
    // Printed on failure, since all rows fail at the same line of the loop.
    const char* what;
    std::function<void(VehicleSetup&)> prepare;
    // The text to read once prepared.
    std::function<std::string(VehicleSetup&)> read;
    // Expected under unit system 0; the next field is for system 1. Texts without a unit are the
    // same in both.
    const char* metric;
    const char* imperial;
};

std::string VehicleText(VehicleSetup& setup, int32_t index)
{
    // Formatting fills the modification's own text buffer, so it has to come before the read.
    // Returning a std::string copies the text out of the setup.
    setup.FormatVehicleMod(index);
    return setup.mVehicleMod[index].text;
}

std::string WheelText(VehicleSetup& setup, int32_t wheel, int32_t type)
{
    setup.FormatWheelMod(wheel, type);
    return setup.mWheelMod[wheel][type].text;
}

void SetValue(Modification& mod, double value)
{
    // With one position and no step, the base alone decides the value.
    mod.base = value;
    mod.step = 0.0;
    mod.number = 1;
    mod.setting = 0;
}

// The ride heights of all four wheels at 5 cm with a wedge of 2 turns on 1 mm per turn.
void Wedged(VehicleSetup& setup)
{
    for (auto& wheel : setup.mWheelMod)
        SetValue(wheel[WM_RIDE_HEIGHT], 0.05);
    // 2 turns x 1 mm make 2 mm, and the rows below expect half of that at a wheel: front right 50
    // - 1 = 49 mm, rear left 50 + 1 = 51 mm, front left unchanged at 50 mm.
    SetValue(setup.mVehicleMod[VM_WEDGE], 2.0);
    setup.mWedgePushrod = 0.001;
}

TEST(SetupTextTest, EachModificationAndReadingInBothUnitSystems)
{
    const TextCase cases[] = {
        {"rev limit 8500",
         [](VehicleSetup& s) { SetValue(s.mVehicleMod[VM_REV_LIMIT], 8500 * kRpmToRadPerSec); },
         [](VehicleSetup& s) { return VehicleText(s, VM_REV_LIMIT); }, "8500", "8500"},
        {"rev limit 950",
         [](VehicleSetup& s) { SetValue(s.mVehicleMod[VM_REV_LIMIT], 950 * kRpmToRadPerSec); },
         [](VehicleSetup& s) { return VehicleText(s, VM_REV_LIMIT); }, "0950", "0950"},
        {"no rev limit", [](VehicleSetup& s) { s.mRevLimitAvailable = false; },
         [](VehicleSetup& s) { return VehicleText(s, VM_REV_LIMIT); }, "N/A", "N/A"},
        {"fuel for 11 laps",
         [](VehicleSetup& s)
         {
             SetValue(s.mVehicleMod[VM_FUEL], 45.0);
             // 45 L x 0.25 laps per litre = 11.25, shown as 11 whole laps.
             s.mLapsPerLitre = 0.25;
         },
         [](VehicleSetup& s) { return VehicleText(s, VM_FUEL); }, "45 L (11 laps)", "11.9 gal (11 laps)"},
        {"fuel for 1 lap",
         [](VehicleSetup& s)
         {
             SetValue(s.mVehicleMod[VM_FUEL], 45.0);
             // 45 x 0.025 = 1.125, which shows as 1 and so needs the singular "lap".
             s.mLapsPerLitre = 0.025;
         },
         [](VehicleSetup& s) { return VehicleText(s, VM_FUEL); }, "45 L (1 lap)", "11.9 gal (1 lap)"},
        {"fuel without a lap figure", [](VehicleSetup& s) { SetValue(s.mVehicleMod[VM_FUEL], 45.0); },
         [](VehicleSetup& s) { return VehicleText(s, VM_FUEL); }, "45 L (N/A)", "11.9 gal (N/A)"},
        {"second pit stop beyond the planned one",
         [](VehicleSetup& s)
         {
             SetValue(s.mVehicleMod[VM_PITSTOP_1 + 1], 30.0);
             // The second stop holds a value of its own, yet with a count of 1 it must read N/A.
             s.mVehicleMod[VM_NUM_PITSTOPS].setting = 1;
         },
         [](VehicleSetup& s) { return VehicleText(s, VM_PITSTOP_1 + 1); }, "N/A", "N/A"},
        {"weight distribution", [](VehicleSetup& s) { SetValue(s.mVehicleMod[VM_CG_REAR], 0.55); },
         [](VehicleSetup& s) { return VehicleText(s, VM_CG_REAR); }, "45.0:55.0", "45.0:55.0"},
        {"tyre pressure", [](VehicleSetup& s) { SetValue(s.mWheelMod[W_RL][WM_PRESSURE], 155.0); },
         [](VehicleSetup& s) { return WheelText(s, W_RL, WM_PRESSURE); }, "155 kPa", "22.5 psi"},
        {"pressure reading", [](VehicleSetup&) {},
         [](VehicleSetup& s)
         {
             char text[32];
             // Nothing is prepared for this row: the 155 kPa is what a fresh setup holds, so
             // changing that default changes this text.
             s.FormatTirePressure(text, sizeof(text), W_FL);
             return std::string(text);
         },
         "155 kPa", "22.5 psi"},
        {"ride height front left", Wedged, [](VehicleSetup& s) { return WheelText(s, W_FL, WM_RIDE_HEIGHT); },
         "5.0 cm", "1.969 in"},
        {"ride height front right, lowered by the wedge", Wedged,
         [](VehicleSetup& s) { return WheelText(s, W_FR, WM_RIDE_HEIGHT); }, "4.9 cm", "1.929 in"},
        {"ride height rear left, raised by the wedge", Wedged,
         [](VehicleSetup& s) { return WheelText(s, W_RL, WM_RIDE_HEIGHT); }, "5.1 cm", "2.008 in"},
        {"damper in clicks", [](VehicleSetup& s) { s.mWheelMod[W_FR][WM_SLOW_BUMP].setting = 0; },
         [](VehicleSetup& s) { return WheelText(s, W_FR, WM_SLOW_BUMP); }, "1", "1"},
        {"anti-sway bar that may be absent",
         [](VehicleSetup& s)
         {
             // With this flag set, the lowest position stands for no bar at all and reads zero
             // despite the base of 2 cm.
             s.mAllowNoAntiSway = true;
             s.mVehicleMod[VM_FRONT_ANTISWAY].base = 0.02;
         },
         [](VehicleSetup& s) { return VehicleText(s, VM_FRONT_ANTISWAY); }, "0.00 cm", "0.000 in"},
        {"brake wear", [](VehicleSetup& s) { s.SetBrakeWear(W_RR, 0.0125f); },
         [](VehicleSetup& s)
         {
             char text[32];
             s.FormatBrakeWear(text, sizeof(text), W_RR);
             return std::string(text);
         },
         "1.25 cm", "0.492 in"},
        {"water temperature", [](VehicleSetup& s) { s.mWaterTemp = 363.16f; },
         [](VehicleSetup& s)
         {
             // Held in kelvin: 363.16 K is 90 C, and 90 x 1.8 + 32 = 194 F.
             char text[32];
             s.FormatTemperature(text, sizeof(text), s.mWaterTemp);
             return std::string(text);
         },
         "90 C.", "194 F."},
        {"tyre temperatures", [](VehicleSetup& s) { s.SetTireSurfaceTemp(W_FL, 1, 353.16f); },
         [](VehicleSetup& s)
         {
             char text[32];
             // Only the middle reading was set; the outer two show the 20 C of a fresh setup. Each
             // number is padded to three characters, which 176 fills.
             s.FormatTireTemps(text, sizeof(text), W_FL, ST_MAXIMUM);
             return std::string(text);
         },
         " 20/ 80/ 20 C.", " 68/176/ 68 F."},
        {"gear with tooth counts",
         [](VehicleSetup& s)
         {
             // 30/12 x 40/10 x 10/10 = 2.5 x 4 x 1 = 10.000, so the ratio shown is the overall
             // one, through final drive and bevel.
             s.mGearTable.mGear = {{12, 30}};
             s.mGearTable.mFinal = {{10, 40}};
             s.mGearTable.bevel = {10, 10};
             s.mVehicleMod[VM_GEAR_1].avail = true;
             s.mGarageDisplayFlags = 4;
         },
         [](VehicleSetup& s) { return VehicleText(s, VM_GEAR_1); }, "12/30 (10.000)", "12/30 (10.000)"},
        {"final drive as a ratio",
         [](VehicleSetup& s)
         {
             s.mGearTable.mFinal = {{10, 41}};
             s.mGearTable.bevel = {10, 10};
         },
         [](VehicleSetup& s) { return VehicleText(s, VM_FINAL_DRIVE); }, "4.10:1", "4.10:1"},
        // A text never runs past the modification's 33 characters.
        {"wedge beyond any text", [](VehicleSetup& s) { SetValue(s.mVehicleMod[VM_WEDGE], 1e30); },
         [](VehicleSetup& s) { return VehicleText(s, VM_WEDGE); }, "1000000000000000019884624838656.0",
         "1000000000000000019884624838656.0"},
    };
    // The damper row expects a click count, which depends on this global option. Stopping here
    // tells a changed option apart from a wrong text.
    ASSERT_EQ(0, gPlrFile.GAMEOPT_damper_units.Get());
    for (const TextCase& c : cases)
    {
        for (int32_t system : {0, 1})
        {
            auto setup = std::make_unique<VehicleSetup>();
            setup->mUnitSystem = system;
            setup->SetUnitTexts();
            c.prepare(*setup);
            EXPECT_EQ(c.read(*setup), system == 0 ? c.metric : c.imperial)
                << c.what << " in system " << system;
        }
    }
}

TEST(SetupTextTest, UnitTextsFollowTheUnitSystem)
{
    auto setup = std::make_unique<VehicleSetup>();
    setup->mUnitSystem = 1;
    setup->SetUnitTexts();
    const char* imperial[] = {"psi", "in", "deg", "lbs/in", "lbs/in/s", "gal"};
    // The bound comes from the class, so the list above needs an entry for each unit text; a
    // shorter list would be read past its end.
    for (int32_t u = 0; u < VehicleSetup::kUnitTexts; ++u)
        EXPECT_STREQ(imperial[u], setup->mUnitText[u]);
    setup->mUnitSystem = 0;
    // The same setup is switched back, so the imperial names must be overwritten and not merely
    // filled in once.
    setup->SetUnitTexts();
    EXPECT_STREQ("N/m/s", setup->mUnitText[4]);
}

} // namespace
} // namespace qorv
