// The release build's training sessions (CMake's CHICANE_PGO; scripts/train-profile runs this
// program as the instrumented build makes it): the game's commonest work, but not the sessions
// the benchmarks time (BM_Race and BM_RaceDigest run the sample races at seed 1), so that the
// optimized build is not fitted to the very races it is measured on. The sample race of 21 cars
// (the player's car on the detailed model) at seed 2 for 60 simulated seconds from the green
// flag, a first practice of the same 21 cars at seed 3 for 60 (the cars leave their garages
// down the pit lane and lap), and the race of 104 cars at seed 2 for 20, each in a copy of the
// sample content in a folder of its own under FOLDER.
//
//   chicane_pgo_trainer FOLDER
#include "app/support/SampleRace.h"

#include "app/core/GameTypes.h"
#include "framework/GameGlobal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    struct TrainingSession
    {
        int32_t cars;
        uint32_t seed;
        // A race from its green flag, or a first practice from its green light.
        bool race;
        double seconds;
    };
    constexpr TrainingSession kSessions[] = {{21, 2, true, 60.0}, {21, 3, false, 60.0}, {104, 2, true, 20.0}};
    for (const TrainingSession& training : kSessions)
    {
        // Each session starts from the game's globals as a new process has them, its random
        // tables filled from its seed.
        qorv::RebuildGameGlobals();
        setenv("CHICANE_RACE_SEED", std::to_string(training.seed).c_str(), 1);
        const std::filesystem::path folder =
            std::filesystem::path(argv[1]) /
            ((training.race ? "race" : "practice") + std::to_string(training.cars));
        std::error_code failed;
        std::filesystem::create_directories(folder, failed);
        test::SampleRace race;
        if (failed || !race.Start(folder.string(), training.cars))
        {
            std::fprintf(stderr, "%s: the training session of %d cars did not start: %s\n", argv[0],
                         training.cars, failed ? failed.message().c_str() : race.Error().c_str());
            return 1;
        }
        if (training.race)
            race.RestartAndGoGreen(training.seed);
        else
            race.RestartTimedSession(training.seed, qorv::GSESS_PRACTICE1);
        race.Run(training.seconds);
    }
    return 0;
}
