// Fuzz target for vehicle and scene files. The input is read as a vehicle file (after the
// lines naming its data files) and as a scene's database: the records stay within their
// buffers, time-of-day variants keep to one day, and every query of the scene answers
// within its output.
//
// The app tests include this file and run it over tests/fuzz/seeds/vehicle and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/core/Config.h"
#include "app/player/GameDatabase.h"
#include "app/player/SceneList.h"
#include "app/player/VehData.h"
#include "engine/util/BlowFishFile.h"
#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{

void WriteAll(const std::filesystem::path& path, const std::string& bytes)
{
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// The season folder of the process, made once with the files every input shares: a folder
// made and removed for each input cost most of an input's time.
const std::filesystem::path& SeasonFolder()
{
    static const std::filesystem::path sSeason = []
    {
        const std::filesystem::path season =
            std::filesystem::path(test::MakeFuzzFolder("chicane-vehicle-fuzz", {"GameData/Teams/Maker/Team",
                                                                               "GameData/Locations/A"})) /
            "GameData";
        for (const char* data : {"Car.HDC", "Car.HED", "Car.CAS", "Car.AUD"})
            WriteAll(season / "Teams/Maker/Team" / data, "// data\n");
        WriteAll(season / "Locations/A/A.trk", "// scene\n");
        return season;
    }();
    return sSeason;
}

void CheckVehicle(const std::string& text, const std::filesystem::path& season)
{
    const std::filesystem::path team = season / "Teams/Maker/Team";
    WriteAll(team / "Car.veh",
             "HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\nGraphics=\"Car.CAS\"\nSounds=\"Car.AUD\"\n" +
                 text);
    qorv::VehData record;
    record.mFilePath.Assign(
        (std::string(qorv::gConfig.GetFolder(qorv::CONFIG_SEASONDIR)) + "Teams\\Maker\\Team\\Car.veh")
            .c_str());
    const int32_t result = record.Read(0);
    if (result != qorv::VehData::READ_OK && result != qorv::VehData::READ_MISSING_DATA_FILE)
        std::abort();
    qorv::VehData copy(record);
    copy.GetFolder();
}

// Fills out through query and checks it ended inside out.
template <class Query> void Answer(Query query)
{
    char out[24];
    std::memset(out, '\x7f', sizeof(out));
    query(out, sizeof(out));
    if (std::memchr(out, '\0', sizeof(out)) == nullptr && out[0] != '\x7f')
        std::abort();
}

void CheckScene(const std::string& text, const std::filesystem::path& season)
{
    WriteAll(season / "Locations/A/A.gdb", text);
    std::string path = std::string(qorv::gConfig.GetFolder(qorv::CONFIG_SEASONDIR)) + "Locations\\A\\A.trk";
    qorv::SceneList list;
    list.AddScene(path.data());
    list.SetCurrent(0);
    for (const float now : {0.0f, 43200.0f, 86399.0f, -5.0f, 1e9f})
    {
        char variant[16] = {};
        const float time = list.GetTimeOfDayScene(now, variant, sizeof(variant));
        if (!(time >= 0.0f && time <= 86400.0f) || std::memchr(variant, '\0', sizeof(variant)) == nullptr)
            std::abort();
    }
    for (const char* key : {"Max Vehicles", "EventName", "TrackName", "VenueName", "A"})
        Answer([&](char* out, size_t size) { list.GetSeasonRaceValue(out, size, key, nullptr); });
    Answer([&](char* out, size_t size) { list.GetEventName(out, size); });
    Answer([&](char* out, size_t size) { list.GetTrackName(out, size); });
    Answer([&](char* out, size_t size) { list.GetTrackNameShort(out, size); });
    Answer([&](char* out, size_t size) { list.GetVenueName(out, size); });
    int32_t gold = 0;
    int32_t pass = 0;
    float points = 0.0f;
    list.IsLockedFor(3, 5, 100.0f, &gold, &pass, &points, nullptr);
    list.FindByVenueName(text.substr(0, 16).c_str());
    list.SortBySeasonRaces();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path& season = SeasonFolder();
    if (season == "GameData")
        return 0;
    const qorv::ConfigFolder folders[3] = {qorv::CONFIG_SEASONDIR, qorv::CONFIG_TRACKSDIR,
                                           qorv::CONFIG_VEHICLESDIR};
    std::string saved[3];
    for (int32_t f = 0; f < 3; ++f)
        saved[f] = qorv::gConfig.GetFolder(folders[f]);
    qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, (season.string() + "\\").c_str());
    qorv::gConfig.SetFolder(qorv::CONFIG_TRACKSDIR, "Locations\\");
    qorv::gConfig.SetFolder(qorv::CONFIG_VEHICLESDIR, "Teams\\");
    qorv::gGameDatabase.Clear();
    BlowFishFile::CreateCipher();

    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckVehicle(text, season);
    CheckScene(text, season);

    BlowFishFile::DestroyCipher();
    qorv::gGameDatabase.Clear();
    for (int32_t f = 0; f < 3; ++f)
        qorv::gConfig.SetFolder(folders[f], saved[f].c_str());
    return 0;
}
