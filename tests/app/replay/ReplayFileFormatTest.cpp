// Replay files written and read back: the golden two-car replay, the versions a reader takes,
// ghost files and their track, and files whose lengths and counts lie.
#include "app/replay/ReplayFileFormat.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/support/LifeCycleTrace.h"
#include "app/support/ReplayRecording.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/MemFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

const std::string kGoldenFixture = std::string(CHICANE_FIXTURES_DIR) + "/app/replay/two-cars.kwrb";
// The "?|" prefix names a file held in memory. OpenBytes writes it anew for each case, and
// TearDown destroys it.
constexpr const char* kReadName = "?|read.Vcr";

std::string Golden()
{
    return test::TempDir::Read(kGoldenFixture);
}

using GoldenLayout = test::ReplayHeaderLayout;

// Overwrites four bytes in place and never grows the string, so bytes must already reach to at +
// 4.
void PutIntAt(std::string& bytes, size_t at, int32_t value)
{
    PutInt(reinterpret_cast<uint8_t*>(bytes.data()), at, value);
}

// The golden replay as an older version writes it: what follows the settings type byte (the
// weather) left out or replaced.
std::string AsVersion(std::string bytes, float version, const std::string& afterType, bool withType = true)
{
    // The offsets are taken from the bytes as passed in, before the version is overwritten.
    const GoldenLayout layout(bytes);
    // The version is a float at byte 4, behind the four-character tag.
    PutFloat(reinterpret_cast<uint8_t*>(bytes.data()), 4, version);
    const size_t from = layout.settings + (withType ? 1 : 0);
    // The tail starts again behind the golden file's one type byte and four-byte weather word.
    // With an empty afterType, version 1.03 thus goes from the type byte straight to what followed
    // the weather, and 1.02 loses the type byte as well.
    return bytes.substr(0, from) + afterType + bytes.substr(layout.settings + 1 + 4);
}

// A 1.04 settings block: the weather at byte 20, words 0 and 36 equal or not, and the rest.
std::string LegacyBlock(int32_t weather, bool equalWords)
{
    std::string block(ReplayFormat::kLegacyBlockSize, '\0');
    PutIntAt(block, 0, 7);
    PutIntAt(block, ReplayFormat::kLegacyWeatherAt, weather);
    // Word 0 holds 7, so a 7 here makes the pair equal and an 8 makes it differ. The reader tells
    // the short form from the long one by this comparison alone, as the block carries no length.
    PutIntAt(block, ReplayFormat::kLegacyCompareAt, equalWords ? 7 : 8);
    // The two forms differ by 40 bytes. A reader that skips the wrong length leaves the settings
    // at the wrong byte and reads everything behind them out of step.
    return block +
           std::string(equalWords ? ReplayFormat::kLegacyShortRest : ReplayFormat::kLegacyLongRest, 'x');
}

class ReplayFileFormatTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The reader goes before the memory file that it opened.
        reader.reset();
        DestroyMemFile(kReadName);
    }

    // Opens bytes as a replay file of the kind in a fresh implementation, the last one gone.
    ReplayFileImpl& OpenBytes(const std::string& bytes, int32_t kind = REPLAY_KIND_REPLAY)
    {
        // Each call replaces the implementation, so a reference or pointer from an earlier call
        // dangles afterwards. Nothing read by one case can reach the next.
        reader = std::make_unique<ReplayFileImpl>();
        // The kind has to be set before Open, which accepts or refuses the file by it.
        reader->mKind = kind;
        // An EXPECT, because the ASSERT macros return without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(test::WriteReplayBytes(kReadName, bytes));
        // The result is kept beside the reader, so that a test can still examine the
        // implementation after a refusal.
        opened = reader->Open(kReadName, false);
        return *reader;
    }

    // Declared before recording, which is constructed from its path; members are built in this
    // order and destroyed in reverse, so the folder outlasts both the recording and the reader.
    test::TempDir dir;
    test::ReplayRecording recording{dir.Path()};
    std::unique_ptr<ReplayFileImpl> reader;
    bool opened = false;
};

// Writes a short race, compares the file with the fixture byte for byte, then reads it into a
// second implementation. A change to the written format fails here until the fixture is replaced.
TEST_F(ReplayFileFormatTest, TheTwoCarReplayIsWrittenAsItsGoldenBytesAndReadsBackWhole)
{
    const std::string name = dir / "two-cars.Vcr";
    ASSERT_TRUE(recording.Start(name));
    recording.Run(0.7f);
    recording.AddBookmark(100.2f, "1");
    recording.AddBookmark(100.4f, "Hairpin");
    // The ring in the temporary file first, as the end of a session writes it: the directory
    // as written.
    ReplayFileImpl& written = *recording.impl;
    written.FlushWholeRing();
    // A copy of the directory with its offsets into the temporary file, taken before SaveReplay;
    // the end of the test compares it with the directory that the reader builds.
    const std::vector<TimeSlice> slices = written.mSlices;
    ASSERT_EQ(slices.size(), 5u);
    ASSERT_TRUE(written.SaveReplay(true, nullptr));

    // gzip at its highest level, unpacking to the golden bytes.
    const std::string packed = test::TempDir::Read(name);
    // A gzip header is ten bytes long, so this covers the bytes looked at below.
    ASSERT_GE(packed.size(), 10u);
    EXPECT_EQ(static_cast<uint8_t>(packed[0]), 0x1F);
    EXPECT_EQ(static_cast<uint8_t>(packed[1]), 0x8B);
    EXPECT_EQ(static_cast<uint8_t>(packed[8]), 2) << "the gzip header's mark of the slowest compression";
    // The comparison is made on the unpacked bytes, so it doesn't depend on how the compressor
    // happens to encode them.
    const std::string bytes = test::ReadReplayBytes(name);
    EXPECT_EQ(bytes, Golden());

    // A fresh implementation, so that what is checked below can only have come from the file.
    ReplayFileImpl read;
    ASSERT_TRUE(read.Open(name.c_str(), false));
    EXPECT_EQ(read.mRecordingState, RECSTATE_READING);
    EXPECT_EQ(read.mScenefile, "2006_Eastmoor.trk");
    EXPECT_EQ(read.mAIDatabaseFile, "2006_Eastmoor.AIW");
    EXPECT_EQ(read.mPlayerSlotID, 0);
    EXPECT_EQ(read.mGameSession, GSESS_RACE1);
    EXPECT_EQ(read.mStartTimeOfDay, 52200.0f);
    EXPECT_EQ(read.mRecordedMode, SETTING_QUICKRACE);
    EXPECT_EQ(read.mWeather, 2);
    ASSERT_EQ(read.mBookmarks.size(), 2u);
    EXPECT_EQ(read.mBookmarks[1].mTime, 100.4f);
    EXPECT_STREQ(read.mBookmarks[1].mName, "Hairpin");
    EXPECT_EQ(read.mETWindowStart, slices.front().mTime);
    // The end is written as start plus length, the same float arithmetic as the reader's. The sum
    // can differ in its last bit from the last slice's own time, and EXPECT_EQ allows no
    // difference.
    EXPECT_EQ(read.mETWindowEnd, slices.front().mTime + (slices.back().mTime - slices.front().mTime));
    EXPECT_EQ(read.mET, read.mETWindowStart);
    for (int32_t id = 0; id < 2; ++id)
    {
        ASSERT_EQ(read.mParticipants[id].Count(), 1) << id;
        const Participant& p = *read.mParticipants[id].PeekAt(0);
        EXPECT_EQ(p.mSlot, id);
        EXPECT_STREQ(p.mDriverNames[0], "First Driver");
        // Only the first car has a second driver, so the second car's field must read back as an
        // empty string.
        EXPECT_STREQ(p.mDriverNames[1], id == 0 ? "Second Driver" : "");
        EXPECT_STREQ(p.mVehicleFile, "Car.veh");
        EXPECT_STREQ(p.mSecondFile, "Car.svm");
        EXPECT_EQ(p.mEntryTime, 100.0f + 1.0f / 60.0f);
        // Neither car leaves during the recording, so the exit time keeps its marker value through
        // writing and reading.
        EXPECT_EQ(p.mExitTime, Participant::kTimeNotSet);
    }
    EXPECT_EQ(read.mParticipants[2].Count(), 0);
    // The directory found by stepping over the events is the one written, behind the header.
    ASSERT_EQ(read.mSlices.size(), slices.size());
    const int32_t header = GoldenLayout(bytes).slices;
    for (size_t i = 0; i < slices.size(); ++i)
    {
        EXPECT_EQ(read.mSlices[i].mTime, slices[i].mTime) << i;
        EXPECT_EQ(read.mSlices[i].mNumEvents, slices[i].mNumEvents) << i;
        // Offsets in the temporary file don't count the header, which SaveReplay puts in front. A
        // slice at 200 there is found at 200 + header in the saved file.
        EXPECT_EQ(read.mSlices[i].mFileOffset, slices[i].mFileOffset + header) << i;
    }
}

// A replay of each version, made from the golden one; the weather option starts at 1.
TEST_F(ReplayFileFormatTest, EachVersionReadsItsOwnSettingsAndNoOtherVersionIsRead)
{
    const std::string golden = Golden();
    ASSERT_FALSE(golden.empty());
    const int32_t weather = 3;
    std::string weatherWord(4, '\0');
    PutIntAt(weatherWord, 0, weather);
    struct Case
    {
        const char* what;
        std::string bytes;
        bool reads;
        // Compared only where reads is true; the 0 in the refused cases is a filler.
        int32_t settingsType;
        // The player's weather option after the attempt. A 1 means that the file didn't touch it.
        int32_t weatherAfter;
    };
    // A weather word of 9 ends as 3, so a value beyond the option is brought into its range and
    // the file is still read. The float directly below 1.05 is refused, so versions are matched
    // exactly and not by range or with a tolerance.
    const Case cases[] = {
        {"1.02: no settings type, the weather untouched", AsVersion(golden, 1.02f, "", false), true, 1, 1},
        {"1.03: the settings type only", AsVersion(golden, 1.03f, ""), true, SETTING_QUICKRACE, 1},
        {"1.04 with equal words: 360 bytes", AsVersion(golden, 1.04f, LegacyBlock(weather, true)), true,
         SETTING_QUICKRACE, weather},
        {"1.04 with other words: 400 bytes", AsVersion(golden, 1.04f, LegacyBlock(weather, false)), true,
         SETTING_QUICKRACE, weather},
        {"1.05", AsVersion(golden, 1.05f, weatherWord), true, SETTING_QUICKRACE, weather},
        {"1.05 with a weather beyond the option", AsVersion(golden, 1.05f, std::string("\x09\0\0\0", 4)),
         true, SETTING_QUICKRACE, 3},
        {"1.01", AsVersion(golden, 1.01f, weatherWord), false, 0, 1},
        {"1.06", AsVersion(golden, 1.06f, weatherWord), false, 0, 1},
        {"the float below 1.05", AsVersion(golden, std::nextafter(1.05f, 0.0f), weatherWord), false, 0, 1},
        {"1.0, a ghost's version", AsVersion(golden, 1.0f, weatherWord), false, 0, 1},
    };
    // LegacyBlock is built from the format's own constants, so these literal sizes would catch a
    // change to them that the reader and the helper would otherwise share.
    EXPECT_EQ(LegacyBlock(0, true).size(), 360u);
    EXPECT_EQ(LegacyBlock(0, false).size(), 400u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The option is global and the previous case may have changed it, so it is set again for
        // each case.
        gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(1);
        ReplayFileImpl& impl = OpenBytes(c.bytes);
        ASSERT_EQ(opened, c.reads);
        // Checked before the refused cases leave the loop, because a refused file must not change
        // the player's weather either.
        EXPECT_EQ(gPlrFile.RACECOND_weather[SETTING_CURRENT].Get(), c.weatherAfter);
        if (!c.reads)
        {
            EXPECT_EQ(impl.mRecordingState, RECSTATE_IDLE);
            continue;
        }
        EXPECT_EQ(impl.mRecordedMode, c.settingsType);
        // The slices lie behind the settings, so finding all five shows that the reader skipped
        // exactly the settings of that version.
        EXPECT_EQ(impl.mSlices.size(), 5u);
        EXPECT_EQ(impl.mBookmarks.size(), 2u);
        EXPECT_EQ(impl.mParticipants[1].Count(), 1);
    }
    // A replay is no ghost, and an instructor's replay has no settings of its own.
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(1);
    OpenBytes(golden, REPLAY_KIND_GHOST);
    EXPECT_FALSE(opened);
}

TEST_F(ReplayFileFormatTest, AGhostIsWrittenPlainAndLoadsOnlyAsAGhostOnItsOwnTrack)
{
    test::ReplayRecording ghost(dir.Path(), REPLAY_KIND_GHOST);
    const std::string name = dir / "lap.Vcr";
    ASSERT_TRUE(ghost.Start(name));
    EXPECT_EQ(ghost.impl->GetTempFileName(), "?|__vcr.tmp");
    // Race control resumes the recording at the lap's start: the record takes the car.
    ghost.impl->SetRecordingPaused(false);
    ghost.Run(1.2f);
    // Set after the run and before the save, so that SaveReplay writes it, then cleared again. The
    // 91.5 checked after reading can therefore only come from the file.
    gSlots[0].mScore.SetSectorValue(0, 91.5f);
    ASSERT_TRUE(ghost.impl->SaveReplay(true, nullptr));
    gSlots[0].mScore.ResetSectorTimes();
    const std::string bytes = test::TempDir::Read(name);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 4), "DVNB");
    EXPECT_EQ(GetFloat(reinterpret_cast<const uint8_t*>(bytes.data()), 4), 1.0f);
    EXPECT_EQ(bytes, test::ReadReplayBytes(name)) << "a ghost is not compressed";

    // A pointer and not a reference, because the next OpenBytes destroys this implementation and
    // read has to be pointed at the new one.
    ReplayFileImpl* read = &OpenBytes(bytes, REPLAY_KIND_GHOST);
    ASSERT_TRUE(opened);
    EXPECT_EQ(read->mRecordedMode, SETTING_TESTDAY);
    EXPECT_EQ(read->mHotLap.GetSectorTime(0), 91.5f);
    EXPECT_STREQ(read->mHotLap.mNumberText, "34");
    EXPECT_GT(read->mPath.size(), 0u);
    // Equal capacity and size mean that the path was given its exact length up front and did not
    // grow while it was read.
    EXPECT_EQ(read->mPath.capacity(), read->mPath.size());
    EXPECT_EQ(read->mPath[0].mThrottle, 1.0f);
    // The ghost's car plays in the ghost slot.
    EXPECT_EQ(read->mParticipants[0].Count(), 0);
    EXPECT_EQ(read->mParticipants[1].Count(), 1);

    // The same bytes that just opened as a ghost are refused under the other kinds, so the kind
    // asked for decides, not only the content.
    for (int32_t kind : {REPLAY_KIND_REPLAY, REPLAY_KIND_INSTRUCTOR})
    {
        OpenBytes(bytes, kind);
        EXPECT_FALSE(opened) << kind;
    }
    // Only the player's current track changes; the ghost's bytes stay the same, and the reason
    // given names the track stored in the file.
    gPlrFile.SCENE_file.Set("GameData\\Locations\\Harwick\\3Harwick.trk");
    // Capturing starts before Open, because the refusal is traced while the file is being opened.
    ASSERT_TRUE(test::TraceCapture::Start());
    read = &OpenBytes(bytes, REPLAY_KIND_GHOST);
    EXPECT_FALSE(opened);
    EXPECT_EQ(read->mRecordingState, RECSTATE_IDLE);
    EXPECT_EQ(read->GetReadFault(), "the ghost was recorded on another track (2006_Eastmoor.trk)");
    EXPECT_NE(test::TraceCapture::Take().find("cannot be played: the ghost was recorded on another track"),
              std::string::npos);
}

TEST_F(ReplayFileFormatTest, ACutOrLyingFileIsRefusedWithItsReasonAndNothingKept)
{
    const std::string golden = Golden();
    ASSERT_FALSE(golden.empty());
    // The cases below take their places from this layout and not from fixed numbers, so they
    // follow the fixture if it changes.
    const GoldenLayout at(golden);
    // Cut at every byte: each shorter file is refused.
    for (size_t size = 0; size < golden.size(); ++size)
    {
        OpenBytes(golden.substr(0, size));
        ASSERT_FALSE(opened) << "cut at " << size;
    }
    // The whole file opens, so the refusals above come from the cut, and those below from the one
    // field that each case changes.
    OpenBytes(golden);
    ASSERT_TRUE(opened);

    struct Case
    {
        const char* what;
        size_t at;
        std::string value;
        // Part of the reason is enough, as it is searched for within GetReadFault().
        const char* fault;
    };
    auto word = [](int32_t v)
    {
        std::string bytes(4, '\0');
        PutIntAt(bytes, 0, v);
        return bytes;
    };
    // The values are raw bytes, low byte first: E8 03 is 0x03E8, or 1000. The class sits in the
    // top three bits of its byte, so 0xE0 is 7 << 5, class 7. The first participant's slot follows
    // the four-byte count, and 0x69 makes it 105. An event count of 9 is small enough for the file
    // to hold, so it is caught only by comparing it with the events that the slices hold.
    const Case cases[] = {
        {"a name of 0x7fffffff characters", at.sceneLength, word(0x7FFFFFFF),
         "the scene file name is longer than a name may be"},
        {"a driver name of 200 characters", at.firstDriverName, std::string(1, '\xC8'),
         "a driver name is longer than its field"},
        {"a bookmark name of 255 characters", at.firstBookmarkName, std::string(1, '\xFF'),
         "a bookmark name is longer than its field"},
        {"more participants than the file holds", at.participantCount, word(100),
         "the participant count runs past the end of the file"},
        {"more bookmarks than the file holds", at.bookmarkCount, std::string(1, '\xFF'),
         "the bookmark count runs past the end of the file"},
        {"more slices than the file holds", at.sliceCount, word(1000), "the slice or event count runs past"},
        {"more events than the file holds", at.eventCount, word(1000), "the slice or event count runs past"},
        {"more events than the slices hold", at.eventCount, word(9), "the event count differs"},
        {"a negative slice count", at.sliceCount, word(-1), "the slice or event count runs past"},
        {"a payload of 1000 bytes", at.firstEvent + 1, std::string("\xE8\x03", 2), "an event is damaged"},
        {"an event of class 7", at.firstEvent + 3, std::string(1, '\xE0'), "an event is damaged"},
        {"a slot beyond the table", at.participantCount + 4, std::string(1, '\x69'),
         "a participant's slot is out of range"},
        {"a session beyond the sessions", at.settings - 5, std::string(1, '\x0A'),
         "the session is out of range"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bytes = golden;
        // As many bytes are put in as are taken out, so all that follows stays in place and only
        // the one field is wrong.
        bytes.replace(c.at, c.value.size(), c.value);
        ASSERT_TRUE(test::TraceCapture::Start());
        const ReplayFileImpl& impl = OpenBytes(bytes);
        EXPECT_FALSE(opened);
        EXPECT_NE(impl.GetReadFault().find(c.fault), std::string::npos) << impl.GetReadFault();
        EXPECT_NE(test::TraceCapture::Take().find("The replay file \"?|read.Vcr\" cannot be played: " +
                                                  impl.GetReadFault()),
                  std::string::npos);
        // A fault in the events lies behind the header with its participants and bookmarks, so a
        // refusal has to leave these lists empty however far into the file the fault is.
        EXPECT_EQ(impl.mSlices.size(), 0u);
        EXPECT_EQ(impl.mParticipants[0].Count(), 0);
        EXPECT_EQ(impl.mBookmarks.size(), 0u);
    }
}

} // namespace
} // namespace qorv
