// Fuzz target for the AIW reader: any text read as a track's AI file leaves a database whose
// links all point into its own waypoint array, whose spot tables have the sizes of its
// counts, and which restarts, follows the weather and answers queries in bounded time
// without leaving its arrays.
//
// The app tests include this file and run it over tests/fuzz/seeds/aiw and fixed mutations
// of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/track/AIDatabase.h"
#include "engine/util/SmartFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace
{

using qorv::AIDatabase;
using qorv::Waypoint;

bool InArray(const AIDatabase& db, const Waypoint* w)
{
    return w == nullptr || (w >= db.mWaypoints.get() && w < db.mWaypoints.get() + db.mNumWaypoints);
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckDatabase(const AIDatabase& db)
{
    // A file that declares one waypoint keeps it; one that declares none gets the two defaults.
    Check(db.mNumWaypoints >= 1 && db.mNumWaypoints <= AIDatabase::kMaxWaypoints);
    Check(db.mNumPitLanes >= 1 && db.mNumPitLanes <= AIDatabase::kMaxPitLanes);
    Check(db.mGridSpots.size() == static_cast<size_t>(db.mNumGridSpots));
    Check(db.mTeleportSpots.size() == static_cast<size_t>(db.mNumGridSpots));
    Check(db.mPitSpots.size() == static_cast<size_t>(db.mNumPitSpots));
    Check(db.mGarageSpots.size() ==
          static_cast<size_t>(db.mNumGarageSpots) * static_cast<size_t>(db.mNumPitSpots));
    for (int32_t i = 0; i < db.mNumWaypoints; ++i)
    {
        const Waypoint& w = db.mWaypoints[static_cast<size_t>(i)];
        Check(InArray(db, w.prev) && InArray(db, w.next) && InArray(db, w.branch));
        Check((w.prev == nullptr) == (w.mPrevIndex == -1) && (w.next == nullptr) == (w.mNextIndex == -1));
    }
    for (const qorv::TrackSpot& spot : db.mPitSpots)
        Check(InArray(db, spot.mWaypoint));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-aiw-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string path = (folder / "track.AIW").string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }

    AIDatabase& db = qorv::gAIDatabase;
    db = AIDatabase{};
    SmartFile file;
    if (file.ReadOpen(path.c_str(), SFMODE_ASCII))
    {
        db.ParseAIW(&file);
        file.Close();
        CheckDatabase(db);
        db.Restart();
        CheckDatabase(db);
        for (int32_t frame = 0; frame < 8; ++frame)
            db.Update();
        const Vector3 probes[] = {{}, {10.0f, 0.0f, 10.0f}, {-250.0f, 3.0f, 40.0f}};
        for (const Vector3& probe : probes)
        {
            Check(InArray(db, db.FindNearestWaypoint(probe, db.GetWaypoint(0))));
            Check(
                InArray(db, db.FindNearestWaypointOnBranch(probe, db.GetWaypoint(1), qorv::BID_MAIN, true)));
            Check(InArray(db, db.WalkToNearestAhead(probe, db.GetWaypoint(db.mNumWaypoints - 1))));
            db.GetLapDistance(probe);
            Vector3 pos;
            Vector3 ori;
            db.GetGridPosition(104, pos, ori);
        }
    }
    db.Post();
    std::filesystem::remove_all(folder, error);
    return 0;
}
