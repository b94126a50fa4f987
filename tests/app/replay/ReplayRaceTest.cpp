// The sample race recorded as the game records it, saved at the session's end and played back:
// a session loaded in the replay studio's mode puts the recorded cars and drivers into the
// slots they raced in, and shows every car where it raced, played forward or reached by jumps.
#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/replay/ReplayFileNames.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/Slot.h"
#include "app/support/BuiltSlots.h"
#include "app/support/ReplayRecording.h"
#include "app/support/ReplayedRace.h"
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
constexpr int32_t kRaceFidelity = 4;
constexpr const char* kReplayFile = "Eastmoor Park_061022_1530.Vcr";
// How far a played car may stand from the run's at fidelity 4, m and rad.
constexpr float kPositionBound = 0.1f;
constexpr float kAngleBound = 0.03f;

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

TEST(ReplayRace, TheSampleRacePlaysBackWithItsCarsInTheirSlotsWhereTheyRaced)
{
    test::TempDir dir;
    std::vector<RecordedCar> recorded;
    ReplayFileImpl& impl = gReplayMan.mFile.Impl();
    const int32_t playbackState = impl.mPlaybackState;
    test::ReplayedRace replayed;
    const bool ran = replayed.Record(dir.Path(), kRaceCars, kRaceFidelity, kRaceSeed, kRaceSeconds,
                                     [&]
                                     {
                                         EXPECT_EQ(impl.mTargetName, replayed.ReplayName());
                                         // The sample circuit's folders for its hot laps.
                                         CreateTimeAttackFolders();
                                         EXPECT_TRUE(std::filesystem::is_directory(
                                             platform::ResolveDataPath("TimeAttack\\2006_Eastmoor")));
                                         for (int32_t id = 0; id < kRaceCars; ++id)
                                             recorded.push_back(CarIn(id));
                                     });
    ASSERT_TRUE(ran) << replayed.Error();
    EXPECT_EQ(replayed.ReplayName(), std::string(gConfig.GetFolder(CONFIG_REPLAYDIR)) + kReplayFile);

    // The replay studio's session: the browser's file and mode, a field of another size.
    ASSERT_TRUE(replayed.Play(3)) << replayed.Error();
    EXPECT_EQ(replayed.Waited(), 250u) << "the pause after \"Prepping Replay\"";
    EXPECT_EQ(impl.mRecordingState, RECSTATE_READING);
    EXPECT_EQ(impl.mPlaybackState, PLAYBACK_PAUSED);
    EXPECT_GT(impl.mETWindowEnd - impl.mETWindowStart, kRaceSeconds - 2.0);
    EXPECT_EQ(impl.mET, impl.mETWindowStart);
    EXPECT_EQ(gDynMan.GetPlayerSlotID(), 0);
    EXPECT_EQ(gGameState.mSession, GSESS_RACE1);
    ASSERT_EQ(gNumVehicles, kRaceCars);
    // The recorded cars' slots and the safety car's: the playback takes nothing out of a slot
    // not built yet, which holds no car.
    EXPECT_EQ(test::BuiltSlots(), kRaceCars + 1);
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

    // Every half second every car is shown where the run had it, playing forward and jumping
    // back from the end: within the thinning's tolerance at fidelity 4 and what interpolating
    // between its samples adds.
    const size_t poses = replayed.Poses().size();
    const struct
    {
        const char* how;
        test::PoseErrors errors;
    } plays[] = {{"forward", replayed.PlayForward()}, {"jumping back", replayed.JumpBack()}};
    for (const auto& play : plays)
    {
        SCOPED_TRACE(play.how);
        const test::PoseErrors& e = play.errors;
        EXPECT_GE(e.compared, static_cast<int32_t>((poses - 1) * kRaceCars));
        EXPECT_LT(e.position, kPositionBound) << "car " << e.positionCar << " at " << e.positionTime;
        EXPECT_LT(e.angle, kAngleBound) << "car " << e.angleCar << " at " << e.angleTime;
    }
    EXPECT_EQ(test::BuiltSlots(), kRaceCars + 2) << "the playback's frames built a slot";
    replayed.Stop();
    gReplayMan.ClearMode();
    impl.mPlaybackState = playbackState;
}

} // namespace
} // namespace qorv
