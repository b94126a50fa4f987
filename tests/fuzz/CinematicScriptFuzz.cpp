// Fuzz target for the cinematic script reader: any bytes, read as a script file, select the
// pit-stop and the pre-race scripts when they are there and play each for a while, then stop;
// nothing reads past a node, steps more than ten times a frame or keeps a status it can't
// have.
//
// The app tests include this file and run it over tests/fuzz/seeds/cinematics and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/camera/CinematicManager.h"
#include "app/core/SimClock.h"
#include "app/slots/DynMan.h"
#include "fuzz/FuzzCipher.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The program's start makes the data files' cipher; so does each input here.
    const test::FuzzCipher cipher;
    // A script plays in a session, whose cars are mapped to their slots.
    static const bool sMapped = (qorv::gDynMan.MapSlots(), true);
    (void)sMapped;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-cinematic-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string path = (folder / "script.grd").string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        qorv::gSimClock.mFrameStep = 0.25;
        for (const char* name : {"Pitstop", "PreRacePresentation"})
        {
            qorv::CinematicManager manager;
            if (!manager.LoadScripts(path.c_str()) || !manager.SelectScript(name))
                continue;
            manager.Start();
            for (int32_t frame = 0; frame < 40; ++frame)
            {
                const int32_t status = manager.Update();
                if (status < qorv::CINEMATIC_FAILED || status > qorv::CINEMATIC_ENDED)
                    std::abort();
            }
            qorv::CinematicSnapshot snapshot;
            manager.SaveState(snapshot);
            if (snapshot.triggerCount < 0 || snapshot.triggerCount > qorv::CinematicSnapshot::kMaxTriggerTimes)
                std::abort();
            manager.RestoreState(snapshot);
            manager.Stop();
        }
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}
