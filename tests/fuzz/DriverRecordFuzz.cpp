// Fuzz target for a driver record (".rcd"): any text joins the game database as a record
// file, and the driver it names takes its attributes from it. Whatever the record says, the
// driver's working values are finite and the driver's saved state passes its own check.
//
// The app tests include this file and run it over tests/fuzz/seeds/driverrecord and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/player/GameDatabase.h"
#include "app/slots/Slot.h"
#include "app/track/Driver.h"
#include "app/track/DriverSnapshot.h"
#include "engine/util/BlowFishFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace
{

// The name the record gives its driver: the first line that is neither empty nor a comment.
std::string FirstName(const std::string& text)
{
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line.compare(first, 2, "//") != 0)
            return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        start = end + 1;
    }
    return "";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-driver-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string path = (folder / "Driver.rcd").string();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    BlowFishFile::CreateCipher();
    qorv::gGameDatabase.Clear();
    qorv::gGameDatabase.Load(path.c_str(), nullptr);
    BlowFishFile::DestroyCipher();
    std::filesystem::remove_all(folder, error);

    qorv::Slot& slot = qorv::gSlots[qorv::kMaxRaceVehicles - 1];
    slot.SetDriverName(0, FirstName(text).c_str(), false);
    slot.mCurrentDriver = 0;
    qorv::Driver& driver = slot.mDriver;
    driver.SetOwner(&slot);
    driver.LoadAttributes();
    for (float value : {driver.mQualifyingAbility, driver.mRaceAbility, driver.mRainAbility, driver.mCrash,
                        driver.mComposure, driver.mPassing, driver.mBasePace, driver.mPaceSpread,
                        driver.mCorneringAdd, driver.mCorneringMult, driver.mConsistency, driver.mStartSkill})
        if (!std::isfinite(value))
            std::abort();
    uint8_t record[qorv::DriverSnapshot::kSize];
    driver.SaveSnapshot(record);
    if (driver.CheckSnapshot(record) != nullptr)
        std::abort();
    qorv::gGameDatabase.Clear();
    return 0;
}
