#include "platform/FolderLookBurst.h"
#include "platform/DataPath.h"
#include "platform/File.h"
#include "platform/FolderEntry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace
{

// When the look BurstStampOf gives for path was taken; 0 when there is none.
int64_t TakenAt(const std::string& path)
{
    platform::FileStamp stamp;
    int64_t takenAt = 0;
    return platform::BurstStampOf(path, stamp, takenAt) ? takenAt : 0;
}

// Data/Cars/car.txt, every folder on the way settled, as the sample content's are.
struct SettledCars
{
    test::TempDir dir;
    std::string written;

    SettledCars()
    {
        dir.Write("Data/Cars/car.txt", "x");
        for (const char* folder : {"Data/Cars", "Data", ""})
            EXPECT_TRUE(test::SetTimesAnHourBack(dir / folder));
        written = dir.Path() + "/DATA/CARS/CAR.TXT";
    }
};

} // namespace

TEST(FolderLookBurst, AFolderIsLookedAtOnceABurstUntilThisProcessChangesAnEntryOrTheBoundPasses)
{
    test::TempDir dir;
    dir.Write("Data/file.txt", "x");
    const std::string folder = dir / "Data";

    // Outside a burst every look is taken anew.
    const int64_t outside = TakenAt(folder);
    ASSERT_NE(0, outside);
    EXPECT_NE(outside, TakenAt(folder));

    std::optional<platform::FolderLookBurst> burst(std::in_place);
    const int64_t first = TakenAt(folder);
    EXPECT_NE(0, first);
    EXPECT_EQ(first, TakenAt(folder));
    {
        // A burst held beside it (another thread's load) keeps what the first one looked at.
        const platform::FolderLookBurst inner;
        EXPECT_EQ(first, TakenAt(folder));
    }
    EXPECT_EQ(first, TakenAt(folder));

    // An entry this process creates or removes through the platform layer: looked at again.
    const struct
    {
        const char* what;
        bool (*change)(const std::string& folder);
    } changes[] = {
        {"a folder made", [](const std::string& at) { return platform::CreateFolder(at + "/Sub"); }},
        {"a folder removed", [](const std::string& at) { return platform::RemoveFolder(at + "/Sub"); }},
        {"a file created", [](const std::string& at)
         { return platform::CloseFile(platform::CreateFileForWriting(at + "/new.txt")); }},
        {"a file deleted", [](const std::string& at) { return platform::DeleteFileEntry(at + "/new.txt"); }},
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.what);
        const int64_t before = TakenAt(folder);
        ASSERT_TRUE(change.change(folder));
        const int64_t after = TakenAt(folder);
        EXPECT_NE(before, after);
        EXPECT_EQ(after, TakenAt(folder));
    }

    // Another program's change is seen once the bound has passed.
    const int64_t kept = TakenAt(folder);
    std::this_thread::sleep_for(std::chrono::nanoseconds(platform::kBurstLookNanoseconds + 1'000'000));
    EXPECT_NE(kept, TakenAt(folder));

    // A missing folder is never kept, and a burst that starts anew looks again.
    EXPECT_EQ(0, TakenAt(dir / "Missing"));
    const int64_t last = TakenAt(folder);
    burst.reset();
    burst.emplace();
    EXPECT_NE(last, TakenAt(folder));
}

TEST(FolderLookBurst, ADataPathInABurstFollowsFoldersThisProcessRemovesAndMakes)
{
    SettledCars cars;
    test::TempDir& dir = cars.dir;
    const platform::FolderLookBurst burst;
    EXPECT_EQ(dir / "Data/Cars/car.txt", platform::ResolveDataPath(cars.written));
    EXPECT_EQ(dir / "Data/Cars/car.txt", platform::ResolveDataPath(cars.written));

    // The folder whose case was chosen removed and made again in another case, its time set
    // back: the remembered name does not stand.
    ASSERT_TRUE(platform::DeleteFileEntry(dir / "Data/Cars/car.txt"));
    ASSERT_TRUE(platform::RemoveFolder(dir / "Data/Cars"));
    ASSERT_TRUE(platform::CreateFolder(dir / "Data/CaRs"));
    ASSERT_TRUE(platform::CloseFile(platform::CreateFileForWriting(dir / "Data/CaRs/car.txt")));
    for (const char* folder : {"Data/CaRs", "Data"})
        ASSERT_TRUE(test::SetTimesAnHourBack(dir / folder));
    EXPECT_EQ(dir / "Data/CaRs/car.txt", platform::ResolveDataPath(cars.written));
    EXPECT_EQ(dir / "Data/CaRs/car.txt", platform::ResolveDataPath(cars.written));

    // A name that sorts first, created where the case was chosen.
    ASSERT_TRUE(platform::CloseFile(platform::CreateFileForWriting(dir / "Data/CaRs/CAR.txt")));
    ASSERT_TRUE(test::SetTimesAnHourBack(dir / "Data/CaRs"));
    EXPECT_EQ(dir / "Data/CaRs/CAR.txt", platform::ResolveDataPath(cars.written));
}

TEST(FolderLookBurst, ADataPathFollowsAnotherProgramsRenameOnceTheBurstEnds)
{
    SettledCars cars;
    test::TempDir& dir = cars.dir;
    {
        const platform::FolderLookBurst burst;
        EXPECT_EQ(dir / "Data/Cars/car.txt", platform::ResolveDataPath(cars.written));
        // Renamed by another program within the burst (not through the platform layer).
        ASSERT_EQ(0, ::rename((dir / "Data/Cars").c_str(), (dir / "Data/Old").c_str()));
        dir.Write("Data/CARS/car.txt", "x");
        for (const char* folder : {"Data/CARS", "Data"})
            ASSERT_TRUE(test::SetTimesAnHourBack(dir / folder));
    }
    EXPECT_EQ(dir / "Data/CARS/car.txt", platform::ResolveDataPath(cars.written));

    // Within the next burst, once its bound has passed.
    const platform::FolderLookBurst burst;
    EXPECT_EQ(dir / "Data/CARS/car.txt", platform::ResolveDataPath(cars.written));
    ASSERT_EQ(0, ::rename((dir / "Data/CARS").c_str(), (dir / "Data/Gone").c_str()));
    dir.Write("Data/cArS/car.txt", "x");
    for (const char* folder : {"Data/cArS", "Data"})
        ASSERT_TRUE(test::SetTimesAnHourBack(dir / folder));
    std::this_thread::sleep_for(std::chrono::nanoseconds(platform::kBurstLookNanoseconds + 1'000'000));
    EXPECT_EQ(dir / "Data/cArS/car.txt", platform::ResolveDataPath(cars.written));
}
