// The time trial's and the driver duel's ghosts from files: a saved ghost plays in its slot,
// the driver duel's challenge is stretched to the records database's time, and a ghost file
// is told apart by the scene it was recorded on.
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/player/CareerStats.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/replay/RecordsDatabase.h"
#include "app/replay/ReplayFileCopy.h"
#include "app/replay/TimeTrial.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/QueuedOutput.h"
#include "app/support/ReplayRecording.h"
#include "engine/util/StringUtil.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>

#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

constexpr const char* kScene = "Eastmoor";

// A ghost of 100 s of the recorder's synthetic session saved as the scene's driver-duel
// challenge, its record's sector values 100 s (the lap), 30 s and 60 s; the folders point into
// a fresh one.
class TimeTrialGhostTest : public ::testing::Test
{
protected:
    // The folders are redirected first, so the challenge recorded below lands in the temporary
    // directory instead of a real one. The scene and the settings type are also set before
    // DriverDuelGhostName is asked for the path the recording is then saved under.
    void SetUp() override
    {
        // Each folder gets a subdirectory named by its index in kFolders, and its old value is
        // kept at the same index for TearDown to put back.
        for (size_t i = 0; i < std::size(kFolders); ++i)
        {
            mOldFolders[i] = gConfig.GetFolder(kFolders[i]);
            gConfig.SetFolder(kFolders[i], (mDir / std::to_string(i) + "/").c_str());
            std::filesystem::create_directories(mDir / std::to_string(i));
        }
        gPlrFile.SCENE_desc.Set(kScene);
        mRecording.reset(new test::ReplayRecording(mDir.Path(), REPLAY_KIND_GHOST));
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_DRIVERDUEL);
        gReplayAux.Init();
        mGhostName = gReplayAux.DriverDuelGhostName();
        ASSERT_TRUE(mRecording->Start(mGhostName));
        mRecording->Run(100.0f);
        Score& score = gSlots[0].mScore;
        // Sector values go in after the run and before SaveReplay, so the saved ghost's record
        // carries them. The tests read the 30 and 60 back from the loaded ghost, its slot or the
        // file's info.
        score.SetSectorValue(0, 100.0f);
        score.SetSectorValue(1, 30.0f);
        score.SetSectorValue(2, 60.0f);
        ASSERT_TRUE(mRecording->impl->SaveReplay(true, nullptr));
        // Slot 0 is emptied again so that sector values seen after a load come from the file and
        // not from what is left of the recording.
        score.ResetSectorTimes();
    }
    void TearDown() override
    {
        // The replay state, records database, slots and settings are globals that outlive the
        // fixture, so what a test loaded is dropped here before the next one runs.
        gReplayAux.Post();
        gReplayAux.mRecords.Clear();
        mRecording.reset();
        gPlrFile.SCENE_desc.Reset();
        gPlrFile.GAMEOPT_timetrial_persistent.Reset();
        for (size_t i = 0; i < std::size(kFolders); ++i)
            gConfig.SetFolder(kFolders[i], mOldFolders[i].c_str());
        // Slots 1 and 2 are the ones a loaded ghost takes in these tests, and a load fills their
        // sector values.
        for (int32_t id = 1; id <= 2; ++id)
            gSlots[id].mScore.ResetSectorTimes();
    }

    // The "1/" is the subdirectory SetUp made for kFolders[1], the driver duel folder. Reordering
    // kFolders would put the records file in the wrong folder unless this prefix changes too.
    void WriteRecords(const std::string& text) const
    {
        mDir.Write("1/" + std::string(RecordsDatabase::kFileName), text);
    }
    // The slices' times as the ghost's directory holds them.
    static std::vector<float> SliceTimes()
    {
        // The times are copied out, so the result does not follow later changes to the loaded
        // ghost.
        std::vector<float> times;
        for (const TimeSlice& slice : gReplayAux.mGhost.Impl().mSlices)
            times.push_back(slice.mTime);
        return times;
    }

    static constexpr ConfigFolder kFolders[] = {CONFIG_TIMEATTACKDIR, CONFIG_DRIVERDUELDIR};
    test::TempDir mDir;
    std::string mOldFolders[std::size(kFolders)];
    std::unique_ptr<test::ReplayRecording> mRecording;
    std::string mGhostName;
};

// Stretching keeps the window's start and scales each later time's distance from it by record time
// over recorded length. With a length of exactly 100 s the factor is 90 / 100 = 0.9, so a slice 50
// s after the start moves to 45 s after it. The test takes the real length from the file, since
// the recorded window need not be exactly 100 s.
TEST_F(TimeTrialGhostTest, TheChallengeIsStretchedToTheRecordTime)
{
    WriteRecords("Eastmoor\n{\nTIME=90.0\n}\n");
    ASSERT_TRUE(gReplayAux.LoadDriverDuelGhost());
    ReplayFileImpl& ghost = gReplayAux.mGhost.Impl();
    ASSERT_EQ(gReplayAux.mMode, 2);
    EXPECT_TRUE(gReplayAux.mGhostFromFile);
    EXPECT_EQ(ghost.mGhostSlot, 1) << "the duel's ghost plays in slot 1";
    EXPECT_EQ(gPlrFile.GAMEOPT_timetrial_persistent.Get(), 1);

    // The same file opened unstretched, for the times it holds.
    ReplayFileImpl plain;
    plain.mKind = REPLAY_KIND_GHOST;
    ASSERT_TRUE(plain.Open(mGhostName.c_str(), false));
    const float start = plain.mETWindowStart;
    const float length = plain.mETWindowEnd - start;
    // A length above 90 s makes the factor smaller than 1. Without this, a load that left the
    // times alone could still pass the comparisons below.
    ASSERT_GT(length, 90.0f);
    EXPECT_EQ(plain.mGhostLapTime, length);
    EXPECT_EQ(plain.mGhostSplits[1], 30.0f) << "an opened ghost's splits are its record's";
    // The expected factor is worked out from the unstretched file, independently of the mTimeScale
    // that the loaded ghost reports.
    const float factor = 90.0f / length;
    const std::vector<float> scaled = SliceTimes();
    ASSERT_EQ(scaled.size(), plain.mSlices.size());
    ASSERT_GT(scaled.size(), 2u);
    EXPECT_EQ(scaled[0], plain.mSlices[0].mTime) << "the first slice stays";
    for (size_t i = 1; i < scaled.size(); ++i)
        EXPECT_FLOAT_EQ(scaled[i], (plain.mSlices[i].mTime - start) * factor + start) << i;
    EXPECT_FLOAT_EQ(ghost.mETWindowEnd, start + 90.0f);
    EXPECT_FLOAT_EQ(ghost.mGhostLapTime, 90.0f);
    EXPECT_FLOAT_EQ(ghost.mTimeScale, factor);
    // The ghost's own splits shrink with its slices, 30 s to about 27 s and 60 s to about 54 s,
    // while the sector value in slot 1 stays at the recorded 30 s.
    EXPECT_FLOAT_EQ(ghost.mGhostSplits[1], 30.0f * factor);
    EXPECT_FLOAT_EQ(ghost.mGhostSplits[2], 60.0f * factor);
    // The ghost's slot takes the record's sector values.
    EXPECT_EQ(gSlots[1].mScore.GetSectorValue(1), 30.0f);
    plain.SaveReplay(false, nullptr);
}

TEST_F(TimeTrialGhostTest, NoRecordTimeKeepsTheChallengeAsRecorded)
{
    // The null row has to stay first: it stands for an absent records file, and the rows after it
    // write one that nothing removes before the test ends.
    const char* const records[] = {
        nullptr,                            // no records file
        "Elsewhere\n{\nTIME=90.0\n}\n",     // no entry for the track
        "Eastmoor\n{\nDRIVER=\"Ann\"\n}\n", // no TIME
        "Eastmoor\n{\nTIME=0\n}\n",         // a TIME of 0
        "Eastmoor\n{\nTIME=-12.5\n}\n",     // below 0
        "EastmoorPark\n{\nTIME=90.0\n}\n",  // a name that only begins with the track's
    };
    for (const char* text : records)
    {
        SCOPED_TRACE(text != nullptr ? text : "(none)");
        // Records read for the previous row are dropped, so each load is judged by the text of its
        // own row.
        gReplayAux.mRecords.Clear();
        if (text != nullptr)
            WriteRecords(text);
        ASSERT_TRUE(gReplayAux.LoadDriverDuelGhost());
        const ReplayFileImpl& ghost = gReplayAux.mGhost.Impl();
        // A factor of exactly 1 leaves the lap time equal to the window's length and the second
        // split at the recorded 60 s.
        EXPECT_EQ(ghost.mTimeScale, 1.0f);
        EXPECT_EQ(ghost.mGhostLapTime, ghost.mETWindowEnd - ghost.mETWindowStart);
        EXPECT_EQ(ghost.mGhostSplits[2], 60.0f);
    }
}

TEST_F(TimeTrialGhostTest, ADuelWithoutItsChallengeIsToldAndRunsWithoutAGhost)
{
    // SetUp has already saved the challenge, so deleting it leaves a duel that is fully set up
    // except for its ghost file.
    std::filesystem::remove(mGhostName);
    // Missing data: said by the file's name, no box.
    test::BoxProbe boxes;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(gReplayAux.LoadDriverDuelGhost());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_NE(said.find(gReplayAux.DriverDuelGhostName()), std::string::npos) << said;
    // Mode 0 is what the tests see when no ghost is loaded; a successful load gives 2.
    EXPECT_EQ(gReplayAux.mMode, 0);
}

// The settings type decides the slot: the same file that plays in slot 1 as a duel's challenge
// plays in slot 2 when loaded for a time trial. Slot 1 is then left for the ghost of the player's
// own attempt, and only one of the two is active at a time.
TEST_F(TimeTrialGhostTest, ATimeTrialGhostFromAFilePlaysInSlotTwoAndANewAttemptGhostTakesSlotOne)
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_TIMETRIAL);
    // Slot 1 is switched on beforehand so that finding it inactive after the load shows that the
    // load switched it off.
    gSlots[1].SetActive(true);
    ASSERT_TRUE(gReplayAux.LoadExistingFile(mGhostName.c_str()));
    EXPECT_EQ(gReplayAux.mGhost.Impl().mGhostSlot, 2);
    EXPECT_EQ(gReplayAux.mGhost.GetPlaybackState(), PLAYBACK_PLAY);
    EXPECT_TRUE((gSlots[2].mSlotFlags & SLOTFLAG_ACTIVE) != 0);
    EXPECT_FALSE((gSlots[1].mSlotFlags & SLOTFLAG_ACTIVE) != 0);
    EXPECT_FALSE(gReplayAux.IsOwnAttemptGhost());

    // An attempt saved as the time trial saves it becomes the ghost in slot 1.
    gReplayAux.mGhost.Save(false, nullptr);
    // The saved challenge stands in for a driven attempt, which is why slot 1 ends up with its 60
    // s sector value.
    ASSERT_TRUE(CopyWholeFile(mGhostName.c_str(), TimeTrial::kAttemptFile, SFCOMPRESS_OFF));
    ASSERT_TRUE(gReplayAux.ReplayNewAttempt());
    EXPECT_EQ(gReplayAux.mGhost.Impl().mGhostSlot, 1);
    EXPECT_TRUE((gSlots[1].mSlotFlags & SLOTFLAG_ACTIVE) != 0);
    EXPECT_FALSE((gSlots[2].mSlotFlags & SLOTFLAG_ACTIVE) != 0);
    EXPECT_TRUE(gReplayAux.IsOwnAttemptGhost());
    EXPECT_TRUE(gReplayAux.HasAttemptFile());
    EXPECT_EQ(gSlots[1].mScore.GetSectorValue(2), 60.0f);
}

TEST_F(TimeTrialGhostTest, AFileThatIsNoGhostLoadsNothingAndLeavesNoCopy)
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_TIMETRIAL);
    // The length of 8 is given because the text holds zero bytes; without it the string would end
    // after "KWRB".
    const std::string replay = mDir.Write("replay.Vcr", std::string("KWRB\0\0\0\0", 8));
    for (const std::string& name : {mDir / "missing.ddg", replay})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(gReplayAux.LoadExistingFile(name.c_str()));
        EXPECT_EQ(gReplayAux.mMode, 0);
        SmartFile copy;
        // The open has to fail: a rejected file may not leave a played copy behind that could be
        // taken for a loaded ghost.
        EXPECT_FALSE(copy.ReadOpen(TimeTrial::kPlayedCopy, SFMODE_BINARY));
    }
}

// The cases rely on the header's layout: a four-byte scene name length at offset 8, lowest byte
// first, and the name itself from offset 12. Damaged headers are made by patching or cutting the
// bytes of the good ghost, so each case differs from a valid file in one respect.
TEST_F(TimeTrialGhostTest, AGhostIsForTheSceneItsHeaderNames)
{
    const std::string bytes = test::ReadReplayBytes(mGhostName);
    ASSERT_GT(bytes.size(), 40u);
    const std::string scene = PathFileName(gPlrFile.SCENE_file.Get().c_str());
    ASSERT_EQ(bytes.substr(12, scene.size()), scene);
    // Writes the length one byte at a time, lowest first: 0x7FFFFFF0 becomes F0 FF FF 7F at
    // offsets 8 to 11. Read as a signed number, 0xFFFFFFF0 is -16.
    const auto withLength = [&](uint32_t length)
    {
        std::string copy = bytes;
        for (int b = 0; b < 4; ++b)
            copy[8 + static_cast<size_t>(b)] = static_cast<char>((length >> (8 * b)) & 0xFF);
        return copy;
    };
    const struct
    {
        const char* what;
        std::string bytes;
        // Null keeps the scene the ghost was recorded on, so the file's bytes alone decide the
        // result.
        const char* currentScene;
        bool expected;
    } cases[] = {
        {"the ghost on its scene", bytes, nullptr, true},
        {"another scene", bytes, "GameData\\Locations\\Harwick\\3Harwick.trk", false},
        {"a scene whose name begins the recorded one", bytes, "GameData\\Locations\\Eastmoor\\2006_East",
         false},
        {"a length beyond the file", withLength(0x7FFFFFF0u), nullptr, false},
        {"a negative length", withLength(0xFFFFFFF0u), nullptr, false},
        {"cut in the name", bytes.substr(0, 14), nullptr, false},
        {"a replay's magic", "KWRB" + bytes.substr(4), nullptr, false},
        {"empty", "", nullptr, false},
    };
    // A copy of the text, since SCENE_file is overwritten inside the loop and restored from here
    // after each case.
    const std::string saved = gPlrFile.SCENE_file.Get().c_str();
    for (const auto& c : cases)
    {
        const std::string name = mDir.Write("case.ddg", c.bytes);
        if (c.currentScene != nullptr)
            gPlrFile.SCENE_file.Set(c.currentScene);
        EXPECT_EQ(TimeTrial::IsForCurrentScene(name.c_str()), c.expected) << c.what;
        gPlrFile.SCENE_file.Set(saved.c_str());
    }
    EXPECT_FALSE(TimeTrial::IsForCurrentScene((mDir / "missing.ddg").c_str()));
    // The scene list names the track in its own letter case ("2006_Eastmoor.TRK"): the ghost is
    // still the track's, listed and loaded.
    std::string upper = saved;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    gPlrFile.SCENE_file.Set(upper.c_str());
    EXPECT_TRUE(TimeTrial::IsForCurrentScene(mGhostName.c_str()));
    EXPECT_TRUE(gReplayAux.LoadDriverDuelGhost());
    EXPECT_EQ(gReplayAux.mMode, 2);
    gPlrFile.SCENE_file.Set(saved.c_str());

    HotLapRecord record;
    // An arbitrary marker: still finding 7 after the failed read shows that the record was not
    // written to.
    record.mWeather = 7;
    EXPECT_FALSE(TimeTrial::ReadFileInfo((mDir / "missing.ddg").c_str(), record));
    EXPECT_EQ(record.mWeather, 7) << "untouched";
    ASSERT_TRUE(TimeTrial::ReadFileInfo(mGhostName.c_str(), record));
    EXPECT_EQ(record.mSectorTimes[1], 30.0f);
}

} // namespace
} // namespace qorv

namespace qorv
{
namespace
{

// The player's laps against the stretched challenge, as race control completes them.
TEST_F(TimeTrialGhostTest, TheDuelIsToldTheMarginAndAFasterLapWinsItThreeSecondsLater)
{
    // The challenge is stretched to 90 s, so both margins below are differences from 90.
    WriteRecords("Eastmoor\n{\nTIME=90.0\n}\n");
    ASSERT_TRUE(gReplayAux.LoadDriverDuelGhost());
    ASSERT_FLOAT_EQ(gReplayAux.mGhost.GetWindowLength(), 90.0f);
    gDynMan.SetNumVehicles(1);
    gDynMan.SetPlayerSlot(0);
    gDynMan.mLocalPlayer = true;
    gGameState.mSession = GSESS_TESTDAY;
    gGameState.mPhase = GPHASE_GREEN;
    Slot& player = gSlots[0];
    // The slot's control is remembered because winning hands the car to the AI, and the slot
    // outlives this test.
    const int32_t control = player.mVehicle.GetControl();
    player.mVehicle.SetControl(CONTROL_PLAYER, false);
    Score& score = player.mScore;
    score.ResetForSession();
    score.mTimingState = 2;
    gSimClock.mTime = 200.0;

    // A slower first lap is behind by its margin and changes nothing.
    gMessageCenter.Clear();
    // A 95 s lap against 90 s gives the 5 s in the message. An mDuelEndTime of 0 means that no end
    // is pending.
    score.ProcessCrossing(95.0f, 200.0f, XID_FINISH, 0);
    EXPECT_EQ(test::LiveMessages(), std::vector<std::string>{"You are behind: 0:05.000"});
    EXPECT_EQ(player.mVehicle.GetControl(), CONTROL_PLAYER);
    EXPECT_EQ(gReplayAux.mDuelEndTime, 0.0f);
    EXPECT_EQ(gReplayAux.mMode, 2) << "the challenge stays";

    // A faster one wins: the car goes to its driver, the page opens 3 s later.
    gMessageCenter.Clear();
    gSimClock.mTime = 285.0;
    // 85 s beats 90 s by 5 s. The end is set to the crossing's time plus 3 s, 285 + 3 = 288.
    score.ProcessCrossing(85.0f, 285.0f, XID_FINISH, 1);
    EXPECT_EQ(test::LiveMessages(), std::vector<std::string>{"You beat the challenge: 0:05.000"});
    EXPECT_EQ(player.mVehicle.GetControl(), CONTROL_AI);
    EXPECT_FLOAT_EQ(gReplayAux.mDuelEndTime, 288.0f);
    const DuelStat* stat = gPlrFile.mCareer.mStats.FindDuelStat(kScene);
    ASSERT_NE(stat, nullptr);
    EXPECT_GE(stat->Difficulty, 1);
    // Just short of 288 s the update must not ask for the page; at exactly 288 s it must, and the
    // end time goes back to 0.
    gSimClock.mTime = 287.9;
    gReplayAux.Update();
    EXPECT_NE(gOptions.GetRequestedPage(), "DRIVERDUEL_WIN");
    gSimClock.mTime = 288.0;
    gReplayAux.Update();
    EXPECT_EQ(gOptions.GetRequestedPage(), "DRIVERDUEL_WIN");
    EXPECT_TRUE(gGameState.IsMenuMode());
    EXPECT_EQ(gReplayAux.mDuelEndTime, 0.0f);

    // TearDown does not cover the menu mode, pause, control, clock and career statistics changed
    // here, so the test puts them back itself.
    gOptions.SetMenuMode(false);
    gGame.SetPaused(false);
    player.mVehicle.SetControl(control, false);
    score.ResetForSession();
    score.mTimingState = 0;
    gSimClock.mTime = 0.0;
    gPlrFile.mCareer.mStats.Reset();
}

} // namespace
} // namespace qorv
