// The release build's training races (CMake's CHICANE_PGO; scripts/train-profile runs this
// program as the instrumented build makes it): the races the benchmarks time, so that the
// optimized build's counts are those of the game's commonest work. The sample race of 21 cars
// (the player's car on the detailed model) for 60 simulated seconds from the green flag and of
// 104 cars for 20, each in a copy of the sample content in a folder of its own under FOLDER.
//
//   chicane_pgo_trainer FOLDER
#include "app/support/SampleRace.h"

#include "framework/GameGlobal.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    struct TrainingRace
    {
        int32_t cars;
        double seconds;
    };
    constexpr TrainingRace kRaces[] = {{21, 60.0}, {104, 20.0}};
    for (const TrainingRace& training : kRaces)
    {
        // Each race starts from the game's globals as a new process has them.
        qorv::RebuildGameGlobals();
        const std::filesystem::path folder =
            std::filesystem::path(argv[1]) / ("race" + std::to_string(training.cars));
        std::error_code failed;
        std::filesystem::create_directories(folder, failed);
        test::SampleRace race;
        if (failed || !race.Start(folder.string(), training.cars))
        {
            std::fprintf(stderr, "%s: the training race of %d cars did not start: %s\n", argv[0],
                         training.cars, failed ? failed.message().c_str() : race.Error().c_str());
            return 1;
        }
        race.RestartAndGoGreen(1);
        race.Run(training.seconds);
    }
    return 0;
}
