// Fuzz target for the dedicated server's console: any bytes as the lines an operator types,
// read by the console from its input and carried out by a server over a world that only
// counts, pass after pass, its events those the input names among them. Every command the
// console hands over is one the server knows, a boot names a race slot, and the settings
// file the server writes back reads back as the same file.
//
// The app tests include this file and run it over tests/fuzz/seeds/dedicatedconsole and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/net/DedicatedServer.h"
#include "app/net/DedicatedServerSettings.h"
#include "app/net/DedicatedTextConsole.h"
#include "platform/LineInput.h"
#include "support/FakeDedicatedWorld.h"
#include "support/SteppedCounter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const std::filesystem::path& ConsoleFuzzFolder()
{
    static const std::filesystem::path sFolder = []
    {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                             ("chicane-console-fuzz-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder, error);
        return folder;
    }();
    return sFolder;
}

// Passes a run takes at most: enough for every line of a long input and the loads it asks for.
constexpr int32_t kMaxPasses = 600;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path typed = ConsoleFuzzFolder() / "typed.txt";
    const std::string settings = (ConsoleFuzzFolder() / qorv::DedicatedServerSettings::kFileName).string();
    std::error_code error;
    std::filesystem::remove(settings, error);
    if (std::FILE* out = std::fopen(typed.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    const int descriptor = open(typed.c_str(), O_RDONLY);
    if (descriptor < 0)
        return 0;
    std::FILE* printed = std::fopen("/dev/null", "w");
    {
        test::SteppedCounter counter;
        test::FakeDedicatedWorld world(&counter);
        world.scenes = {"2006_Eastmoor", "Eastmoor 300", "Broken"};
        platform::LineInput input(descriptor);
        qorv::DedicatedTextConsole console(input, printed != nullptr ? printed : stderr);
        qorv::DedicatedServer server(world, console, settings, counter);
        server.ReadSettings();
        console.Begin(server.Controls());
        for (int32_t pass = 0; pass < kMaxPasses; ++pass)
        {
            counter.AdvanceSeconds(qorv::DedicatedServer::kPassTime);
            if (!server.Pass())
                break;
            for (const int32_t slot : server.Controls().TakeBoots())
                if (slot < 0 || slot >= 104)
                    std::abort();
        }
        server.WriteSettings();
        qorv::DedicatedServerSettings read;
        std::vector<std::string> tracks;
        if (qorv::ReadDedicatedSettings(settings, read, tracks))
        {
            const std::string written = qorv::FormatDedicatedSettings(server.Settings(), server.Tracks());
            if (qorv::FormatDedicatedSettings(read, tracks) != written)
                std::abort();
        }
    }
    if (printed != nullptr)
        std::fclose(printed);
    close(descriptor);
    return 0;
}
