/*
 * Checks that a save either replaces a file whole or leaves the old one as it was. AtomicFile
 * collects content through Open and Write and puts it in place at Commit; Save does all of this in
 * one call, and SmartFile, its enciphering relatives and CopyFile are held to the same promise.
 * The tests work in a temporary folder and look at what a caller could notice: content,
 * permissions, inode numbers, times and stray names. FailingWrite makes a chosen system write
 * fail, which serves both to break a save midway and to prove that no write took place.
 */
#include "engine/util/AtomicFile.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/EncryptedSmartFile.h"
#include "engine/util/FileUtil.h"
#include "engine/util/SmartFile.h"
#include "support/BoxProbe.h"
#include "support/FailingWrite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Names in a folder other than the ones given: what a save left behind.
std::set<std::string> Leftovers(const std::string& folder, const std::set<std::string>& expected)
{
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (expected.count(name) == 0)
            left.insert(name);
    }
    return left;
}

// The mask keeps the nine read, write and execute bits, so the result compares directly with octal
// modes such as 0640.
unsigned Permissions(const std::string& path)
{
    return static_cast<unsigned>(fs::status(path).permissions()) & 0777;
}

// A text several times the size of the write buffer, different for each seed.
std::string LargeText(char seed)
{
    // The line numbers make every stretch of the text different, so pieces that were swapped, lost
    // or repeated would show. Whole lines are added, so the text may run a little past five
    // buffers.
    std::string text;
    for (size_t i = 0; text.size() < 5 * AtomicFile::kBufferSize; ++i)
        text += std::string("line ") + seed + " " + std::to_string(i) + "\n";
    return text;
}

} // namespace

TEST(AtomicFile, SavesWholeAndKeepsTheTargetsPermissions)
{
    test::TempDir dir;
    for (unsigned mode : {0600u, 0640u, 0644u, 0660u})
    {
        // The mode goes into the name in decimal: 0600 becomes file384 and 0660 becomes file432,
        // the names listed at the end of the test.
        const std::string path = dir.Write("file" + std::to_string(mode), "old");
        // Set explicitly, because the mode a new file starts with depends on the process's umask.
        fs::permissions(path, static_cast<fs::perms>(mode), fs::perm_options::replace);
        const std::string text = LargeText('a');
        ASSERT_TRUE(AtomicFile::Save(path.c_str(), text.data(), text.size())) << std::oct << mode;
        EXPECT_EQ(text, test::TempDir::Read(path));
        EXPECT_EQ(mode, Permissions(path)) << std::oct << mode;
    }
    // A new file gets the mode every new file gets, not the private one of the work file.
    const std::string fresh = dir / "fresh.txt";
    // Made in the ordinary way, so its mode shows what the umask gives here without the test
    // having to know it.
    const std::string reference = dir.Write("reference.txt", "");
    ASSERT_TRUE(AtomicFile::Save(fresh.c_str(), "x", 1));
    EXPECT_EQ(Permissions(reference), Permissions(fresh));
    EXPECT_TRUE(
        Leftovers(dir.Path(), {"file384", "file416", "file420", "file432", "fresh.txt", "reference.txt"})
            .empty());
}

// A save of the very bytes a file holds leaves it alone (no new file renamed over it, no
// system write), however many pieces it takes; a different byte, a longer or shorter content
// is written.
TEST(AtomicFile, ASaveOfTheBytesTheFileHoldsLeavesItAlone)
{
    test::TempDir dir;
    const std::string path = dir.Write("same.txt", "career 1\n");
    struct stat before
    {
    };
    ASSERT_EQ(0, ::stat(path.c_str(), &before));
    ASSERT_TRUE(AtomicFile::Save(path.c_str(), "career 1\n", 9));
    struct stat after
    {
    };
    ASSERT_EQ(0, ::stat(path.c_str(), &after));
    // Putting a new file in place by renaming would bring a new inode number, even with the same
    // bytes in it; an equal number shows the file was not replaced.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_TRUE(Leftovers(dir.Path(), {"same.txt"}).empty());

    const std::string large = LargeText('s');
    std::string lastByte = large;
    lastByte.back() = '!';
    // The order matters, as each text is saved over the one before it and has to differ from it:
    // by one byte at equal length, by being longer, by being a mere beginning, by being empty, by
    // its very last byte, and by ending exactly on a buffer boundary.
    for (const std::string& text :
         {std::string("career 2\n"), std::string("career 1\n\n"), std::string("career"), std::string(), large,
          lastByte, large + "x", large.substr(0, 3 * AtomicFile::kBufferSize)})
    {
        ASSERT_TRUE(AtomicFile::Save(path.c_str(), text.data(), text.size()));
        EXPECT_EQ(text, test::TempDir::Read(path));
        struct stat now
        {
        };
        ASSERT_EQ(0, ::stat(path.c_str(), &now));
        // The new file exists beside the old one before it takes its place, so the two numbers
        // cannot coincide. The comparison moves on with each save, since a number freed earlier
        // may be given out again.
        EXPECT_NE(after.st_ino, now.st_ino) << text.size();
        after = now;
    }
    // The large content again, piece by piece: nothing is written (a write would fail).
    ASSERT_TRUE(AtomicFile::Save(path.c_str(), large.data(), large.size()));
    {
        // Set to fail the first system write within this block, so a successful commit proves that
        // there was none.
        test::FailingWrite failure(1);
        AtomicFile file;
        ASSERT_TRUE(file.Open(path.c_str()));
        // The last piece is whatever remains after the full thousands, so the calls together add
        // up to exactly the file's content.
        for (size_t at = 0; at < large.size(); at += 1000)
            ASSERT_TRUE(file.Write(large.data() + at, std::min<size_t>(1000, large.size() - at)));
        EXPECT_TRUE(file.Commit()) << file.GetError();
    }
    struct stat last
    {
    };
    ASSERT_EQ(0, ::stat(path.c_str(), &last));
    // One changed save lies between the two numbers, so they must differ; the next save repeats
    // the content and must keep the number.
    EXPECT_NE(after.st_ino, last.st_ino); // the first save of the large content above
    ASSERT_TRUE(AtomicFile::Save(path.c_str(), large.data(), large.size()));
    struct stat again
    {
    };
    ASSERT_EQ(0, ::stat(path.c_str(), &again));
    EXPECT_EQ(last.st_ino, again.st_ino);
    EXPECT_TRUE(Leftovers(dir.Path(), {"same.txt"}).empty());
}

// A save of the bytes a file holds makes no new file beside it, through either writer: the
// folder's listing and time and the file's time stay as they were. One byte more still
// replaces the file whole.
TEST(AtomicFile, AnUnchangedSaveTouchesNothingInTheFolder)
{
    test::TempDir dir;
    using Save = std::function<bool(const std::string&, const std::string&)>;
    const Save atomic = [](const std::string& path, const std::string& text)
    { return AtomicFile::Save(path.c_str(), text.data(), text.size()); };
    // The chain stops at the first step that fails, and the save counts as done only if Close
    // succeeds too, since that is where the new content is put in place.
    const Save smart = [](const std::string& path, const std::string& text)
    {
        SmartFile file;
        return file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_BINARY, false, false) &&
               file.PutString(text.c_str()) && file.Close();
    };
    struct Case
    {
        const char* name;
        std::string text;
        Save save;
    };
    const std::string large = LargeText('u');
    // An hour back, so that a touch shows up even where the file system keeps coarse times.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const Case& c : {Case{"short", "career 1\n", atomic}, Case{"empty", "", atomic},
                          Case{"pieces", large, atomic}, Case{"smart", large, smart}})
    {
        const std::string folder = dir / c.name;
        const std::string path = dir.Write(std::string(c.name) + "/file.txt", c.text);
        fs::last_write_time(path, past);
        // Set last, because creating the file had just changed the folder's time. Both times are
        // then read back, as the file system may store them less finely than the clock gives them.
        fs::last_write_time(folder, past);
        const fs::file_time_type folderTime = fs::last_write_time(folder);
        const fs::file_time_type fileTime = fs::last_write_time(path);
        ASSERT_TRUE(c.save(path, c.text)) << c.name;
        EXPECT_TRUE(folderTime == fs::last_write_time(folder)) << c.name;
        EXPECT_TRUE(fileTime == fs::last_write_time(path)) << c.name;
        EXPECT_TRUE(Leftovers(folder, {"file.txt"}).empty()) << c.name;

        const std::string longer = c.text + "x";
        ASSERT_TRUE(c.save(path, longer)) << c.name;
        EXPECT_EQ(longer, test::TempDir::Read(path)) << c.name;
        // Making a file in the folder and renaming it both change the folder's entries and hence
        // its time, which shows that the check above can detect a replacement.
        EXPECT_FALSE(folderTime == fs::last_write_time(folder)) << c.name;
        EXPECT_TRUE(Leftovers(folder, {"file.txt"}).empty()) << c.name;
    }

    // The new file is made only at the commit here; when it cannot be made (the folder moved
    // away and a file in its place) the save fails, says why and the old file stays.
    const std::string path = dir.Write("moving/file.txt", "old");
    AtomicFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    ASSERT_TRUE(file.Write("new", 3));
    // The open file still goes by the old path. Once a plain file has taken the folder's name,
    // nothing can be created under that path, while the target lives on in the moved folder.
    fs::rename(dir / "moving", dir / "moved");
    dir.Write("moving", "a file where the folder was");
    EXPECT_FALSE(file.Commit());
    EXPECT_NE(std::string::npos, file.GetError().find("cannot create a new file beside")) << file.GetError();
    EXPECT_EQ("old", test::TempDir::Read(dir / "moved/file.txt"));
    EXPECT_TRUE(Leftovers(dir / "moved", {"file.txt"}).empty());
}

// Content that begins as the file does but differs later goes to the new file in the same
// system writes as any other: the n-th still fails where a test asks it to.
TEST(AtomicFile, HeldPiecesAreWrittenOneByOneOnceTheContentDiffers)
{
    test::TempDir dir;
    const std::string large = LargeText('h');
    const std::string path = dir.Write("held.txt", large);
    std::string changed = large;
    // Only the last byte differs, so every piece but the last matches the file and is held back
    // until the end.
    changed.back() = '!';
    // Rounds up, so a part-filled buffer counts as one write: with 10 bytes beyond five full
    // buffers the result is 6.
    const int32_t pieces =
        static_cast<int32_t>((changed.size() + AtomicFile::kBufferSize - 1) / AtomicFile::kBufferSize);
    // Were the held pieces joined into fewer writes, the later numbers would never be reached and
    // the save would succeed.
    for (int32_t failing : {1, pieces - 1, pieces})
    {
        test::FailingWrite failure(failing);
        EXPECT_FALSE(AtomicFile::Save(path.c_str(), changed.data(), changed.size())) << failing;
        EXPECT_EQ(large, test::TempDir::Read(path)) << failing;
    }
    {
        // One past the last piece: the save succeeds only if it needs no more writes than there
        // are pieces.
        test::FailingWrite failure(pieces + 1);
        EXPECT_TRUE(AtomicFile::Save(path.c_str(), changed.data(), changed.size()));
    }
    EXPECT_EQ(changed, test::TempDir::Read(path));
    EXPECT_TRUE(Leftovers(dir.Path(), {"held.txt"}).empty());
}

TEST(AtomicFile, StaleWorkFilesInAnyLetterCaseDoNotBlock)
{
    test::TempDir dir;
    const std::string path = dir.Write("Name.PLR", "old");
    // What earlier writers left: fixed names, in other letter cases, and a folder.
    const std::vector<std::string> stale = {"name.plr.write~", "NAME.PLR.WRITE~", "Name.PLR.tmp", "name.TMP",
                                            "Name.PLR.copy~"};
    for (const std::string& name : stale)
        dir.Write(name, "stale");
    fs::create_directory(dir / "NAME.plr.TMP");
    // The name is given in lower case although the file is Name.PLR, so the writer has to search
    // the folder without regard to case. Otherwise a second file would appear beside the first.
    ASSERT_TRUE(AtomicFile::Save((dir / "name.plr").c_str(), "new", 3));
    // The existing file was found in its own letter case and replaced; the rest is untouched.
    EXPECT_EQ("new", test::TempDir::Read(path));
    EXPECT_FALSE(fs::exists(dir / "name.plr"));
    for (const std::string& name : stale)
        EXPECT_EQ("stale", test::TempDir::Read(dir / name)) << name;
}

TEST(AtomicFile, ConcurrentWritersOfOneFileNeverShareTheirWork)
{
    test::TempDir dir;
    const std::string path = dir.Write("shared.txt", "old");
    constexpr int kWriters = 4;
    constexpr int kSaves = 12;
    std::vector<std::string> texts;
    // Each writer has its own letter in every line, so a result put together from two of them
    // equals none of the texts.
    for (int w = 0; w < kWriters; ++w)
        texts.push_back(LargeText(static_cast<char>('a' + w)));
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
    {
        // The writer's number is captured by value because the loop changes it while the threads
        // run. Everything else is shared by reference and outlives them, as they are joined below.
        writers.emplace_back(
            [&, w]
            {
                for (int s = 0; s < kSaves; ++s)
                {
                    // Through each kind of writer in turn.
                    bool saved = false;
                    // Each thread alternates between the two, so both kinds of writer can be at
                    // work on the same path at the same time.
                    if (s % 2 == 0)
                    {
                        saved = AtomicFile::Save(path.c_str(), texts[w].data(), texts[w].size());
                    }
                    else
                    {
                        SmartFile file;
                        saved = file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_BINARY, false, false) &&
                                file.PutString(texts[w].c_str()) && file.Close();
                    }
                    // Failures are counted in an atomic and checked after the join, when no thread
                    // is running any more.
                    failures += saved ? 0 : 1;
                }
            });
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(0, failures.load());
    const std::string result = test::TempDir::Read(path);
    // Which writer comes last is a matter of timing, so any of the four texts will do, but it has
    // to be a complete one.
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), result))
        << "a mixed file of " << result.size();
    EXPECT_TRUE(Leftovers(dir.Path(), {"shared.txt"}).empty());
}

TEST(AtomicFile, AFailureAnywhereKeepsTheOldFile)
{
    test::TempDir dir;
    const std::string text = LargeText('n');
    struct Case
    {
        const char* name;
        std::function<bool(const std::string&)> save;
    };
    const Case cases[] = {
        {"atomic file",
         [&](const std::string& path) { return AtomicFile::Save(path.c_str(), text.data(), text.size()); }},
        {"smart file",
         [&](const std::string& path)
         {
             SmartFile file;
             return file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, true, false) &&
                    file.FPrintf("%s", text.c_str()) && file.Close();
         }},
        {"scrambled file",
         [&](const std::string& path)
         {
             EncryptedSmartFile file;
             if (!file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, EncryptedSmartFile::kPlayerDataOpenSeed, true,
                                 false))
                 return false;
             file.SetScrambling(true);
             // Scrambling is switched on and given its seed before the first byte of text, so all
             // of the text passes through it.
             file.GetScrambler().Init(EncryptedSmartFile::kPlayerDataStreamSeed);
             const bool written = file.PutString(text.c_str());
             // Close stands first so that it runs even when writing has failed; the other way
             // round, the short circuit would skip it.
             return file.Close() && written;
         }},
        {"enciphered file",
         [&](const std::string& path)
         {
             BlowFishFile file;
             return file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, true, false) &&
                    file.PutString(text.c_str()) && file.Close();
         }},
        {"copy", [&](const std::string& path)
         { return CopyFile(dir.Write("source.txt", text).c_str(), path.c_str()); }},
    };
    // The cipher is shared by the enciphered files, so it is made before the first case and
    // destroyed after the last.
    BlowFishFile::CreateCipher();
    for (const Case& c : cases)
    {
        // Written anew for every case, because the successful save that ends a case replaces it.
        const std::string path = dir.Write("target.txt", "the old content");
        // The text fills at least five buffers, so both failures strike after part of the new
        // content has been written, which is when a writer working on the target directly would
        // have damaged it.
        for (int32_t failing : {2, 4})
        {
            test::BoxProbe probe;
            {
                // The block ends the failure before the checks and before the save that is meant
                // to succeed.
                test::FailingWrite failure(failing);
                EXPECT_FALSE(c.save(path)) << c.name << " " << failing;
            }
            EXPECT_EQ("the old content", test::TempDir::Read(path)) << c.name << " " << failing;
            EXPECT_TRUE(Leftovers(dir.Path(), {"target.txt", "source.txt"}).empty()) << c.name;
        }
        // Without a failure the same save goes through.
        EXPECT_TRUE(c.save(path)) << c.name;
        // Compared with the old content and not with the text, as some of these writers store it
        // scrambled or enciphered.
        EXPECT_NE("the old content", test::TempDir::Read(path)) << c.name;
    }
    BlowFishFile::DestroyCipher();

    AtomicFile file;
    ASSERT_TRUE(file.Open((dir / "reason.txt").c_str()));
    {
        test::FailingWrite failure(1);
        // The text is larger than the buffer, so the failure already surfaces in Write and not
        // first in Commit.
        EXPECT_FALSE(file.Write(text.data(), text.size()));
    }
    EXPECT_FALSE(file.Write("more", 4)); // the failure sticks
    EXPECT_FALSE(file.Commit());
    // The reason of the first failure is still there after two further calls have been refused.
    EXPECT_NE(std::string::npos, file.GetError().find("No space left")) << file.GetError();
    EXPECT_FALSE(fs::exists(dir / "reason.txt"));
}

TEST(AtomicFile, RefusesWhatItMustNotReplace)
{
    test::TempDir dir;
    const std::string readOnly = dir.Write("read-only.txt", "kept");
    // Renaming over a file needs write permission on the folder, not on the file, so the system
    // alone would not stop this replacement; Open has to look at the mode itself.
    fs::permissions(readOnly, fs::perms::owner_read, fs::perm_options::replace);
    fs::create_directory(dir / "folder");
    struct Case
    {
        std::string path;
        const char* reason;
    };
    for (const Case& c : {Case{readOnly, "read-only"}, Case{dir / "folder", "not a regular file"},
                          Case{dir / "missing/file.txt", "cannot create"}, Case{"", "no file name"}})
    {
        AtomicFile file;
        EXPECT_FALSE(file.Open(c.path.c_str())) << c.path;
        EXPECT_NE(std::string::npos, file.GetError().find(c.reason)) << file.GetError();
        // A failed Open leaves nothing to write to, so a caller who overlooks its result is still
        // told by the later calls.
        EXPECT_FALSE(file.Write("x", 1));
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ("kept", test::TempDir::Read(readOnly));
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_TRUE(Leftovers(dir.Path(), {"read-only.txt", "folder"}).empty());
}

TEST(AtomicFile, ALinkStaysAndTheFileItNamesIsReplaced)
{
    test::TempDir dir;
    const std::string real = dir.Write("data/real.txt", "old");
    fs::create_symlink(real, dir / "link.txt");
    // Renaming onto the link's own path would replace the link, so the path has to be followed to
    // the real file first.
    ASSERT_TRUE(AtomicFile::Save((dir / "link.txt").c_str(), "new", 3));
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ("new", test::TempDir::Read(real));
}

TEST(AtomicFile, ALinkToReplaceGoesAndTheFileItNamesStays)
{
    test::TempDir dir;
    const std::string real = dir.Write("data/real.txt", "old");
    // Read-only, so a writer that followed the link would be refused; the save succeeds only if
    // the link itself is taken as the target.
    fs::permissions(real, fs::perms::owner_read, fs::perm_options::replace);
    fs::create_symlink(real, dir / "link.txt");
    ASSERT_TRUE(AtomicFile::Save((dir / "link.txt").c_str(), "new", 3, nullptr, AtomicFile::Link::Replace));
    // Asks about the name itself without following it, as a link to a regular file would otherwise
    // pass too.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "link.txt")));
    EXPECT_EQ("new", test::TempDir::Read(dir / "link.txt"));
    // Not the read-only bits of the file the link named.
    EXPECT_NE(0u, Permissions(dir / "link.txt") & 0200u);
    EXPECT_EQ("old", test::TempDir::Read(real));
    EXPECT_TRUE(Leftovers(dir.Path(), {"data", "link.txt"}).empty());
}

TEST(AtomicFile, NothingChangesUntilTheCommit)
{
    test::TempDir dir;
    const std::string path = dir.Write("file.txt", "old");
    {
        // In a block of its own, so that the destructor runs with no Commit before it and has to
        // drop the work.
        AtomicFile file;
        ASSERT_TRUE(file.Open(path.c_str()));
        const std::string text = LargeText('x');
        ASSERT_TRUE(file.Write(text.data(), text.size()));
        // The position covers everything accepted so far, whether or not it has left the buffer,
        // while the target still shows its old content.
        EXPECT_EQ(text.size(), file.Tell());
        EXPECT_EQ("old", test::TempDir::Read(path));
        // Dropped without a commit.
    }
    EXPECT_EQ("old", test::TempDir::Read(path));

    AtomicFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    ASSERT_TRUE(file.Write("0123456789", 10));
    // Going back overwrites in place and does not cut the end off: "23" becomes "ab", the position
    // ends at 2 + 2 = 4 and the size stays 10.
    ASSERT_TRUE(file.Seek(2));
    ASSERT_TRUE(file.Write("ab", 2));
    EXPECT_EQ(4u, file.Tell());
    EXPECT_EQ(10u, file.Size());
    file.Discard();
    EXPECT_EQ("old", test::TempDir::Read(path));
    // After Discard the same object can be opened again and starts empty, with nothing carried
    // over from the dropped content.
    ASSERT_TRUE(file.Open(path.c_str()));
    ASSERT_TRUE(file.Write("0123456789", 10));
    ASSERT_TRUE(file.Seek(2));
    ASSERT_TRUE(file.Write("ab", 2));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ("01ab456789", test::TempDir::Read(path));
    EXPECT_TRUE(Leftovers(dir.Path(), {"file.txt"}).empty());
}
