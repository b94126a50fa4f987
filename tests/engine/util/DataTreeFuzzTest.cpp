// Random and mangled named-node text, with fixed seeds: loading, querying, unloading and
// removing must neither crash nor break the tree's lists (run under the sanitizers).
#include "engine/util/BlowFishFile.h"
#include "engine/util/DataTree.h"
#include "fuzz/DataTreeReference.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace
{

const char* const kNames[] = {"Track", "track", "Weather", "SeasonRaces", "A", "", "Class", "\xE9t\xE9"};

class Generator
{
public:
    explicit Generator(uint32_t seed) : mRandom(seed) {}

    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(mRandom() % n); }

    const char* Name() { return kNames[Below(std::size(kNames))]; }

    // Lines built from the format's own pieces, blanks, control bytes, high bytes and long
    // runs; deep runs of opening braces now and then.
    std::string Soup()
    {
        static const char* const kPieces[] = {"{",  "}",    "=",    "//", "\n",  "\r\n", " ",  "\t",
                                              "\r", "\x01", "\xFF", "\"", "{\n", "}\n",  "=\n"};
        std::string text;
        const uint32_t pieces = Below(400);
        for (uint32_t i = 0; i < pieces; ++i)
        {
            switch (Below(8))
            {
            case 0:
                text += Name();
                break;
            case 1:
                text.append(1 + Below(700), static_cast<char>(Below(256)));
                break;
            case 2:
                text += static_cast<char>(Below(256));
                break;
            case 3:
                if (Below(20) == 0)
                {
                    for (uint32_t depth = Below(150); depth > 0; --depth)
                        text += std::string(Name()) + "\n{\n";
                }
                break;
            default:
                text += kPieces[Below(std::size(kPieces))];
                break;
            }
        }
        return text;
    }

    // Bytes changed in place, so an enciphered file stays one and deciphers to garbage.
    std::string Flip(std::string bytes)
    {
        for (uint32_t edits = 1 + Below(6); edits > 0 && !bytes.empty(); --edits)
            bytes[Below(static_cast<uint32_t>(bytes.size()))] = static_cast<char>(Below(256));
        return bytes;
    }

    // The text with bytes flipped, ranges dropped or repeated and braces thrown in.
    std::string Mangle(std::string text)
    {
        for (uint32_t edits = 1 + Below(12); edits > 0 && !text.empty(); --edits)
        {
            const size_t at = Below(static_cast<uint32_t>(text.size()));
            const size_t length = Below(static_cast<uint32_t>(text.size() - at)) + 1;
            switch (Below(5))
            {
            case 0:
                text[at] = static_cast<char>(Below(256));
                break;
            case 1:
                text.erase(at, length);
                break;
            case 2:
                text.insert(at, text.substr(at, length));
                break;
            case 3:
                text.insert(at, Below(2) == 0 ? "{" : "}");
                break;
            default:
                text.insert(at, 1, '\0');
                break;
            }
        }
        return text;
    }

private:
    std::mt19937 mRandom;
};

// Walks the subtree checking what the lists answer; returns the number of nodes.
int Check(const DataNode* node)
{
    EXPECT_LE(std::strlen(node->GetName()), static_cast<size_t>(DataTree::kMaxTextLength));
    EXPECT_LE(std::strlen(node->GetValue()), static_cast<size_t>(DataTree::kMaxTextLength));
    const int32_t count = node->CountChildren();
    int nodes = 1;
    for (int32_t i = 0; i < count; ++i)
    {
        const DataNode* child = node->GetChild(i);
        if (child == nullptr)
        {
            ADD_FAILURE() << "child " << i << " of " << count << " missing";
            return nodes;
        }
        EXPECT_NE(nullptr, node->FindChild(child->GetName()));
        nodes += Check(child);
    }
    EXPECT_EQ(nullptr, node->GetChild(count));
    return nodes;
}

void CheckTopLevel(const DataTree& tree)
{
    for (const char* name : kNames)
    {
        if (const DataNode* node = tree.Find(name))
        {
            EXPECT_EQ(DataTree::HashName(name), DataTree::HashName(node->GetName()));
            Check(node);
        }
    }
}

void WriteEnciphered(const std::string& path, const std::string& text)
{
    BlowFishFile file;
    ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    file.Write(text.data(), static_cast<int32_t>(text.size()));
    ASSERT_TRUE(file.Close());
}

std::string ReadFixture(const char* name)
{
    return test::TempDir::Read(std::string(CHICANE_FIXTURES_DIR) + "/util/datatree/" + name);
}

// Loads the file at path under a node "Root" made by code, or at the top level, into a
// fresh tree and by the reference reader, and compares what both built.
void ExpectLoadsAsTheRulesRead(const std::string& path, bool underRoot)
{
    const fuzz::DataTreeLoads loads = fuzz::LoadBothWays(path, underRoot);
    EXPECT_EQ(loads.mReferenceAnyLine, loads.mAnyLine);
    EXPECT_EQ(loads.mReference, loads.mLoaded);
}

// Loads random, mangled and long text, plain and enciphered, with lines across the loader's
// reads of the file, and compares each tree with the one the line rules build.
void ExpectRandomTextLoadsAsTheRulesRead(const std::string (&fixtures)[3], test::TempDir& dir)
{
    Generator random(20261214U);
    for (int round = 0; round < 60; ++round)
    {
        SCOPED_TRACE(round);
        std::string text;
        // Some inputs run past several of the loader's reads.
        const uint32_t parts = random.Below(4) == 0 ? 40 + random.Below(40) : 1 + random.Below(3);
        for (uint32_t i = 0; i < parts; ++i)
        {
            switch (random.Below(4))
            {
            case 0:
                text += random.Soup();
                break;
            case 1:
                text += std::string(random.Below(1500), static_cast<char>('a' + random.Below(3))) + "= v\n";
                break;
            default:
                text += random.Mangle(fixtures[random.Below(3)]);
                break;
            }
        }
        const std::string path = dir / "f.gdb";
        if (random.Below(4) == 0)
        {
            WriteEnciphered(path, text);
        }
        else
        {
            dir.Write("f.gdb", text);
        }
        const bool underRoot = random.Below(2) == 0;
        ExpectLoadsAsTheRulesRead(path, underRoot);
    }
}

} // namespace

TEST(DataTreeFuzz, RandomAndMangledTextLoadsSafely)
{
    const std::string fixtures[] = {ReadFixture("SIM_TEST.gdb"), ReadFixture("Settings.DDB"),
                                    ReadFixture("SeasonRaces.gdb")};
    for (const std::string& fixture : fixtures)
        ASSERT_FALSE(fixture.empty());

    test::BoxProbe probe(platform::BOX_RESULT_YES);
    struct CipherScope
    {
        CipherScope() { BlowFishFile::CreateCipher(); }
        ~CipherScope() { BlowFishFile::DestroyCipher(); }
    } cipher;
    const auto dir = std::make_unique<test::TempDir>();
    for (uint32_t seed : {1U, 2U, 3U, 20261213U})
    {
        SCOPED_TRACE(seed);
        Generator random(seed);
        DataTree tree;
        for (int round = 0; round < 150; ++round)
        {
            const std::string file = "f" + std::to_string(random.Below(4)) + ".gdb";
            const std::string path = *dir / file;
            switch (random.Below(4))
            {
            case 0:
                dir->Write(file, random.Soup());
                break;
            case 1:
                WriteEnciphered(path, random.Mangle(fixtures[random.Below(3)]));
                dir->Write(file, random.Flip(test::TempDir::Read(path)));
                break;
            default:
                dir->Write(file, random.Mangle(fixtures[random.Below(3)]));
                break;
            }

            DataNode* parent = random.Below(3) == 0 ? tree.Find(random.Name()) : nullptr;
            tree.Load(path.c_str(), parent);
            CheckTopLevel(tree);

            switch (random.Below(6))
            {
            case 0:
                tree.UnloadFile(path.c_str());
                break;
            case 1:
                tree.RemoveNode(tree.Find(random.Name()));
                break;
            case 2:
                if (DataNode* node = tree.Find(random.Name()))
                    tree.RemoveNode(node->GetChild(static_cast<int32_t>(random.Below(4)) - 1));
                break;
            case 3:
                tree.AddNode(random.Name(), random.Name(), path.c_str(), tree.Find(random.Name()));
                break;
            case 4:
                if (random.Below(10) == 0)
                    tree.Clear();
                break;
            default:
                break;
            }
            CheckTopLevel(tree);
        }
    }
}

// Random, mangled and long text, plain and enciphered, with lines across the loader's reads
// of the file: the tree is the one the line rules build, with either build of the parser.
TEST(DataTreeFuzz, LoadsWhatTheLineRulesRead)
{
    const std::string fixtures[] = {ReadFixture("SIM_TEST.gdb"), ReadFixture("Settings.DDB"),
                                    ReadFixture("SeasonRaces.gdb")};
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    struct CipherScope
    {
        CipherScope() { BlowFishFile::CreateCipher(); }
        ~CipherScope() { BlowFishFile::DestroyCipher(); }
    } cipher;
    const auto dir = std::make_unique<test::TempDir>();
    struct WideScope
    {
        const bool mWide = DataTree::sWideParse;
        ~WideScope() { DataTree::sWideParse = mWide; }
    } wide;
    for (const bool useWide : {wide.mWide, false})
    {
        SCOPED_TRACE(useWide ? "wide build" : "baseline build");
        DataTree::sWideParse = useWide;
        ExpectRandomTextLoadsAsTheRulesRead(fixtures, *dir);
    }
}
