/*
 * Checks how a session is written to its state file and which files are kept beside it. The
 * options choose the file name, SaveState fills the snapshot from the global managers and writes
 * it out, and the tests read the bytes back at their offsets or ask the manager for its summary.
 * The garage setup and the career go to companion files named after the state file. The last test
 * makes single writes fail and expects the files and the snapshot to stay as they were. Since the
 * managers are global, the tests set their options before asking for a path or saving.
 */
#include "app/support/KeptGarage.h"
#include "app/support/ProfileFixture.h"
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/PitModel.h"
#include "app/race/Steward.h"
#include "app/shell/DamageState.h"
#include "app/shell/SlotState.h"
#include "app/shell/StateMan.h"
#include "app/slots/Slot.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "app/vehicle/VehicleSetup.h"
#include "app/vehicle/VehicleSnapshot.h"
#include "engine/util/AtomicFile.h"
#include "engine/util/LittleEndian.h"
#include "platform/DataPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace qorv;

namespace
{

// Gives each test a field of three cars and a session with no time limit. Slot and steward values
// that a test changes are not reset by TearDown, which covers the profile's options only.
class StateManTest : public ::testing::Test
{
protected:
    // A session without a time window, whatever an earlier test's race control left.
    void SetUp() override
    {
        gSteward.mPhaseStart = FLT_MAX;
        gSteward.mPhaseEnd = FLT_MAX;
    }
    void TearDown() override
    {
        // Resets each option on the master list, so that a mode or realism set by one test does
        // not choose the file name in the next.
        for (int32_t index = 0; index < gPlrFile.mMasterList.Count(); ++index)
            gPlrFile.mMasterList.GetField(index)->Reset();
    }

    test::RaceField mField{3};
};

// The name is "Game", then the realism (ARC, PRO or SIM for 0, 1 and 2), then the mode. Arcade
// mode replaces both parts with ARCADE.
TEST_F(StateManTest, TheFileNameFollowsRealismAndMode)
{
    struct Case
    {
        int32_t arcade;
        int32_t realism;
        int32_t mode;
        int32_t endurance;
        const char* expected;
    };
    // Mode 3 reads WEEKEND, or 24H when the endurance option is on. Modes 7 and 8 share one name,
    // and modes 6 and 9 add nothing to the realism.
    const Case cases[] = {
        {1, 2, 4, 0, "GameARCADE.sve"},     {0, 2, 4, 0, "GameSIMCHAMP.sve"},
        {0, 0, 1, 0, "GameARCPRACT.sve"},   {0, 1, 2, 0, "GamePROQUICK.sve"},
        {0, 2, 3, 0, "GameSIMWEEKEND.sve"}, {0, 2, 3, 1, "GameSIM24H.sve"},
        {0, 2, 5, 0, "GameSIMMULTI.sve"},   {0, 2, 7, 0, "GameSIMTIMET.sve"},
        {0, 2, 8, 0, "GameSIMTIMET.sve"},   {0, 2, 6, 0, "GameSIM.sve"},
        {0, 2, 9, 0, "GameSIM.sve"},
    };
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_arcade_mode.mValue = static_cast<uint8_t>(c.arcade);
        gPlrFile.GAMEOPT_difficulty_type.Set(c.realism);
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gPlrFile.GAMEOPT_endurance_event.mValue = static_cast<uint8_t>(c.endurance);
        char name[256];
        gStateMan.GetStateFileName(name, sizeof name);
        EXPECT_STREQ(name, c.expected);
    }
    // The options are still those of the last case, whose full name is GameSIM.sve. Eight bytes
    // hold seven characters and the terminating zero, so the name is cut after GameSIM.
    char small[8];
    gStateMan.GetStateFileName(small, sizeof small);
    EXPECT_STREQ(small, "GameSIM");
}

TEST_F(StateManTest, SavingWritesTheWholeSnapshotFieldByField)
{
    test::TempDir dir;
    test::ProfileFixture profile(dir.Path(), gPlrFile);
    gPlrFile.GAMEOPT_settings_type.Set(3);
    gPlrFile.GAMEOPT_difficulty_type.Set(2);
    gPlrFile.GAMEOPT_race_session.Set(6);
    gPlrFile.GAMEOPT_ai_realism.Set(1.25f);
    gPlrFile.GAMEOPT_gdb.Set("SIM_OFFICIAL.gdb");
    gPlrFile.DRIVER_vehicle_file.Set("GAMEDATA\\TEAMS\\Works\\Falcon_17.car");
    gPlrFile.GAMEOPT_race_laps[0].Set(12);
    gGameState.mSession = GSESS_RACE1;
    // The player in slot 0 is second and slot 1 leads, so the summary has to find the player's own
    // place, not simply take the first place it meets.
    gSlots[1].mScore.mPlace = 1;
    gSlots[0].mScore.mPlace = 2;
    std::strcpy(gSlots[2].mDriverInfo[0].mName, "Third Driver");

    char path[256];
    gStateMan.GetStateFilePath(path, sizeof path);
    // The companion's name is the state path without its last four characters, \".sve\", followed
    // by \"Gar.sve\".
    const std::string gar = std::string(path).substr(0, std::strlen(path) - 4) + "Gar.sve";
    // The stale file is written before the first save, so its folder has to be made here; an
    // ofstream does not create one.
    std::filesystem::create_directories(std::filesystem::path(platform::ResolveDataPath(path)).parent_path());
    std::ofstream(platform::ResolveDataPath(gar)) << "stale";

    gStateMan.SaveState();
    const std::string bytes = test::TempDir::Read(platform::ResolveDataPath(path));
    ASSERT_EQ(bytes.size(), StateMan::kStateSize);
    // This test gives the garage no setup to keep. A companion left from an earlier save would
    // then belong to another session, so the save must remove it.
    EXPECT_FALSE(std::filesystem::exists(platform::ResolveDataPath(gar)));
    // The offsets below are mostly plain numbers: the count at 3528, the settings from 156 on and
    // the slot records from 3536. They pin the layout on disk, where a constant changed for writer
    // and reader alike would go unnoticed.
    const uint8_t* s = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(GetFloat(s, 0), 0.1f);
    EXPECT_EQ(s[4], 1);
    EXPECT_EQ(GetInt(s, 144), GSESS_RACE1);
    EXPECT_EQ(GetInt(s, 3528), 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(s + 156 + 256), "GAMEDATA\\TEAMS\\Works\\Falcon_17.car");
    EXPECT_STREQ(reinterpret_cast<const char*>(s + 156 + 456), "SIM_OFFICIAL.gdb");
    EXPECT_EQ(GetInt(s, 156 + 416), 6);
    EXPECT_EQ(GetFloat(s, 156 + 424), 1.25f);
    EXPECT_EQ(GetInt(s, 156 + 432), 3);
    EXPECT_EQ(GetInt(s, 156 + 436), 2);
    EXPECT_EQ(GetInt(s, 156 + 440), 12);
    // The slot records in map order: the player's record first, with control 0.
    const size_t third = 3536 + 2 * SlotState::kSize;
    EXPECT_EQ(s[3536 + SlotState::kControl], 0);
    EXPECT_EQ(GetInt(s, 3536 + SlotState::kScoreBlock), 2);
    EXPECT_EQ(s[3536 + SlotState::kSize + SlotState::kControl], CONTROL_AI);
    EXPECT_STREQ(reinterpret_cast<const char*>(s + third + SlotState::kDriverName), "Third Driver");
    EXPECT_EQ(GetFloat(s, third + SlotState::kCondition + 520), 600.0f);
    // A record past the cars keeps what it held: the constructed damage states.
    EXPECT_EQ(GetFloat(s, 3536 + 50 * SlotState::kSize + SlotState::kStoredCondition + 520), 600.0f);

    // The summary.
    EXPECT_TRUE(gStateMan.IsCurrentStateValid());
    // Read from the snapshot the save has just filled: place 2 of 3 cars gives \"2/3\", and a
    // window at FLT_MAX gives dashes for the time left.
    EXPECT_EQ(gStateMan.GetPlayerPlace(), 2);
    char text[32];
    gStateMan.FormatPlace(text, sizeof text);
    EXPECT_STREQ(text, "2/3");
    gStateMan.FormatTimeLeft(text, sizeof text);
    EXPECT_STREQ(text, "--:--:--");
    EXPECT_STREQ(gStateMan.GetVehicleFile(), "GAMEDATA\\TEAMS\\Works\\Falcon_17.car");
    EXPECT_STREQ(gStateMan.GetGameDatabaseName(), "SIM_OFFICIAL.gdb");

    // Without the player's car the summary names no place.
    gDynMan.mLocalPlayer = false;
    // Both steps are needed: the manager no longer counts a local player, and the car itself goes
    // over to the AI. The place then reads 0 and its text is empty.
    gSlots[0].mVehicle.SetControl(CONTROL_AI, false);
    gStateMan.SaveState();
    EXPECT_EQ(gStateMan.GetPlayerPlace(), 0);
    gStateMan.FormatPlace(text, sizeof text);
    EXPECT_STREQ(text, "");
    // The slots are global and TearDown does not clear names, so the test takes its own name out.
    gSlots[2].mDriverInfo[0].mName[0] = '\0';
}

// The snapshot is made on its first use: a manager nothing has touched reads as one whose
// every slot record holds the vehicle, pit-model and damage states as constructed.
TEST(StateManFreshTest, AnUntouchedSnapshotReadsAsConstructed)
{
    // A manager of its own, because gStateMan may already hold a snapshot from an earlier save.
    const auto fresh = std::make_unique<StateMan>();
    EXPECT_FALSE(fresh->IsCurrentStateValid());
    EXPECT_EQ(fresh->GetNumVehicles(), 0);
    EXPECT_EQ(fresh->GetSettings()[StateMan::SET_FULL_COURSE_YELLOWS], 0);
    const std::vector<uint8_t>& snapshot = fresh->GetSnapshot();
    ASSERT_EQ(snapshot.size(), StateMan::kStateSize);

    // Shared with the lambda by reference. It holds the expected bytes, and its size is also the
    // number of bytes compared, so each assign below sets both.
    std::vector<uint8_t> block(PitModel::kStateSize);
    const auto expectBlock = [&snapshot, &block](size_t record, size_t offset, const char* what)
    {
        // A block is found by skipping the header up to kSlots, then whole records, then the
        // offset inside the record.
        const uint8_t* at = snapshot.data() + StateMan::kSlots + record * SlotState::kSize + offset;
        EXPECT_EQ(std::memcmp(at, block.data(), block.size()), 0) << what << " of record " << record;
    };
    // Samples the first record, one in the middle and the one at index kMaxRaceVehicles, which
    // comes after the first kMaxRaceVehicles records. A loop that stopped one record early would
    // be caught by the last.
    for (const size_t record : {size_t{0}, size_t{57}, size_t{kMaxRaceVehicles}})
    {
        // Filled with zeros first, so that bytes Write does not touch are expected to be zero in
        // the snapshot too.
        block.assign(VehicleSnapshot::kSize, 0);
        VehicleSnapshot().Write(block.data());
        expectBlock(record, SlotState::kVehicleBlock, "the vehicle block");
        block.assign(PitModel::kStateSize, 0);
        PitModel().SaveState(block.data());
        expectBlock(record, SlotState::kPitModelBlock, "the pit model's block");
        block.assign(DamageState::kSize, 0);
        DamageState().Write(block.data());
        expectBlock(record, SlotState::kCondition, "the condition");
        expectBlock(record, SlotState::kStoredCondition, "the stored condition");
    }
    // Checked last: reading the snapshot made it, but must not mark it as in use.
    EXPECT_EQ(snapshot[StateMan::kInUse], 0);
}

TEST_F(StateManTest, AnotherVersionIsNotValid)
{
    // The version is a global that the test overwrites. The checks below are EXPECTs, so even
    // after a failure the last line is reached and puts it back.
    const float version = gGameState.mStateVersion;
    test::TempDir dir;
    test::ProfileFixture profile(dir.Path(), gPlrFile);
    gStateMan.SaveState();
    EXPECT_TRUE(gStateMan.IsCurrentStateValid());
    // Only the running game's version changes here, not the saved bytes, so validity has to be
    // judged against it at each call.
    gGameState.mStateVersion = 0.2f;
    EXPECT_FALSE(gStateMan.IsCurrentStateValid());
    gGameState.mStateVersion = version;
}

// The state file and its companions of the current options.
struct SavePaths
{
    std::string state;
    std::string garage;
    std::string career;
};

// The paths follow the options in force at the time of the call, so ask only after the test has
// set them.
SavePaths Paths()
{
    char path[256];
    gStateMan.GetStateFilePath(path, sizeof path);
    return {platform::ResolveDataPath(path),
            platform::ResolveDataPath(StateMan::CompanionPath(path, "Gar.sve")),
            platform::ResolveDataPath(StateMan::CompanionPath(path, "Chp.sve"))};
}

// A missing file gives the text \"(none)\", which a comparison can tell from a file that is there
// but empty.
std::string ReadOrNone(const std::string& path)
{
    return std::filesystem::exists(path) ? test::TempDir::Read(path) : std::string("(none)");
}

TEST_F(StateManTest, TheGarageSetupIsSavedBesideTheState)
{
    const test::KeptGarage keptGarage;
    test::TempDir dir;
    test::ProfileFixture profile(dir.Path(), gPlrFile);
    gGarageAutoLoadData.LoadAll(gPlrFile);
    // The setup's text comes from this temporary file, while its name and the changed mark come
    // from memory. The save has to bring the first into the companion and the other two into the
    // state file.
    const std::string setup = platform::ResolveDataPath(gGarageAutoLoadData.GetTempSetupPath());
    std::ofstream(setup) << "FrontWingSetting=7\n";
    gGarageAutoLoadData.SetCurrentSetupName("Setups\\Fast.svm");
    gSetupModel.mChanged = true;

    gStateMan.SaveState();
    const SavePaths paths = Paths();
    EXPECT_EQ(ReadOrNone(paths.garage), "FrontWingSetting=7\n");
    const std::string bytes = test::TempDir::Read(paths.state);
    ASSERT_EQ(bytes.size(), StateMan::kStateSize);
    EXPECT_STREQ(bytes.data() + StateMan::kSetupName, "Setups\\Fast.svm");
    EXPECT_EQ(bytes[StateMan::kSetupModified], 1);
    // A second save keeps the copy, now of the setup as it is then.
    std::ofstream(setup) << "FrontWingSetting=9\n";
    gStateMan.SaveState();
    EXPECT_EQ(ReadOrNone(paths.garage), "FrontWingSetting=9\n");
}

// Saved from the menus over a session, the garage's copy is the setup the garage shows, with
// the changes the car has not driven yet; the garage keeps them marked unsaved.
TEST_F(StateManTest, TheGarageCopyHoldsTheGaragesChangesUnderTheMenus)
{
    const test::KeptGarage keptGarage;
    test::TempDir dir;
    test::ProfileFixture profile(dir.Path(), gPlrFile);
    gGarageAutoLoadData.LoadAll(gPlrFile);
    // The file and the model get different notes on purpose, so the text found in the copy tells
    // which of them was saved.
    std::ofstream(platform::ResolveDataPath(gGarageAutoLoadData.GetTempSetupPath())) << "Notes=\"as driven\"\n";
    gSetupModel.mNotes.Assign("changed in the garage");
    gSetupModel.mChanged = true;
    const bool menusBefore = gGameState.mMenuMode;
    gGameState.mMenuMode = true;

    gStateMan.SaveState();
    // Put back before the checks, so that a failing one cannot leave the menu mode on for later
    // tests.
    gGameState.mMenuMode = menusBefore;
    EXPECT_NE(ReadOrNone(Paths().garage).find("changed in the garage"), std::string::npos);
    EXPECT_TRUE(gSetupModel.mChanged);
}

TEST_F(StateManTest, AChampionshipSaveCopiesTheCareerBesideTheState)
{
    test::TempDir dir;
    test::ProfileFixture profile(dir.Path(), gPlrFile);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    gStateMan.SaveState();
    char career[256];
    ASSERT_EQ(gPlrFile.GetCareerFileName(career, sizeof career), 0);
    const std::string written = ReadOrNone(platform::ResolveDataPath(career));
    // Without this, two missing files would both read \"(none)\" and the comparison below would
    // pass with nothing copied.
    ASSERT_NE(written, "(none)");
    EXPECT_EQ(ReadOrNone(Paths().career), written);
}

TEST_F(StateManTest, AFailedSaveChangesNoFileAndSaysWhy)
{
    const test::KeptGarage keptGarage;
    test::TempDir dir;
    test::ProfileFixture profile(dir.Path(), gPlrFile);
    gGarageAutoLoadData.LoadAll(gPlrFile);
    const std::string setup = platform::ResolveDataPath(gGarageAutoLoadData.GetTempSetupPath());
    std::ofstream(setup) << "FrontWingSetting=3\n";
    // The first save, with 4 laps, is the baseline; the 9 laps and the new wing setting below are
    // what a failed save must not let through.
    gSlots[0].mScore.mLaps = 4;
    gStateMan.SaveState();
    const SavePaths paths = Paths();
    const std::string state = ReadOrNone(paths.state);
    const std::string garage = ReadOrNone(paths.garage);
    ASSERT_EQ(state.size(), StateMan::kStateSize);
    ASSERT_EQ(garage, "FrontWingSetting=3\n");
    // A copy, not a reference, since the later saves work on the manager's own bytes.
    const std::vector<uint8_t> snapshot = gStateMan.GetSnapshot();

    // The next save, while driving, fails at one of its writes: the first piece of the state
    // file, then replacing the garage copy (its only write) or the state file (its last
    // piece), which puts the garage copy back.
    gSlots[0].mScore.mLaps = 9;
    std::ofstream(setup) << "FrontWingSetting=5\n";
    // Whole buffers of the state file, plus one write for the garage copy and one for the state's
    // remainder. A state of two and a half buffers would give 4: writes 1 and 2 for the state, 3
    // for the garage copy and 4 for the rest of the state, with failures tried at 1, 3 and 4.
    const int32_t last = static_cast<int32_t>(StateMan::kStateSize / AtomicFile::kBufferSize) + 2;
    const int32_t stateBefore = gGameState.GetState();
    gGameState.SetState(GSTATE_DYN);
    for (int32_t failing : {1, last - 1, last})
    {
        ::testing::internal::CaptureStderr();
        // Armed just before the save and switched off right after it, so that no other write
        // through AtomicFile is hit.
        AtomicFile::FailSystemWrite(failing);
        gStateMan.SaveState();
        AtomicFile::FailSystemWrite(0);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadOrNone(paths.state), state) << failing;
        EXPECT_EQ(ReadOrNone(paths.garage), garage) << failing;
        // The snapshot in memory has to go back as well; otherwise the summary would describe a
        // save that is not on the disk.
        EXPECT_TRUE(gStateMan.GetSnapshot() == snapshot) << failing;
        EXPECT_NE(said.find("could not be saved"), std::string::npos) << failing << ": " << said;
    }
    gGameState.SetState(stateBefore);
    // Once the disk takes it again, the whole save goes through.
    gStateMan.SaveState();
    EXPECT_EQ(ReadOrNone(paths.garage), "FrontWingSetting=5\n");
    // The lap count lies 8 bytes into the player's score block, and 9 is the value the failed
    // saves could not store. The string read from the file is a temporary, but it lives until the
    // whole expression has been evaluated.
    EXPECT_EQ(GetInt(reinterpret_cast<const uint8_t*>(ReadOrNone(paths.state).data()),
                     StateMan::kSlots + SlotState::kScoreBlock + 8),
              9);
}

} // namespace
