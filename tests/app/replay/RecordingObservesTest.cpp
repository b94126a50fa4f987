// Recording a race only watches it: the sample race run twice from its seed, once with the
// replay manager's recording step in its frames and once without, leaves every car with the
// same position, orientation and velocities to the bit (the race digest's hash).
#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/replay/ReplayMan.h"
#include "app/support/RaceDigest.h"
#include "app/support/SampleRace.h"
#include "platform/DataPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qorv
{
namespace
{

// The race digest benchmark's field and seed; 20 s of racing after the green flag.
constexpr int32_t kCars = 21;
constexpr uint32_t kSeed = 1;
constexpr double kSeconds = 20.0;

uint64_t Digest(test::SampleRace& race)
{
    uint64_t hash = test::kHashStart;
    race.RestartAndGoGreen(kSeed);
    for (double t = 0.0; t < kSeconds; t += 0.5)
    {
        race.Run(0.5);
        hash = test::HashCars(0, hash, race.CarCount());
    }
    return hash;
}

TEST(RecordingObserves, TheSampleRaceIsTheSameRecordedOrNot)
{
    test::TempDir dir;
    test::SampleRace race;
    ASSERT_TRUE(race.Start(dir / "content", kCars)) << race.Error();
    const uint64_t unrecorded = Digest(race);

    // A recording of the race as the game makes one: into the replay folder's temporary file,
    // at the profile's fidelity.
    std::filesystem::create_directories(platform::ResolveDataPath(gConfig.GetFolder(CONFIG_REPLAYDIR)));
    ReplayFileImpl& recorder = gReplayMan.mFile.Impl();
    recorder.SetFrameCounter(race.ReplayClock());
    ASSERT_TRUE(recorder.Open("Observed.Vcr", true));
    recorder.Reset();
    recorder.SetFidelity(gPlrFile.GAMEOPT_replay_fidelity.Get());
    gReplayMan.SetMode(1);
    race.mRecordsReplay = true;
    const uint64_t recorded = Digest(race);

    EXPECT_EQ(recorded, unrecorded);
    // It did record: every car, the ring's oldest chunks written to the file.
    EXPECT_GT(recorder.mSlicesWritten, 100);
    EXPECT_GT(recorder.mEventsWritten, kCars * 100);
    EXPECT_FALSE(recorder.HasWriteFailed());
    for (int32_t id = 0; id < kCars; ++id)
        EXPECT_EQ(recorder.mParticipants[id].Count(), 1) << id;
    race.mRecordsReplay = false;
    gReplayMan.SetMode(0);
    recorder.SaveReplay(false, nullptr);
    recorder.SetFrameCounter(SystemHiResCounter());
}

} // namespace
} // namespace qorv
