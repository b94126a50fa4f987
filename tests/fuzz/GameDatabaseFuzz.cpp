// Fuzz target for what the game takes from the game database, the "*.gdb" a championship or a
// track brings: any text, loaded as the database, gives a drafting wake table, points of every
// place, session times and a time scale that are all finite, class names and a class filter
// text within their buffers, and pit menu items that are on or off.
//
// The app tests include this file and run it over tests/fuzz/seeds/gamedatabase and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/effects/Weather.h"
#include "app/player/GameDatabase.h"
#include "app/player/RaceCareer.h"
#include "app/player/VehicleClasses.h"
#include "app/race/PitModel.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "engine/util/BlowFishFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace
{

void CheckGameDatabaseFinite(float value)
{
    if (!std::isfinite(value))
        std::abort();
}

void CheckGameDatabaseConsumers()
{
    using namespace qorv;
    DynMan::LoadDraftingTable();
    for (const auto& row : DynMan::mWakeTable)
        for (const float value : row)
            CheckGameDatabaseFinite(value);

    for (int32_t place = -1; place <= 64; ++place)
        for (int32_t share = 0; share <= 3; ++share)
        {
            CheckGameDatabaseFinite(RaceCareer::GetPoints(place, share));
            CheckGameDatabaseFinite(RaceCareer::GetPointsForCategory("SUPER", place, share));
        }
    for (int32_t session = 0; session <= 9; ++session)
        CheckGameDatabaseFinite(GetDefaultSessionStartTime(session));
    const float timeScale = gSteward.ChooseTimeScale();
    if (!(std::isfinite(timeScale) && timeScale > 0.0f))
        std::abort();

    const int32_t classes = gVehPreFilter.NumClasses();
    for (int32_t n = -1; n <= classes + 1; ++n)
    {
        for (const char* name : {gVehPreFilter.GetClassName(n), gVehPreFilter.GetClassShortName(n)})
            if (name != nullptr && std::strlen(name) > (1u << 20))
                std::abort();
    }
    gVehPreFilter.ApplyDefaultClass();
    char filter[128];
    std::memset(filter, 'x', sizeof filter);
    gVehPreFilter.BuildFilterText(filter, sizeof filter);
    if (std::memchr(filter, '\0', sizeof filter) == nullptr)
        std::abort();
    if (classes > 0)
    {
        const int32_t selected = gVehPreFilter.SelectFirstAllowedClass();
        if (selected < -1 || selected >= classes || selected >= 32)
            std::abort();
    }

    PitModel pit;
    pit.LoadItemEnables();
    for (const uint8_t enabled : pit.mItemEnabled)
        if (enabled > 1)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-gdb-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string path = (folder / "FUZZ.gdb").string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        BlowFishFile::CreateCipher();
        qorv::gGameDatabase.Clear();
        const bool loaded = qorv::gGameDatabase.Load(path.c_str(), nullptr);
        BlowFishFile::DestroyCipher();
        if (loaded)
            CheckGameDatabaseConsumers();
        qorv::gGameDatabase.Clear();
        qorv::DynMan::LoadDraftingTable();
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}
