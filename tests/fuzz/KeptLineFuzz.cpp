// Fuzz target for the kept racing line's reader: any bytes in the file are either refused,
// leaving the driving line as it was, or laid as offsets the tuning could have given.
//
// The app tests include this file and run it over tests/fuzz/seeds/keptline and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/track/AIDatabase.h"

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

// Four waypoints round a square of 20 m, their dry lines at 0 but the second's at 0.5 m; the
// third has no next one, so its line is never tuned.
void MakeSquare(qorv::AIDatabase& database)
{
    constexpr int32_t kCount = 4;
    database.mWaypoints.reset(new qorv::Waypoint[kCount]);
    database.mNumWaypoints = kCount;
    const Vector3 corners[kCount] = {
        {0.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 20.0f}};
    for (int32_t i = 0; i < kCount; ++i)
    {
        qorv::Waypoint& w = database.mWaypoints[static_cast<size_t>(i)];
        w.mPos = corners[i];
        w.mPerp = {1.0f, 0.0f, 0.0f};
        w.mPathLatDry = i == 1 ? 0.5f : 0.0f;
        w.mPathPoint = w.mPos;
        w.prev = &database.mWaypoints[static_cast<size_t>((i + kCount - 1) % kCount)];
        w.next = i == 2 ? nullptr : &database.mWaypoints[static_cast<size_t>((i + 1) % kCount)];
    }
}

// The key the bytes claim, so that the reader's later checks are reached.
uint64_t ClaimedKey(const uint8_t* data, size_t size)
{
    uint32_t words[2] = {};
    if (size >= 24)
        std::memcpy(words, data + 16, sizeof words);
    return (static_cast<uint64_t>(words[1]) << 32) | words[0];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-keptline-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string path = (folder / "track.line").string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        qorv::AIDatabase database;
        MakeSquare(database);
        const bool taken = database.TakeKeptRacingLine(path, ClaimedKey(data, size));
        for (int32_t i = 0; i < database.mNumWaypoints; ++i)
        {
            const qorv::Waypoint& w = database.mWaypoints[static_cast<size_t>(i)];
            const float lateral = w.mPathPoint.x - w.mPos.x;
            // Refused: the line as it was. Taken: within the tuning's 4.5 cm of the dry line.
            if (taken ? !(lateral >= w.mPathLatDry - 0.046f && lateral <= w.mPathLatDry + 0.046f)
                      : lateral != 0.0f)
                std::abort();
        }
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}
