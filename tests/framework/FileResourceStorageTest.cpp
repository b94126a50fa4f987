/*
 * Checks how resource IDs are turned into data files and how those files are opened for reading.
 * An ID such as /cars/car1/setup is matched against the longest leading part that has an .xml or
 * .tmrc file, and the binary .tmrc wins when both exist. An opened serializer belongs to the
 * storage and goes back through closeSerializer, once. The storage is the one shared by the whole
 * process and looks in the current folder, so the fixture switches that folder for the length of a
 * test.
 */
#include "framework/FileResourceStorage.h"
#include "ByteSource.h"
#include "framework/InFileStorage.h"
#include "framework/InSerializer.h"
#include "framework/PcOutFileStorage.h"
#include "framework/ResourceManager.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using qorv::FileResourceStorage;
using qorv::InSerializer;
using qorv::ResourceId;

namespace fs = std::filesystem;

namespace
{

// The process's storage, with "/main_storage" (names relative to the current folder)
// looking into a fresh folder.
class FileResourceStorageTest : public ::testing::Test
{
protected:
    // The old folder has to be saved before the body changes it.
    FileResourceStorageTest() : m_previous(fs::current_path())
    {
        // The cast gives null if the process uses another kind of storage, so the tests check the
        // pointer before they use it.
        storage =
            dynamic_cast<FileResourceStorage*>(qorv::ResourceManager::getInstance().getResourceStorage());
        fs::current_path(dir.Path());
    }
    // This body runs before the members are destroyed, so the process has left the temporary
    // folder by the time dir goes away.
    ~FileResourceStorageTest() override { fs::current_path(m_previous); }

    test::TempDir dir;
    FileResourceStorage* storage = nullptr;

private:
    fs::path m_previous;
};

} // namespace

TEST_F(FileResourceStorageTest, ResolvesTheLongestPartWithADataFile)
{
    ASSERT_NE(nullptr, storage);
    // With no data file for any part, the whole name comes back without its leading slash.
    EXPECT_EQ("a/b/c", storage->resolveFileName(ResourceId("/a/b/c")));
    EXPECT_EQ("single", storage->resolveFileName(ResourceId("/single")));

    dir.Write("a.xml", "");
    EXPECT_EQ("a", storage->resolveFileName(ResourceId("/a/b/c")));
    // Now both a and a/b have a data file, and the longer a/b wins for /a/b/c.
    dir.Write("a/b.tmrc", "");
    EXPECT_EQ("a/b", storage->resolveFileName(ResourceId("/a/b/c")));
    EXPECT_EQ("a/b", storage->resolveFileName(ResourceId("/a/b")));
    dir.Write("a/b/c.xml", "");
    EXPECT_EQ("a/b/c", storage->resolveFileName(ResourceId("/a/b/c")));
    // A folder of the same name is no data file.
    dir.Write("x/y.xml/file", "");
    // x/y.xml exists only as a folder, so no part matches and the whole name is returned.
    EXPECT_EQ("x/y/z", storage->resolveFileName(ResourceId("/x/y/z")));
}

TEST_F(FileResourceStorageTest, ExistsAndForm)
{
    ASSERT_NE(nullptr, storage);
    dir.Write("cars/car1.xml", "<resource/>");
    dir.Write("cars/car2.tmrc", "");
    // The file is car1.xml; the rest of the ID, setup, names something inside it and needs no file
    // of its own.
    EXPECT_TRUE(storage->exists(ResourceId("/cars/car1/setup")));
    EXPECT_FALSE(storage->isBinary(ResourceId("/cars/car1")));
    EXPECT_TRUE(storage->isBinary(ResourceId("/cars/car2/setup")));
    EXPECT_FALSE(storage->exists(ResourceId("/cars/car3")));
    EXPECT_TRUE(storage->hasResourceFile("cars/car1"));
    // cars is only a folder here.
    EXPECT_FALSE(storage->hasResourceFile("cars"));
}

TEST_F(FileResourceStorageTest, BinaryTwinIsPreferred)
{
    ASSERT_NE(nullptr, storage);
    dir.Write("cars/car1.xml", "<resource><name type=\"string\">from xml</name></resource>");
    dir.Write("cars/car1.tmrc", inputtest::Bytes().str("from binary").get());
    EXPECT_TRUE(storage->hasResourceFile("cars/car1"));

    // Starts as the opposite of the expected value, so the check proves that openSerializer set
    // it.
    bool binary = false;
    InSerializer* in = storage->openSerializer(ResourceId("/cars/car1"), binary);
    ASSERT_NE(nullptr, in);
    EXPECT_TRUE(binary);
    std::string text;
    // The binary image holds just the string and no element name. The same chain of calls would
    // read the XML form, where the name matters.
    in->name("name").readString(text);
    EXPECT_EQ("from binary", text);
    EXPECT_FALSE(in->hasError());
    storage->closeSerializer(in);
}

TEST_F(FileResourceStorageTest, XmlWithoutABinaryTwin)
{
    ASSERT_NE(nullptr, storage);
    dir.Write("cars/car2.xml", "<resource><laps type=\"int32\">12</laps></resource>");
    bool binary = true;
    InSerializer* in = storage->openSerializer(ResourceId("/cars/car2/setup"), binary);
    ASSERT_NE(nullptr, in);
    EXPECT_FALSE(binary);
    int32_t laps = 0;
    in->name("laps").readInt32(laps);
    EXPECT_EQ(12, laps);
    EXPECT_FALSE(in->hasError());
    storage->closeSerializer(in);
}

TEST_F(FileResourceStorageTest, XmlThatDoesNotParseGivesNoSerializer)
{
    ASSERT_NE(nullptr, storage);
    // The closing tag does not match the opening one, which makes the whole file unreadable.
    dir.Write("bad.xml", "<resource><a type=\"int32\">1</b></resource>");
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    bool binary = true;
    EXPECT_EQ(nullptr, storage->openSerializer(ResourceId("/bad"), binary));
    // The form is reported even though no serializer could be made.
    EXPECT_FALSE(binary);
    ASSERT_GE(probe.Count(), 1u);
    EXPECT_EQ(test::AssertBoxText(
                  "Failed to load resource from bad.xml. Check for bad xml syntax (mismatched tags?)"),
              probe.LastText());
}

TEST_F(FileResourceStorageTest, MissingDataFileGivesNoSerializer)
{
    ASSERT_NE(nullptr, storage);
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    bool binary = true;
    EXPECT_EQ(nullptr, storage->openSerializer(ResourceId("/nothing"), binary));
    // Two different checks fail on the way: first that the file exists, last that it could be
    // opened. Answering Yes lets the call go on from one to the other and return null.
    ASSERT_GE(probe.Count(), 1u);
    EXPECT_EQ(test::AssertBoxText("storage->contains(fullName)"), probe.Boxes()[0].text);
    EXPECT_EQ(test::AssertBoxText("xmlFile"), probe.LastText());
}

TEST_F(FileResourceStorageTest, ClosingAnUnknownSerializerIsReported)
{
    ASSERT_NE(nullptr, storage);
    dir.Write("known.xml", "<resource/>");
    bool binary = false;
    InSerializer* in = storage->openSerializer(ResourceId("/known"), binary);
    ASSERT_NE(nullptr, in);
    storage->closeSerializer(in);

    test::BoxProbe probe(platform::BOX_RESULT_YES);
    // The storage looks its open serializers up by pointer. The first close removed this one, so
    // the second finds no entry and reports that.
    storage->closeSerializer(in);
    EXPECT_EQ(test::AssertBoxText("it != m_pointerMap.end()"), probe.LastText());
    // Null is not in the map either, so it is reported like an unknown serializer and makes the
    // second box.
    storage->closeSerializer(nullptr);
    EXPECT_EQ(2u, probe.Count());
}

TEST_F(FileResourceStorageTest, ResourceFilesReadTheStorageClassesTheyDescribe)
{
    ASSERT_NE(nullptr, storage);
    qorv::ResourceManager& manager = qorv::ResourceManager::getInstance();
    // The resource files name this class, so it must be registered before they are read.
    manager.registerClass("PcOutFileStorage", &qorv::PcOutFileStorage::create);
    const std::string saves =
        "<PcOutFileStorage ID=\"/saves\"><root type=\"string\">out/</root></PcOutFileStorage>";
    dir.Write("game.xml", "<resource>" + saves + "</resource>");
    // The XML form goes first because a .tmrc file, once written, is preferred over the game.xml
    // that stays beside it. The two forms give different roots, out/ and bin/, so the place of the
    // written file tells which one was read.
    for (const bool binaryForm : {false, true})
    {
        if (binaryForm)
            dir.Write("game.tmrc",
                      inputtest::Bytes().str("PcOutFileStorage").str("/saves").str("").str("bin/").get());
        bool binary = !binaryForm;
        InSerializer* in = storage->openSerializer(ResourceId("/game"), binary);
        ASSERT_NE(nullptr, in);
        EXPECT_EQ(binaryForm, binary);
        qorv::ResourceObject* object = nullptr;
        in->readObjectPointer(object);
        EXPECT_FALSE(in->hasError());
        // The object is used only after the serializer is closed, so it must not depend on it.
        storage->closeSerializer(in);
        ASSERT_NE(nullptr, object);
        const qorv::ResourcePointer<qorv::OutFileStorage> out{
            qorv::ResourcePointer<qorv::ResourceObject>(object)};
        ASSERT_TRUE(out.isValid());
        EXPECT_TRUE(out->openFile("written.txt", 0).isValid());
        EXPECT_TRUE(fs::exists(dir / (binaryForm ? "bin/written.txt" : "out/written.txt")));
    }
}

TEST_F(FileResourceStorageTest, AResourceFileCannotTakeOverTheBootStorage)
{
    ASSERT_NE(nullptr, storage);
    // Registered here as well, so that this case does not rely on another one having run before
    // it.
    qorv::ResourceManager::getInstance().registerClass("PcOutFileStorage", &qorv::PcOutFileStorage::create);
    // The ID is that of a storage already in use, and its root would move file lookups to the top
    // of the file system.
    dir.Write("takeover.xml",
              "<resource><PcOutFileStorage ID=\"/boot_storage\"><root type=\"string\">/</root>"
              "</PcOutFileStorage><after type=\"int32\">3</after></resource>");
    // Lies in the current folder, so it can be found at the end only if the lookup still starts
    // there.
    dir.Write("kept.txt", "");
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    bool binary = true;
    InSerializer* in = storage->openSerializer(ResourceId("/takeover"), binary);
    ASSERT_NE(nullptr, in);
    qorv::ResourceObject* object = nullptr;
    int32_t after = 0;
    // The refused object leaves the pointer null, but its element must be passed over completely,
    // or the number after it would not be read as 3.
    in->readObjectPointer(object).readInt32(after);
    storage->closeSerializer(in);
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(3, after);
    // The file's fault: said (once a run), never a box.
    EXPECT_EQ(0u, probe.Count());
    // Still the storage of the current folder.
    EXPECT_TRUE(qorv::ResourceManager::getInstance()
                    .getResource<qorv::InFileStorage>(ResourceId("/main_storage"))
                    ->contains("kept.txt"));
}
