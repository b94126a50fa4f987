// Fuzz target for the dedicated server's settings file: any bytes read as the file; what is
// read, written and read again writes the same file, so no value changes on its way through
// the file, and no value or track outgrows a line.
//
// The app tests include this file and run it over tests/fuzz/seeds/dedicatedsettings and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/net/DedicatedServerSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qorv::DedicatedServerSettings settings;
    std::vector<std::string> tracks;
    qorv::ParseDedicatedSettings(std::string_view(reinterpret_cast<const char*>(data), size), settings, tracks);
    if (settings.mUploadSpeed < 1)
        std::abort();
    const std::string written = qorv::FormatDedicatedSettings(settings, tracks);
    qorv::DedicatedServerSettings again;
    std::vector<std::string> tracksAgain;
    qorv::ParseDedicatedSettings(written, again, tracksAgain);
    if (tracksAgain != tracks || qorv::FormatDedicatedSettings(again, tracksAgain) != written)
        std::abort();
    return 0;
}
