// The 5,000-waypoint test track of the benchmarks: a 5 km loop, 1 m apart, written once per
// run as an AIW file with every key a real file gives a waypoint.
#pragma once

#include "app/track/AIDatabase.h"
#include "engine/util/SmartFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

namespace bench
{

using qorv::gAIDatabase;

inline constexpr int kWaypoints = 5000;
inline constexpr float kRadius = 5000.0f / 6.2831855f;

// The AIW text of the loop: every waypoint with the keys a real file gives it.
inline std::string LoopAIW()
{
    std::ostringstream out;
    out.precision(9);
    out << "[Features]\nstartinggrid=104\npitspots=52\n\nlap_length=5000\nnumber_waypoints=" << kWaypoints
        << "\n";
    for (int i = 0; i < kWaypoints; ++i)
    {
        const float angle = 6.2831855f * static_cast<float>(i) / kWaypoints;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        out << "wp_pos=(" << kRadius * c << ",0," << kRadius * s << ")\nwp_perp=(" << c << ",0," << s
            << ")\nwp_branchID=0\nwp_score=(0," << static_cast<float>(i) << ")\nwp_path=(1.5,-0.5)\n"
            << "wp_width=(6,6,7.5,5)\nwp_dwidth=(9,9,3,3)\nwp_galpha=0.5\nwp_groove_lat=0.25\nwp_bitfields="
               "0\n"
            << "wp_ptrs=(" << (i + kWaypoints - 1) % kWaypoints << "," << (i + 1) % kWaypoints << ",-1)\n";
    }
    return out.str();
}

// The loop's AIW file, written once per run.
inline const std::string& LoopFile()
{
    static const std::string path = []
    {
        const std::string name = (std::filesystem::temp_directory_path() /
                                  ("chicane-bench-" + std::to_string(std::random_device()()) + ".AIW"))
                                     .string();
        if (std::FILE* file = std::fopen(name.c_str(), "wb"))
        {
            const std::string text = LoopAIW();
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        std::atexit([] { std::filesystem::remove(LoopFile()); });
        return name;
    }();
    return path;
}

inline void LoadLoop()
{
    SmartFile file;
    if (file.ReadOpen(LoopFile().c_str(), SFMODE_ASCII))
    {
        gAIDatabase.ParseAIW(&file);
        file.Close();
    }
    gAIDatabase.Restart();
}

} // namespace bench
