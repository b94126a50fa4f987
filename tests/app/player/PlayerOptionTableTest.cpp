/*
 * Checks the option table behind a player profile: which options it registers, their defaults and
 * limits, and how they survive a trip through text. Tests that need a table build their own and
 * walk its mMasterList, which holds the options as PFData fields. The fixture's Write turns a
 * table into readable text and its Read feeds text back, while ChangeEveryField and ValueOf let
 * the full round trip treat fields of different types alike. Some defaults depend on
 * gConfig.mSystemRam at the time a table is built, so the memory size has to be set before
 * construction.
 */
#include "app/player/PlayerOptionTable.h"
#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "engine/util/BlowFishFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace qorv;

namespace
{

class PlayerOptionTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Needed for the BlowFishFile objects that Read and the enciphered round trip open.
        // TearDown destroys the cipher, so creation and destruction stay paired from test to test.
        BlowFishFile::CreateCipher();
        // Kept for TearDown, because gConfig outlives the test. With the memory at 0 the detail
        // defaults come out as 0 on any machine, so the golden profile does not depend on where
        // the test runs.
        mSystemRam = gConfig.mSystemRam;
        // The global player file is built before Config.ini is read.
        gConfig.mSystemRam = 0;
    }
    void TearDown() override
    {
        gConfig.mSystemRam = mSystemRam;
        BlowFishFile::DestroyCipher();
    }

    // Saves through a plain SmartFile instead of a BlowFishFile, so the text read back can be
    // searched and compared. The checks are EXPECT_TRUE because a fatal gtest ASSERT returns
    // without a value and does not compile in a function that returns a string.
    std::string Write(PlayerOptionTable& table)
    {
        const std::string path = mDir / "profile.PLR";
        SmartFile file;
        EXPECT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, true, false));
        EXPECT_TRUE(table.mMasterList.Write(file, nullptr));
        // Closed before the path is read again, so no buffered output is missing from the returned
        // text.
        file.Close();
        return test::TempDir::Read(path);
    }

    // Loads the text through BlowFishFile, which gets plain text here and enciphered text in the
    // round trip. A failing ASSERT_TRUE leaves only this helper: the calling test carries on with
    // a table that was not read.
    void Read(PlayerOptionTable& table, const std::string& text)
    {
        const std::string path = mDir.Write("read.PLR", text);
        BlowFishFile file;
        ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
        table.mMasterList.Read(file);
        file.Close();
    }

    // Splits at newlines and drops empty lines, so "a", an empty line and "b" give two entries. An
    // index into the result counts filled lines and can be lower than the line number in the file.
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
        {
            if (!line.empty())
                lines.push_back(line);
        }
        return lines;
    }

    test::TempDir mDir;
    int32_t mSystemRam = 0;
};

TEST_F(PlayerOptionTableTest, SectionsHoldTheirOptions)
{
    auto table = std::make_unique<PlayerOptionTable>();
    // Section titles in table order with the number of options under each, separators not counted.
    // The counts add up to 825, and the 12 separators bring the list to the 837 entries checked
    // below. An option added to a section changes both numbers.
    const std::vector<std::pair<std::string, int>> expected = {
        {"[ TRACK ]", 3},
        {"[ DRIVER ]", 7},
        {"[ CHAT ]", 10},
        {"[ DRIVING AIDS ]", 24},
        {"[ Mechanical Failures ]", 10},
        {"[ Race Conditions ]", 86},
        {"[ Sound Options ]", 40},
        {"[ Graphic Options ]", 108},
        {"[ Game Options ]", 172},
        {"[ Multiplayer Options ]", 54},
        {"[ Options ]", 1},
        {"[ Controls ]", 310},
    };
    std::vector<std::pair<std::string, int>> found;
    int bindings = 0;
    for (int32_t i = 0; i < table->mMasterList.Count(); ++i)
    {
        PFData* field = table->mMasterList.GetField(i);
        // A separator opens a new section and the fields after it count towards that section. The
        // first entry of the list must be a separator, since back() needs a non-empty vector.
        if (dynamic_cast<PFDataSeparator*>(field) != nullptr)
            found.emplace_back(field->GetName(), 0);
        else
            ++found.back().second;
        // Bindings are counted a second time here, apart from their section, so swapping one for
        // another type of option shows even when the section total stays the same.
        if (dynamic_cast<PFDataControl*>(field) != nullptr)
            ++bindings;
    }
    EXPECT_EQ(expected, found);
    EXPECT_EQ(837, table->mMasterList.Count());
    EXPECT_EQ(67, bindings);
    // Building a table must leave this static pointer null once the constructor has returned.
    EXPECT_EQ(nullptr, PFDataMasterList::sCurrentMasterList);
}

TEST_F(PlayerOptionTableTest, FreshTableWritesTheGoldenProfile)
{
    auto table = std::make_unique<PlayerOptionTable>();
    const std::string golden =
        test::TempDir::Read(std::string(CHICANE_FIXTURES_DIR) + "/app/options/default-profile.txt");
    ASSERT_FALSE(golden.empty());
    // The line by line comparison comes first because it names the lines that differ. The sizes
    // are asserted before the loop so that written[i] stays in range.
    const std::vector<std::string> written = Lines(Write(*table));
    const std::vector<std::string> expected = Lines(golden);
    ASSERT_EQ(expected.size(), written.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], written[i]) << "line " << i;
    // The whole text is compared as well, which covers the blank lines that Lines drops. It also
    // shows that a second Write of an unchanged table gives the same text.
    EXPECT_EQ(golden, Write(*table));
}

TEST_F(PlayerOptionTableTest, MembersHoldTheirDefaults)
{
    auto table = std::make_unique<PlayerOptionTable>();
    EXPECT_STREQ("Track File", table->SCENE_file.GetName());
    EXPECT_STREQ("GAMEDATA\\Locations\\Harwick\\3Harwick.trk", table->SCENE_file.Get().c_str());
    EXPECT_STREQ("Settings Type", table->GAMEOPT_settings_type.GetName());
    EXPECT_EQ(SETTING_TESTDAY, table->GAMEOPT_settings_type.Get());
    EXPECT_EQ(16, table->MULTI_max_multi_opponents.Get());
    EXPECT_EQ(512, table->MULTI_dedicated_target_rate.Get());
    EXPECT_EQ(4, table->GRAPHIC_shadows.Get());
    EXPECT_EQ(4, table->GRAPHIC_special_fx.Get());
    EXPECT_EQ(3, table->GRAPHIC_track_detail.Get());
    // Both arrays are indexed by settings mode. Modes 2, 3 and 4 start with 7 opponents, and mode
    // 5 alone starts without the walkthrough. If SETTING_MAXIMUM grows, the new elements are zero,
    // so a new mode is expected to default to 0 until a value is added here.
    const int32_t opponents[SETTING_MAXIMUM] = {0, 0, 7, 7, 7, 0, 0, 0, 0, 0};
    const int32_t walkthrough[SETTING_MAXIMUM] = {1, 1, 1, 1, 1, 0, 1, 1, 1, 1};
    for (int32_t mode = 0; mode < SETTING_MAXIMUM; ++mode)
    {
        EXPECT_EQ(opponents[mode], table->GAMEOPT_opponents[mode].Get()) << mode;
        EXPECT_EQ(walkthrough[mode], table->RACECOND_walkthrough[mode].Get()) << mode;
    }
    EXPECT_STREQ("CURNT Failure Rate", table->MECHFAIL_rate[SETTING_CURRENT].GetName());
    // The driver duel options are saved under the prefix TIMET, so a prefix in the profile cannot
    // be derived from the name of the enum value.
    EXPECT_STREQ("TIMET Failure Rate", table->MECHFAIL_rate[SETTING_DRIVERDUEL].GetName());
    EXPECT_STREQ("RPLAY Weather", table->RACECOND_weather[SETTING_REPLAY_PLAYBACK].GetName());
    EXPECT_EQ(1, table->RACECOND_weather[SETTING_REPLAY_PLAYBACK].mMin);
    // Dead zones lie in one flat array, so a multiple of kControllerAxes lands on the first axis
    // of a controller. Their label is read from mDescription, not from GetName().
    EXPECT_STREQ("Controller 2 X",
                 table->CONTROL_axis_dead_zone[2 * PlayerOptionTable::kControllerAxes].mDescription.c_str());
    EXPECT_STREQ("Controller 1 S1", table->CONTROL_axis_dead_zone[7].mDescription.c_str());
    // Index 23 fits a flat layout with eight axes to a joystick: 2 * 8 + 7 = 23, joystick 2 and
    // axis 7, both counted from zero.
    EXPECT_STREQ("FFB Joy[02] Axis[07] Spring Coefficient Neg",
                 table->FFB_spring_coefficient_neg[23].GetName());
    EXPECT_STREQ("Control - Shift Up", table->CONTROL_binding[4].GetName());
    EXPECT_STREQ("Control - Clutch In", table->CONTROL_binding[7].GetName());
    EXPECT_EQ(16, table->CONTROL_binding[7].mKey);
    // Never named or registered: binding 56 and the last two chat texts.
    EXPECT_STREQ("", table->CONTROL_binding[56].GetName());
    EXPECT_EQ(0, table->CONTROL_binding[56].mDevice);
    EXPECT_EQ(PFDataControl::kUnboundKey, table->CONTROL_binding[56].mKey);
    EXPECT_STREQ("Quick Chat #10", table->CHAT_quick_chat[9].GetName());
    EXPECT_STREQ("", table->CHAT_quick_chat[10].GetName());
    EXPECT_STREQ("", table->CHAT_quick_chat[11].Get().c_str());
}

TEST_F(PlayerOptionTableTest, DetailDefaultsFollowSystemMemory)
{
    // Pairs of memory size and expected detail level. The level rises from 0 to 1 somewhere above
    // 512 and no later than 768, and from 1 to 2 above 1024 and no later than 2048.
    const std::vector<std::pair<int32_t, int32_t>> cases = {{0, 0}, {512, 0}, {768, 1}, {1024, 1}, {2048, 2}};
    for (const auto& [memory, detail] : cases)
    {
        // Set before the table is built, and a new table is built for each case, because the
        // defaults are fixed at construction.
        gConfig.mSystemRam = memory;
        auto table = std::make_unique<PlayerOptionTable>();
        EXPECT_EQ(detail, table->GRAPHIC_player_detail.Get()) << memory;
        EXPECT_EQ(detail, table->GRAPHIC_opponent_detail.Get()) << memory;
    }
}

TEST_F(PlayerOptionTableTest, ReadingAppliesTheLimits)
{
    auto table = std::make_unique<PlayerOptionTable>();
    // The text has no section titles, so options are found by key alone. Values outside the limits
    // are moved to the nearer limit, not rejected: 200 becomes 104, -1 becomes 0 and port 80
    // becomes 1025.
    Read(*table, "Max Visible Vehicles=\"200\"\n"
                 "Sound Detail=\"-1\"\n"
                 "Arcade Mode=\"1\"\n"
                 "CURNT Race Length=\"0.5\"\n"
                 "CURNT Race Time=\"40000\"\n"
                 "Host Port Start=\"80\"\n"
                 "Max MP Players=\"1\"\n"
                 "Options Num Controls=\"40\"\n"
                 "Run Qualify2=\"1\"\n"
                 "High Detail Wheels=\"7\"\n"
                 "Lobby Login Timeout=\"70000\"\n");
    EXPECT_EQ(104, table->GRAPHIC_max_visible_vehicles.Get());
    EXPECT_EQ(0, table->SOUND_sound_detail.Get());
    EXPECT_EQ(0, table->GAMEOPT_arcade_mode.Get());
    // Compared exactly, since the result is the limit itself and not a parsed number.
    EXPECT_EQ(0.15f, table->GAMEOPT_race_length[SETTING_CURRENT].Get());
    // 40000 does not fit a signed 16-bit number and would wrap to -25536 there; the expected 32767
    // shows that it is limited instead.
    EXPECT_EQ(32767, table->GAMEOPT_race_time[SETTING_CURRENT].Get());
    EXPECT_EQ(1025, table->MULTI_host_port_start.Get());
    EXPECT_EQ(2, table->MULTI_max_multi_opponents.Get());
    EXPECT_EQ(68, table->CONTROL_options_num_controls.Get());
    EXPECT_EQ(0, table->RACECOND_run_qualify2.Get());
    EXPECT_EQ(1, table->GRAPHIC_high_detail_wheels.Get());
    EXPECT_EQ(120, table->MULTI_lobby_login_timeout.Get());
}

TEST_F(PlayerOptionTableTest, SharedKeysReadTheirOwnLines)
{
    auto written = std::make_unique<PlayerOptionTable>();
    // The two members of each pair get different values, so a line that is read into the wrong one
    // of them shows up below.
    written->MECHFAIL_rate[SETTING_TIMETRIAL].Set(2);
    written->MECHFAIL_rate[SETTING_DRIVERDUEL].Set(3);
    written->GAMEOPT_allowed_vehicles[SETTING_TIMETRIAL].Set("GT");
    written->GAMEOPT_allowed_vehicles[SETTING_DRIVERDUEL].Set("NGT");
    written->GAMEOPT_class_filter_index.Set(9);
    written->MULTI_class_filter_index.Set(12);
    const std::string text = Write(*written);
    // Together these checks fix the order DSCHL Weather, Rain Amount, RPLAY Weather, CURNT
    // TimeScaledWeather. find() returns npos for a missing key, the largest possible value, so a
    // missing left-hand key fails the comparison.
    EXPECT_LT(text.find("Rain Amount="), text.find("RPLAY Weather="));
    EXPECT_LT(text.find("DSCHL Weather="), text.find("Rain Amount="));
    EXPECT_LT(text.find("RPLAY Weather="), text.find("CURNT TimeScaledWeather="));
    // This index still has its default. It is written as the signed number -1 and reads back as
    // the unsigned 4294967295, which is 2 to the power of 32 minus 1.
    EXPECT_NE(std::string::npos, text.find("Car Filter Index=\"-1\"\n"));

    auto table = std::make_unique<PlayerOptionTable>();
    Read(*table, text);
    EXPECT_EQ(2, table->MECHFAIL_rate[SETTING_TIMETRIAL].Get());
    EXPECT_EQ(3, table->MECHFAIL_rate[SETTING_DRIVERDUEL].Get());
    EXPECT_STREQ("GT", table->GAMEOPT_allowed_vehicles[SETTING_TIMETRIAL].Get().c_str());
    EXPECT_STREQ("NGT", table->GAMEOPT_allowed_vehicles[SETTING_DRIVERDUEL].Get().c_str());
    EXPECT_EQ(9u, table->GAMEOPT_class_filter_index.Get());
    EXPECT_EQ(12, table->MULTI_class_filter_index.Get());
    EXPECT_EQ(4294967295u, table->MULTI_car_filter_index.Get());
}

// A value of every field other than its default, within its limits.
void ChangeEveryField(PlayerOptionTable& table)
{
    // The first matching cast decides how a field is changed. Separators match none of them and
    // stay as they are, and a number whose mMin equals mMax cannot change either.
    for (int32_t i = 0; i < table.mMasterList.Count(); ++i)
    {
        PFData* field = table.mMasterList.GetField(i);
        // The text contains quotes and slashes, which also occur in the syntax of a profile, so
        // the round trip has to keep them apart from it. The index makes each text different.
        if (auto* text = dynamic_cast<PFDataString*>(field))
            text->Set((std::string("value ") + std::to_string(i) + " // \"x\"").c_str());
        else if (auto* flag = dynamic_cast<PFDataBool*>(field))
            flag->Set(flag->Get() != 0 ? 0 : 1);
        else if (auto* number = dynamic_cast<PFDataInt*>(field))
            number->Set(number->Get() != number->mMax ? number->mMax : number->mMin);
        else if (auto* index = dynamic_cast<PFDataIndex*>(field))
            index->Set(index->Get() != index->mMax ? index->mMax : index->mMin);
        else if (auto* port = dynamic_cast<PFDataPort*>(field))
            port->Set(port->Get() != port->mMax ? port->mMax : port->mMin);
        else if (auto* ratio = dynamic_cast<PFDataFloat*>(field))
            ratio->Set(ratio->Get() != ratio->mMax ? ratio->mMax : ratio->mMin);
        else if (auto* control = dynamic_cast<PFDataControl*>(field))
        {
            // Field 5, for example, would get device 1 and key 5. The key is the list index, so no
            // two bindings share one and a mixed-up pair is noticed.
            control->mDevice = i % 4;
            control->mKey = i;
        }
    }
}

// Gives a field's value as text, so that fields of different types can be compared in one loop.
// Separators match no cast and give an empty string, which makes them equal in any two tables.
std::string ValueOf(PFData* field)
{
    if (auto* text = dynamic_cast<PFDataString*>(field))
        return text->Get().c_str();
    if (auto* flag = dynamic_cast<PFDataBool*>(field))
        return std::to_string(flag->Get());
    if (auto* number = dynamic_cast<PFDataInt*>(field))
        return std::to_string(number->Get());
    if (auto* index = dynamic_cast<PFDataIndex*>(field))
        return std::to_string(index->Get());
    if (auto* port = dynamic_cast<PFDataPort*>(field))
        return std::to_string(port->Get());
    if (auto* ratio = dynamic_cast<PFDataFloat*>(field))
    {
        // The %a format writes the float in hexadecimal without rounding, so a difference in the
        // last bit is still seen.
        char text[64];
        std::snprintf(text, sizeof(text), "%a", static_cast<double>(ratio->Get()));
        return text;
    }
    if (auto* control = dynamic_cast<PFDataControl*>(field))
        return std::to_string(control->mDevice) + "," + std::to_string(control->mKey);
    return "";
}

TEST_F(PlayerOptionTableTest, WriteThenReadRestoresEveryValue)
{
    auto written = std::make_unique<PlayerOptionTable>();
    ChangeEveryField(*written);
    const std::string path = mDir / "enciphered.PLR";
    {
        // The inner scope ends the writing file before the same path is opened for reading.
        // Close() is asserted too, because buffered data may only reach the disk at that point.
        BlowFishFile file;
        ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, true, false));
        // The header line passed here must be skipped by the reader and must not disturb the first
        // options.
        ASSERT_TRUE(written->mMasterList.Write(file, "// header\n"));
        ASSERT_TRUE(file.Close());
    }
    auto table = std::make_unique<PlayerOptionTable>();
    {
        BlowFishFile file;
        ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
        table->mMasterList.Read(file);
        file.Close();
    }
    // An untouched table to compare with. Without it, options that were never changed or never
    // read would count as restored, since both tables would simply hold the default.
    auto fresh = std::make_unique<PlayerOptionTable>();
    int32_t changed = 0;
    for (int32_t i = 0; i < table->mMasterList.Count(); ++i)
    {
        PFData* expected = written->mMasterList.GetField(i);
        PFData* field = table->mMasterList.GetField(i);
        // Recognised by its address. ChangeEveryField gave the password a text as well, so the
        // empty result shows that it did not travel through the file.
        if (field == &table->MULTI_online_password)
        {
            EXPECT_STREQ("", table->MULTI_online_password.Get().c_str());
            continue;
        }
        EXPECT_EQ(ValueOf(expected), ValueOf(field)) << field->GetName();
        changed += ValueOf(fresh->mMasterList.GetField(i)) != ValueOf(field) ? 1 : 0;
    }
    // All but the separators, the password and the six options whose limits allow one value
    // ("Endurance Event" and "Damper Units" take 0 and 1).
    EXPECT_EQ(837 - 12 - 1 - 6, changed);
}

TEST_F(PlayerOptionTableTest, PasswordNeverReachesTheProfile)
{
    auto table = std::make_unique<PlayerOptionTable>();
    table->MULTI_online_password.Set("hunter2");
    const std::string text = Write(*table);
    EXPECT_EQ(std::string::npos, text.find("hunter2"));
    // The key is still written, with an empty value.
    EXPECT_NE(std::string::npos, text.find("\nOnline Password=\"\"\n"));

    auto loaded = std::make_unique<PlayerOptionTable>();
    // The password stands between two other options: its stored value is dropped, while the lines
    // before and after it must still be read.
    Read(*loaded, "Online UserName=\"driver\"\nOnline Password=\"stored earlier\"\nKey Repeat Rate=\"2\"\n");
    EXPECT_STREQ("driver", loaded->MULTI_online_username.Get().c_str());
    EXPECT_STREQ("", loaded->MULTI_online_password.Get().c_str());
    EXPECT_EQ(2, loaded->OPTIONS_key_repeat_rate.Get());
}

TEST_F(PlayerOptionTableTest, RenamedSmoothingOptionsTakeTheirFormerKeys)
{
    // An old profile holds only the former keys; a newer one holds both, and the current key wins.
    auto old = std::make_unique<PlayerOptionTable>();
    Read(*old, "Mordane Threshold=\"0.2\"\nMordane Min Constant=\"30\"\nMordane Max Constant=\"90\"\n");
    EXPECT_FLOAT_EQ(0.2f, old->MULTI_smoothing_threshold.Get());
    EXPECT_FLOAT_EQ(30.0f, old->MULTI_smoothing_min_constant.Get());
    EXPECT_FLOAT_EQ(90.0f, old->MULTI_smoothing_max_constant.Get());
    const std::string text = Write(*old);
    EXPECT_EQ(std::string::npos, text.find("Mordane"));
    EXPECT_NE(std::string::npos, text.find("\nSmoothing Threshold=\"0.20000\""));

    auto both = std::make_unique<PlayerOptionTable>();
    // The former key comes second on purpose. A reader that let the last line win would return 0.2
    // here.
    Read(*both, "Smoothing Threshold=\"0.3\"\nMordane Threshold=\"0.2\"\n");
    EXPECT_FLOAT_EQ(0.3f, both->MULTI_smoothing_threshold.Get());
}

TEST_F(PlayerOptionTableTest, TheGlobalPlayerFileHoldsTheTable)
{
    // The count equals that of a table built alone, so the global player file adds no entries to
    // the list.
    EXPECT_EQ(837, gPlrFile.mMasterList.Count());
    EXPECT_STREQ("Settings Type", gPlrFile.GAMEOPT_settings_type.GetName());
    EXPECT_STREQ("No AI Control", gPlrFile.DRIVEAIDS_no_ai_control.GetName());
    EXPECT_STREQ("Half Rate", gPlrFile.DRIVEAIDS_half_rate.GetName());
}

TEST_F(PlayerOptionTableTest, FieldLabels)
{
    char label[64];
    EXPECT_TRUE(PlayerOptionTable::GenerateFieldLabel(SETTING_CURRENT, "Failure Rate", label, sizeof(label)));
    EXPECT_STREQ("CURNT Failure Rate", label);
    EXPECT_TRUE(PlayerOptionTable::GenerateFieldLabel(SETTING_DRIVERDUEL, "Race Laps", label, sizeof(label)));
    EXPECT_STREQ("TIMET Race Laps", label);
    // SETTING_MAXIMUM is one past the last mode. The call fails and empties the buffer, so the
    // label from the call before does not remain.
    EXPECT_FALSE(PlayerOptionTable::GenerateFieldLabel(SETTING_MAXIMUM, "Race Laps", label, sizeof(label)));
    EXPECT_STREQ("", label);
    // A label that does not fit is cut and the call still returns true. Eight bytes hold seven
    // characters of "FRACE Race Laps" and the terminating zero, and four bytes cut into the prefix
    // itself.
    char small[8];
    EXPECT_TRUE(PlayerOptionTable::GenerateFieldLabel(SETTING_RACE, "Race Laps", small, sizeof(small)));
    EXPECT_STREQ("FRACE R", small);
    char tiny[4];
    EXPECT_TRUE(PlayerOptionTable::GenerateFieldLabel(SETTING_RACE, "Race Laps", tiny, sizeof(tiny)));
    EXPECT_STREQ("FRA", tiny);
}

} // namespace
