/*
 * Feeds small texts, fixture files and generated files to DataTree and compares what it built with
 * expected strings. Most tests write a file to a temporary directory, load it and turn the
 * children of one node into a line such as "A{B=1};C", so that nesting, order and values are
 * checked together. Loading under a node made by code keeps a whole file in one ordered list,
 * while loading with a null parent puts nodes in the hashed top-level lists that Find, GetValue
 * and UnloadFile work on. The later tests remove, unload, clear and reload in turn, since the
 * lists and the memory behind them must survive any mix of these.
 */
#include "engine/util/DataTree.h"
#include "engine/util/BlowFishFile.h"
#include "support/BoxProbe.h"
#include "support/DataTreeDump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using test::AssertBoxText;
using test::BoxProbe;
using test::DumpChildren;

namespace
{

const std::string kFixtures = std::string(CHICANE_FIXTURES_DIR) + "/util/datatree/";

// How many top-level nodes carry name; removes them to count them.
int CountAndRemove(DataTree& tree, const char* name)
{
    // Find returns the first match, so the loop only ends because each round removes the node it
    // found. The count costs the tree those nodes: a second call with the same name gives 0.
    int count = 0;
    while (DataNode* node = tree.Find(name))
    {
        tree.RemoveNode(node);
        ++count;
    }
    return count;
}

// The shared data-file cipher for the life of one test.
struct CipherScope
{
    // The cipher is shared state, not owned by a file object, so the scope has to be opened before
    // the first enciphered write and stay open until the last enciphered load.
    CipherScope() { BlowFishFile::CreateCipher(); }
    ~CipherScope() { BlowFishFile::DestroyCipher(); }
};

// Needs a live CipherScope. Close is checked as well as Write, because the file is read back by
// path straight afterwards and must be complete by then. Returns the path so that a call can stand
// directly inside Load.
std::string WriteEnciphered(const std::string& path, const std::string& text)
{
    BlowFishFile file;
    EXPECT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    EXPECT_EQ(static_cast<int32_t>(text.size()), file.Write(text.data(), static_cast<int32_t>(text.size())));
    EXPECT_TRUE(file.Close());
    return path;
}

// Loads text under a node "Root" made by code and dumps what the file added.
std::string LoadUnderRoot(const std::string& text, bool enciphered = false)
{
    // The directory has to outlive the load. The returned dump is a string of its own, so the tree
    // and the file may both go when the function returns.
    const auto dir = std::make_unique<test::TempDir>();
    const std::string path =
        enciphered ? WriteEnciphered(*dir / "test.gdb", text) : dir->Write("test.gdb", text);
    DataTree tree;
    // Root is made without a file name, so it belongs to no file. As the parent of everything
    // loaded, it shows the nodes in file order; at the top level they would be spread over the
    // hash buckets.
    DataNode* root = tree.AddNode("Root", nullptr, nullptr, nullptr);
    EXPECT_TRUE(tree.Load(path.c_str(), root));
    return DumpChildren(root);
}

} // namespace

TEST(DataTree, BuildsTheTrackExample)
{
    const auto dir = std::make_unique<test::TempDir>();
    // The block belongs to the node on the line before it, so Laps becomes a child of Track. The
    // comment after the value is cut, but the quotes stay part of the value.
    const std::string path = dir->Write("track.gdb", "Track = \"Oval\" // the short oval\n{\nLaps = 10\n}\n");
    DataTree tree;
    ASSERT_TRUE(tree.Load(path.c_str(), nullptr));
    const DataNode* track = tree.Find("Track");
    ASSERT_NE(nullptr, track);
    EXPECT_STREQ("\"Oval\"", track->GetValue());
    EXPECT_EQ("Laps=10", DumpChildren(track));
}

TEST(DataTree, CleansNodeLines)
{
    struct Case
    {
        const char* line;
        const char* name;
        const char* value;
    };
    // The first "=" splits the line, so "Key = a = b" keeps "a = b" as its value. "//" starts a
    // comment wherever it stands: a web address is cut to "http:", and quotes give no protection.
    // Blanks and control bytes below 0x20 are trimmed from the ends, while 0x7F and bytes above it
    // are kept.
    const Case cases[] = {
        {"Name", "Name", ""},
        {"Name =", "Name", ""},
        {"Name =   // nothing", "Name", ""},
        {"=5", "", "5"},
        {"  \t Laps   =   10   // lap count", "Laps", "10"},
        {"Homepage = http://www.example.org", "Homepage", "http:"},
        {"Key = a = b", "Key", "a = b"},
        {"\"Quoted Name\" = \"x // y\"", "\"Quoted Name\"", "\"x"},
        {"\x01\x1f Name \x01= v\x7f", "Name", "v\x7f"},
        {"\xE9t\xE9 = \xFF", "\xE9t\xE9", "\xFF"},
        {"Game Name = Touring Test", "Game Name", "Touring Test"},
        {"Windows = line end\r", "Windows", "line end"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        const auto dir = std::make_unique<test::TempDir>();
        const std::string path = dir->Write("line.gdb", std::string(c.line) + "\n");
        DataTree tree;
        DataNode* root = tree.AddNode("Root", nullptr, nullptr, nullptr);
        ASSERT_TRUE(tree.Load(path.c_str(), root));
        // Exactly one node per line, even for "=5", whose name is empty. A missing name does not
        // make the reader drop the line.
        ASSERT_EQ(1, root->CountChildren());
        EXPECT_STREQ(c.name, root->GetChild(0)->GetName());
        EXPECT_STREQ(c.value, root->GetChild(0)->GetValue());
    }
}

TEST(DataTree, BuildsBlocks)
{
    struct Case
    {
        const char* text;
        const char* tree;
    };
    // A second block right after a closed one continues the same node, so A gets both B and C.
    // Whatever follows a brace on its line is ignored: "{ Lost = 3" adds no node, and "}}
    // trailing" closes one block, not two. Blocks still open at the end of the file keep what they
    // hold, and lines with only blanks or a comment add nothing.
    const Case cases[] = {
        {"A\n{\nB\n{\nC\n{\nD = 4\n}\n}\n}\n", "A{B{C{D=4}}}"},
        {"A\n{\nB\n}\n{\nC\n}\nE\n", "A{B;C};E"},
        {"A\n{ Lost = 3\nB\n}\n", "A{B}"},
        {"A\n{\nB\n{\nC\n", "A{B{C}}"},
        {"A\n{\nB\n}} trailing\nC\n", "A{B};C"},
        {"  // header\n\n\t\nA = 1\n   \n", "A=1"},
        {"A\r\n{\r\nB = 2\r\n}\r\n", "A{B=2}"},
        {"Same = 1\nSame = 2\n", "Same=1;Same=2"},
        {"\n", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.tree, LoadUnderRoot(c.text));
    }
}

TEST(DataTree, ContinuesALineLongerThanOneRead)
{
    // 511 bytes per read: the first node gets its name cut to 255 bytes, the rest of the
    // physical line (89 bytes) is a node of its own.
    EXPECT_EQ(std::string(255, 'x') + ";" + std::string(89, 'x'),
              LoadUnderRoot(std::string(600, 'x') + "\n"));
}

// Lines around the widths the reader splits by: 16-byte groups, 64-byte short lines, the
// 511-byte reads, and the end of a file without a line feed.
TEST(DataTree, SplitsLinesWhateverTheirWidth)
{
    // With 60 bytes of name, the three lines built from "=abc", "=abcd" and "=abcde" are 64, 65
    // and 66 bytes long before the line feed, so they fall on and just past the short-line width.
    const std::string n60(60, 'n');
    struct Case
    {
        std::string text;
        std::string tree;
    };
    // The text with a zero byte passes its length, 13, because a plain literal would end at the
    // zero; the reader drops the rest of that line but goes on with the next. In the last case
    // "N=" and 508 bytes of value make 510, so the first slash is byte 511 and ends the read. The
    // second slash then opens a new line, "/rest".
    const Case cases[] = {
        {"A = 1\nB = 2", "A=1;B=2"},
        {"A = 1\r\nB = 2\r", "A=1;B=2"},
        {std::string(100, 'x') + " = v", std::string(100, 'x') + "=v"},
        {"ABCDEFGHIJKLMNOPQRSTUV = far\n", "ABCDEFGHIJKLMNOPQRSTUV=far"},
        // "//" across two 16-byte groups, and a lone "/" at the end of a group.
        {"0123456789abcd=//c\n", "0123456789abcd"},
        {"0123456789abcde/ = x/y\n", "0123456789abcde/=x/y"},
        {n60 + "=abc\n" + n60 + "=abcd\n" + n60 + "=abcde\n",
         n60 + "=abc;" + n60 + "=abcd;" + n60 + "=abcde"},
        {n60 + " = v // " + std::string(70, 'c') + "\n", n60 + "=v"},
        {std::string("A = 1\0 = 2\nB\n", 13), "A=1;B"},
        {std::string(40, ' ') + std::string(70, '\t') + "Far = away\n", "Far=away"},
        // 511 bytes fill a read; the line feed after them is an empty line of its own.
        {std::string(511, 'x') + "\nC\n", std::string(255, 'x') + ";C"},
        // The second slash of "//" in the next read: no comment, the next line starts with it.
        {"N=" + std::string(508, 'v') + "//rest\n", "N=" + std::string(255, 'v') + ";/rest"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tree);
        EXPECT_EQ(c.tree, LoadUnderRoot(c.text));
    }
}

TEST(DataTree, ReadsEncipheredFilesLikePlainOnes)
{
    // Declared first, so it is destroyed last, after every file and tree in this test that may
    // still use the cipher.
    CipherScope cipher;
    // The last text adds what the fixtures may not have: a line longer than one 511-byte read and
    // a final line without a line feed. Both must split at the same places when the bytes come
    // through the cipher.
    const std::string texts[] = {
        test::TempDir::Read(kFixtures + "SIM_TEST.gdb"),
        test::TempDir::Read(kFixtures + "Settings.DDB"),
        test::TempDir::Read(kFixtures + "SeasonRaces.gdb"),
        std::string(600, 'x') + "\nLast = 1",
    };
    for (const std::string& text : texts)
    {
        ASSERT_FALSE(text.empty());
        const std::string plain = LoadUnderRoot(text);
        // Two empty dumps would also be equal, so the plain one must hold something before the
        // comparison means anything.
        EXPECT_NE("", plain);
        EXPECT_EQ(plain, LoadUnderRoot(text, true));
    }

    const auto dir = std::make_unique<test::TempDir>();
    const std::string path = WriteEnciphered(*dir / "Settings.DDB", texts[1]);
    // This time the file is loaded at the top level, where lookups by name and unloading by path
    // can be checked for an enciphered file too.
    DataTree tree;
    ASSERT_TRUE(tree.Load(path.c_str(), nullptr));
    EXPECT_STREQ("50", tree.GetValue("damage"));
    EXPECT_TRUE(tree.UnloadFile(path.c_str()));
    EXPECT_EQ(nullptr, tree.Find("Damage"));
    // An enciphered empty file reads no line.
    EXPECT_FALSE(tree.Load(WriteEnciphered(*dir / "empty.gdb", "").c_str(), nullptr));
}

TEST(DataTree, BlockWithoutNodeGoesToTheTopLevel)
{
    const auto dir = std::make_unique<test::TempDir>();
    // The brace comes before any node of the file, so there is nothing for the block to belong to.
    // Its nodes go to the top level of the tree, not under the parent given to Load; after the
    // closing brace, Kept goes under that parent again.
    const std::string path = dir->Write("orphan.gdb", "{\nOrphan = 1\n}\nKept = 2\n");
    DataTree tree;
    DataNode* root = tree.AddNode("Root", nullptr, nullptr, nullptr);
    ASSERT_TRUE(tree.Load(path.c_str(), root));
    EXPECT_EQ("Kept=2", DumpChildren(root));
    EXPECT_STREQ("1", tree.GetValue("Orphan"));
    // The orphan belongs to the file, so unloading the file removes it.
    EXPECT_TRUE(tree.UnloadFile(path.c_str()));
    EXPECT_EQ(nullptr, tree.Find("Orphan"));
}

TEST(DataTree, StrayClosingBraceEndsTheFile)
{
    const auto dir = std::make_unique<test::TempDir>();
    DataTree tree;
    // A closing brace with no open block stops the reading, so A is never added. Load still
    // reports success, even though the file gave no node at all.
    EXPECT_TRUE(tree.Load(dir->Write("first.gdb", "\n  } // done\nA = 1\n").c_str(), nullptr));
    EXPECT_EQ(nullptr, tree.Find("A"));

    // The season race fixture ends early at a surplus brace.
    DataNode* races = tree.AddNode("SeasonRaces", nullptr, nullptr, nullptr);
    ASSERT_TRUE(tree.Load((kFixtures + "SeasonRaces.gdb").c_str(), races));
    // Only the nodes before the surplus brace are expected. They stay in the tree, as an early end
    // does not undo what was already read.
    EXPECT_EQ("Race=Oval{Laps=20};Race=Ring", DumpChildren(races));
}

TEST(DataTree, LoadFailsForMissingOrEmptyFiles)
{
    const auto dir = std::make_unique<test::TempDir>();
    DataTree tree;
    // Load tells a file without any line from one without any node: an empty file fails here,
    // while a single line feed loads successfully in BuildsBlocks and adds nothing.
    EXPECT_FALSE(tree.Load(nullptr, nullptr));
    EXPECT_FALSE(tree.Load((*dir / "missing.gdb").c_str(), nullptr));
    EXPECT_FALSE(tree.Load(dir->Write("empty.gdb", "").c_str(), nullptr));
    // The failed loads must not leave a nameless node behind, which a lookup of the empty name
    // would find.
    EXPECT_EQ(nullptr, tree.Find(""));
}

TEST(DataTree, HashesNamesIntoNineBuckets)
{
    // Valid buckets run from 0 to 8, so -1 for null can't be mistaken for one. The empty name is a
    // real name and has bucket 0.
    EXPECT_EQ(-1, DataTree::HashName(nullptr));
    EXPECT_EQ(0, DataTree::HashName(""));
    EXPECT_EQ(8, DataTree::HashName("Weather"));
    EXPECT_EQ(3, DataTree::HashName("SeasonRaces"));
    // Letters are folded to upper case before hashing. With the factors given below, 65 * 11054
    // mod 9 is 4 for "A"; an unfolded "a" would give 97 * 11054 mod 9, which is 5.
    EXPECT_EQ(4, DataTree::HashName("A"));
    EXPECT_EQ(4, DataTree::HashName("a"));
    // Find ignores case, so all spellings of a name must share a bucket; otherwise a lookup would
    // search the wrong list and miss the node.
    EXPECT_EQ(DataTree::HashName("DRIVINGSCHOOL"), DataTree::HashName("DrivingSchool"));
    // Bytes above 0x7F count as negative values: 23 * (1 + 11 + 945 + 10097) mod 9.
    EXPECT_EQ(1, DataTree::HashName("\xE9"));
}

TEST(DataTree, FindsTopLevelNodesIgnoringCase)
{
    DataTree tree;
    tree.AddNode("Track", "first", nullptr, nullptr);
    tree.AddNode("Weather", nullptr, nullptr, nullptr);
    tree.AddNode("TRACK", "second", nullptr, nullptr);
    tree.AddNode("", "5", nullptr, nullptr);

    // Of several nodes with the same name, the one added first wins. A node without a value gives
    // an empty string, and null is returned only when there is no such node, so callers can tell
    // the two apart.
    EXPECT_STREQ("first", tree.GetValue("track"));
    EXPECT_STREQ("", tree.GetValue("WEATHER"));
    EXPECT_STREQ("5", tree.GetValue(""));
    EXPECT_EQ(nullptr, tree.GetValue("Laps"));
    EXPECT_EQ(nullptr, tree.GetValue(nullptr));
    EXPECT_EQ(nullptr, tree.Find(nullptr));
    // "Track" and "TRACK" count as the same name, hence 2.
    EXPECT_EQ(2, CountAndRemove(tree, "Track"));
}

TEST(DataTree, ReadsTheGameAndSettingsDatabases)
{
    DataTree tree;
    const std::string game = kFixtures + "SIM_TEST.gdb";
    const std::string settings = kFixtures + "Settings.DDB";
    ASSERT_TRUE(tree.Load(game.c_str(), nullptr));
    // Both files go into the same top-level lists. Neither load replaces what the other added.
    ASSERT_TRUE(tree.Load(settings.c_str(), nullptr));

    EXPECT_STREQ("\"Touring Test\"", tree.GetValue("GameDatabase"));
    EXPECT_EQ("Game Name=Touring Test Championship;Version=1.20", DumpChildren(tree.Find("gamedatabase")));
    const DataNode* oval = tree.Find("Track");
    EXPECT_EQ("Laps=10;Length=2.43 km;Sectors{Sector=1{Split=0.31};Sector=2{Split=0.67}}", DumpChildren(oval));
    // FindChild ignores case as well. GetChild(1) is the second Sector, which can't be reached by
    // name because FindChild would stop at the first.
    EXPECT_STREQ("0.67", oval->FindChild("SECTORS")->GetChild(1)->FindChild("split")->GetValue());
    EXPECT_EQ("Class=TC1;Class=TC2;Class=Historic", DumpChildren(tree.Find("Classes")));
    EXPECT_EQ("Rain Chance=15", DumpChildren(tree.Find("Weather")));
    EXPECT_EQ("Novice=0.85;Amateur=0.92;Pro=1.00", DumpChildren(tree.Find("Difficulty")));
    EXPECT_STREQ("60", tree.GetValue("Aggression"));

    // The game file has two Track nodes. Removing the first uncovers the second, which the same
    // lookup then returns.
    tree.RemoveNode(tree.Find("Track"));
    EXPECT_EQ("Laps=12;Homepage=http:", DumpChildren(tree.Find("Track")));
    EXPECT_EQ(1, CountAndRemove(tree, "Track"));
}

TEST(DataTree, UnloadRemovesEveryCopyOfAFile)
{
    const std::string game = kFixtures + "SIM_TEST.gdb";
    const std::string settings = kFixtures + "Settings.DDB";
    DataTree tree;
    ASSERT_TRUE(tree.Load(game.c_str(), nullptr));
    ASSERT_TRUE(tree.Load(settings.c_str(), nullptr));
    // The game file is now in the tree twice, with the settings loaded in between. One UnloadFile
    // call has to take out both copies and step over the settings nodes.
    ASSERT_TRUE(tree.Load(game.c_str(), nullptr));
    // Taken before the unload, to be compared with the id after the reload.
    const int32_t gameId = tree.GetFileId(game.c_str());

    EXPECT_TRUE(tree.UnloadFile(game.c_str()));
    for (const char* name : {"GameDatabase", "Track", "Classes", "Weather"})
        EXPECT_EQ(nullptr, tree.Find(name)) << name;
    EXPECT_STREQ("50", tree.GetValue("Damage"));
    // The file is still known by its id, but no top-level node carries it any more, so there is
    // nothing to remove and the result is false.
    EXPECT_FALSE(tree.UnloadFile(game.c_str()));
    EXPECT_FALSE(tree.UnloadFile("never-loaded.gdb"));
    EXPECT_FALSE(tree.UnloadFile(nullptr));

    // A reload keeps the file's id.
    ASSERT_TRUE(tree.Load(game.c_str(), nullptr));
    ASSERT_TRUE(tree.Load(game.c_str(), nullptr));
    EXPECT_EQ(gameId, tree.GetFileId(game.c_str()));
    // Two Track nodes per copy and two copies make 4. Difficulty comes from the settings file,
    // which was loaded once and never unloaded, so it counts 1.
    EXPECT_EQ(4, CountAndRemove(tree, "Track"));
    EXPECT_EQ(2, CountAndRemove(tree, "Classes"));
    EXPECT_EQ(1, CountAndRemove(tree, "Difficulty"));
}

TEST(DataTree, FileIdsFollowTopLevelNodes)
{
    DataTree tree;
    // Asking for an unknown name hands out the next id, starting at 0, so GetFileId changes the
    // tree's file table. Names are compared without case, and null gets -1 and takes no id.
    EXPECT_EQ(-1, tree.GetFileId(nullptr));
    EXPECT_EQ(0, tree.GetFileId("Game.gdb"));
    EXPECT_EQ(1, tree.GetFileId("Settings.DDB"));
    EXPECT_EQ(0, tree.GetFileId("GAME.GDB"));

    DataNode* code = tree.AddNode("Code", nullptr, nullptr, nullptr);
    DataNode* game = tree.AddNode("Game", nullptr, "game.gdb", nullptr);
    // Children carry their parent's id, whatever file they name.
    tree.AddNode("FromOther", "1", "Other.gdb", game);
    tree.AddNode("UnderCode", "2", "Other.gdb", code);

    // Unloading goes by the ids of top-level nodes. "Other.gdb" was named only for children, which
    // took their parents' ids, so the call finds nothing and both children stay.
    EXPECT_FALSE(tree.UnloadFile("Other.gdb"));
    EXPECT_EQ("FromOther=1", DumpChildren(game));
    EXPECT_EQ("UnderCode=2", DumpChildren(code));
    EXPECT_TRUE(tree.UnloadFile("Game.GDB"));
    EXPECT_EQ(nullptr, tree.Find("Game"));
    // Code was added without a file name, so no unload can match it; the pointer to it is still
    // good after another file's nodes have gone.
    EXPECT_EQ(code, tree.Find("Code"));
}

TEST(DataTree, FileLoadedUnderAnotherFilesNodeGoesWithIt)
{
    const std::string game = kFixtures + "SIM_TEST.gdb";
    const std::string races = kFixtures + "SeasonRaces.gdb";
    DataTree tree;
    ASSERT_TRUE(tree.Load(game.c_str(), nullptr));
    DataNode* weather = tree.Find("Weather");
    // The nodes of the race file become children of Weather and take over the game file's id. From
    // here on they can't be unloaded by their own path.
    ASSERT_TRUE(tree.Load(races.c_str(), weather));
    EXPECT_EQ("Rain Chance=15;Race=Oval{Laps=20};Race=Ring", DumpChildren(weather));
    EXPECT_FALSE(tree.UnloadFile(races.c_str()));
    // The refused unload must leave all three children: Rain Chance and the two Race nodes. They
    // go only with Weather, when the game file is unloaded.
    EXPECT_EQ(3, weather->CountChildren());
    EXPECT_TRUE(tree.UnloadFile(game.c_str()));
    EXPECT_EQ(nullptr, tree.Find("Weather"));
}

TEST(DataTree, AddNodeCleansAndBoundsItsTexts)
{
    DataTree tree;
    // Without a name no node is made. A null value is fine and reads back as an empty string, just
    // as a value of blanks does.
    EXPECT_EQ(nullptr, tree.AddNode(nullptr, "1", nullptr, nullptr));
    const DataNode* node = tree.AddNode("  Name  // note", "  v  ", nullptr, nullptr);
    EXPECT_STREQ("Name", node->GetName());
    EXPECT_STREQ("v", node->GetValue());
    EXPECT_STREQ("", tree.AddNode("Blank", "   ", nullptr, nullptr)->GetValue());

    const std::string longName(1000, 'n');
    const std::string longValue(1000, 'v');
    // Blanks in front are dropped before the length is limited. If the tab and the space counted,
    // only 253 of the 255 bytes would be "n".
    const DataNode* bounded = tree.AddNode(("\t " + longName).c_str(), longValue.c_str(), nullptr, nullptr);
    EXPECT_EQ(std::string(255, 'n'), bounded->GetName());
    EXPECT_EQ(std::string(255, 'v'), bounded->GetValue());
}

TEST(DataTree, BoundsNamesAndValuesOfFileLines)
{
    struct Case
    {
        std::string line;
        std::string name;
        std::string value;
    };
    // Names and values are each limited to 255 bytes. The 200 blanks before the third value don't
    // use up any of its room. In the last case the first 255 bytes of the name are 250 "n" and 5
    // blanks; the blanks are then trimmed and the "x" lies beyond the cut.
    const Case cases[] = {
        {std::string(300, 'n') + "=" + std::string(100, 'v'), std::string(255, 'n'), std::string(100, 'v')},
        {"N = " + std::string(300, 'v'), "N", std::string(255, 'v')},
        {"N =" + std::string(200, ' ') + std::string(300, 'v'), "N", std::string(255, 'v')},
        // Blanks before "=" count toward the name.
        {std::string(250, 'n') + std::string(10, ' ') + "x = 1", std::string(250, 'n'), "1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line.size());
        // A longer line would be split over two reads and give a second node, so the length limit
        // would no longer be what is tested. At most 510 bytes and the line feed fit into one read
        // of 511.
        ASSERT_LT(c.line.size(), 511U);
        EXPECT_EQ(c.name + (c.value.empty() ? "" : "=" + c.value), LoadUnderRoot(c.line + "\n"));
    }
}

TEST(DataTree, GetChildCountsFromTheFirstChild)
{
    DataTree tree;
    DataNode* parent = tree.AddNode("Parent", nullptr, nullptr, nullptr);
    // With no children the result is null for every index tried. Once there are some, a negative
    // index gives the first child, while an index past the last gives null.
    EXPECT_EQ(nullptr, parent->GetChild(0));
    EXPECT_EQ(nullptr, parent->GetChild(-1));
    DataNode* a = tree.AddNode("a", nullptr, nullptr, parent);
    DataNode* b = tree.AddNode("b", nullptr, nullptr, parent);
    EXPECT_EQ(2, parent->CountChildren());
    EXPECT_EQ(a, parent->GetChild(-1));
    EXPECT_EQ(a, parent->GetChild(-100));
    EXPECT_EQ(b, parent->GetChild(1));
    EXPECT_EQ(nullptr, parent->GetChild(2));
    EXPECT_EQ(b, parent->FindChild("B"));
    EXPECT_EQ(nullptr, parent->FindChild("c"));
    EXPECT_EQ(nullptr, parent->FindChild(nullptr));
    EXPECT_EQ(0, a->CountChildren());
}

TEST(DataTree, RemoveNodeRelinksItsList)
{
    DataTree tree;
    DataNode* parent = tree.AddNode("Parent", nullptr, nullptr, nullptr);
    for (const char* name : {"a", "b", "c", "d"})
        tree.AddNode(name, nullptr, nullptr, parent);
    // Gives "b" a child of its own, so that removing it has to take a subtree along and not just
    // one entry of the list.
    tree.AddNode("sub", nullptr, nullptr, parent->FindChild("b"));

    // The three removals take a middle, the first and the last child in turn, as each needs
    // different links mended. After the last one the list's end must move back to "c", or the next
    // append would hang on to a removed node.
    tree.RemoveNode(parent->FindChild("b"));
    EXPECT_EQ("a;c;d", DumpChildren(parent));
    tree.RemoveNode(parent->GetChild(0));
    EXPECT_EQ("c;d", DumpChildren(parent));
    tree.RemoveNode(parent->GetChild(1));
    EXPECT_EQ("c", DumpChildren(parent));
    // The next node appends after the new last child.
    tree.AddNode("e", nullptr, nullptr, parent);
    EXPECT_EQ("c;e", DumpChildren(parent));
    tree.RemoveNode(nullptr);

    // "Weather" and "Track3" share bucket 8: the head, then the middle of the bucket.
    ASSERT_EQ(DataTree::HashName("Weather"), DataTree::HashName("Track3"));
    DataNode* weather = tree.AddNode("Weather", "1", nullptr, nullptr);
    tree.AddNode("Track3", "2", nullptr, nullptr);
    tree.AddNode("Weather", "3", nullptr, nullptr);
    // The first Weather hid the one with value "3", as lookups stop at the first match. Once it is
    // gone, both remaining nodes of the bucket must still be reachable.
    tree.RemoveNode(weather);
    EXPECT_STREQ("3", tree.GetValue("weather"));
    EXPECT_STREQ("2", tree.GetValue("track3"));
    tree.RemoveNode(tree.Find("Track3"));
    tree.AddNode("Track3", "4", nullptr, nullptr);
    EXPECT_STREQ("3", tree.GetValue("weather"));
    EXPECT_STREQ("4", tree.GetValue("track3"));
}

// Every list appends at its end: after closed blocks, after removals of its last node, and
// when a file is loaded again after it was unloaded.
TEST(DataTree, ListsAppendAtTheirEndWhateverCameBefore)
{
    test::TempDir dir;
    const std::string first =
        dir.Write("first.gdb", "A\n{\n x = 1\n {\n deep = 2\n }\n}\nB = 3\nC\n{\n y = 4\n}\nD = 5\n");
    const std::string second = dir.Write("second.gdb", "E = 6\nF\n{\n z = 7\n}\n");
    DataTree tree;
    DataNode* root = tree.AddNode("Root", nullptr, nullptr, nullptr);
    ASSERT_TRUE(tree.Load(first.c_str(), root));
    EXPECT_EQ("A{x=1{deep=2}};B=3;C{y=4};D=5", DumpChildren(root));
    // D is the last child of Root and x the only child of A. The first removal moves the end of a
    // list back, the second empties a list; G and the second file then show that both still append
    // correctly.
    tree.RemoveNode(root->FindChild("D"));
    tree.RemoveNode(root->FindChild("A")->FindChild("x"));
    tree.AddNode("G", "8", nullptr, root->FindChild("A"));
    ASSERT_TRUE(tree.Load(second.c_str(), root));
    EXPECT_EQ("A{G=8};B=3;C{y=4};E=6;F{z=7}", DumpChildren(root));

    // Top-level lists: the same file unloaded and loaded again comes back in its order.
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(tree.Load(first.c_str(), nullptr));
        EXPECT_STREQ("3", tree.GetValue("B"));
        EXPECT_EQ("y=4", DumpChildren(tree.Find("C")));
        EXPECT_TRUE(tree.UnloadFile(first.c_str()));
        // Root still has a child B from the earlier load, but Find looks only at top-level nodes,
        // so it must not turn up here.
        EXPECT_EQ(nullptr, tree.Find("B"));
    }
    EXPECT_NE(nullptr, tree.Find("Root"));
}

TEST(DataTree, ClearKeepsTheFileIds)
{
    const std::string game = kFixtures + "SIM_TEST.gdb";
    DataTree tree;
    // Takes id 0, so the game file gets 1. If Clear emptied the file table, asking for the game
    // file afterwards would give 0.
    tree.GetFileId("first.gdb");
    ASSERT_TRUE(tree.Load(game.c_str(), nullptr));
    tree.Clear();
    EXPECT_EQ(nullptr, tree.Find("Track"));
    EXPECT_EQ(1, tree.GetFileId(game.c_str()));
    ASSERT_TRUE(tree.Load(game.c_str(), nullptr));
    EXPECT_STREQ("\"Oval\"", tree.GetValue("Track"));
}

// A cleared tree loads into the memory of the nodes it had: the same tree as a fresh one,
// whatever it held before.
TEST(DataTree, ReloadIntoAClearedTreeBuildsTheSameTree)
{
    const auto dir = std::make_unique<test::TempDir>();
    // Enough nodes for several of the store's blocks.
    std::string big;
    // Each round gives two nodes, 6000 in all. Value lengths cycle from 0 to 39, so the nodes
    // differ in size and reused memory rarely lines up with what was there before.
    for (int i = 0; i < 3000; ++i)
        big += "Entry" + std::to_string(i) + " = " + std::string(i % 40, 'v') + "\n{\n  Laps = " + std::to_string(i) +
               "\n}\n";
    // The small file reuses the name Entry0 with another value and other laps, so anything left
    // over from the big file would show in the dump.
    const std::string files[] = {dir->Write("big.gdb", big), dir->Write("small.gdb", "Entry0 = x\n{\nLaps = 9\n}\n"),
                                 kFixtures + "SIM_TEST.gdb"};
    const auto loaded = [](DataTree& tree, const std::string& path)
    {
        DataNode* root = tree.AddNode("Root", nullptr, nullptr, nullptr);
        EXPECT_TRUE(tree.Load(path.c_str(), root));
        return DumpChildren(root);
    };

    DataTree used;
    for (const std::string& before : files)
    {
        for (const std::string& path : files)
        {
            SCOPED_TRACE(before + " then " + path);
            // The first Clear drops the previous pair, the second turns the "before" file into
            // memory ready for reuse. The three files are tried in all nine orders, each file
            // after itself included.
            used.Clear();
            loaded(used, before);
            used.Clear();
            DataTree fresh;
            EXPECT_EQ(loaded(fresh, path), loaded(used, path));
        }
    }
}

TEST(DataTree, UnloadAndLoadAgainBuildsTheSameTree)
{
    const std::string game = kFixtures + "SIM_TEST.gdb";
    DataTree tree;
    DataNode* root = tree.AddNode("Root", nullptr, nullptr, nullptr);
    ASSERT_TRUE(tree.Load(game.c_str(), nullptr));
    // The second copy hangs under Root, which belongs to no file, so unloading takes only the
    // top-level copy. The dump holds both: the one rebuilt in each round and the one that must not
    // change while memory around it is given back and taken again.
    ASSERT_TRUE(tree.Load(game.c_str(), root));
    const std::string before = DumpChildren(root) + "|" + DumpChildren(tree.Find("Classes"));
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(tree.UnloadFile(game.c_str()));
        EXPECT_EQ(nullptr, tree.Find("Classes"));
        ASSERT_TRUE(tree.Load(game.c_str(), nullptr));
        EXPECT_EQ(before, DumpChildren(root) + "|" + DumpChildren(tree.Find("Classes")));
    }
}

TEST(DataTree, LoadingIntoRoomsGivenBackLeavesTheirNeighboursAlone)
{
    // Short nodes, each room the same size: the second load of "a" takes every room the first
    // one gave back, the last of them right before the first node of "b".
    const auto dir = std::make_unique<test::TempDir>();
    std::string a;
    std::string b;
    for (int i = 0; i < 500; ++i)
    {
        // Starting at 1000 keeps every number at four digits, so all names, and with them the
        // nodes, have the same length.
        const std::string n = std::to_string(1000 + i);
        a += "A" + n + " = 1\n";
        b += "B" + n + " = 2\n";
    }
    const std::string aPath = dir->Write("a.gdb", a);
    const std::string bPath = dir->Write("b.gdb", b);
    const auto dump = [](const DataTree& tree, char first)
    {
        std::string text;
        for (int i = 0; i < 500; ++i)
        {
            const std::string name = first + std::to_string(1000 + i);
            const DataNode* node = tree.Find(name.c_str());
            // The children are dumped too, although these nodes have none: a link overwritten by a
            // neighbour would show up as stray text. A lost node reads "missing;" and so can't
            // pass unnoticed.
            text += node != nullptr ? DumpChildren(node) + node->GetName() + "=" + node->GetValue() + ";" : "missing;";
        }
        return text;
    };

    DataTree tree;
    ASSERT_TRUE(tree.Load(aPath.c_str(), nullptr));
    ASSERT_TRUE(tree.Load(bPath.c_str(), nullptr));
    const std::string aBefore = dump(tree, 'A');
    const std::string bBefore = dump(tree, 'B');
    ASSERT_TRUE(tree.UnloadFile(aPath.c_str()));
    ASSERT_TRUE(tree.Load(aPath.c_str(), nullptr));
    // The nodes of "b" were never touched by a call, so any difference comes from the reload
    // writing past its own rooms.
    EXPECT_EQ(bBefore, dump(tree, 'B'));
    EXPECT_EQ(aBefore, dump(tree, 'A'));
}

TEST(DataTree, NestingBeyondTheCapIsSkippedWithAReport)
{
    // Blocks 0 to 69 each hold one node N<i>; after each closing brace comes After<i>.
    std::string text;
    for (int i = 0; i < 70; ++i)
        text += "N" + std::to_string(i) + "\n{\n";
    text += "Deep\n";
    for (int i = 69; i >= 0; --i)
        text += "}\nAfter" + std::to_string(i) + "\n";
    const auto dir = std::make_unique<test::TempDir>();
    const std::string path = dir->Write("deep.gdb", text);

    // Set up before the load, so that a message box raised by it would be counted. The report is
    // expected on stderr alone, and once, although six blocks (64 to 69) are too deep.
    BoxProbe probe;
    DataTree tree;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(tree.Load(path.c_str(), nullptr));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0U, probe.Count());
    EXPECT_EQ(said, "DataTree::Load(): blocks in \"" + path + "\" nest deeper than 64 levels; their lines are skipped.\n");

    const DataNode* node = tree.Find("N0");
    for (int i = 1; i <= 63; ++i)
        node = node->GetChild(0);
    EXPECT_STREQ("N63", node->GetName());
    // N64 lies in block 63, the 64th and last one allowed. Block 64 and everything in it is
    // skipped, but its braces are still counted, which is why After64 lands beside N64 and After0
    // at the top level.
    EXPECT_EQ("N64;After64", DumpChildren(node));
    EXPECT_NE(nullptr, tree.Find("After0"));
}

TEST(DataTree, NestingUpToTheCapLoadsWithoutReport)
{
    std::string text;
    // Opens exactly as many blocks as allowed and closes none, with one more node in the
    // innermost. The first N is at the top level, so the number of steps down equals the number of
    // blocks.
    for (int i = 0; i < DataTree::kMaxBlockDepth; ++i)
        text += "N\n{\n";
    text += "N\n";
    const auto dir = std::make_unique<test::TempDir>();
    DataTree tree;
    ASSERT_TRUE(tree.Load(dir->Write("deep.gdb", text).c_str(), nullptr));
    const DataNode* node = tree.Find("N");
    int depth = 0;
    while (node->GetChild(0) != nullptr)
    {
        node = node->GetChild(0);
        ++depth;
    }
    EXPECT_EQ(DataTree::kMaxBlockDepth, depth);
}

TEST(DataTree, FreesLongListsAndDeepChainsWithoutRecursion)
{
    // One nested call per node would run out of stack at this size, both along a list of siblings
    // and down a chain of children.
    constexpr int kNodes = 300000;
    DataTree tree;
    DataNode* list = tree.AddNode("List", nullptr, nullptr, nullptr);
    for (int i = 0; i < kNodes; ++i)
        tree.AddNode("Item", nullptr, nullptr, list);
    DataNode* chain = tree.AddNode("Chain", nullptr, nullptr, nullptr);
    for (int i = 0; i < kNodes; ++i)
        chain = tree.AddNode("Link", nullptr, nullptr, chain);
    for (int i = 0; i < kNodes; ++i)
        tree.AddNode("Top", nullptr, nullptr, nullptr);
    EXPECT_EQ(kNodes, list->CountChildren());

    // Frees a chain 300000 levels deep through a single node. Clear then has the long child list
    // and the long top-level list left to free.
    tree.RemoveNode(tree.Find("Chain"));
    EXPECT_EQ(nullptr, tree.Find("Chain"));
    tree.Clear();
    EXPECT_EQ(nullptr, tree.Find("Top"));

    // All these nodes have the same name and so share one bucket. UnloadFile has to take every
    // entry out of that one long list.
    for (int i = 0; i < kNodes; ++i)
        tree.AddNode("Top", nullptr, "big.gdb", nullptr);
    EXPECT_TRUE(tree.UnloadFile("big.gdb"));
}
