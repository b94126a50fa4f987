/*
 * Checks writing, dating and removing files through a storage rooted in a temporary folder.
 * Opening a file creates the folders in its name and empties a file that is already there; failed
 * opens and failed dating show an error box, recorded by a probe. Much of the code makes sure that
 * names, patterns and links can't reach outside the root, which it proves by looking at files
 * placed there beforehand. The end covers sub storages, the reading side, and the keys under which
 * members are stored.
 */
#include "framework/PcOutFileStorage.h"
#include "RootedStorage.h"
#include "TestResource.h"
#include "framework/BinaryInStream.h"
#include "framework/MemberTag.h"
#include "framework/ResourceManager.h"
#include "framework/StreamInSerializer.h"
#include "platform/File.h"
#include "platform/SystemError.h"
#include "support/BoxProbe.h"
#include "support/CurrentFolder.h"
#include "support/Fifo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

using qorv::OutFile;
using qorv::OutFileStorage;
using qorv::OutStorage;
using qorv::ResourceId;
using qorv::ResourcePointer;
using qorv::SafePointer;

namespace fs = std::filesystem;

namespace
{

// Builds the box text from the name as the caller gave it and the system's words for the code.
std::string OutFileErrorText(const std::string& name, int code)
{
    std::string system;
    platform::ErrorText(code, system);
    return "File: '" + name + "':" + system + ". Do you want to continue?";
}

// Records the names asked for and gives every string read the same text.
class RootSerializer : public resourcetest::NullSerializer
{
public:
    explicit RootSerializer(std::string root) : m_root(std::move(root)) {}
    RootSerializer& name(const std::string& valueName) override
    {
        // Each name is followed by a semicolon, so the result shows how many names were asked for,
        // and in what order.
        m_names += valueName + ";";
        return *this;
    }
    RootSerializer& readString(std::string& value) override
    {
        value = m_root;
        return *this;
    }

    // Given out for every string read, whatever name was asked for before it. The test therefore
    // has to check m_names as well to know that the right member was read.
    std::string m_root;
    std::string m_names;
};

class PcOutFileStorageTest : public RootedStorage<OutFileStorage>
{
protected:
    PcOutFileStorageTest() : RootedStorage("PcOutFileStorage", &qorv::PcOutFileStorage::create) {}

    // Writes one whole file. The pointer goes at the end, which closes the file before the caller
    // reads it back. If opening fails, the assertion leaves only this helper and the test goes on.
    void write(const std::string& name, const std::string& text)
    {
        const SafePointer<OutFile> file = storage->openFile(name, 0);
        ASSERT_TRUE(file.isValid()) << name;
        EXPECT_EQ(text.size(), file->write(text));
    }
};

} // namespace

TEST_F(PcOutFileStorageTest, NestedNamesCreateTheirFoldersWithEitherSeparator)
{
    // The folder "out" doesn't exist yet, so the folders in the root are created as well as those
    // in the name.
    setRoot(dir / "out/");
    write("a/b/c.txt", "abc");
    EXPECT_EQ("abc", test::TempDir::Read(dir / "out/a/b/c.txt"));
    write("x\\y\\z.txt", "xyz");
    EXPECT_EQ("xyz", test::TempDir::Read(dir / "out/x/y/z.txt"));

    // An existing file is emptied, and found whatever the letter case of its name.
    write("A/B/C.TXT", "1");
    EXPECT_EQ("1", test::TempDir::Read(dir / "out/a/b/c.txt"));
    // The existing folder "a" was used for "A/B/C.TXT", so no second one that differs only in
    // letter case has appeared.
    EXPECT_FALSE(fs::exists(dir / "out/A"));

    // A backslash at the end of the root separates just as a slash does: the file lands in the
    // folder "back".
    setRoot(dir / "back\\");
    write("slash.txt", "s");
    EXPECT_EQ("s", test::TempDir::Read(dir / "back/slash.txt"));
}

TEST_F(PcOutFileStorageTest, RootAndNameAreJoinedAsTheyAre)
{
    test::CurrentFolder here(dir.Path());
    // "save" and "1.dat" become "save1.dat": the root is a prefix of the text, and a file name can
    // start in it.
    setRoot("save");
    write("1.dat", "game");
    EXPECT_EQ("game", test::TempDir::Read(dir / "save1.dat"));
    setRoot("");
    write("plain.dat", "p");
    EXPECT_EQ("p", test::TempDir::Read(dir / "plain.dat"));
}

TEST_F(PcOutFileStorageTest, BuffersAreTheFile)
{
    const SafePointer<qorv::OutBuffer> buffer = storage->openBuffer("buffer.txt", 1);
    ASSERT_TRUE(buffer.isValid());
    buffer->write(std::string("plain"));
    const SafePointer<qorv::SeekableOutBuffer> seekable = storage->openSeekableBuffer("seekable.txt", 0);
    ASSERT_TRUE(seekable.isValid());
    seekable->write(std::string("seek"));
    // Cuts the four bytes written down to "se".
    EXPECT_TRUE(seekable->setSize(2));
    // Both files are read back while their pointers are still alive, so what was written has to be
    // in the file without waiting for it to be closed.
    EXPECT_EQ("plain", test::TempDir::Read(dir / "buffer.txt"));
    EXPECT_EQ("se", test::TempDir::Read(dir / "seekable.txt"));
}

TEST_F(PcOutFileStorageTest, NamesThatCannotBeCreatedShowTheFileError)
{
    fs::create_directories(dir / "folder");
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    EXPECT_FALSE(storage->openFile("folder", 0).isValid());
    EXPECT_EQ(OutFileErrorText("folder", EISDIR), probe.LastText());
    EXPECT_EQ("File error", probe.Boxes()[0].caption);

    const SafePointer<OutFile> writing = storage->openFile("busy.txt", 0);
    ASSERT_TRUE(writing.isValid());
    writing->write(std::string("kept"));
    // The refused second open must not have emptied the file first: "kept" has to survive, so
    // sharing is checked before the content is cut.
    EXPECT_FALSE(storage->openBuffer("busy.txt", 0).isValid());
    EXPECT_EQ(OutFileErrorText("busy.txt", platform::SharingViolationCode()), probe.LastText());
    EXPECT_EQ("kept", test::TempDir::Read(dir / "busy.txt"));

    // Names stay below the root.
    for (const char* name : {"../escape.txt", "a/../../escape.txt", "/tmp/escape.txt", "..\\escape.txt"})
    {
        // Tries climbing directly, climbing by way of a folder that doesn't exist, an absolute
        // path, and climbing with a backslash.
        EXPECT_FALSE(storage->openFile(name, 0).isValid()) << name;
        EXPECT_EQ(OutFileErrorText(name, platform::AccessDeniedCode()), probe.LastText());
    }
    EXPECT_FALSE(fs::exists(fs::path(dir.Path()).parent_path() / "escape.txt"));
    // One box for the folder, one for the busy file and four for the names above: each failed open
    // reports exactly once.
    EXPECT_EQ(6u, probe.Count());
}

TEST_F(PcOutFileStorageTest, NoToTheFileErrorEndsTheProgram)
{
    fs::create_directories(dir / "folder");
    // The child process has to make its own probe that answers No; the folder is created
    // beforehand, so that the open fails there too.
    EXPECT_EXIT(
        {
            test::BoxProbe probe(platform::BOX_RESULT_NO);
            storage->openFile("folder", 0);
        },
        ::testing::ExitedWithCode(qorv::kAssertExitStatus), "");
}

TEST_F(PcOutFileStorageTest, SetFileTimeChangesOnlyTheWriteTime)
{
    const std::string path = dir.Write("dated.txt", "content");
    platform::FindData before;
    ASSERT_TRUE(platform::StatFindData(path, before));
    // The second argument is a fraction of a second in nanoseconds, here 42 ms. It has to come
    // back unchanged, so whole seconds are not precise enough.
    const platform::FileTime time = platform::ToFileTime(1109930709, 42000000);
    EXPECT_TRUE(storage->setFileTime("dated.txt", time));
    platform::FindData after;
    ASSERT_TRUE(platform::StatFindData(path, after));
    EXPECT_EQ(time, after.lastWriteTime);
    EXPECT_EQ(before.lastAccessTime, after.lastAccessTime);
    // Read only after the times were compared, because reading may itself change the access time.
    EXPECT_EQ("content", test::TempDir::Read(path));

    test::BoxProbe probe(platform::BOX_RESULT_YES);
    EXPECT_FALSE(storage->setFileTime("missing.txt", time));
    EXPECT_EQ(OutFileErrorText("missing.txt", ENOENT), probe.LastText());
    // Setting the time of a missing file must not create it.
    EXPECT_FALSE(fs::exists(dir / "missing.txt"));
}

TEST_F(PcOutFileStorageTest, RemoveDeletesMatchingFilesOnly)
{
    dir.Write("a.tmp", "");
    dir.Write("B.TMP", "");
    dir.Write("keep.txt", "");
    dir.Write("sub/c.tmp", "");
    // A pattern applies to the folder it names and not to the ones below: sub/c.tmp stays until it
    // is addressed through its own folder further down.
    EXPECT_TRUE(storage->remove("*.tmp"));
    EXPECT_FALSE(fs::exists(dir / "a.tmp"));
    EXPECT_FALSE(fs::exists(dir / "B.TMP"));
    EXPECT_TRUE(fs::exists(dir / "keep.txt"));
    EXPECT_TRUE(fs::exists(dir / "sub/c.tmp"));

    // Having nothing to remove counts as success, even when the folder in the pattern doesn't
    // exist. False is kept for things that were found and stayed, or were refused.
    EXPECT_TRUE(storage->remove("*.none"));
    EXPECT_TRUE(storage->remove("nofolder/*.tmp"));
    EXPECT_TRUE(storage->remove("SUB\\*.tmp"));
    EXPECT_FALSE(fs::exists(dir / "sub/c.tmp"));
}

TEST_F(PcOutFileStorageTest, RemoveTakesFoldersWithAllTheyHold)
{
    dir.Write("old/one.txt", "");
    dir.Write("old/deep/two.txt", "");
    dir.Write("older/three.txt", "");
    // Without a wildcard the whole name has to match, so "older" is left alone although it starts
    // the same way.
    EXPECT_TRUE(storage->remove("old"));
    EXPECT_FALSE(fs::exists(dir / "old"));
    EXPECT_TRUE(fs::exists(dir / "older/three.txt"));

    EXPECT_TRUE(storage->remove("*"));
    // "*" empties the root but keeps the root folder itself.
    EXPECT_TRUE(fs::exists(dir.Path()));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST_F(PcOutFileStorageTest, ReadOnlyFilesMakeTheResultFalse)
{
    dir.Write("old/a.txt", "");
    const std::string locked = dir.Write("old/b.txt", "");
    dir.Write("old/c.txt", "");
    // On POSIX systems, deleting a file depends on the rights of its folder, not on those of the
    // file. The storage therefore has to look at the file's own write permission to keep it.
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(storage->remove("old"));
    EXPECT_TRUE(fs::exists(locked));
    // A folder can't go while a file in it stays. What became of a.txt and c.txt is not checked,
    // so nothing should rely on it.
    EXPECT_TRUE(fs::exists(dir / "old"));

    // At the top level a file that stays only turns the result false.
    dir.Write("top/x.dat", "");
    const std::string topLocked = dir.Write("top/y.dat", "");
    dir.Write("top/z.dat", "");
    fs::permissions(topLocked, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(storage->remove("top/*.dat"));
    // x.dat and z.dat lie before and after the locked file in the alphabet, so removal has to go
    // on after the failure whichever way the folder is walked.
    EXPECT_FALSE(fs::exists(dir / "top/x.dat"));
    EXPECT_TRUE(fs::exists(topLocked));
    EXPECT_FALSE(fs::exists(dir / "top/z.dat"));
    // Gives both files their write permission back, so that nothing read-only is left in the
    // temporary folder.
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(topLocked, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(PcOutFileStorageTest, RemoveNeverLeavesTheStorage)
{
    test::TempDir outside;
    // These lie in a second temporary folder. If a removal followed one of the links below, they
    // would be gone.
    const std::string precious = outside.Write("folder/precious.txt", "keep");
    const std::string single = outside.Write("single.txt", "keep");
    setRoot(dir / "root/");
    dir.Write("root/own.txt", "");
    fs::create_directory_symlink(outside / "folder", dir / "root/folderLink");
    fs::create_symlink(single, dir / "root/fileLink");
    dir.Write("sibling/file.txt", "");

    for (const char* pattern :
         {"../*", "../sibling", "/tmp/*", "root/../../*", "folderLink/*", "FOLDERLINK\\*.txt"})
        EXPECT_FALSE(storage->remove(pattern)) << pattern;
    EXPECT_TRUE(fs::exists(dir / "sibling/file.txt"));

    EXPECT_TRUE(storage->remove("*"));
    // symlink_status looks at the link itself. A plain exists would follow it, and so would also
    // report false for a link that was left behind with its target deleted.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "root/folderLink")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "root/fileLink")));
    EXPECT_FALSE(fs::exists(dir / "root/own.txt"));
    // Removing a link takes the link alone; what it points to keeps its content.
    EXPECT_EQ("keep", test::TempDir::Read(precious));
    EXPECT_EQ("keep", test::TempDir::Read(single));
}

TEST_F(PcOutFileStorageTest, WritingNeverGoesThroughALink)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    test::TempDir outside;
    const std::string secret = outside.Write("secret.txt", "keep");
    const platform::FileTime time = platform::ToFileTime(1109930709, 0);
    platform::FindData before;
    // The times are noted before any attempt, because setFileTime could change the target through
    // a link without touching its content.
    ASSERT_TRUE(platform::StatFindData(secret, before));
    setRoot(dir / "root/");
    dir.Write("root/own.txt", "");
    fs::create_directory_symlink(outside.Path(), dir / "root/lnk");
    fs::create_symlink(secret, dir / "root/file.lnk");

    for (const std::string name : {"lnk/new.txt", "LNK/secret.txt", "lnk/sub/deeper.txt", "file.lnk"})
    {
        probe.Clear();
        EXPECT_FALSE(storage->openFile(name, 0).isValid()) << name;
        // Checked before setFileTime is called, which can show a box of its own and would then be
        // the last one.
        EXPECT_EQ(OutFileErrorText(name, EACCES), probe.LastText()) << name;
        EXPECT_FALSE(storage->setFileTime(name, time)) << name;
    }
    EXPECT_EQ("keep", test::TempDir::Read(secret));
    platform::FindData after;
    ASSERT_TRUE(platform::StatFindData(secret, after));
    EXPECT_EQ(before.lastWriteTime, after.lastWriteTime);
    EXPECT_FALSE(fs::exists(outside / "new.txt"));
    // For "lnk/sub/deeper.txt" the link has to be noticed before missing folders are created, or
    // "sub" would appear on the other side.
    EXPECT_FALSE(fs::exists(outside / "sub"));
    // The link has not been replaced by an ordinary file either.
    EXPECT_TRUE(fs::is_symlink(dir / "root/file.lnk"));
}

TEST_F(PcOutFileStorageTest, PipesAreNoFilesToWriteOrDate)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    const std::string pipe = dir / "pipe";
    ASSERT_TRUE(test::MakeFifo(pipe));
    // Both start as true, so a call that never finished would not look like a refusal.
    bool created = true;
    bool dated = true;
    EXPECT_TRUE(
        test::FinishesWithoutBlocking(pipe, [&] { created = storage->openFile("pipe", 0).isValid(); }));
    EXPECT_TRUE(test::FinishesWithoutBlocking(
        pipe, [&] { dated = storage->setFileTime("pipe", platform::ToFileTime(1109930709, 0)); }));
    EXPECT_FALSE(created);
    EXPECT_FALSE(dated);
    EXPECT_EQ(OutFileErrorText("pipe", EACCES), probe.LastText());
}

TEST_F(PcOutFileStorageTest, InStorageIsOneAndKeepsItsOwnRoot)
{
    test::CurrentFolder here(dir.Path());
    setRoot("out/");
    const ResourcePointer<qorv::InStorage> in = storage->getInStorage();
    ASSERT_TRUE(in.isValid());
    // Repeated calls give the same object, so callers may hold on to it or ask again.
    EXPECT_EQ(in.get(), storage->getInStorage().get());
    write("a.txt", "a");
    // The reading side does not take over the root "out/": its names start at the current folder,
    // so the file just written is found only with "out/" in front.
    EXPECT_TRUE(in->contains("out/a.txt"));
    EXPECT_FALSE(in->contains("a.txt"));
}

TEST_F(PcOutFileStorageTest, SubStoragesWriteInsideTheirFolder)
{
    // The folder "saves" doesn't exist yet and opening the sub storage succeeds all the same; the
    // folder is needed only when a file is written.
    const ResourcePointer<OutFileStorage> sub = storage->openSubFileStorage("saves");
    ASSERT_TRUE(sub.isValid());
    const SafePointer<OutFile> file = sub->openFile("slot1/game.sav", 0);
    ASSERT_TRUE(file.isValid());
    file->write(std::string("state"));
    EXPECT_EQ("state", test::TempDir::Read(dir / "saves/slot1/game.sav"));

    const ResourcePointer<OutStorage> nested = sub->openSubStorage("slot1");
    ASSERT_TRUE(nested.isValid());
    EXPECT_TRUE(nested->openBuffer("more.sav", 0).isValid());
    EXPECT_TRUE(fs::exists(dir / "saves/slot1/more.sav"));

    // The file is still held open by the pointer above. Dating it and then removing its folder
    // have to work regardless.
    EXPECT_TRUE(sub->setFileTime("slot1/game.sav", platform::ToFileTime(0, 0)));
    EXPECT_TRUE(sub->remove("slot1"));
    EXPECT_FALSE(fs::exists(dir / "saves/slot1"));
    // Only the folder named goes; the sub storage's own folder stays.
    EXPECT_TRUE(fs::exists(dir / "saves"));
}

TEST_F(PcOutFileStorageTest, RootIsReadUnderItsMemberTag)
{
    RootSerializer in(dir / "tagged/");
    storage->readFrom(in);
    // Exactly one name is asked for, and it is the member's name without its "m_".
    EXPECT_EQ("root;", in.m_names);
    // The root read replaces the one set by the fixture, and takes effect for the next file.
    write("t.txt", "t");
    EXPECT_TRUE(fs::exists(dir / "tagged/t.txt"));
}

TEST(MemberTag, KeysFromNames)
{
    // For members the leading "m_" is dropped, while an underscore further on stays: "m_a_b" gives
    // "a_b". The digit in "m_list2" and the dot in "my.key" each become an underscore. Names that
    // differ only in such a character therefore share one key.
    const struct
    {
        const char* identifier;
        bool isMember;
        const char* key;
    } cases[] = {
        {"m_root", true, "root"}, {"m_list2", true, "list_"}, {"my.key", false, "my_key"},
        {"m_a_b", true, "a_b"},   {"Plain", false, "Plain"},  {"", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.key, qorv::MemberTag(c.identifier, c.isMember).str()) << c.identifier;
}

TEST(MemberTag, NamesThatAreNoMembersAreReportedAndStillGiveAKey)
{
    // The condition as it stands in the assertion, character for character, because the box shows
    // its source text. Rewording the condition means changing this string too.
    const std::string check = "m_identifier.length() > 2 && m_identifier[0] == 'm' && m_identifier[1] == '_'";
    const struct
    {
        const char* identifier;
        const char* key;
    } cases[] = {{"", ""}, {"m", ""}, {"m_", ""}, {"root", "ot"}, {"x.y", "y"}};
    for (const auto& c : cases)
    {
        // Made anew for each name, so the box checked below belongs to this name. Yes is the
        // answer that lets the program go on and still return a key.
        test::BoxProbe probe(platform::BOX_RESULT_YES);
        EXPECT_EQ(c.key, qorv::MemberTag(c.identifier, true).str()) << c.identifier;
        EXPECT_EQ(test::AssertBoxText(check), probe.LastText());
    }
}
