// Fuzz target for the track map's hot-spot files: any text reads into at most one point a line,
// the map of the track beside the file holds the same points, and the search for the point under
// the pointer finds each point (or one before it) wherever in the integers the points lie.
//
// The app tests include this file and run it over tests/fuzz/seeds/hotspots and fixed mutations
// of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/ui/pages/Options_TrackDisplay.h"
#include "engine/util/BlowFishFile.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-hotspots-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string input = (folder / "Xhs.txt").string();
    if (std::FILE* file = std::fopen(input.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    BlowFishFile::CreateCipher();
    {
        // The map of a track X.trk beside the file: without menus it loads no picture, only the
        // hot spots.
        qorv::Options_TrackDisplay map;
        map.mLeft = 7;
        map.mTop = -3;
        map.SetTrack((folder / "X.trk").string().c_str());
        const std::vector<qorv::TrackHotSpot>& points = map.GetHotSpots();
        const size_t lines = static_cast<size_t>(std::count(data, data + size, '\n')) + 1;
        if (points.size() > lines || points.size() != qorv::ReadTrackHotSpots(input.c_str()).size())
            std::abort();
        for (size_t i = 0; i < points.size(); ++i)
        {
            // Each point finds itself or an earlier one, wherever it lies.
            const int64_t x = int64_t{map.mLeft} + points[i].mX;
            const int64_t y = int64_t{map.mTop} + points[i].mY;
            if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
                continue;
            const int32_t found = map.FindHotSpot(static_cast<int32_t>(x), static_cast<int32_t>(y));
            if (found < 0 || static_cast<size_t>(found) > i)
                std::abort();
        }
        map.FindHotSpot(INT32_MIN, INT32_MAX);
        map.FindHotSpot(INT32_MAX, INT32_MIN);
    }
    BlowFishFile::DestroyCipher();
    std::filesystem::remove_all(folder, error);
    return 0;
}
