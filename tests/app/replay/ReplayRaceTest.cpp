// The sample race recorded as the game records it, saved at the session's end and played back:
// a session loaded in the replay studio's mode puts the recorded cars and drivers into the
// slots they raced in.
#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/replay/ReplayFileNames.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/Slot.h"
#include "app/support/ReplayRecording.h"
#include "app/support/SampleRace.h"
#include "platform/DataPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The recorder's benchmark field and fidelity, a minute of racing after the green flag.
constexpr int32_t kRaceCars = 21;
constexpr uint32_t kRaceSeed = 1;
constexpr double kRaceSeconds = 60.0;
constexpr const char* kReplayFile = "Eastmoor Park_061022_1530.Vcr";

struct RecordedCar
{
    std::string vehicle;
    std::string drivers[2];
};

RecordedCar CarIn(int32_t id)
{
    const Slot& slot = gSlots[id];
    return {slot.GetUnpathedVehicleFile(), {slot.mDriverInfo[0].mName, slot.mDriverInfo[1].mName}};
}

TEST(ReplayRace, TheSampleRaceSavedAtItsEndPlaysBackWithItsCarsInTheirSlots)
{
    test::TempDir dir;
    std::vector<RecordedCar> recorded;
    ReplayFileImpl& impl = gReplayMan.mFile.Impl();
    const int32_t playbackState = impl.mPlaybackState;
    gReplayMan.SetLocalClock(test::ReplayNamingTime);
    std::string replayName;
    {
        test::SampleRace race;
        race.mProfileOptions = [] { gPlrFile.GAMEOPT_replay_fidelity.Set(4); };
        ASSERT_TRUE(race.Start(dir / "race", kRaceCars)) << race.Error();
        EXPECT_EQ(gReplayMan.GetMode(), kReplayRecording) << "replays and hot laps are recorded by default";
        // The sample circuit's track name, in the configuration's replay folder.
        replayName = std::string(gConfig.GetFolder(CONFIG_REPLAYDIR)) + kReplayFile;
        EXPECT_EQ(gReplayMan.MakeReplayFileName(), replayName);
        CreateTimeAttackFolders();
        EXPECT_TRUE(std::filesystem::is_directory(platform::ResolveDataPath("TimeAttack\\2006_Eastmoor")));

        impl.SetFrameCounter(race.ReplayClock());
        race.mRecordsReplay = true;
        race.RestartAndGoGreen(kRaceSeed);
        EXPECT_EQ(impl.mRecordingState, RECSTATE_RECORDING);
        EXPECT_EQ(impl.mTargetName, replayName);
        EXPECT_EQ(impl.mFidelity, 4);
        race.Run(kRaceSeconds);
        for (int32_t id = 0; id < kRaceCars; ++id)
            recorded.push_back(CarIn(id));
        race.Stop();
        EXPECT_FALSE(impl.HasWriteFailed());
    }
    impl.SetFrameCounter(SystemHiResCounter());
    const std::string saved = platform::ResolveDataPath(dir / "race/" + replayName);
    ASSERT_TRUE(std::filesystem::exists(saved));

    // The replay studio's session: the browser's file and mode, a field of another size.
    uint32_t waited = 0;
    gReplayMan.SetWait([&waited](uint32_t milliseconds) { waited += milliseconds; });
    test::SampleRace playback;
    playback.mBeforeLoad = [&]
    {
        const std::string copy = platform::ResolveDataPath(dir / "playback/" + replayName);
        std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
        std::filesystem::copy_file(saved, copy);
        gReplayMan.SetPlaybackFile(replayName.c_str());
        gReplayMan.SetMode(kReplayPlayback);
    };
    ASSERT_TRUE(playback.Start(dir / "playback", 3, SETTING_REPLAY_PLAYBACK)) << playback.Error();
    EXPECT_EQ(gReplayMan.GetMode(), kReplayPlayback);
    EXPECT_EQ(waited, 250u) << "the pause after \"Prepping Replay\"";
    EXPECT_EQ(impl.mRecordingState, RECSTATE_READING);
    EXPECT_EQ(impl.mPlaybackState, PLAYBACK_PAUSED);
    EXPECT_GT(impl.mETWindowEnd - impl.mETWindowStart, kRaceSeconds - 2.0);
    EXPECT_EQ(impl.mET, impl.mETWindowStart);
    EXPECT_EQ(gDynMan.GetPlayerSlotID(), 0);
    EXPECT_EQ(gGameState.mSession, GSESS_RACE1);
    ASSERT_EQ(gNumVehicles, kRaceCars);
    for (int32_t id = 0; id < kRaceCars; ++id)
    {
        SCOPED_TRACE(id);
        const RecordedCar car = CarIn(id);
        EXPECT_EQ(gSlots[id].mVehicle.GetControl(), CONTROL_PLAYBACK);
        EXPECT_EQ(car.vehicle, recorded[static_cast<size_t>(id)].vehicle);
        EXPECT_EQ(car.drivers[0], recorded[static_cast<size_t>(id)].drivers[0]);
        EXPECT_EQ(car.drivers[1], recorded[static_cast<size_t>(id)].drivers[1]);
    }
    EXPECT_EQ(gSlots[kRaceCars].mVehicle.GetControl(), CONTROL_NONE);
    playback.Stop();
    gReplayMan.SetLocalClock(&platform::LocalNow);
    gReplayMan.SetWait(&platform::SleepMs);
    gReplayMan.ClearMode();
    impl.mPlaybackState = playbackState;
}

} // namespace
} // namespace qorv
