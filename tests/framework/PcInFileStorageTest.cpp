/*
 * Checks reading through a storage that resolves names below a root in the file system. The
 * fixture supplies a temporary folder and a storage rooted in it; tests that need another root set
 * it before using names. Queries such as contains and getFileInfo fail quietly, while a failed
 * open shows an error box, which a probe answers and records. Names with "..", absolute names,
 * links and pipes are refused, and the last test finds the same kind of storage through the
 * resource manager.
 */
#include "framework/PcInFileStorage.h"
#include "RootedStorage.h"
#include "framework/BinaryInStream.h"
#include "framework/DialogAssert.h"
#include "framework/ResourceManager.h"
#include "framework/StreamInSerializer.h"
#include "platform/SystemError.h"
#include "support/BoxProbe.h"
#include "support/CurrentFolder.h"
#include "support/Fifo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <set>
#include <vector>

using qorv::FileInfo;
using qorv::InFile;
using qorv::InFileStorage;
using qorv::InStorage;
using qorv::ResourceId;
using qorv::ResourceManager;
using qorv::ResourcePointer;
using qorv::SafePointer;

namespace
{

// Fetches the platform's own wording for an error code, so the expected messages don't depend on
// the system's texts.
std::string SystemText(int code)
{
    std::string text;
    platform::ErrorText(code, text);
    return text;
}

// Builds the whole text of the error box. The name appears as the caller gave it, with its own
// slashes and letter case, not as the resolved path.
std::string FileErrorText(const std::string& name, int code)
{
    return "File: '" + name + "':" + SystemText(code) + ". Do you want to continue?";
}

// Hands the base the class name and the create function, from which it sets up the storage the
// tests use.
class PcInFileStorageTest : public RootedStorage<InFileStorage>
{
protected:
    PcInFileStorageTest() : RootedStorage("InFileStorage", &qorv::PcInFileStorage::create) {}
};

} // namespace

TEST_F(PcInFileStorageTest, ContainsFilesOnlyAndNeverReports)
{
    dir.Write("cars/Car1.txt", "car");
    EXPECT_TRUE(storage->contains("cars/Car1.txt"));
    // Names match whatever their letter case and with either slash, even where the file system
    // itself tells cases apart.
    EXPECT_TRUE(storage->contains("CARS\\car1.TXT"));
    // The folder exists, but only files count as contained.
    EXPECT_FALSE(storage->contains("cars"));
    EXPECT_FALSE(storage->contains("cars/car2.txt"));
    EXPECT_EQ("", storage->toString());
}

TEST_F(PcInFileStorageTest, NamesMayNotLeaveTheRoot)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    dir.Write("inside/x.txt", "x");
    // The file outside really exists, so the refusals below can't be explained by a missing file.
    const std::string outside = dir.Write("outside.txt", "o");
    setRoot(dir.Path() + "/inside/");
    // Shows that the new root works. Without it, a wrong root would let all the refusals below
    // pass.
    ASSERT_TRUE(storage->contains("x.txt"));
    FileInfo info;
    // Climbing with either slash, climbing from a folder that doesn't exist, absolute paths, a
    // backslash before an absolute path, a drive letter, and ".." alone.
    for (const std::string& name :
         std::vector<std::string>{"../outside.txt", "..\\outside.txt", "a/../../outside.txt", outside,
                                  std::string("\\") + outside, "C:outside.txt", ".."})
    {
        EXPECT_FALSE(storage->contains(name)) << name;
        EXPECT_FALSE(storage->getFileInfo(name, info)) << name;
        EXPECT_FALSE(storage->openSubFileStorage(name).isValid()) << name;
        EXPECT_FALSE(storage->createFileList(name, "*", true).isValid()) << name;
        // Forgets earlier boxes, so that the text checked next can only come from this open.
        probe.Clear();
        EXPECT_FALSE(storage->openFile(name, 0).isValid()) << name;
        // The error is "access denied" rather than "not found", although the caller only gave a
        // name that leads out.
        EXPECT_EQ(FileErrorText(name, EACCES), probe.LastText());
    }
}

TEST_F(PcInFileStorageTest, LinksNeverLeadOutOfTheRoot)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    namespace fs = std::filesystem;
    dir.Write("outside/secret.txt", "secret");
    dir.Write("root/inside/own.txt", "own");
    fs::create_directory_symlink(dir / "outside", dir / "root/lnk");
    fs::create_symlink(dir / "outside/secret.txt", dir / "root/file.lnk");
    // A link is refused wherever it points, inside the root too.
    fs::create_directory_symlink(dir / "root/inside", dir / "root/inner");
    setRoot(dir.Path() + "/root/");
    ASSERT_TRUE(storage->contains("inside/own.txt"));

    FileInfo info;
    // Covers a link as a folder on the way and as the last part of the name, once in other letter
    // case and with a backslash, so the check has to work on the entry found on disk and not on
    // the spelling.
    for (const std::string name : {"lnk/secret.txt", "LNK\\Secret.txt", "file.lnk", "inner/own.txt", "lnk"})
    {
        EXPECT_FALSE(storage->contains(name)) << name;
        EXPECT_FALSE(storage->getFileInfo(name, info)) << name;
        probe.Clear();
        EXPECT_FALSE(storage->openFile(name, 0).isValid()) << name;
        EXPECT_EQ(FileErrorText(name, EACCES), probe.LastText()) << name;
    }
    EXPECT_FALSE(storage->createFileList("lnk/", "*", false).isValid());
    // Opening a sub storage on a link does give a storage, since the result is used here without a
    // check; the link is refused once a name is looked up through it.
    EXPECT_FALSE(storage->openSubFileStorage("lnk")->contains("secret.txt"));
}

TEST_F(PcInFileStorageTest, PipesNeitherOpenNorBlock)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    const std::string pipe = dir / "pipe";
    ASSERT_TRUE(test::MakeFifo(pipe));
    FileInfo info;
    // These start as true, the opposite of what is expected, so a call that never ran or never
    // returned can't pass for a refusal.
    bool contained = true;
    bool described = true;
    bool opened = true;
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. Each call therefore has to recognise the pipe without an ordinary open, or it
    // would hang the program.
    EXPECT_TRUE(test::FinishesWithoutBlocking(pipe, [&] { contained = storage->contains("pipe"); }));
    EXPECT_TRUE(test::FinishesWithoutBlocking(pipe, [&] { described = storage->getFileInfo("pipe", info); }));
    EXPECT_TRUE(
        test::FinishesWithoutBlocking(pipe, [&] { opened = storage->openFile("pipe", 0).isValid(); }));
    EXPECT_FALSE(contained);
    EXPECT_FALSE(described);
    EXPECT_FALSE(opened);
    EXPECT_EQ(FileErrorText("pipe", EACCES), probe.LastText());
}

TEST_F(PcInFileStorageTest, FileInfoTellsSizeAndLastWriteTime)
{
    const std::string path = dir.Write("five.bin", "12345");
    // A fixed time in the past, so the result can't be mistaken for the time at which the file was
    // written.
    const auto written = std::chrono::sys_seconds(std::chrono::seconds(1200000000));
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(written));

    FileInfo info;
    ASSERT_TRUE(storage->getFileInfo("five.bin", info));
    EXPECT_EQ(5u, info.size);
    // Plain files are not compressed, so both sizes are the same.
    EXPECT_EQ(5u, info.compressedSize);
    EXPECT_EQ(platform::ToFileTime(1200000000, 0), info.lastWriteTime);
    EXPECT_EQ(uint32_t{platform::FILE_ATTR_NORMAL}, info.attributes);

    FileInfo untouched;
    // A marker: when getFileInfo returns false, it has to leave the caller's structure as it was.
    // Both a folder and a missing file are tried.
    untouched.size = 77;
    dir.Write("folder/inner.txt", "");
    EXPECT_FALSE(storage->getFileInfo("folder", untouched));
    EXPECT_FALSE(storage->getFileInfo("missing.bin", untouched));
    EXPECT_EQ(77u, untouched.size);
}

TEST_F(PcInFileStorageTest, SharedOpensCoexistAndExclusiveOpensReport)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    dir.Write("data.bin", "abcdef");
    {
        const SafePointer<InFile> first = storage->openFile("data.bin", 0);
        const SafePointer<InFile> second = storage->openFile("data.bin", 0);
        ASSERT_TRUE(first.isValid());
        ASSERT_TRUE(second.isValid());
        EXPECT_EQ(0u, probe.Count());

        // A second argument of 1 asks for the file alone, which fails while the two shared opens
        // above are still held.
        EXPECT_FALSE(storage->openFile("data.bin", 1).isValid());
        EXPECT_EQ(FileErrorText("data.bin", platform::SharingViolationCode()), probe.LastText());
        EXPECT_EQ("File error", probe.Boxes().back().caption);
    }
    // The block above has ended, so both files are closed again; clearing the probe lets the count
    // below start from 0.
    probe.Clear();
    {
        const SafePointer<InFile> exclusive = storage->openFile("data.bin", 2);
        ASSERT_TRUE(exclusive.isValid());
        // The other direction: while the file is held with 2, even a shared open is refused, and
        // that shows exactly one box.
        EXPECT_FALSE(storage->openBuffer("data.bin", 0).isValid());
        EXPECT_EQ(1u, probe.Count());
    }
    // Works again because the exclusive pointer went out of scope and closed its file.
    EXPECT_TRUE(storage->openFile("data.bin", 0).isValid());
}

TEST_F(PcInFileStorageTest, AMissingFileReportsAndGivesNothing)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    EXPECT_FALSE(storage->openFile("missing.txt", 0).isValid());
    EXPECT_EQ(FileErrorText("missing.txt", ENOENT), probe.LastText());
    // Buffers are opened with the same reporting as files, so the count rises to two.
    EXPECT_FALSE(storage->openSeekableBuffer("missing.txt", 0).isValid());
    EXPECT_EQ(2u, probe.Count());
}

TEST_F(PcInFileStorageTest, AnsweringNoEndsTheProgram)
{
    // The statement runs in a child process, as it ends the program. The probe has to be made in
    // there, so that the child's box is answered with No.
    EXPECT_EXIT(
        {
            test::BoxProbe probe(platform::BOX_RESULT_NO);
            storage->openFile("missing.txt", 0);
        },
        ::testing::ExitedWithCode(qorv::kAssertExitStatus), "");
}

TEST_F(PcInFileStorageTest, BuffersStartAtTheFirstByte)
{
    dir.Write("buffer.bin", "xyz");
    const SafePointer<qorv::InBuffer> buffer = storage->openBuffer("buffer.bin", 0);
    ASSERT_TRUE(buffer.isValid());
    std::string text;
    EXPECT_EQ(3u, buffer->read(text, 3));
    EXPECT_EQ("xyz", text);
    // The first buffer is still open and has been read to its end. The second one starts at 0 all
    // the same, so the two don't share a position.
    const SafePointer<qorv::SeekableInBuffer> seekable = storage->openSeekableBuffer("buffer.bin", 0);
    EXPECT_EQ(0u, seekable->getPosition());
    EXPECT_EQ(3u, seekable->getSize());
}

TEST_F(PcInFileStorageTest, TheRootIsJoinedWithoutASeparator)
{
    dir.Write("datax.txt", "joined");
    // Root and name are put together as plain text: ".../data" and "x.txt" become ".../datax.txt".
    // A root meant as a folder needs its own slash at the end.
    setRoot(dir / "data");
    EXPECT_TRUE(storage->contains("x.txt"));
}

TEST_F(PcInFileStorageTest, AnEmptyRootIsTheCurrentFolder)
{
    dir.Write("here.txt", "h");
    setRoot("");
    // The folder is entered after the root is set, so an empty root has to be resolved when a name
    // is used and not when it is stored.
    const test::CurrentFolder inside(dir.Path());
    EXPECT_TRUE(storage->contains("here.txt"));
    const SafePointer<qorv::FileList> list = storage->createFileList("/", "*.txt", false);
    ASSERT_TRUE(list.isValid());
    EXPECT_EQ("here.txt", *list->begin());
}

TEST_F(PcInFileStorageTest, FileListsAreTakenBelowTheRoot)
{
    dir.Write("root/tracks/a.trk", "");
    dir.Write("root/tracks/sub/b.trk", "");
    dir.Write("root/other.trk", "");
    setRoot(dir.Path() + "/root/");
    const SafePointer<qorv::FileList> list = storage->createFileList("tracks/", "*.trk", true);
    std::set<std::string> names;
    for (auto it = list->begin(), end = list->end(); !(it == end); ++it)
        names.insert(*it);
    // Names are relative to the folder asked for, not to the root, and other.trk one level up is
    // left out. A set is used because the order doesn't matter here.
    EXPECT_EQ((std::set<std::string>{"a.trk", "sub/b.trk"}), names);
}

TEST_F(PcInFileStorageTest, SubStoragesWorkInsideTheirFolder)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    dir.Write("vehicles/car/engine.eng", "v8");
    dir.Write("vehicles/car/parts/wheel.txt", "round");
    dir.Write("secret.txt", "s");
    const ResourcePointer<InStorage> vehicles = storage->openSubStorage("vehicles");
    ASSERT_TRUE(vehicles.isValid());
    // openSubStorage returns the general storage type. It is converted to the file storage type so
    // that a second level can be opened below the first.
    const ResourcePointer<InFileStorage> car =
        ResourcePointer<InFileStorage>(vehicles)->openSubFileStorage("car");
    ASSERT_TRUE(car.isValid());
    EXPECT_TRUE(car->contains("engine.eng"));
    // secret.txt lies inside the outer storage's root, so this shows that a sub storage is
    // confined to its own folder and not merely to that of its parent.
    EXPECT_FALSE(car->contains("../../secret.txt"));
    FileInfo info;
    ASSERT_TRUE(car->getFileInfo("parts/wheel.txt", info));
    EXPECT_EQ(5u, info.size);
    const SafePointer<qorv::InBuffer> engine = car->openBuffer("engine.eng", 0);
    ASSERT_TRUE(engine.isValid());
    std::string text;
    engine->read(text, 2);
    EXPECT_EQ("v8", text);
    const SafePointer<qorv::FileList> list = car->createFileList("", "*", true);
    std::set<std::string> names;
    for (auto it = list->begin(), end = list->end(); !(it == end); ++it)
        names.insert(*it);
    EXPECT_EQ((std::set<std::string>{"engine.eng", "parts/wheel.txt"}), names);
    // None of the calls above may show a box, the refused name included, because contains is a
    // quiet query.
    EXPECT_EQ(0u, probe.Count());
}

TEST(BootStorage, IsTheFileSystemStorageOfTheCurrentFolder)
{
    test::TempDir dir;
    dir.Write("boot.txt", "boot");
    const test::CurrentFolder inside(dir.Path());
    // The resource manager is shared by the whole program, so the storage has to look names up in
    // the folder that is current now, whatever it was when the storage was made.
    const ResourcePointer<InFileStorage> mainStorage =
        ResourceManager::getInstance().getResource<InFileStorage>(ResourceId("/main_storage"));
    ASSERT_TRUE(mainStorage.isValid());
    // The interface alone would not tell which storage is behind the name, so the actual class is
    // checked.
    EXPECT_NE(nullptr, dynamic_cast<qorv::PcInFileStorage*>(mainStorage.get()));
    EXPECT_TRUE(mainStorage->contains("boot.txt"));
    const SafePointer<qorv::InBuffer> buffer = mainStorage->openBuffer("boot.txt", 0);
    ASSERT_TRUE(buffer.isValid());
    std::string text;
    buffer->read(text, 4);
    EXPECT_EQ("boot", text);
}
