/*
 * Writes small scene texts, loads them with LoadSceneFile and compares the resulting scene, its
 * flags and the last error with what the text asked for. The fixture supplies a box mesh, a back
 * buffer of known size and the Load helper, and undoes engine-wide settings after each test. A
 * second group of tests loads the same lines twice, once as written and once with a trailing
 * comment that forces the parser's full reading, and requires both results to match exactly.
 * Files, archives, actors and materials have to be registered before the load that names them.
 */
#include "engine/graphics/zelkActor.h"
#include "engine/graphics/zelkHVXWriter.h"
#include "engine/graphics/zelkMASWriter.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "support/FileBytes.h"
#include "support/FuzzSeeds.h"
#include "support/HVXSamples.h"

#include "EngineWithImages.h"
#include "SceneDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// Adds neither a final line feed nor a terminating zero, so a text whose last line is unfinished
// reaches the loader in just that state.
std::vector<uint8_t> SceneText(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Gives the mesh file as a string because AddArchive takes an entry's contents in that form.
std::string HVXText(const test::HVXShape& shape)
{
    const std::vector<uint8_t> bytes = test::MakeHVXFile(shape);
    return std::string(bytes.begin(), bytes.end());
}

class zelkSceneFileTest : public test::EngineWithScene
{
protected:
    // The pixel sizes expected by the Views test come from this 800 by 600 back buffer, and
    // box.hvx is the mesh that most scene texts here name.
    void SetUp() override
    {
        EngineWithScene::SetUp();
        Device().mBackBufferWidth = 800;
        Device().mBackBufferHeight = 600;
        AddFile("box.hvx", test::MakeHVXFile({"BOX"}));
    }
    // The visibility mask and the load callback are engine-wide. Resetting them here instead of at
    // the end of a test undoes them even when an ASSERT leaves the test early.
    void TearDown() override
    {
        gZELK->mLoadVisibilityMask = 0xFFFFFFFF;
        ZelkSetLoadCallback(nullptr, 1.0f);
        EngineWithScene::TearDown();
    }

    // Writes the scene text as name and loads it into the fixture's scene.
    int32_t Load(const std::string& text, uint32_t flags = 0, const std::string& name = "test.scn")
    {
        // The text is written first and then loaded by name, and the loader's own result is
        // returned, so tests can use the same helper for loads that must fail.
        AddFile(name, SceneText(text));
        return mScene->LoadSceneFile(name.c_str(), flags);
    }
    zelkInstance* Find(const char* name) { return mScene->FindInstance(name, nullptr); }
    // Loads BlocksReadBothWays of the bodies: each QUICKi must be left as FULLi.
    void ExpectBlocksReadAlikeBothWays(const std::vector<std::string>& bodies);
    zelkView* View(const char* name) { return mScene->FindView(name, nullptr); }
    // Builds an archive holding this single entry and registers it as a file; a scene finds the
    // entry only after a MASFILE line has opened the archive.
    void AddArchive(const std::string& name, const std::string& entry, const std::string& bytes)
    {
        zelkMASWriter writer;
        writer.Add(entry, bytes, true);
        AddFile(name, SceneText(writer.Bytes()));
    }
};

// The reports live in a function-local static because the error callback is a plain function
// without a context argument. They outlast a test, so each user clears them before collecting.
std::vector<std::string>& SceneFileReports()
{
    static std::vector<std::string> sReports;
    return sReports;
}
void CollectSceneFileReport(int32_t, const char* text)
{
    SceneFileReports().emplace_back(text);
}

// 0xFF stands for a callback that never ran, since the switch itself is expected to read 0 or 1.
uint8_t sSwitchDuringLoad = 0xFF;
// Samples the archive switch from inside the load, because by the time LoadSceneFile returns the
// switch is back at its old value.
void RecordArchiveSwitch(float, uint8_t)
{
    sSwitchDuringLoad = gZELK->mArchiveSecondarySearch;
}

TEST_F(zelkSceneFileTest, LoadFlagsJoinTheSceneFlagsAndTheArchiveSwitchIsOffOnlyDuringTheLoad)
{
    struct Case
    {
        uint32_t loadFlags;
        // Scene flags expected beyond ZELK_SCENE_CONSTRUCTED; the comparison is exact, so an
        // unexpected extra bit fails too.
        uint32_t added;
        uint8_t during;
    };
    // Each load adds 0x140000. Load flag 0x200 adds nothing to the scene but keeps the archive
    // switch on. In the last case 0x10000, 0x20000 and 0x80000 join 0x140000 to give 0x1F0000,
    // 0x400 and 0x200000 pass through as they are, and 0x1 and 0x100 are left out.
    const Case cases[] = {
        {0, 0x140000, 0},
        {0x200, 0x140000, 1},
        {0x400 | 0x10000 | 0x20000 | 0x80000 | 0x200000 | 0x1 | 0x100, 0x400 | 0x1F0000 | 0x200000, 0},
    };
    ZelkSetLoadCallback(&RecordArchiveSwitch, 1.0f);
    for (const Case& c : cases)
    {
        zelkScene* scene = nullptr;
        ASSERT_EQ(ZelkCreateScene(&scene), 0);
        AddFile("flags.scn", SceneText("AMBIENTCOLOR=(1,2,3)\n"));
        ZelkSetArchiveSecondarySearch(1);
        // Set again for each case, so that a load which never reaches the callback cannot pass on
        // the value of the case before.
        sSwitchDuringLoad = 0xFF;
        ASSERT_EQ(scene->LoadSceneFile("flags.scn", c.loadFlags), 0) << LastError();
        EXPECT_EQ(scene->GetFlags(), ZELK_SCENE_CONSTRUCTED | c.added) << c.loadFlags;
        EXPECT_EQ(sSwitchDuringLoad, c.during) << c.loadFlags;
        EXPECT_EQ(gZELK->mArchiveSecondarySearch, 1);
        ZelkDestroyScene(scene);
    }
}

TEST_F(zelkSceneFileTest, BadNamesFailWithTheirTextsAndTheSwitchBackOn)
{
    struct Case
    {
        const char* name;
        const char* text;
    };
    // An empty name is refused before any file is looked for, which is why its text differs from
    // that of an absent file and ends in a blank with no name after it.
    for (const Case& c : {Case{"", "Invalid scene file name "}, Case{"missing.scn", "Error opening scene file name missing.scn"}})
    {
        EXPECT_EQ(mScene->LoadSceneFile(c.name, 0), -1);
        EXPECT_EQ(LastError(), c.text);
        EXPECT_EQ(gZELK->mArchiveSecondarySearch, 1);
    }
    // For a null name only the result is checked, not the error text.
    EXPECT_EQ(mScene->LoadSceneFile(nullptr, 0), -1);
}

TEST_F(zelkSceneFileTest, TopLevelSettings)
{
    // Covers two settings on one line, fog distances in reversed order (10.5 in, 5 out) and an
    // unknown fog mode at the end, which must leave the earlier EXP2 standing. Colours are given
    // as 0 .. 255, so 51 becomes 51 / 255 = 0.2, and the packed fog colour has red in its highest
    // byte.
    ASSERT_EQ(Load("// comment\n"
                   "AMBIENTCOLOR=(255,0,51)\n"
                   "FOGMODE=EXP2 FOGCOLOR=(0,128,255)\n"
                   "FOGIN=(10.5)\nFOGOUT=(5)\nFOGDENSITY=(2.5)\n"
                   "REFLECTPLANE=(0,1,0,-2)\n"
                   "FOGMODE=SOMETIMES\n"),
              0);
    float r = 0, g = 0, b = 0;
    mScene->GetAmbientColor(&r, &g, &b);
    EXPECT_NEAR(r, 1.0f, 1e-5);
    EXPECT_NEAR(b, 0.2f, 1e-5);
    EXPECT_EQ(mScene->GetFogMode(), ZELK_FOG_SQUARED);
    EXPECT_EQ(mScene->GetFogColorPacked(), 0x0080FFu);
    // The file's own fog values, unchecked.
    EXPECT_FLOAT_EQ(mScene->GetFogStart(), 10.5f);
    EXPECT_FLOAT_EQ(mScene->GetFogEnd(), 5.0f);
    EXPECT_FLOAT_EQ(mScene->GetFogDensity(), 2.5f);
    EXPECT_FLOAT_EQ(mScene->GetReflectPlane().b, 1.0f);
    EXPECT_NE(mScene->GetFlags() & ZELK_SCENE_REFLECT_PLANE, 0u);
}

TEST_F(zelkSceneFileTest, ALastLineWithoutLineFeedIsLost)
{
    // The second line would turn the ambient red to 1 if it were read. The variable below also
    // starts at 1, so the expected 0 can come only from the first line.
    ASSERT_EQ(Load("AMBIENTCOLOR=(0,0,0)\nAMBIENTCOLOR=(255,255,255)"), 0);
    float r = 1;
    mScene->GetAmbientColor(&r, nullptr, nullptr);
    EXPECT_FLOAT_EQ(r, 0.0f);
    // So are an instance's last line and a last line naming an instance.
    ASSERT_EQ(Load("INSTANCE=LAST\n{\nSPECIAL1=(4)\nPOS=(1,2,3)", 0, "last.scn"), 0);
    // The block has no closing brace either, yet the instance stays in the scene. Its SPECIAL1
    // line ends in a line feed and counts, giving tag 4, while the unfinished POS line leaves the
    // position at 0.
    ASSERT_NE(Find("LAST"), nullptr);
    EXPECT_EQ(Find("LAST")->GetLocal().mPosition[0], 0.0f);
    uint32_t tag = 0;
    Find("LAST")->GetTag(&tag, ZELK_INSTANCE_HAS_TAG_A);
    EXPECT_EQ(tag, 4u);
    ASSERT_EQ(Load("INSTANCE=UNREAD", 0, "name.scn"), 0);
    EXPECT_EQ(Find("UNREAD"), nullptr);
}

TEST_F(zelkSceneFileTest, Views)
{
    ASSERT_EQ(Load("VIEW=MAIN\n{\nFOV=(60,45)\nSIZE=(0.5,1) CENTER=(200,300)\nCLIPPLANES=(2,500)\n"
                   "COLOR=(1,2,3)\nCLEAR=TRUE\nPOS=(1,2,3)\nORIENT=(0.5,0,0)\n"
                   "VIEW=MIRROR\n{\nSIZE=(100,50) CENTER=(50,25)\n}\n}\n"
                   "VIEW=PLAIN\n{\nFOV=(1,200)\nCLIPPLANES=(10,5)\n}\n"),
              0)
        << LastError();
    zelkView* main = View("MAIN");
    ASSERT_NE(main, nullptr);
    float fovX = 0, fovY = 0, nearClip = 0, farClip = 0;
    main->GetFieldOfView(&fovX, &fovY);
    // Fields of view are written in degrees and kept in radians with the factor 0.01745433, so 45
    // becomes about 0.785445.
    EXPECT_FLOAT_EQ(fovY, 45.0f * 0.01745433f);
    main->GetClipPlanes(&nearClip, &farClip);
    EXPECT_FLOAT_EQ(nearClip, 2.0f);
    EXPECT_FLOAT_EQ(farClip, 500.0f);
    int32_t x = 0, y = 0, w = 0, h = 0;
    main->GetViewport(&x, &y, &w, &h, 0);
    // The size (0.5,1) works as a share of the back buffer: 0.5 * 800 = 400 and 1 * 600 = 600. The
    // centre is in pixels, so the left edge is 200 - 400 / 2 = 0.
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(x, 0);
    // Loaded views start inactive.
    EXPECT_EQ(main->GetFlags(), 0x460u | ZELK_VIEW_CLEAR);
    float px = 0, a = 0;
    main->GetPositionAndOrientation(&px, nullptr, nullptr, &a, nullptr, nullptr);
    EXPECT_FLOAT_EQ(px, 1.0f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    ASSERT_EQ(main->GetChildCount(), 1);
    EXPECT_STREQ(main->GetChild(0)->GetName(), "MIRROR");
    // MIRROR has no CLEAR line and does not take the flag over from the view around it.
    EXPECT_EQ(main->GetChild(0)->GetFlags(), 0x460u);
    // The count covers MAIN and PLAIN; the nested MIRROR is reached through its parent and is not
    // counted.
    EXPECT_EQ(mScene->GetViewCount(0), 2);

    // Without a size the view covers the back buffer; a field of view outside 0 .. 180
    // degrees and clip planes with near beyond far leave the defaults.
    zelkView* plain = View("PLAIN");
    ASSERT_NE(plain, nullptr);
    plain->GetViewport(&x, &y, &w, &h, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    plain->GetFieldOfView(&fovX, &fovY);
    // The default is 75 degrees: 75 * 0.01745433 = 1.3090748.
    EXPECT_FLOAT_EQ(fovY, 1.3090748f);
    plain->GetClipPlanes(&nearClip, &farClip);
    EXPECT_FLOAT_EQ(nearClip, 1.0f);
    EXPECT_FLOAT_EQ(farClip, 1000.0f);
}

TEST_F(zelkSceneFileTest, InstanceKeywords)
{
    ASSERT_EQ(Load("INSTANCE=Car\n{\nMESHFILE=box.hvx LODIN=(5) LODOUT=(300) ZBIAS=(2) HATTARGET=TRUE "
                   "COLLTARGET=TRUE SPHERETARGET=TRUE ZBUFFER=FALSE DEFORMABLE=TRUE REFLECT=TRUE\n"
                   "POS=(1,2,3)\nORIENT=(0,1,0)\nMOVEABLE=TRUE\nRENDER=FALSE\nSPECIAL1=(7)\nSPECIAL2=(9)\n"
                   "PLANES=(4)\n}\n"
                   "INSTANCE=Stamp\n{\nSTAMP=TRUE\nBILLBOARD=TRUE\nMESHFILE=box.hvx VISIBLE=FALSE\n}\n"),
              0)
        << LastError();
    // The file spells the name Car; instance names are stored in upper case.
    zelkInstance* car = Find("CAR");
    ASSERT_NE(car, nullptr);
    // The mask limits the comparison to the low 19 bits. The dirty bit is copied from the instance
    // itself, so either state of it is accepted while each of the other bits must match exactly.
    EXPECT_EQ(car->GetFlags() & 0x7FFFF, ZELK_INSTANCE_CONSTRUCTED | ZELK_INSTANCE_NO_RENDER | ZELK_INSTANCE_MOVEABLE |
                                              ZELK_INSTANCE_REFLECTIVE | ZELK_INSTANCE_HAS_TAG_A |
                                              ZELK_INSTANCE_HAS_TAG_B | ZELK_INSTANCE_HEIGHT_TARGET |
                                              ZELK_INSTANCE_COLLISION_TARGET | ZELK_INSTANCE_SPHERE_TARGET |
                                              (car->GetFlags() & ZELK_INSTANCE_DIRTY));
    EXPECT_NE(car->GetFlags() & ZELK_INSTANCE_IN_MOVEABLE_LIST, 0u);
    uint32_t tag = 0;
    car->GetTag(&tag, ZELK_INSTANCE_HAS_TAG_B);
    EXPECT_EQ(tag, 9u);
    float x = 0, b = 0;
    car->GetPositionAndOrientation(&x, nullptr, nullptr, nullptr, &b, nullptr);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    const zelkMesh& mesh = *car->GetMesh(0);
    EXPECT_FLOAT_EQ(mesh.mLodIn, 5.0f);
    EXPECT_FLOAT_EQ(mesh.mLodOut, 300.0f);
    // ZBUFFER is an inverted keyword: its FALSE shows up as a set NO_ZBUFFER flag. VISIBLE works
    // the same way, and leaving it out, as this mesh does, means not hidden.
    const uint32_t set = ZELK_MESH_HATTARGET | ZELK_MESH_COLLTARGET | ZELK_MESH_SPHERETARGET | ZELK_MESH_NO_ZBUFFER |
                         ZELK_MESH_TO_SECTION_B | ZELK_MESH_TO_SECTION_A;
    EXPECT_EQ(mesh.GetFlags() & set, set);
    EXPECT_FALSE(mesh.HasFlag(ZELK_MESH_HIDDEN));
    EXPECT_NE(mesh.GetSection(0)->flags & ZELK_SECTION_FROM_MESH_A, 0u);
    EXPECT_FLOAT_EQ(mesh.GetSection(0)->zBias, 2.0f);

    zelkInstance* stamp = Find("STAMP");
    ASSERT_NE(stamp, nullptr);
    // The block has no MOVEABLE line, so the flag has to follow from STAMP and BILLBOARD.
    EXPECT_EQ(stamp->GetFlags() & (ZELK_INSTANCE_STAMP | ZELK_INSTANCE_BILLBOARD | ZELK_INSTANCE_MOVEABLE),
              uint32_t{ZELK_INSTANCE_STAMP | ZELK_INSTANCE_BILLBOARD | ZELK_INSTANCE_MOVEABLE});
    EXPECT_TRUE(stamp->GetMesh(0)->HasFlag(ZELK_MESH_HIDDEN));
}

// The instance's placement, flags and tags, exactly, and its children's in turn.
std::string InstanceState(const zelkInstance& instance)
{
    float p[6] = {};
    instance.GetPositionAndOrientation(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5]);
    uint32_t tagA = 0, tagB = 0;
    instance.GetTag(&tagA, ZELK_INSTANCE_HAS_TAG_A);
    instance.GetTag(&tagB, ZELK_INSTANCE_HAS_TAG_B);
    std::string state = test::SceneDumpLine("flags 0x%x tags %u %u meshes %d", instance.GetFlags(), tagA, tagB,
                                            instance.GetMeshCount());
    // %a prints a float's exact value in hexadecimal, so two placements that differ only in their
    // last bit, or in the sign of a zero, give different texts.
    for (const float value : p)
        state += test::SceneDumpLine("%a", static_cast<double>(value));
    for (int32_t c = 0; c < instance.GetChildCount(); ++c)
        state += "child " + std::string(instance.GetChild(c)->GetName()) + "\n" + InstanceState(*instance.GetChild(c));
    return state;
}

// Whether a comment after each line leaves its reading alone: no line near the line buffer's
// length, none with an odd count of quotes.
bool LinesCommentable(const std::string& text)
{
    size_t start = 0;
    // Looks only at lines that end in a line feed. What follows the last feed needs no check,
    // because the loader drops such a line and CommentedLines leaves it out.
    for (size_t feed = text.find('\n'); feed != std::string::npos; start = feed + 1, feed = text.find('\n', start))
    {
        const std::string line = text.substr(start, feed - start);
        // CommentedLines adds 14 characters to each line, so a line of 900 grows to 914. Inside an
        // open quote the added text would no longer be a comment.
        if (line.size() > 900 || std::count(line.begin(), line.end(), '"') % 2 != 0)
            return false;
    }
    return true;
}

// The body with a comment at the end of each line, which makes the parser read every line the
// full way.
std::string CommentedLines(const std::string& body)
{
    std::string out;
    size_t start = 0;
    for (size_t feed = body.find('\n'); feed != std::string::npos; start = feed + 1, feed = body.find('\n', start))
    {
        // A carriage return before the feed stays behind the comment: the line A with its return
        // and feed becomes A, the comment, then the same two bytes. Put before the comment, the
        // return would be in the middle of the line.
        const size_t end = feed > start && body[feed - 1] == '\r' ? feed - 1 : feed;
        out += body.substr(start, end - start) + " // as written" + body.substr(end, feed + 1 - end);
    }
    // Anything after the last line feed is not copied.
    return out;
}

// Each body as the block of instance QUICKi as it stands and of FULLi with its lines commented.
std::string BlocksReadBothWays(const std::vector<std::string>& bodies)
{
    std::string text;
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        const std::string n = std::to_string(i);
        // The closing brace is appended directly, so each body must end in a line feed. A body
        // that closes its own block leaves this brace over at the top level, in the quick and the
        // full version alike.
        text += "INSTANCE=QUICK" + n + "\n{\n" + bodies[i] + "}\nINSTANCE=FULL" + n + "\n{\n" +
                CommentedLines(bodies[i]) + "}\n";
    }
    return text;
}

// The edits of the seeds (MutateSeeds with randomSeed, count and syntax) that a comment after
// each line leaves alone, each loaded as it stands and with a comment after every line into a
// scene of its own, from quick.scn and full.scn of dir (found by the locator already): both
// must leave the same scene, every instance placed alike to the bit. How many were compared.
int32_t CompareEditsReadBothWays(test::TempDir& dir, const std::vector<std::string>& seeds, uint32_t randomSeed,
                                 int count, const std::string& syntax)
{
    // Loads one text into a fresh scene and returns everything to compare as one string. The
    // load's result comes first, so an edit that makes the load fail must make it fail both ways
    // and leave the same partial scene. The file is overwritten on each call.
    const auto read = [&dir](const std::string& name, const std::string& text)
    {
        dir.Write(name, text);
        zelkScene* scene = nullptr;
        ZelkCreateScene(&scene);
        std::string state = std::to_string(scene->LoadSceneFile(name.c_str(), 0)) + "\n" + test::DumpScene(*scene);
        for (int32_t i = 0; i < scene->GetInstanceCount(); ++i)
            state += InstanceState(*scene->GetInstance(i));
        ZelkDestroyScene(scene);
        // Clears the search lists between loads, so that archives or paths named by one edited
        // text cannot decide what the next one finds.
        zelkFileLocator::ClearSceneLists();
        return state;
    };
    int32_t compared = 0;
    for (const std::string& text : test::MutateSeeds(seeds, randomSeed, count, syntax))
    {
        // Edits that a comment could change are skipped rather than compared, so the returned
        // count can be lower than the number of edits asked for.
        if (!LinesCommentable(text))
            continue;
        // Puts the edited text into the message of a failure, which is the only way to see which
        // edit broke.
        SCOPED_TRACE(text);
        EXPECT_EQ(read("quick.scn", text), read("full.scn", CommentedLines(text)));
        ++compared;
    }
    return compared;
}

void zelkSceneFileTest::ExpectBlocksReadAlikeBothWays(const std::vector<std::string>& bodies)
{
    // All bodies go through a single load, so they share whatever the loader carries from one
    // instance to the next. A load that fails ends this helper before any instance is looked up.
    ASSERT_EQ(Load(BlocksReadBothWays(bodies)), 0) << LastError();
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        SCOPED_TRACE(bodies[i]);
        const zelkInstance* quick = Find(("QUICK" + std::to_string(i)).c_str());
        const zelkInstance* full = Find(("FULL" + std::to_string(i)).c_str());
        ASSERT_NE(quick, nullptr);
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(InstanceState(*quick), InstanceState(*full));
    }
}

// The bodies come in groups: plain spellings, repeated and contradicting keys, values ended by
// unusual bytes, numbers beyond the range of a float or of 32 bits, and blocks closed in mid-line.
// A new shortcut in the loader should get its borderline spellings added here. No expected values
// are listed, because the commented twin supplies them.
TEST_F(zelkSceneFileTest, InstanceLinesReadAlikeInAnySpellingOrderOrRepetition)
{
    // The loader takes common instance lines from the file's bytes itself: each body must leave
    // the instance as the parser's full reading of the same lines (commented) does.
    const char* const bodies[] = {
        "POS=(1.5,-2,3.25)\nORIENT=(0,1.5708,0)\nMOVEABLE=TRUE RENDER=FALSE\nSPECIAL1=(12)\n",
        "ORIENT=(0.25,1,-7) POS=(4,5,6) SPECIAL2=(-3) SPECIAL1=(8)\n",
        "pos=(1,2,3)\nMoveable=true\nRender=False\n",
        "STAMP=TRUE MOVEABLE=FALSE\nBILLBOARD=FALSE\n",
        "MOVEABLE=FALSE BILLBOARD=TRUE\n",
        "MOVEABLE=TRUE MOVEABLE=FALSE\nRENDER=FALSE RENDER=TRUE\n",
        "POS=(1,2,3)\nPOS=(4,5,6)\nSPECIAL1=(1)\nSPECIAL1=(2)\n",
        "LODIN=(5) POS=(1,2,3)\nPLANES=(4) MOVEABLE=TRUE\nJUNK\n{\n",
        "POS=(1, 2, 3)\nORIENT=(0 ,1,0)\n",
        "MOVEABLE=TRUE X\nRENDER=FALSE  STAMP=TRUE\nPOS=(1,2,3) \n",
        "POS=(1e3,+2,0x10)\nORIENT=(.5,1.,-0)\nSPECIAL1=(99999999999999999999)\nSPECIAL2=(-0012)\n",
        "MOVEABLE=(TRUE)\nRENDER=YES\nSTAMP=\nPOS=(1,2)\nORIENT=\n",
        "\tPOS=(7,8,9)\r\n  \t MOVEABLE=TRUE\r\n\r\n   \nSPECIAL1=(5)\n",
        "POS=(1,2,3)SPECIAL1=(4)\nMOVEABLE=TRUE=\nRENDER=\"FALSE\"\n",
        "INSTANCE=KID\n{\nPOS=(1,2,3) MOVEABLE=TRUE\n}\nPOS=(4,5,6)\n",
        // Values ended by other bytes than a blank or the line's end, and keys like the loader's.
        "POS=(1,2,3),\nORIENT=(1,2,3,4,5) SPECIAL1=(-7x)\nSPECIAL2=(3,4)\n",
        "POS=(1,2/3)\nORIENT=(1,2)\rMOVEABLE=TRUE\nSTAMP=FALSE\tRENDER=TRUE\n",
        "STAMPS=TRUE\nSTAMP=TRUEX\nSPECIAL3=(1)\nSPECIAL=(2)\nPOSE=(1,2,3)\nRENDER=FALS\n",
        "SPECIAL1=\nBILLBOARD=TRUE\nPOS=(-1.5,-0.25)\nORIENT=(,,2)\n",
        "  {  \n{\r\nPOS=(1,2,3)=\nMOVEABLE=FALSE,\n",
        // Numbers longer than a word's digits, beyond a float's range or below its least, and
        // tags beyond 32 bits.
        "POS=(123456789012345678901234567890,0.1000000000000000055511151231257827,16777217)\n"
        "ORIENT=(3402823669209384634633746074317682114550,0.0000000000000000000000000000000000000000000014,-0)\n",
        "POS=(0.00000000000000000000000000000000000000000000000000001,000000000000000000000001.5,"
        "1.00000005960464477539062500000000001)\nORIENT=(16777216.5,0.3333333333333333333333333333333,9999999999)\n",
        "SPECIAL1=(2147483648) SPECIAL2=(-2147483649)\nSPECIAL1=(99999999999999999999)\n",
        "SPECIAL1=(4294967296) SPECIAL2=(-2147483648)\nSPECIAL2=(000000000000000000000000000007)\n",
        // Keys spelled otherwise, values without brackets or with stray bytes after them.
        "POS =(1,2,3)\nPOS= (4,5,6)\nSPECIAL01=(3)\nSPECIAL1 =(3)\nORIENT=(1,2,3)(4)\n",
        "POS=1,2,3\nORIENT=((1,2,3))\nSPECIAL1=5\nMOVEABLE=TRUE\x01\nRENDER=FALSE\r\r\nSTAMP=TRUE\r\n",
        // A line whose last byte is '}' ends the block, whatever stands before it.
        "SPECIAL1=(7)}\n",
        "POS=(1,2,3)}\n",
        "SPECIAL2=(-9)x}\n",
        "POS=(1,2,3)x}\n",
        "MOVEABLE=TRUE SPECIAL1=(7)}\r\n",
        "ORIENT=(1,2,3}\n",
        // Bracketed lists followed by bytes other than a blank or the line's end, or cut short.
        "POS=(1,2,3)x\nORIENT=(4,5,6)\tMOVEABLE=TRUE\nSPECIAL1=(7)x SPECIAL2=(8)\n",
        "POS=(1,2,3))\nORIENT=(-.5,1.,-0) RENDER=FALSE\nSPECIAL1=(9)/\nSPECIAL2=(-4)=\nPOS=(1,2,3\n",
    };
    ExpectBlocksReadAlikeBothWays(std::vector<std::string>(std::begin(bodies), std::end(bodies)));
    // Placed as the first body's lines say, the instance has the matrix SetOrientation computes.
    zelkInstance placed("PLACED");
    placed.SetPosition(1.5f, -2.0f, 3.25f);
    placed.SetOrientation(0.0f, 1.5708f, 0.0f);
    // Compares bytes, not rounded values, so the loader's own way to the matrix has to give bit
    // for bit what SetPosition and SetOrientation give. QUICK0 is the first body read as it
    // stands.
    EXPECT_EQ(std::memcmp(&placed.GetLocal().mMatrix, &Find("QUICK0")->GetLocal().mMatrix, sizeof(zelkMatrix)), 0);
}

TEST_F(zelkSceneFileTest, RepeatedOrientationsReadAlikeBothWays)
{
    // Orientations spelt again, changed, cut short, lengthened, or followed by other bytes: each
    // instance is placed as the parser's full reading places it, though the loader shares one
    // rotation among instances whose angles repeat.
    const char* const orientations[] = {
        "(0,1.5708,0)", "(0,1.5708,0)", "(0,1.5708,0.5)", "(0,1.5708,0)", "(0,1.5708,0)x", "(0,1.5708,0)",
        "(0,1.5708,0", "(0,1.5708,0)}", "(0,1.5708,0) RENDER=FALSE", "(0,1.5708,0)", "(0,1.5708,01)",
        "(1.25,-2.5,3.12)", "(1.25,-2.5,3.12)", "(1.25,-2.5,3.125)", "(1.25,-2.5,3.125)", "(1.25,-2.5,3.12)",
        "(1.25,-2.5,3.1)", "(1.25,-2.5,3.12)5", "(1,2,3)", "(1,2,3)", "(1,2,35)", "(1,2,35)", "(1,2,3.5)",
        "(1,2,3.5)", "(1,2,3)", "(1,2)", "(1,2,3", "(1,2,3)", "(1e0,2,3)", "(1,2,3)",
    };
    // The order of the list matters, as each entry becomes the instance pair after the previous
    // one. The first two entries are an exact repeat, the third changes only the last angle, and
    // the pair 3.12 and 3.125 shares its leading characters, so a rotation reused after comparing
    // too little text would show.
    std::vector<std::string> bodies;
    for (const char* orientation : orientations)
        bodies.push_back(std::string("ORIENT=") + orientation + "\n");
    ExpectBlocksReadAlikeBothWays(bodies);
}

// Small random edits of instance blocks (their keys, numbers, blanks, brackets and line ends)
// leave every instance as the parser's full reading of the same lines (commented) leaves it.
TEST_F(zelkSceneFileTest, EditedInstanceBlocksReadAlikeBothWays)
{
    std::vector<std::string> seeds;
    // Seeds with a quote are left out here, and the characters passed as syntax below hold no
    // quote either.
    for (std::string& seed : test::LoadFuzzSeeds("scenefile"))
        if (seed.find('"') == std::string::npos)
            seeds.push_back(std::move(seed));
    ASSERT_FALSE(seeds.empty());
    seeds.push_back("INSTANCE=P\n{\nPOS=(1.25,-2,3) ORIENT=(0,0.5,-1)\nMOVEABLE=TRUE RENDER=FALSE STAMP=TRUE\n"
                    "BILLBOARD=FALSE SPECIAL1=(7) SPECIAL2=(-9)\n}\nINSTANCE=Q\n{\n  POS=(4,5,6)\r\n}\n");
    // Registers both names with empty contents so that the locator can find them;
    // CompareEditsReadBothWays then only rewrites the files in the directory.
    AddFile("quick.scn", {});
    AddFile("full.scn", {});
    // The lower bound keeps the test from passing merely because nearly all of the 100 edits were
    // skipped.
    EXPECT_GT(CompareEditsReadBothWays(mDir, seeds, 20261216, 100, "=(),.-+0123456789 \t\r\n{}ETS"), 80);
}

// Small random edits of the scene that uses every kind of line leave the whole scene (settings,
// views, lights, instances, meshes, projectors) as the full reading of the same lines leaves it.
TEST_F(zelkSceneFileTest, EditedScenesReadAlikeBothWays)
{
    const std::string fixtures = std::string(CHICANE_FIXTURES_DIR) + "/engine/scene/";
    // The mesh, the archive and the include files are put in place before the comparison, so that
    // seed lines naming them have something to load. An edit that spoils such a name fails its
    // load in both readings.
    AddFile("meshes/kerb.hvx", test::MakeHVXFile({"BOX"}));
    AddArchive("crafted.mas", "arch.hvx", HVXText({"ARCH", 2}));
    for (const char* name : {"crafted_inc.scn", "chain_b.scn", "chain_c.scn"})
        AddFile(name, SceneText(test::ReadAll(fixtures + name)));
    std::vector<std::string> seeds;
    // Keeps the seeds that contain an instance. Unlike the test above, it lets quotes through,
    // both in the seeds and among the syntax characters, which is one reason why edits get
    // skipped.
    for (std::string& seed : test::LoadFuzzSeeds("scenefile"))
        if (seed.find("INSTANCE") != std::string::npos)
            seeds.push_back(std::move(seed));
    AddFile("quick.scn", {});
    AddFile("full.scn", {});
    // At least 26 of the 40 edits must really have been compared.
    EXPECT_GT(CompareEditsReadBothWays(mDir, seeds, 20261217, 40, "=(),.-+0123456789 \t\r\n{}\"ETS"), 25);
}

TEST_F(zelkSceneFileTest, InstanceNamesOfAnyLengthReadAlikeBothWays)
{
    // A line naming an instance is taken from the file's bytes: whatever the name's length, the
    // instance is named as the parser's full reading of the line (commented) names it.
    std::string text;
    // The lengths gather around 16, 32, 240 and 256, on both sides of each, where a reader that
    // takes sixteen bytes at a time or fills a fixed buffer would go wrong; 300 lies well beyond
    // them.
    const size_t lengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 239, 240, 241, 253, 254, 255, 256, 257, 300};
    for (const size_t length : lengths)
    {
        std::string name(length, 'n');
        // The last letter is set before the first, so a name of length 1 ends up as a and not z.
        // The different end letters show whether the first or the last byte was lost. The expected
        // upper-case name further down is built in the same order.
        name[length - 1] = 'z';
        name[0] = 'a';
        text += "INSTANCE=" + name + "\n{\n}\nINSTANCE=" + name + " // as written\n{\n}\n";
    }
    ASSERT_EQ(Load(text), 0) << LastError();
    // Each length makes two instances, the plain one at an even index and its commented twin right
    // after it. The loop relies on this count and order when it steps by two.
    ASSERT_EQ(mScene->GetInstanceCount(), static_cast<int32_t>(2 * std::size(lengths)));
    for (int32_t i = 0; i < mScene->GetInstanceCount(); i += 2)
    {
        SCOPED_TRACE(i);
        EXPECT_STREQ(mScene->GetInstance(i)->GetName(), mScene->GetInstance(i + 1)->GetName());
        const size_t length = lengths[i / 2];
        // Up to 255 characters the whole name must survive in upper case. For 256, 257 and 300 the
        // two readings need only agree with each other and begin with A.
        if (length <= 255)
        {
            std::string upper(length, 'N');
            upper[length - 1] = 'Z';
            upper[0] = 'A';
            EXPECT_EQ(mScene->GetInstance(i)->GetName(), upper);
        }
        EXPECT_EQ(mScene->GetInstance(i)->GetName()[0], 'A');
    }
}

TEST_F(zelkSceneFileTest, InstanceNamesOfEveryByteReadAlikeBothWays)
{
    // Names are upper-cased as they are read from the file's bytes: every kind of name byte, and
    // the bytes just outside each kind (which end the name or send the line to the parser), at
    // either side of the sixteen bytes read at once, name the instance as the full reading does.
    const char* const names[] = {"aZ09_-.mM", "Cone12345", "zzzzzzzzzzzzzzz.", "ZZZZZZZZZZZZZZZZ-", "a@b", "a[b",
                                 "a`b", "a{b", "a/b", "a,b", "a+b", "a:b", "a^b", "abcdefghijklmnop\xC3\xA9", "a\x7F",
                                 "abcdefghijklmnopqrstuvwxyz\xE1", "a\tb", "a b", "ABCDEFGHIJKLMNO\x80"};
    std::string text;
    for (const char* name : names)
        text += std::string("INSTANCE=") + name + "\n{\n}\nINSTANCE=" + name + " // as written\n{\n}\n";
    ASSERT_EQ(Load(text), 0) << LastError();
    // Even a name holding a blank, a tab or a brace must still give two instances, otherwise the
    // pairs below would be shifted against the list of names.
    ASSERT_EQ(mScene->GetInstanceCount(), static_cast<int32_t>(2 * std::size(names)));
    for (int32_t i = 0; i < mScene->GetInstanceCount(); i += 2)
    {
        SCOPED_TRACE(names[i / 2]);
        EXPECT_STREQ(mScene->GetInstance(i)->GetName(), mScene->GetInstance(i + 1)->GetName());
    }
    // Index 2 is the second name of the list, because index 1 is the commented twin of the first.
    EXPECT_STREQ(mScene->GetInstance(0)->GetName(), "AZ09_-.MM");
    EXPECT_STREQ(mScene->GetInstance(2)->GetName(), "CONE12345");
}

TEST_F(zelkSceneFileTest, VisibilityGroupsOutsideTheLoadMaskSkipTheBlockAndItsNestedBlocks)
{
    // VISGROUPS takes group numbers, not a bit mask: group 1 gives the bit 1, which this mask lets
    // through, while group 3 is refused although 3 & 1 would not be zero. TearDown restores the
    // full mask.
    gZELK->mLoadVisibilityMask = 1;
    // SKIPPED has a nested instance, a nested light and a further line after both, so the skip
    // must follow the nested braces to the right end. Stopping at the first closing brace would
    // read the light as one of the scene's own.
    ASSERT_EQ(Load("INSTANCE=SKIPPED\n{\nVISGROUPS=(3)\nINSTANCE=INNER\n{\nMESHFILE=box.hvx\n}\n"
                   "LIGHT=LAMP\n{\nTYPE=OMNI\n}\nMESHFILE=box.hvx\n}\n"
                   "INSTANCE=KEPT\n{\nVISGROUPS=(1)\nMESHFILE=box.hvx\n}\n"),
              0)
        << LastError();
    EXPECT_EQ(Find("SKIPPED"), nullptr);
    EXPECT_EQ(Find("INNER"), nullptr);
    EXPECT_EQ(mScene->GetLights(ZELK_LIGHT_OMNI)->Count(), 0);
    ASSERT_NE(Find("KEPT"), nullptr);
    EXPECT_EQ(Find("KEPT")->GetVisGroups(), 1u);
    EXPECT_EQ(mScene->GetInstanceCount(), 1);
}

TEST_F(zelkSceneFileTest, NestedInstancesAreAttachedToTheirParent)
{
    ASSERT_EQ(Load("INSTANCE=BODY\n{\nMESHFILE=box.hvx\nINSTANCE=WHEEL\n{\nMESHFILE=box.hvx\n}\n}\n"), 0);
    zelkInstance* body = Find("BODY");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->GetChildCount(), 1);
    EXPECT_STREQ(body->GetChild(0)->GetName(), "WHEEL");
    EXPECT_EQ(body->GetChild(0)->GetParent(), body);
    // The scene counts only BODY; the wheel belongs to its parent.
    EXPECT_EQ(mScene->GetInstanceCount(), 1);
}

TEST_F(zelkSceneFileTest, UnusedShadowObjectsDropTheirMeshOrHideACollisionTarget)
{
    struct Case
    {
        const char* what;
        const char* line;
        uint32_t loadFlags;
        // Whether the instance is still in the scene after the load. SHADOW has a single mesh, and
        // when that mesh is dropped the instance goes with it.
        bool instance;
        uint32_t meshFlags;
    };
    // With load flags 0 the scene has no use for shadow objects, so an acting one loses its mesh;
    // COLLTARGET=TRUE keeps the mesh for collisions but hides it, and mode FALSE leaves an
    // ordinary visible mesh. A receiver keeps its mesh visible although the object goes unused,
    // and under 0x10000 the object is kept for its shadow only.
    const Case cases[] = {
        {"unused object", "MESHFILE=box.hvx SHADOWOBJECT=(TRUE,TEXTURE,64,64)", 0, false, 0},
        {"unused collision target", "MESHFILE=box.hvx COLLTARGET=TRUE SHADOWOBJECT=(STATIC,TEXTURE,64,64)", 0, true,
         ZELK_MESH_HIDDEN},
        {"object that does not act", "MESHFILE=box.hvx SHADOWOBJECT=(FALSE,TEXTURE,64,64)", 0, true, 0},
        {"receiver keeps it", "MESHFILE=box.hvx SHADOWOBJECT=(TRUE,TEXTURE,64,64) SHADOWRECEIVER=(TRUE,GEOMETRY)",
         0x20000, true, ZELK_MESH_SHADOW_RECEIVER},
        {"object the scene uses", "MESHFILE=box.hvx SHADOWOBJECT=(DYNAMIC,TEXTURE,64,64)", 0x10000, true,
         ZELK_MESH_SHADOW_ONLY},
    };
    for (const Case& c : cases)
    {
        // A scene of its own for each case keeps the load flags and the instance SHADOW of one
        // case out of the next; the file is rewritten under the same name.
        zelkScene* scene = nullptr;
        ASSERT_EQ(ZelkCreateScene(&scene), 0);
        AddFile("shadow.scn", SceneText(std::string("INSTANCE=SHADOW\n{\n") + c.line + "\n}\n"));
        ASSERT_EQ(scene->LoadSceneFile("shadow.scn", c.loadFlags), 0) << c.what << LastError();
        zelkInstance* instance = scene->FindInstance("SHADOW", nullptr);
        EXPECT_EQ(instance != nullptr, c.instance) << c.what;
        if (instance != nullptr)
        {
            ASSERT_EQ(instance->GetMeshCount(), 1) << c.what;
            EXPECT_EQ(instance->GetMesh(0)->GetFlags() & (ZELK_MESH_HIDDEN | ZELK_MESH_SHADOW_ONLY |
                                                          ZELK_MESH_SHADOW_RECEIVER),
                      c.meshFlags)
                << c.what;
        }
        ZelkDestroyScene(scene);
    }
}

TEST_F(zelkSceneFileTest, ShadowReceiversJoinTheirListOnce)
{
    // The load flags 0x30000 combine 0x10000 and 0x20000. CAR is moveable and KERB is nested, so
    // each shows a different reason for staying out of the list that ROAD joins.
    ASSERT_EQ(Load("INSTANCE=ROAD\n{\nMESHFILE=box.hvx SHADOWRECEIVER=(TRUE,GEOMETRY)\n"
                   "MESHFILE=box.hvx SHADOWRECEIVER=(TRUE,TEXTURE)\n"
                   "INSTANCE=KERB\n{\nMESHFILE=box.hvx SHADOWRECEIVER=(TRUE,GEOMETRY)\n}\n}\n"
                   "INSTANCE=CAR\n{\nMOVEABLE=TRUE\nMESHFILE=box.hvx SHADOWRECEIVER=(TRUE,GEOMETRY)\n}\n",
                   0x30000),
              0)
        << LastError();
    zelkInstance* road = Find("ROAD");
    ASSERT_NE(road, nullptr);
    // The second word of SHADOWRECEIVER decides the mesh flag: GEOMETRY gives SHADOW_RECEIVER and
    // TEXTURE gives TEXTURE_RECEIVER alone.
    EXPECT_TRUE(road->GetMesh(0)->HasFlag(ZELK_MESH_SHADOW_RECEIVER));
    EXPECT_TRUE(road->GetMesh(1)->HasFlag(ZELK_MESH_TEXTURE_RECEIVER));
    EXPECT_FALSE(road->GetMesh(1)->HasFlag(ZELK_MESH_SHADOW_RECEIVER));
    EXPECT_NE(road->GetFlags() & ZELK_INSTANCE_STATIC_SHADOW_RECEIVER, 0u);
    // A nested instance joins no list; the moveable list needs the scene's flag 0x80000.
    EXPECT_EQ(Find("KERB")->GetFlags() & ZELK_INSTANCE_STATIC_SHADOW_RECEIVER, 0u);
    EXPECT_EQ(Find("CAR")->GetFlags() & ZELK_INSTANCE_MOVEABLE_SHADOW_RECEIVER, 0u);
    // Destroying the scene leaves no receiver behind (ASan would see a stale one).
}

TEST_F(zelkSceneFileTest, ShadowCastersTakeTheirSizeUnderTheShiftAndJoinTheFittingList)
{
    // Must be in place before the case that names it, as a caster whose texture is missing fails
    // the whole load.
    AddDDS("shade.dds", 8, 8, ZELK_FORMAT_A8R8G8B8);
    struct Case
    {
        const char* what;
        const char* body;
        uint32_t loadFlags;
        // Set on the scene before the load. A negative shift doubles both sides that many times, a
        // positive one halves them.
        int32_t shift;
        int32_t casters;       // in the list that fits the instance
        int32_t width, height; // of the last one
        uint32_t casterFlags;  // of the last one, among TEXTURED and DYNAMIC
        float lod;             // its projector's culling distance
        const char* report;    // a trace line the load leaves, or null
    };
    // With shift -1, 64 x 200 becomes 128 x 400. With -2, 300 x 64 becomes 512 x 256, the width
    // being stopped at 512. With 2, 128 x 40 becomes 32 x 10 and the height is raised to 16.
    // Without a shift, 600 x 8 is held to 512 x 16 and the trace line names the 8.
    const Case cases[] = {
        {"doubled once", "MESHFILE=box.hvx SHADOWCASTER=(TRUE,GEOMETRY,64,200)", 0x10000, -1, 1, 128, 400, 0, 100.0f,
         nullptr},
        {"doubling stops at 512", "MESHFILE=box.hvx SHADOWCASTER=(TRUE,GEOMETRY,300,64)", 0x10000, -2, 1, 512, 256, 0,
         100.0f, nullptr},
        {"halved twice", "MESHFILE=box.hvx SHADOWCASTER=(STATIC,TEXTURE,128,40)", 0x10000, 2, 1, 32, 16,
         ZELK_CASTER_TEXTURED, 100.0f, nullptr},
        {"held to 16 .. 512 with a trace line", "MESHFILE=box.hvx SHADOWCASTER=(TRUE,GEOMETRY,600,8)", 0x10000, 0, 1,
         512, 16, 0, 100.0f, "Error shadow quality reduction: 8 Mesh: BOX"},
        {"dynamic, with its distance", "MESHFILE=box.hvx SHADOWCASTER=(DYNAMIC,TEXTURE,64,64) SHADOWLODOUT=(75)",
         0x10000, 0, 1, 64, 64, ZELK_CASTER_TEXTURED | ZELK_CASTER_DYNAMIC, 75.0f, nullptr},
        {"a texture", "MESHFILE=box.hvx SHADOWCASTER=(TRUE,TEXTURE,64,64,shade.dds)", 0x10000, 0, 1, 64, 64,
         ZELK_CASTER_TEXTURED | ZELK_CASTER_TEXTURE, 100.0f, nullptr},
        {"a mode that does not act", "MESHFILE=box.hvx SHADOWCASTER=(FALSE,GEOMETRY,64,64)", 0x10000, 0, 0, 0, 0, 0,
         0.0f, nullptr},
        {"a scene without the static list", "MESHFILE=box.hvx SHADOWCASTER=(TRUE,GEOMETRY,64,64)", 0x20000, 0, 0, 0,
         0, 0, 0.0f, nullptr},
        {"the third static caster is numbered 200",
         "MESHFILE=box.hvx SHADOWCASTER=(TRUE,GEOMETRY,64,64)\nMESHFILE=box.hvx SHADOWCASTER=(TRUE,GEOMETRY,64,64)\n"
         "MESHFILE=box.hvx SHADOWCASTER=(TRUE,GEOMETRY,64,64)",
         0x10000, 0, 3, 64, 64, 0, 100.0f, nullptr},
        {"an object's LODOUT below 10000", "MESHFILE=box.hvx LODOUT=(600) SHADOWOBJECT=(TRUE,GEOMETRY,64,64)", 0x10000,
         0, 1, 64, 64, 0, 600.0f, nullptr},
        {"a moveable instance's object in the moveable list",
         "MOVEABLE=TRUE\nMESHFILE=box.hvx SHADOWOBJECT=(TRUE,GEOMETRY,32,32)", 0x20000, 0, 1, 32, 32, 0, 100.0f,
         nullptr},
    };
    // Collects reports of every kind, since the expected line about the shadow size is a trace and
    // not a failed load. The list is cleared at the start of each case, so a line from an earlier
    // case cannot satisfy a later one.
    ZelkSetErrorCallback(CollectSceneFileReport, ZELK_REPORT_ALL);
    for (const Case& c : cases)
    {
        SceneFileReports().clear();
        zelkScene* scene = nullptr;
        ASSERT_EQ(ZelkCreateScene(&scene), 0);
        scene->SetShadowSizeShift(c.shift);
        AddFile("caster.scn", SceneText(std::string("INSTANCE=POST\n{\n") + c.body + "\n}\n"));
        ASSERT_EQ(scene->LoadSceneFile("caster.scn", c.loadFlags), 0) << c.what << LastError();
        // The list follows the load flags, not the instance. In the case without the static list a
        // fixed instance is loaded under 0x20000, and the moveable list looked at here must stay
        // empty.
        const zelkCasterList list = (c.loadFlags & 0x20000) != 0 ? ZELK_CASTERS_MOVEABLE : ZELK_CASTERS_STATIC;
        ASSERT_EQ(scene->GetCasterCount(list), c.casters) << c.what;
        if (c.casters > 0)
        {
            const zelkShadowCaster& caster = *scene->GetCaster(list, c.casters - 1);
            // Ids go up in hundreds by place in the list, so the third caster, at index 2, has 100
            // * 2 = 200.
            EXPECT_EQ(caster.GetId(), 100 * (c.casters - 1)) << c.what;
            EXPECT_EQ(caster.GetMapWidth(), c.width) << c.what;
            EXPECT_EQ(caster.GetMapHeight(), c.height) << c.what;
            EXPECT_EQ(caster.GetFlags() & (ZELK_CASTER_TEXTURED | ZELK_CASTER_DYNAMIC | ZELK_CASTER_TEXTURE),
                      c.casterFlags)
                << c.what;
            // The distance is that of SHADOWLODOUT (75) where given, that of LODOUT (600) in the
            // case of the shadow object, and 100 in the remaining cases with a caster.
            EXPECT_FLOAT_EQ(caster.GetProjector()->mCullRadius, c.lod) << c.what;
            // The line's own distances stay the mesh's.
            EXPECT_FLOAT_EQ(caster.GetMesh()->mLodIn, 0.0f) << c.what;
        }
        // Only the expected line is searched for; further reports do not fail a case.
        const bool reported = c.report != nullptr && std::find(SceneFileReports().begin(), SceneFileReports().end(),
                                                               c.report) != SceneFileReports().end();
        EXPECT_EQ(reported, c.report != nullptr) << c.what;
        ZelkDestroyScene(scene);
    }
    ZelkSetErrorCallback(nullptr, ZELK_REPORT_NOTHING);
}

TEST_F(zelkSceneFileTest, ACasterWhoseTextureIsMissingFailsTheLoad)
{
    // Load flag 0x10000 is needed for the caster to be made at all; under 0x20000 alone a fixed
    // instance's caster is passed over.
    EXPECT_EQ(Load("INSTANCE=POST\n{\nMESHFILE=box.hvx SHADOWCASTER=(TRUE,TEXTURE,64,64,absent.dds)\n}\n", 0x10000),
              -1);
}

TEST_F(zelkSceneFileTest, Projectors)
{
    AddDDS("lamp.dds", 8, 8, ZELK_FORMAT_A8R8G8B8);
    ASSERT_EQ(Load("INSTANCE=CAR\n{\nMESHFILE=box.hvx\n"
                   "PROJECTOR=BEAM\n{\nTEXMAP=lamp.dds\n}\n"
                   "PROJECTOR=GLOW\n{\nTEXMAP=lamp.dds BLEND=(ONE,INVSRCCOLOR) FILTER=SHADOW\n"
                   "RADIUS=(3) OFFSET=(250) LODOUT=(80) ANIMTYPE=VIDEO DYN=TRUE ACTIVE=FALSE MOVEABLE=TRUE\n}\n"
                   "PROJECTOR=ODD\n{\nTEXMAP=lamp.dds BLEND=(BOGUS,BOGUS) ANIMTYPE=SOMETIMES ACTIVE=MAYBE\n}\n}\n"),
              0)
        << LastError();
    zelkInstance* car = Find("CAR");
    ASSERT_NE(car, nullptr);
    // Defaults: ONE and ZERO keep it in the first list; lights' receivers; enabled.
    const zelkProjector* beam = mScene->FindProjector("beam", car, false);
    // The last argument of FindProjector chooses the list: false finds BEAM and ODD in the first,
    // true finds GLOW in the second. The name is given here in lower case and still matches.
    ASSERT_NE(beam, nullptr);
    // The first two settings are the source and destination blend in Direct3D's numbering: 1 is
    // ZERO, 2 is ONE and 4 is INVSRCCOLOR. BEAM has no BLEND line and gets ONE and ZERO.
    EXPECT_EQ(beam->mSettings[0], 2);
    EXPECT_EQ(beam->mSettings[1], 1);
    EXPECT_EQ(beam->mReceiverMask, 0x4000000u);
    EXPECT_FLOAT_EQ(beam->GetSize(), 1.0f);
    EXPECT_FLOAT_EQ(beam->GetDistance(), 100000.0f);
    EXPECT_FLOAT_EQ(beam->mCullRadius, 10000.0f);
    EXPECT_EQ(beam->GetFlags() & (ZELK_PROJECTOR_ENABLED | 0x80 | 0x800 | ZELK_PROJECTOR_MOVEABLE),
              uint32_t{ZELK_PROJECTOR_ENABLED});
    EXPECT_EQ(beam->GetFlags() & ZELK_PROJECTOR_SECOND_LIST, 0u);
    // Another blend pair puts it in the second list.
    const zelkProjector* glow = mScene->FindProjector("GLOW", car, true);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->GetFlags() & ZELK_PROJECTOR_SECOND_LIST, uint32_t{ZELK_PROJECTOR_SECOND_LIST});
    EXPECT_EQ(glow->mSettings[0], 2);
    EXPECT_EQ(glow->mSettings[1], 4);
    // FILTER=SHADOW replaces the default receiver mask 0x4000000 instead of adding to it.
    EXPECT_EQ(glow->mReceiverMask, 0x400u);
    EXPECT_FLOAT_EQ(glow->GetSize(), 3.0f);
    EXPECT_FLOAT_EQ(glow->GetDistance(), 250.0f);
    EXPECT_FLOAT_EQ(glow->mCullRadius, 80.0f);
    EXPECT_EQ(glow->GetFlags() & (ZELK_PROJECTOR_ENABLED | 0x80 | 0x800 | ZELK_PROJECTOR_MOVEABLE),
              0x80u | 0x800u | ZELK_PROJECTOR_MOVEABLE);
    // Unknown names: the source stays ONE, the destination becomes ZERO; ACTIVE keeps its value.
    const zelkProjector* odd = mScene->FindProjector("ODD", car, false);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->mSettings[1], 1);
    // ANIMTYPE=SOMETIMES leaves 0x800 clear, and ACTIVE=MAYBE leaves the projector enabled as it
    // was by default.
    EXPECT_EQ(odd->GetFlags() & (ZELK_PROJECTOR_ENABLED | 0x800), uint32_t{ZELK_PROJECTOR_ENABLED});
}

TEST_F(zelkSceneFileTest, ReflectionMappers)
{
    // A material whose reflection stage names a mapper.
    auto* paint = new zelkMaterial;
    // The material must be in the library before the load, because the loader connects a new
    // mapper with the materials whose reflection stage names it. The stage says Chrome and the
    // file CHROME, so the match has to ignore case.
    paint->SetName("PAINT");
    paint->mFlags |= ZELK_MATERIAL_REFLECTION;
    ASSERT_EQ(paint->AllocateStages(1), 0);
    zelkTextureStage& stage = *paint->GetTextureStage(0);
    stage.mFlags |= ZELK_STAGE_REFLECTION;
    std::snprintf(stage.mName, sizeof(stage.mName), "%s", "Chrome");
    gMaterialLibrary.Add(paint, true);

    // Both instances come before the mapper block because TRACKINGINS and REFLECTOR look their
    // names up while the block is read. The TYPE line makes the mapper, which is why
    // REFLECTOR=NOWHERE above it does no harm while the same line below it would fail the load.
    ASSERT_EQ(Load("INSTANCE=CAR\n{\nMOVEABLE=TRUE\nMESHFILE=box.hvx\n}\n"
                   "INSTANCE=HILL\n{\nMESHFILE=box.hvx\n}\n"
                   "REFLECTIONMAPPER=CHROME\n{\nTEXTURESIZE=(32) REFLECTOR=NOWHERE\nTYPE=SPHERICAL\n"
                   "TEXTURESIZE=(64) UPDATERATE=(0.5) STATICSWITCH=(40)\nTRACKINGINS=CAR\nREFLECTOR=HILL\n}\n"
                   "REFLECTIONMAPPER=ODD\n{\nTYPE=FLAT\n}\n"),
              0)
        << LastError();
    ASSERT_EQ(mScene->GetMapperCount(), 2);
    const zelkReflectionMapper& chrome = *mScene->GetMapper(0);
    EXPECT_EQ(chrome.GetFlags() & (ZELK_MAPPER_SPHERICAL | ZELK_MAPPER_TRACKING),
              ZELK_MAPPER_SPHERICAL | ZELK_MAPPER_TRACKING);
    // The size comes from the line after TYPE, not from the 32 before it.
    EXPECT_EQ(chrome.mTextureSize, 64);
    EXPECT_FLOAT_EQ(chrome.mUpdateRate, 0.5f);
    EXPECT_FLOAT_EQ(chrome.mSwitchDistance, 40.0f);
    EXPECT_EQ(chrome.GetTrackedInstance(), Find("CAR"));
    // The REFLECTOR before TYPE had no mapper to act on.
    ASSERT_EQ(chrome.GetReflectors().size(), 1u);
    EXPECT_EQ(chrome.GetReflectors()[0], Find("HILL"));
    // Any other type is cubic.
    EXPECT_NE(mScene->GetMapper(1)->GetFlags() & ZELK_MAPPER_CUBIC, 0u);
    EXPECT_EQ(paint->mReflectionSource, &chrome);
}

TEST_F(zelkSceneFileTest, AReflectorNamingNoInstanceFailsTheLoad)
{
    // Here REFLECTOR stands after TYPE, so there is a mapper to act on and the unknown name
    // becomes an error.
    EXPECT_EQ(Load("REFLECTIONMAPPER=CHROME\n{\nTYPE=CUBIC\nREFLECTOR=NOWHERE\n}\n"), -1);
    EXPECT_EQ(LastError(), "Could not locate reflector instance NOWHERE");
    // The mapper made before the failing line stays.
    EXPECT_EQ(mScene->GetMapperCount(), 1);
}

TEST_F(zelkSceneFileTest, WorldMovesEverySectionsRenderPass)
{
    auto passes = test::MakeHVXMaterial("PASS0", "L0NOLIGHTING", 0x100);
    auto transparent = test::MakeHVXMaterial("PASS4", "L0NOLIGHTING", 0x20);
    // Two sections and two materials give one opaque and one transparent candidate, so that WORLD
    // can be seen to treat the sections of a single mesh differently.
    test::HVXShape shape{"TWO", 2};
    shape.materials = 2;
    const std::vector<uint8_t> bytes = ZelkWriteHVX(*test::MakeHVXMesh(shape), {passes.get(), transparent.get()});
    AddFile("two.hvx", bytes);
    struct Case
    {
        const char* world;
        int32_t first;
        int32_t second;
    };
    // The numbers are the render classes expected for section 0 and section 1. An unknown name is
    // not the same as NORMAL: it gives 0 and 4, while NORMAL moves the first section to 2.
    for (const Case& c : {Case{"NEAR", 5, 6}, Case{"FAR", 0, 1}, Case{"NORMAL", 2, 4}, Case{"ELSEWHERE", 0, 4}})
    {
        zelkScene* scene = nullptr;
        ASSERT_EQ(ZelkCreateScene(&scene), 0);
        AddFile("world.scn", SceneText(std::string("INSTANCE=TWO\n{\nMESHFILE=two.hvx WORLD=") + c.world + "\n}\n"));
        ASSERT_EQ(scene->LoadSceneFile("world.scn", 0), 0) << LastError();
        const zelkMesh& mesh = *scene->FindInstance("TWO", nullptr)->GetMesh(0);
        EXPECT_EQ(mesh.GetSection(0)->renderClass, c.first) << c.world;
        EXPECT_EQ(mesh.GetSection(1)->renderClass, c.second) << c.world;
        ZelkDestroyScene(scene);
    }
}

TEST_F(zelkSceneFileTest, Lights)
{
    // The report list is shared with the shadow caster test, so old lines are removed before the
    // callback is set.
    SceneFileReports().clear();
    ZelkSetErrorCallback(CollectSceneFileReport, ZELK_REPORT_ALL);
    // The lights cover a top-level one, one of unknown type, one nested in an instance and one
    // with an unreadable ACTIVE value. The unknown type must not fail the load: it is reported,
    // and BALL after it is still read.
    ASSERT_EQ(Load("LIGHT=SUN\n{\nTYPE=DIRECTIONAL\nDIR=(0,-1,0)\nCOLOR=(255,0,0)\nINTENSITY=(0.5)\n}\n"
                   "LIGHT=ODD\n{\nTYPE=LASER\n}\n"
                   "INSTANCE=POST\n{\nMESHFILE=box.hvx\nLIGHT=LAMP\n{\nTYPE=SPOT\nPOS=(1,2,3)\nRANGE=(0,40)\n"
                   "HOTSPOT=(30)\nACTIVE=FALSE\nMOVEABLE=TRUE\n}\n}\n"
                   "LIGHT=BALL\n{\nTYPE=OMNI\nACTIVE=MAYBE\n}\n"),
              0)
        << LastError();
    PtrList<zelkLight>& directional = *mScene->GetLights(ZELK_LIGHT_DIRECTIONAL);
    // The default light gave way to the file's.
    ASSERT_EQ(directional.Count(), 1);
    const zelkLight& sun = *directional.PeekAt(0);
    EXPECT_STREQ(sun.GetName(), "SUN");
    // Neither flag has a line in the file, so a directional light gets both by default.
    EXPECT_EQ(sun.GetFlags() & (ZELK_LIGHT_ACTIVE | ZELK_LIGHT_SHADOW), uint32_t{ZELK_LIGHT_ACTIVE | ZELK_LIGHT_SHADOW});
    EXPECT_FLOAT_EQ(sun.GetIntensity(3), 0.5f);
    EXPECT_FLOAT_EQ(sun.GetColorSet(2).x, 1.0f);

    const zelkLight& lamp = *mScene->GetLights(ZELK_LIGHT_SPOT)->PeekAt(0);
    // A light inside an instance block is tied to that instance.
    EXPECT_EQ(lamp.GetInstance(), Find("POST"));
    EXPECT_FLOAT_EQ(lamp.GetRange(), 40.0f);
    // HOTSPOT is given in degrees and kept in radians: 30 * 0.01745433 = 0.5236299.
    EXPECT_FLOAT_EQ(lamp.GetCone(), 30.0f * 0.01745433f);
    EXPECT_EQ(lamp.GetFlags() & (ZELK_LIGHT_ACTIVE | ZELK_LIGHT_MOVEABLE), uint32_t{ZELK_LIGHT_MOVEABLE});
    // A value other than TRUE or FALSE leaves ACTIVE on; a light of no known type is left out.
    EXPECT_NE(mScene->GetLights(ZELK_LIGHT_OMNI)->PeekAt(0)->GetFlags() & ZELK_LIGHT_ACTIVE, 0u);
    EXPECT_EQ(mScene->GetLights(ZELK_LIGHT_OMNI)->Count(), 1);
    ZelkSetErrorCallback(nullptr, ZELK_REPORT_NOTHING);
    EXPECT_NE(std::find(SceneFileReports().begin(), SceneFileReports().end(),
                        "Light ODD has no known type and is left out"),
              SceneFileReports().end());
}

TEST_F(zelkSceneFileTest, ALightOfADroppedInstanceFollowsTheSceneInstead)
{
    // The light is read, and tied to GONE, before the shadow object line drops the only mesh and
    // with it the instance. The light must then let go of the instance, or it would keep a pointer
    // to one that no longer exists. No load flag is passed, which is what makes the shadow object
    // unused.
    ASSERT_EQ(Load("INSTANCE=GONE\n{\nLIGHT=GLOW\n{\nTYPE=DIRECTIONAL\n}\n"
                   "MESHFILE=box.hvx SHADOWOBJECT=(TRUE,TEXTURE,64,64)\n}\n"),
              0);
    EXPECT_EQ(Find("GONE"), nullptr);
    EXPECT_EQ(mScene->GetLights(ZELK_LIGHT_DIRECTIONAL)->PeekAt(0)->GetInstance(), nullptr);
}

TEST_F(zelkSceneFileTest, ActorsAndResponses)
{
    // The actor and the response must exist before the load, since the ACTOR and RESPONSE lines
    // only look names up and do not create anything.
    ASSERT_EQ(ZelkCreateActor("VEHICLE", nullptr, 0), 0);
    ASSERT_EQ(ZelkCreateResponse("TIMING", nullptr, 0), 0);
    zelkActor* actor = ZelkFindActor("VEHICLE");
    ASSERT_EQ(Load("INSTANCE=XFINISH\n{\nMESHFILE=box.hvx COLLTARGET=TRUE\nRESPONSE=(VEHICLE,TIMING)\n}\n"
                   "INSTANCE=CAR\n{\nMESHFILE=box.hvx\nACTOR=VEHICLE\n}\n"
                   "INSTANCE=GHOST\n{\nMESHFILE=box.hvx\nACTOR=NOBODY\nRESPONSE=(VEHICLE,NOTHING)\n}\n"),
              0)
        << LastError();
    EXPECT_EQ(Find("XFINISH")->GetResponseLinks().size(), 1u);
    EXPECT_EQ(Find("CAR")->GetActor(), actor);
    // Unknown names are reported and the load goes on.
    EXPECT_EQ(Find("GHOST")->GetActor(), nullptr);
    // RESPONSE needs both names: VEHICLE is known here, but without a response called NOTHING no
    // link is made.
    EXPECT_TRUE(Find("GHOST")->GetResponseLinks().empty());
}

TEST_F(zelkSceneFileTest, AFailingBlockFailsTheLoadAndKeepsWhatCameBefore)
{
    // BROKEN fails on its own mesh after its nested CHILD has been read completely, so the child
    // must disappear together with the unfinished parent. LATER is never reached.
    EXPECT_EQ(Load("INSTANCE=FIRST\n{\nMESHFILE=box.hvx\n}\nVIEW=V\n{\n}\n"
                   "INSTANCE=BROKEN\n{\nINSTANCE=CHILD\n{\nMESHFILE=box.hvx\n}\nMESHFILE=missing.hvx\n}\n"
                   "INSTANCE=LATER\n{\nMESHFILE=box.hvx\n}\n"),
              -1);
    // The file name appears in upper case although the scene text has it in lower case.
    EXPECT_EQ(LastError(), "Error loading mesh file MISSING.HVX to memory");
    EXPECT_NE(Find("FIRST"), nullptr);
    EXPECT_NE(View("V"), nullptr);
    EXPECT_EQ(Find("BROKEN"), nullptr);
    EXPECT_EQ(Find("CHILD"), nullptr);
    EXPECT_EQ(Find("LATER"), nullptr);
    // The archive switch, off during the load, must come back on along the failing path too.
    EXPECT_EQ(gZELK->mArchiveSecondarySearch, 1);
}

TEST_F(zelkSceneFileTest, IncludesEmptyTheArchivesOpenedBeforeThem)
{
    // Each archive holds one mesh found nowhere else, so whether the scene loads tells which
    // archive was still open.
    AddArchive("first.mas", "one.hvx", HVXText({"ONE"}));
    AddArchive("second.mas", "two.hvx", HVXText({"TWO"}));
    AddFile("inc.scn", SceneText("AMBIENTCOLOR=(9,9,9)\n"));
    struct Case
    {
        const char* mesh;
        int32_t result;
    };
    for (const Case& c : {Case{"one.hvx", -1}, Case{"two.hvx", 0}})
    {
        zelkScene* scene = nullptr;
        ASSERT_EQ(ZelkCreateScene(&scene), 0);
        // The include stands between the two MASFILE lines. It empties the archive list, so
        // one.hvx from the first archive can no longer be found, while two.hvx comes from an
        // archive opened afterwards. A MASFILE line therefore has to follow the includes of its
        // scene.
        AddFile("main.scn", SceneText(std::string("MASFILE=first.mas\nINCLUDEFILE=\"inc.scn\"\nMASFILE=second.mas\n"
                                                  "INSTANCE=M\n{\nMESHFILE=") +
                                      c.mesh + "\n}\n"));
        EXPECT_EQ(scene->LoadSceneFile("main.scn", 0), c.result) << c.mesh << LastError();
        ZelkDestroyScene(scene);
    }
    // After a success search list 1 and archive list 1 are empty.
    zelkLocation location;
    EXPECT_FALSE(zelkFileLocator::Locate(true, false, "two.hvx", location));
}

TEST_F(zelkSceneFileTest, IncludeRingsFailInsteadOfRecursing)
{
    // One ring closes on itself at once, the other goes from a to b and back. The second returns
    // as A.SCN in capitals, so the comparison of names has to ignore case.
    AddFile("self.scn", SceneText("INCLUDEFILE=\"self.scn\"\n"));
    AddFile("a.scn", SceneText("INCLUDEFILE=\"b.scn\"\n"));
    AddFile("b.scn", SceneText("INSTANCE=B\n{\nMESHFILE=box.hvx\n}\nINCLUDEFILE=\"A.SCN\"\n"));
    for (const char* name : {"self.scn", "a.scn"})
    {
        EXPECT_EQ(mScene->LoadSceneFile(name, 0), -1) << name;
        EXPECT_NE(LastError().find("includes itself"), std::string::npos) << LastError();
    }
    // What the ring built before it closed stays; a plain include chain loads.
    EXPECT_NE(Find("B"), nullptr);
    // Including d.scn twice in a row is no ring: the first reading is finished before the second
    // begins, so only files still being read may count.
    AddFile("c.scn", SceneText("INCLUDEFILE=\"d.scn\"\nINCLUDEFILE=\"d.scn\"\n"));
    AddFile("d.scn", SceneText("AMBIENTCOLOR=(1,1,1)\n"));
    EXPECT_EQ(mScene->LoadSceneFile("c.scn", 0), 0) << LastError();
}

TEST_F(zelkSceneFileTest, BlocksNestedTooDeeplyFailTheLoad)
{
    // Both kinds of block nest through themselves, so each needs the limit. The 100 levels are all
    // properly closed, which leaves the depth as the only reason to fail.
    for (const char* block : {"INSTANCE", "VIEW"})
    {
        std::string text;
        for (int i = 0; i < 100; ++i)
            text += std::string(block) + "=N" + std::to_string(i) + "\n{\n";
        for (int i = 0; i < 100; ++i)
            text += "}\n";
        EXPECT_EQ(Load(text), -1) << block;
        EXPECT_NE(LastError().find("nested too deeply"), std::string::npos) << LastError();
    }
    // A few levels load.
    EXPECT_EQ(Load("VIEW=A\n{\nVIEW=B\n{\nVIEW=C\n{\n}\n}\n}\n"), 0);
}

TEST_F(zelkSceneFileTest, CreateSceneFromFileFreesASceneThatFailed)
{
    // The pointer starts as a value that is neither null nor a scene and is never followed.
    // Finding null after the failure then proves that the call itself cleared it.
    zelkScene* scene = reinterpret_cast<zelkScene*>(this);
    EXPECT_EQ(ZelkCreateSceneFromFile(&scene, "missing.scn", 0x400), -1);
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(LastError(), "Error opening scene file name missing.scn");
    AddFile("ok.scn", SceneText("INSTANCE=A\n{\nMESHFILE=box.hvx\n}\n"));
    ASSERT_EQ(ZelkCreateSceneFromFile(&scene, "ok.scn", 0x400), 0);
    EXPECT_NE(scene->GetFlags() & (0x400 | ZELK_SCENE_FILE_LOADED), 0u);
    EXPECT_NE(scene->FindInstance("A", nullptr), nullptr);
    // After a success the scene belongs to the caller, who has to destroy it.
    EXPECT_EQ(ZelkDestroyScene(scene), 0);
}

TEST_F(zelkSceneFileTest, CraftedSceneMatchesItsGoldenDump)
{
    // Everything crafted.scn and its include refer to is put in place before the load: the
    // archive, the meshes, the textures, the actor and the response.
    const std::string fixtures = std::string(CHICANE_FIXTURES_DIR) + "/engine/scene/";
    AddFile("crafted.scn", SceneText(test::ReadAll(fixtures + "crafted.scn")));
    AddFile("crafted_inc.scn", SceneText(test::ReadAll(fixtures + "crafted_inc.scn")));
    AddArchive("crafted.mas", "arch.hvx", HVXText({"ARCH", 2}));
    AddFile("meshes/kerb.hvx", test::MakeHVXFile({"KERB"}));
    AddDDS("lamp.dds", 8, 8, ZELK_FORMAT_A8R8G8B8);
    AddDDS("shade.dds", 8, 8, ZELK_FORMAT_A8R8G8B8);
    ASSERT_EQ(ZelkCreateActor("VEHICLE", nullptr, 0), 0);
    ASSERT_EQ(ZelkCreateResponse("TIMING", nullptr, 0), 0);
    // The flags 0x30000 turn on both the static and the moveable shadow lists, so that the shadow
    // lines of the scene take effect.
    ASSERT_EQ(mScene->LoadSceneFile("crafted.scn", 0x30000), 0) << LastError();
    // Compares the whole dump as one text. A change to DumpScene's format or to the crafted scene
    // needs a new crafted.dump along with it.
    EXPECT_EQ(test::DumpScene(*mScene), test::ReadAll(fixtures + "crafted.dump"));
}

} // namespace
