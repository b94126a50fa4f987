// The driver-duel records database, plain and enciphered: entries found by their whole name,
// read to a closing "}" or to the end of the file.
#include "app/replay/RecordsDatabase.h"
#include "app/core/Config.h"
#include "engine/util/BlowFishFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qorv
{
namespace
{

// Three entries: "Track", "Track2" whose name holds the first one's, and "Open" without its
// closing line, the last in the file. A keyword line after a "}" belongs to no entry.
constexpr const char* kRecords = "// The challenges\n"
                                 "Track2\n"
                                 "{\n"
                                 "  DRIVER=\"Ann Second\"\n"
                                 "  TIME=75.5\n"
                                 "}\n"
                                 "Track\n"
                                 "{\n"
                                 "  DRIVER=\"Bo First\"\n"
                                 "  TRACK=\"Track One\"\n"
                                 "  TRACKLENGTH=3200.5\n"
                                 "  TIME=90.0 // the lap to beat\n"
                                 "  OCCATION=\"Opening day\"\n"
                                 "  CAR=\"Car 34\"\n"
                                 "}\n"
                                 "TIME=1.0\n"
                                 "Open\n"
                                 "{\n"
                                 "  TIME=60.0\n"
                                 "  DRIVER=\"Cy\"\n"
                                 "  TIME=61.0\n";

// The parameter says how the records file is stored: false writes kRecords as plain text, true
// writes it through BlowFishFile. Each TEST_P body runs under both values with the same
// expectations, so the two kinds of file have to read alike.
class RecordsDatabaseTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // gConfig is shared by the whole test program, so the old folder is copied before
        // SetFolder replaces it, and TearDown puts it back.
        mOldFolder = gConfig.GetFolder(CONFIG_DRIVERDUELDIR);
        gConfig.SetFolder(CONFIG_DRIVERDUELDIR, (mDir.Path() + "/").c_str());
        if (!GetParam())
        {
            mDir.Write(RecordsDatabase::kFileName, kRecords);
            return;
        }
        // The cipher stays up after SetUp, because the test body reads the enciphered file;
        // TearDown destroys it under the same parameter.
        BlowFishFile::CreateCipher();
        BlowFishFile file;
        ASSERT_TRUE(file.WriteOpen(RecordsDatabase::FilePath().c_str(), 0, SFMODE_ASCII, true, true));
        const std::string text = kRecords;
        ASSERT_EQ(file.Write(text.data(), static_cast<int32_t>(text.size())),
                  static_cast<int32_t>(text.size()));
        ASSERT_TRUE(file.Close());
        ASSERT_NE(test::TempDir::Read(RecordsDatabase::FilePath()).substr(4, 6), "Track2") << "enciphered";
    }
    // googletest calls this even when an assertion in SetUp has failed, so the folder is put back
    // in that case too.
    void TearDown() override
    {
        gConfig.SetFolder(CONFIG_DRIVERDUELDIR, mOldFolder.c_str());
        if (GetParam())
            BlowFishFile::DestroyCipher();
    }

    test::TempDir mDir;
    std::string mOldFolder;
    RecordsDatabase mRecords;
};

// Track2 stands before Track in the file, so a reader that matched only the beginning of a name
// would stop at Track2 and answer 75.5.
TEST_P(RecordsDatabaseTest, AnEntryIsFoundByItsWholeNameAndReadToItsClosingLine)
{
    const RecordsEntry* track = mRecords.Load("Track");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->mDriver, "Bo First");
    EXPECT_EQ(track->mTrack, "Track One");
    EXPECT_FLOAT_EQ(track->mTrackLength, 3200.5f);
    EXPECT_FLOAT_EQ(track->mTime, 90.0f) << "not Track2's 75.5, nor the stray line after the entry";
    // The keyword in the file is spelled OCCATION, and that spelling is the one that fills
    // mOccasion.
    EXPECT_EQ(track->mOccasion, "Opening day");
    EXPECT_EQ(track->mCar, "Car 34");

    const RecordsEntry* second = mRecords.Load("Track2");
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->mTime, 75.5f);
    EXPECT_EQ(second->mDriver, "Ann Second");
    // Track2 has no CAR line, so the field must stay empty and not carry over "Car 34" from the
    // entry loaded before.
    EXPECT_EQ(second->mCar, "");
}

TEST_P(RecordsDatabaseTest, AnEntryWithoutItsClosingLineReadsToTheEndAndTheLastValueHolds)
{
    const RecordsEntry* open = mRecords.Load("Open");
    ASSERT_NE(open, nullptr);
    // TIME stands twice in this entry, 60.0 and then 61.0 after the driver; the later line
    // overwrites the earlier one.
    EXPECT_FLOAT_EQ(open->mTime, 61.0f);
    EXPECT_EQ(open->mDriver, "Cy");
}

TEST_P(RecordsDatabaseTest, FindCutsTheExtensionAndSearchesOnlyWhatWasLoaded)
{
    EXPECT_EQ(mRecords.Find("Track"), nullptr) << "nothing loaded yet";
    // The pointer is kept across the load of Track2 and compared below, so an entry has to keep
    // its address when another one is added.
    const RecordsEntry* track = mRecords.Load("Track");
    mRecords.Load("Track2");
    const struct
    {
        const char* name;
        const RecordsEntry* found;
    } cases[] = {
        {"Track.scn", track}, {"Track", track},    {"Track.x.scn", nullptr},
        {"Trac", nullptr},    {".Track", nullptr},
    };
    // "Track.x.scn" finds nothing because the cut is made at the last dot, leaving "Track.x"; a
    // cut at the first dot would have found Track.
    for (const auto& c : cases)
        EXPECT_EQ(mRecords.Find(c.name), c.found) << c.name;
    EXPECT_EQ(mRecords.Find("Track2.scn"), mRecords.Load("Track2")) << "a second load reuses its entry";
}

TEST_P(RecordsDatabaseTest, ANameTheFileDoesNotHoldGetsAnEmptyEntry)
{
    // The file opens but lacks the name, which gives an entry with default values. A null answer
    // is kept for a file that can't be opened.
    const RecordsEntry* none = mRecords.Load("Elsewhere");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->mTime, 0.0f);
    EXPECT_EQ(none->mDriver, "");
}

TEST_P(RecordsDatabaseTest, FindOrLoadReadsTheFileOnTheFirstLookUpOnly)
{
    const RecordsEntry* track = mRecords.FindOrLoad("Track");
    ASSERT_NE(track, nullptr);
    EXPECT_FLOAT_EQ(track->mTime, 90.0f);
    // Without the file a second look-up still answers the entry read the first time.
    std::filesystem::remove(RecordsDatabase::FilePath());
    EXPECT_EQ(mRecords.FindOrLoad("Track"), track);
    EXPECT_EQ(mRecords.FindOrLoad("Track.scn"), track) << "found with its extension cut";
    EXPECT_EQ(mRecords.FindOrLoad("Track2"), nullptr) << "not loaded, and the file is gone";
}

// Bool() yields false and then true, the plain run and the enciphered one.
INSTANTIATE_TEST_SUITE_P(PlainAndEnciphered, RecordsDatabaseTest, ::testing::Bool());

TEST(RecordsDatabase, AMissingFileAnswersNullAndKeepsTheEmptyEntry)
{
    test::TempDir dir;
    const std::string old = gConfig.GetFolder(CONFIG_DRIVERDUELDIR);
    gConfig.SetFolder(CONFIG_DRIVERDUELDIR, (dir.Path() + "/").c_str());
    RecordsDatabase records;
    // Load answers null here, yet it leaves an empty entry under the name. A later Find therefore
    // returns non-null with a time of 0, so a non-null Find doesn't prove that a record was read.
    EXPECT_EQ(records.Load("Track"), nullptr);
    ASSERT_NE(records.Find("Track.scn"), nullptr);
    EXPECT_EQ(records.Find("Track.scn")->mTime, 0.0f);
    gConfig.SetFolder(CONFIG_DRIVERDUELDIR, old.c_str());
}

} // namespace
} // namespace qorv
