// The whole program's life cycle in the test's process, on the null device and a copy of the
// sample content, played by a script through the input layer, with no lap driven:
// - the weather page's "Weather" stepped to rain and its start hour to 22:00, then a test day
//   on the sample circuit, which starts wet and at night;
// - a test day's garage: a spring and the rear wing stepped (the sample touring cars have no
//   front wing, whose box the garage disables), the setup saved as "Fast One"
//   for the circuit, the session left; in the next session the setup loaded back from the
//   files page and deleted there.
#include "app/support/ScriptedGameRun.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/StartMenus.h"
#include "app/ui/Options_SpinBox.h"
#include "app/ui/pages/GarageFiles.h"
#include "app/vehicle/VehicleSetup.h"
#include "app/vehicle/WheelIndex.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The setup values the garage pages change, as the setup model holds them.
struct GarageValues
{
    int32_t spring = -1;
    int32_t rearWing = -1;
    bool operator==(const GarageValues&) const = default;
};

GarageValues TheSetup()
{
    return {gSetupModel.mWheelMod[W_RR][WM_SPRING].setting, gSetupModel.mVehicleMod[VM_REAR_WING].setting};
}

// The paths, relative to the profile's "CarSetups", of the setups named "Fast One".
std::vector<std::string> FastOneSetups(const std::string& profileFolder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> setups;
    const fs::path root = fs::path(profileFolder) / "CarSetups";
    std::error_code failed;
    for (fs::recursive_directory_iterator it(root, failed), end; !failed && it != end; it.increment(failed))
    {
        if (it->is_regular_file() && it->path().filename() == "Fast One.svm")
            setups.push_back(fs::relative(it->path(), root).generic_string());
    }
    return setups;
}

class SessionOptionsRunTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        // The profile: a test day on the sample circuit, alone.
        mDir.Write("UserData/Evening/Evening.PLR", "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n"
                                                   "Difficulty=\"0\"\n"
                                                   "Settings Type=\"1\"\n"
                                                   "PRACT Opponents=\"0\"\n");
        // A key skips each intro movie; the menus start after them.
        mScript.SkipIntro();
    }

    // A spin box's increase arrow clicked: at its right end, or where its points place it.
    void ClickIncrease(const std::string& box)
    {
        mScript.ClickPoint("increase \"" + box + "\"", 120, [box](int32_t& x, int32_t& y) {
            const auto* spin = dynamic_cast<const Options_SpinBox*>(gOptionsObjectPtr->FindGizmo(box.c_str()));
            if (spin == nullptr || spin->IsDisabled() || !spin->IsVisible())
                return false;
            // Layout 1: the increase arrow from point 0 to point 1.
            x = spin->mArrowLayout == 1 ? (spin->GetPointX(0) + spin->GetPointX(1)) / 2 : spin->mRight - 2;
            y = (spin->mTop + spin->mBottom) / 2;
            return true;
        });
    }
    // The monitor's LEAVE EVENT, back to the main menu.
    void LeaveTheSession()
    {
        mScript.WaitForPage("MONITOR_SINGLE", 60).Click("MONITOR_SINGLE LEAVE").WaitForPage("MAIN MENU", 1200);
    }

    // The script's last step, the main menu's EXIT, and the run.
    void Run()
    {
        mScript.Click("EXIT");
        EXPECT_TRUE(RunGame());
    }
};

TEST_F(SessionOptionsRunTest, RainAndANightHourChosenOnTheWeatherPageStartTheNextSessionWetAndDark)
{
    int32_t weather = -1;
    int32_t hour = -1;
    float rain = -1.0f;
    float wetness = -1.0f;
    float timeOfDay = -1.0f;
    float light = -1.0f;
    mScript.Click("OPTIONS")
        .WaitForPage("GAME OPTIONS", 60)
        .Click("WEATHER")
        .WaitForPage("RACE CONDITIONS PAGE", 60)
        // Dry to raining; 13:00 to 22:00.
        .ClickRightEnd("WEATHER");
    for (int32_t step = 0; step < 9; ++step)
        mScript.ClickRightEnd("START HOUR");
    mScript
        .Step("note the options", 2,
              [&](int32_t) {
                  weather = gPlrFile.RACECOND_weather[SETTING_TESTDAY].Get();
                  hour = gPlrFile.RACECOND_race_start_hour.Get();
                  return true;
              })
        .Click("BACK")
        .WaitForPage("GAME OPTIONS", 60)
        .Click("BACK")
        .WaitForPage("MAIN MENU", 60);
    StartTestDay();
    // The weather and the light of the session's first frames, before its clock runs.
    mScript.WaitFor("the weather's light", 120, [&] {
        rain = gWeather.GetRain();
        wetness = gWeather.GetOnPathWetness();
        timeOfDay = gSteward.GetTimeOfDay();
        light = gWeather.mLightLevel;
        return light < 1.0f;
    });
    LeaveTheSession();
    Run();

    EXPECT_EQ(mScript.Failure(), "");
    ASSERT_TRUE(mScript.Finished());
    EXPECT_EQ(weather, 2) << "raining";
    EXPECT_EQ(hour, 22);
    EXPECT_GT(rain, 0.0f);
    EXPECT_GT(wetness, 0.0f);
    // The test day is green at once: its clock has run a frame or two.
    EXPECT_NEAR(timeOfDay, 22.0f * 3600.0f, 1.0f);
    // The night lights come on below 0.3.
    EXPECT_LT(light, 0.3f);
}

TEST_F(SessionOptionsRunTest, ASetupSavedInTheGarageLoadsBackInTheNextSessionAndIsDeleted)
{
    GarageValues defaults;
    GarageValues changed;
    GarageValues nextSession;
    GarageValues loaded;
    std::vector<std::string> saved;
    std::vector<std::string> afterDelete;
    std::vector<std::string> rows;
    const std::string profile = mDir / "UserData/Evening";
    StartTestDay();
    mScript.Click("MONITOR_SINGLE GARAGE")
        .WaitForPage("GARAGE", 60)
        .Click("GARAGE TAB CHASSIS")
        .WaitForPage("GARAGE CHASSIS", 60)
        .Step("note the car's setup", 2,
              [&](int32_t) {
                  defaults = TheSetup();
                  return true;
              });
    ClickIncrease("GARAGE CHASSIS RR SPRING");
    mScript.Click("GARAGE CHASSIS TAB DRIVETRAIN").WaitForPage("GARAGE DRIVETRAIN", 60);
    ClickIncrease("GARAGE DRIVETRAIN REAR WING");
    mScript
        .Step("note the changes", 2,
              [&](int32_t) {
                  changed = TheSetup();
                  return true;
              })
        .Click("GARAGE DRIVETRAIN TAB FILES")
        .WaitForPage("GARAGE FILES", 60)
        .Click("GARAGE FILES SAVE NAME")
        .Type("Fast One")
        .Click("GARAGE FILES SAVE")
        .WaitFor("the saved setup", 60, [&] {
            saved = FastOneSetups(profile);
            return !saved.empty();
        })
        .Click("GARAGE FILES EXIT");
    LeaveTheSession();
    StartTestDay();
    mScript.Click("MONITOR_SINGLE GARAGE")
        .WaitForPage("GARAGE", 60)
        .Step("note the car's setup", 2,
              [&](int32_t) {
                  nextSession = TheSetup();
                  return true;
              })
        .Click("GARAGE TAB FILES")
        .WaitForPage("GARAGE FILES", 60)
        // The saved setup's row. The rows take their height when the list is first drawn, which
        // the null device's fonts do not give them: the row is selected as a press on it
        // selects it.
        .Step("select the saved setup's row", 60,
              [&](int32_t) {
                  Options_GarageFileList* list = GetGarageFileList(gOptionsObjectPtr);
                  for (int32_t row = 0; list != nullptr && row < list->GetCount(); ++row)
                  {
                      rows.emplace_back(list->GetItemText(row));
                      if (rows.back().find("\tFast One\t") != std::string::npos)
                          return list->SelectItem(row + 1, false) == 0;
                  }
                  return false;
              })
        .Click("GARAGE FILES LOAD")
        .Step("note the loaded setup", 2,
              [&](int32_t) {
                  loaded = TheSetup();
                  return true;
              })
        .Click("GARAGE FILES DELETE")
        .WaitForPage("GARAGE DELETE CONFIRMATION", 60)
        .Click("GARAGE DELETE CONFIRMATION YES")
        .WaitFor("the setup deleted", 60, [&] {
            afterDelete = FastOneSetups(profile);
            return afterDelete.empty();
        })
        .WaitForPage("GARAGE FILES", 60)
        .Click("GARAGE FILES EXIT");
    LeaveTheSession();
    Run();

    EXPECT_EQ(mScript.Failure(), "") << testing::PrintToString(rows);
    ASSERT_TRUE(mScript.Finished());
    EXPECT_EQ(changed.spring, defaults.spring + 1);
    EXPECT_EQ(changed.rearWing, defaults.rearWing + 1);
    EXPECT_EQ(saved, std::vector<std::string>{"2006_Eastmoor/Fast One.svm"});
    EXPECT_EQ(nextSession, defaults) << "the next session starts from the car's own setup";
    EXPECT_EQ(loaded, changed);
    EXPECT_TRUE(afterDelete.empty());
}

} // namespace
} // namespace qorv
