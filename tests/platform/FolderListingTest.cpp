#include "platform/DataPath.h"
#include "platform/FolderListing.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using platform::FolderEntryKind;
using platform::ListFolder;

namespace
{

// Gives the folder a modification time an hour back, as an installed game's folders have.
void Settle(const std::string& folder)
{
    ASSERT_TRUE(test::SetTimesAnHourBack(folder));
}

// The folder's entry for name, its stamp and settling left aside.
bool FoundEntry(const std::string& folder, std::string_view name, std::string& found)
{
    platform::FileStamp stamp;
    bool settled = false;
    return platform::FindFolderEntry(folder, name, found, stamp, settled);
}

std::vector<std::string> Names(const platform::FolderListing& listing)
{
    std::vector<std::string> names;
    for (const platform::FolderListingEntry& entry : listing.entries)
        names.push_back(entry.name);
    return names;
}

} // namespace

TEST(FolderListing, ListsEveryEntryByNameWithoutRegardToCaseWithItsKind)
{
    test::TempDir dir;
    dir.Write("b.txt", "");
    dir.Write("A.txt", "");
    dir.Write("a.txt", "");
    dir.Write("Sub/x", "");
    ASSERT_EQ(0, ::symlink((dir / "Sub").c_str(), (dir / "link").c_str()));
    const auto listing = ListFolder(dir.Path() + "/");
    ASSERT_NE(nullptr, listing);
    // Names equal without regard to case come by byte order.
    EXPECT_EQ((std::vector<std::string>{".", "..", "A.txt", "a.txt", "b.txt", "link", "Sub"}), Names(*listing));
    const struct
    {
        const char* name;
        const char* found; // null: none
        FolderEntryKind kind;
    } cases[] = {
        {"a.txt", "a.txt", FolderEntryKind::File},     {"A.txt", "A.txt", FolderEntryKind::File},
        {"A.TXT", "A.txt", FolderEntryKind::File},     {"B.Txt", "b.txt", FolderEntryKind::File},
        {"SUB", "Sub", FolderEntryKind::Folder},       {"LINK", "link", FolderEntryKind::Link},
        {"c.txt", nullptr, FolderEntryKind::File},     {"a.tx", nullptr, FolderEntryKind::File},
        {"", nullptr, FolderEntryKind::File},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const platform::FolderListingEntry* entry = listing->FindNoCase(c.name);
        std::string found;
        EXPECT_EQ(c.found != nullptr, FoundEntry(dir.Path(), c.name, found));
        if (c.found == nullptr)
        {
            EXPECT_EQ(nullptr, entry);
            continue;
        }
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(c.found, entry->name);
        EXPECT_EQ(c.kind, entry->kind);
        EXPECT_EQ(c.found, found);
    }
    EXPECT_EQ(nullptr, ListFolder(dir / "b.txt"));
    EXPECT_EQ(nullptr, ListFolder(dir / "missing"));
}

TEST(FolderListing, ASettledFolderIsListedOnceUntilItChanges)
{
    test::TempDir dir;
    dir.Write("Data/old.txt", "");
    const std::string folder = dir / "Data";

    // Changed a moment ago: read again at every look, since a change within the file
    // system's clock step could keep the same time stamp. Its time is set a second ahead, so
    // that both looks come within that step however slowly the test runs.
    timespec ahead[2];
    ::clock_gettime(CLOCK_REALTIME, &ahead[0]);
    ahead[0].tv_sec += 1;
    ahead[1] = ahead[0];
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, folder.c_str(), ahead, 0));
    EXPECT_NE(ListFolder(folder), ListFolder(folder));

    Settle(folder);
    const auto first = ListFolder(folder);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, ListFolder(folder));
    EXPECT_EQ(dir / "Data/old.txt", platform::ResolveDataPath(dir.Path() + "/Data/OLD.TXT"));

    // A name that sorts before the one found, added since: the data path takes it now.
    dir.Write("Data/OLD.txt", "");
    const auto second = ListFolder(folder);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ((std::vector<std::string>{".", "..", "OLD.txt", "old.txt"}), Names(*second));
    EXPECT_EQ(dir / "Data/OLD.txt", platform::ResolveDataPath(dir.Path() + "/Data/OLD.TXT"));

    // Removed, and another folder made under the same name with the same old time.
    ASSERT_EQ(0, ::unlink((dir / "Data/OLD.txt").c_str()));
    ASSERT_EQ(0, ::unlink((dir / "Data/old.txt").c_str()));
    ASSERT_EQ(0, ::rmdir(folder.c_str()));
    dir.Write("Data/new.txt", "");
    Settle(folder);
    const auto third = ListFolder(folder);
    ASSERT_NE(nullptr, third);
    EXPECT_EQ((std::vector<std::string>{".", "..", "new.txt"}), Names(*third));
    EXPECT_EQ(dir / "Data/OLD.TXT", platform::ResolveDataPath(dir.Path() + "/Data/OLD.TXT"));
}

TEST(FolderListing, AFolderJustChangedIsKeptOnceItsFileSystemsClockStepHasPassed)
{
    test::TempDir dir;
    dir.Write("Data/old.txt", "");
    const std::string folder = dir / "Data";
    platform::FileStamp stamp;
    ASSERT_TRUE(platform::StampOf(folder, stamp));
    const int64_t settling = platform::SettlingNanoseconds(folder, stamp);
    struct statfs system;
    ASSERT_EQ(0, ::statfs(folder.c_str(), &system));
    if ((system.f_type != EXT4_SUPER_MAGIC && system.f_type != TMPFS_MAGIC) ||
        stamp.modified % 1'000'000'000 == 0)
        GTEST_SKIP() << "the temporary folder's file system is not one known to keep nanoseconds";
    EXPECT_LT(settling, int64_t{100'000'000});
    EXPECT_GT(settling, 0);

    // Past the step: kept, and a change made right after is seen at the next look.
    std::this_thread::sleep_for(std::chrono::nanoseconds(settling + 1'000'000));
    const auto kept = ListFolder(folder);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(kept, ListFolder(folder));
    EXPECT_EQ(dir / "Data/old.txt", platform::ResolveDataPath(dir.Path() + "/Data/OLD.TXT"));
    dir.Write("Data/OLD.txt", "");
    const auto changed = ListFolder(folder);
    ASSERT_NE(nullptr, changed);
    EXPECT_EQ((std::vector<std::string>{".", "..", "OLD.txt", "old.txt"}), Names(*changed));
    EXPECT_EQ(dir / "Data/OLD.txt", platform::ResolveDataPath(dir.Path() + "/Data/OLD.TXT"));

    // Times in whole seconds, as a file system keeping no fraction gives them: the step is
    // unknown, so the folder is read again at every look for two seconds.
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, folder.c_str(), times, 0));
    ASSERT_TRUE(platform::StampOf(folder, stamp));
    EXPECT_EQ(platform::kSettledNanoseconds, platform::SettlingNanoseconds(folder, stamp));
    EXPECT_NE(ListFolder(folder), ListFolder(folder));
}

TEST(FolderListing, ARenameOrAFileInTheFoldersPlaceIsSeenAtTheNextLook)
{
    test::TempDir dir;
    dir.Write("Data/one.txt", "");
    const std::string folder = dir / "Data";
    Settle(folder);
    const auto kept = ListFolder(folder);
    ASSERT_NE(nullptr, kept);
    std::string found;
    EXPECT_TRUE(FoundEntry(folder, "ONE.TXT", found));

    // Renamed in place: as many names, the folder's size unchanged.
    ASSERT_EQ(0, ::rename((dir / "Data/one.txt").c_str(), (dir / "Data/two.txt").c_str()));
    const auto renamed = ListFolder(folder);
    ASSERT_NE(nullptr, renamed);
    EXPECT_EQ((std::vector<std::string>{".", "..", "two.txt"}), Names(*renamed));
    EXPECT_FALSE(FoundEntry(folder, "ONE.TXT", found));
    EXPECT_TRUE(FoundEntry(folder, "TWO.TXT", found));
    EXPECT_EQ("two.txt", found);

    // The folder gone and a file made under its name.
    ASSERT_EQ(0, ::unlink((dir / "Data/two.txt").c_str()));
    ASSERT_EQ(0, ::rmdir(folder.c_str()));
    dir.Write("Data", "x");
    EXPECT_EQ(nullptr, ListFolder(folder));
    EXPECT_FALSE(FoundEntry(folder, "TWO.TXT", found));
    EXPECT_EQ(nullptr, ListFolder(folder + "/"));
}

TEST(FolderListing, ADataPathTakenAgainFollowsTheFoldersThatChoseItsCase)
{
    test::TempDir dir;
    dir.Write("Data/Cars/car.txt", "x");
    for (const char* folder : {"Data/Cars", "Data", ""})
        Settle(dir / folder);
    const std::string written = dir.Path() + "/DATA/CARS/CAR.TXT";
    EXPECT_EQ(dir / "Data/Cars/car.txt", platform::ResolveDataPath(written));
    EXPECT_EQ(dir / "Data/Cars/car.txt", platform::ResolveDataPath(written));
    EXPECT_EQ(dir / "Data/Cars/New.txt", platform::ResolveDataPath(dir.Path() + "/data/cars/New.txt"));

    // A name that sorts first, added where the case was chosen, even with the old time set back.
    dir.Write("Data/Cars/CAR.txt", "x");
    Settle(dir / "Data/Cars");
    EXPECT_EQ(dir / "Data/Cars/CAR.txt", platform::ResolveDataPath(written));

    // A folder of the path renamed, another made in a different case.
    ASSERT_EQ(0, ::rename((dir / "Data/Cars").c_str(), (dir / "Data/Old").c_str()));
    dir.Write("Data/CaRs/car.txt", "x");
    for (const char* folder : {"Data/CaRs", "Data"})
        Settle(dir / folder);
    EXPECT_EQ(dir / "Data/CaRs/car.txt", platform::ResolveDataPath(written));
    EXPECT_EQ(dir / "Data/CaRs/car.txt", platform::ResolveDataPath(written));

    // The file whose case was chosen removed, its folder's time set back: the name goes as written.
    ASSERT_EQ(0, ::unlink((dir / "Data/CaRs/car.txt").c_str()));
    Settle(dir / "Data/CaRs");
    EXPECT_EQ(dir / "Data/CaRs/CAR.TXT", platform::ResolveDataPath(written));
    dir.Write("Data/CaRs/Car.txt", "x");
    Settle(dir / "Data/CaRs");
    EXPECT_EQ(dir / "Data/CaRs/Car.txt", platform::ResolveDataPath(written));
    EXPECT_EQ(dir / "Data/CaRs/Car.txt", platform::ResolveDataPath(written));

    // The name as written made: it wins.
    dir.Write("DATA/CARS/CAR.TXT", "x");
    EXPECT_EQ(written, platform::ResolveDataPath(written));
}

TEST(FolderListing, ARememberedPartOfADataPathStandsOnlyWhileItExists)
{
    test::TempDir dir;
    dir.Write("Data/Cars/car.txt", "x");
    dir.Write("Data/Cars/Sub/part.txt", "x");
    for (const char* folder : {"Data/Cars/Sub", "Data/Cars", "Data", ""})
        Settle(dir / folder);
    const std::string root = dir.Path() + "/DATA/Cars/";
    // "DATA" chosen in the settled top folder, "Cars" as written: the rest of each name is
    // looked for as written under the remembered part.
    EXPECT_EQ(dir / "Data/Cars/car.txt", platform::ResolveDataPath(root + "car.txt"));
    EXPECT_EQ(dir / "Data/Cars/Sub/part.txt", platform::ResolveDataPath(root + "Sub/part.txt"));
    EXPECT_EQ(dir / "Data/Cars/Sub/../car.txt", platform::ResolveDataPath(root + "Sub/../car.txt"));
    EXPECT_EQ(dir / "Data/Cars/Sub/part.txt", platform::ResolveDataPath(root + "SUB/PART.TXT"));
    EXPECT_EQ(dir / "Data/Cars/New.txt", platform::ResolveDataPath(root + "New.txt"));

    // A file added under the remembered part, by its name as written and in another case.
    dir.Write("Data/Cars/Added.txt", "x");
    EXPECT_EQ(dir / "Data/Cars/Added.txt", platform::ResolveDataPath(root + "Added.txt"));
    EXPECT_EQ(dir / "Data/Cars/Added.txt", platform::ResolveDataPath(root + "ADDED.TXT"));

    // The folder written as it was renamed away and another made in a different case: the
    // top folder, where the case was chosen, is unchanged, yet the names follow the new one.
    ASSERT_EQ(0, ::rename((dir / "Data/Cars").c_str(), (dir / "Data/Old").c_str()));
    dir.Write("Data/CARS/car.txt", "x");
    dir.Write("Data/CARS/Sub/part.txt", "x");
    for (const char* folder : {"Data/CARS/Sub", "Data/CARS", "Data"})
        Settle(dir / folder);
    EXPECT_EQ(dir / "Data/CARS/car.txt", platform::ResolveDataPath(root + "car.txt"));
    EXPECT_EQ(dir / "Data/CARS/Sub/part.txt", platform::ResolveDataPath(root + "Sub/part.txt"));
    EXPECT_EQ(dir / "Data/CARS/Missing.txt", platform::ResolveDataPath(root + "Missing.txt"));
    EXPECT_EQ(dir / "Data/CARS/car.txt", platform::ResolveDataPath(root + "car.txt"));
}
