// The shipped sample scenes: the generator's files are the shipped ones, and the track scene
// and a car's generated scene load on the null device into what the game looks for in them.
#include "tools/trackgen/SampleScene.h"
#include "tools/trackgen/SampleDriver.h"
#include "tools/trackgen/SampleLesson.h"

#include "app/render/VehSceneGen.h"
#include "engine/util/FileLine.h"

#include "app/effects/SpecialFX.h"
#include "app/race/Steward.h"
#include "app/track/HTree.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkActor.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTexture.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using tools::SampleCircuit;

const std::string& ContentRoot()
{
    static const std::string root = std::string(CHICANE_SOURCE_DIR) + "/content/";
    return root;
}

std::string EngineError()
{
    char text[ZELK_LAST_ERROR_SIZE];
    ZelkGetLastError(nullptr, nullptr, text);
    return text;
}

TEST(SampleSceneFilesTest, TheShippedFilesAreWhatTheGeneratorMakes)
{
    const SampleCircuit circuit;
    std::vector<tools::SampleFile> files = tools::MakeSampleTrackFiles(circuit);
    for (tools::SampleFile& file : tools::MakeSampleCarFiles())
        files.push_back(std::move(file));
    for (tools::SampleFile& file : tools::MakeSampleAnimationFiles(circuit))
        files.push_back(std::move(file));
    const test::TempDir work;
    for (tools::SampleFile& file : tools::MakeSampleLessonFiles(circuit, work.Path()))
        files.push_back(std::move(file));
    for (const tools::SampleFile& file : files)
    {
        ASSERT_FALSE(file.bytes.empty()) << file.path;
        EXPECT_TRUE(file.bytes == test::TempDir::Read(ContentRoot() + file.path))
            << file.path << ": run scripts/make-sample-track";
    }
}

// The sample track's and car's folders copied to a folder of the test's own, made current and
// scanned, with the graphics engine started on the null device.
class SampleSceneTest : public testing::Test
{
protected:
    SampleSceneTest()
    {
        namespace fs = std::filesystem;
        for (const char* folder : {"GameData/Locations/Eastmoor", "GameData/Teams/KVLS_2006/Aurel/Aurel_Works"})
        {
            fs::create_directories(mDir / folder);
            fs::copy(ContentRoot() + folder, mDir / folder, fs::copy_options::recursive);
        }
    }
    void SetUp() override
    {
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        zelkEngineParams params;
        params.Init();
        params.flags = ZELK_STARTUP_NULL_DEVICE;
        ASSERT_EQ(ZelkCreateEngine(&mEngine, &params), 0);
        gMaterialLibrary.Clear(true);
    }
    void TearDown() override
    {
        if (mScene != nullptr)
            ZelkDestroyScene(mScene);
        gMaterialLibrary.Clear(true);
        ZelkDestroyEngine(&mEngine);
        for (int kind = 0; kind < ZELK_REGISTRY_MAXIMUM; ++kind)
            ZelkSetRegistry(static_cast<zelkRegistryKind>(kind), nullptr);
        zelkFileLocator::Reset();
    }

    // The track scene as the video manager loads it: from its folder, with the shadow lists off.
    void LoadTrack()
    {
        ASSERT_EQ(zelkFileLocator::AddSearchPath("GameData\\Locations\\Eastmoor", 1), 0);
        ASSERT_EQ(ZelkCreateScene(&mScene), 0);
        ASSERT_EQ(mScene->LoadSceneFile("GameData\\Locations\\Eastmoor\\2006_Eastmoor.trk", 0x200200), 0)
            << EngineError();
    }

    void LoadAurel();

    test::TempDir mDir;
    test::CurrentFolder mCurrent{mDir.Path()};
    zelkEngine* mEngine = nullptr;
    zelkScene* mScene = nullptr;
};

TEST_F(SampleSceneTest, TheTrackGroundBuildsTheShippedHeightTree)
{
    LoadTrack();
    for (const char* name : {"EM_ROAD", "EM_RUNOFF", "EM_PITLANE", "EM_PADDOCK", "EM_BRIDGE"})
    {
        const zelkInstance* piece = mScene->FindInstance(name, nullptr);
        ASSERT_NE(piece, nullptr) << name;
        EXPECT_TRUE(piece->GetMesh(0)->HasFlag(ZELK_MESH_HATTARGET)) << name;
    }
    const zelkInstance* walls = mScene->FindInstance("EM_WALLS", nullptr);
    ASSERT_NE(walls, nullptr);
    EXPECT_TRUE(walls->GetMesh(0)->HasFlag(ZELK_MESH_COLLTARGET));
    EXPECT_FALSE(walls->GetMesh(0)->HasFlag(ZELK_MESH_HATTARGET));

    // The tree of the loaded meshes is the one the shipped cache holds, triangle for triangle.
    qorv::gSpecialFX.SetTerrains(SampleCircuit::Terrains());
    qorv::HTree built;
    built.BuildFromScene(*mScene, 2);
    qorv::HTree shipped;
    ASSERT_EQ(shipped.ReadCache(ContentRoot() + SampleCircuit::kCacheFile), 0);
    EXPECT_EQ(built.GetNumPolys(), shipped.GetNumPolys());
    EXPECT_EQ(built.GetGeometryChecksum(), shipped.GetGeometryChecksum());
    for (int32_t i = 0; i < built.GetNumPolys() && i < shipped.GetNumPolys(); ++i)
        ASSERT_EQ(0, std::memcmp(built.GetPoly(i).mSurface, shipped.GetPoly(i).mSurface, sizeof(double) * 6)) << i;
}

TEST_F(SampleSceneTest, RaceControlFindsItsTriggersAndLightsInTheTrackScene)
{
    LoadTrack();
    qorv::gSteward.FindTriggerPolygons(mScene);
    for (const zelkInstance* trigger : qorv::gSteward.mTriggerPolys)
    {
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->GetMesh(0)->HasFlag(ZELK_MESH_COLLTARGET)) << trigger->GetName();
    }
    struct Light
    {
        const char* lit;
        const char* glow;
        int32_t frames;
    };
    for (const Light& light : {Light{"STLITE", "STGLOW", 7}, Light{"PTLIT02", "PTGLOW02", 3},
                               Light{"PTLIT01", "PTGLOW01", 5}})
    {
        for (const char* name : {light.lit, light.glow})
        {
            const zelkInstance* instance = mScene->FindInstance(name, nullptr);
            ASSERT_NE(instance, nullptr) << name;
            EXPECT_EQ(instance->GetTextureFrameCount(nullptr, 0), light.frames) << name;
        }
    }
    // The track-side sounds' pieces carry their kinds in the second tag.
    struct SoundPiece
    {
        const char* name;
        uint32_t tag;
    };
    for (const SoundPiece& piece : {SoundPiece{"XFINISH", 1}, SoundPiece{"XSECTOR2", 1}, SoundPiece{"XSECTOR1", 2},
                                    SoundPiece{"STLITE", 6}, SoundPiece{"EM_BRIDGE", 5}, SoundPiece{"XPITIN", 7}})
    {
        const zelkInstance* instance = mScene->FindInstance(piece.name, nullptr);
        ASSERT_NE(instance, nullptr) << piece.name;
        uint32_t tag = 0;
        instance->GetTag(&tag, ZELK_INSTANCE_HAS_TAG_B);
        EXPECT_EQ(tag, piece.tag) << piece.name;
    }
    qorv::gSteward.FindTriggerPolygons(nullptr);
}

// The effects find swaying trees (moveable, off the ground) and the marbles with their
// frames of build-up.
TEST_F(SampleSceneTest, TheTrackSceneHasSwayingTreesAndMarbles)
{
    LoadTrack();
    int32_t trees = 0;
    for (int32_t i = 0; i < mScene->GetInstanceCount(); ++i)
    {
        const zelkInstance* instance = mScene->GetInstance(i);
        if (std::strncmp(instance->GetName(), "LPTREE", 6) != 0)
            continue;
        ++trees;
        EXPECT_TRUE(instance->IsMoveable()) << instance->GetName();
        ASSERT_EQ(instance->GetMeshCount(), 1) << instance->GetName();
        EXPECT_FALSE(instance->GetMesh(0)->HasFlag(ZELK_MESH_HATTARGET)) << instance->GetName();
        EXPECT_GT(instance->GetMesh(0)->GetVertexCount(), 0) << instance->GetName();
    }
    EXPECT_GE(trees, 3);
    EXPECT_NE(gMaterialLibrary.FindMaterial("MARBLES", nullptr, false), nullptr);
    for (const char* name : {"MARBLES00", "MARBLES01"})
    {
        const zelkInstance* marbles = mScene->FindInstance(name, nullptr);
        ASSERT_NE(marbles, nullptr) << name;
        EXPECT_FALSE(marbles->GetMesh(0)->HasFlag(ZELK_MESH_HATTARGET)) << name;
        EXPECT_EQ(marbles->GetTextureFrameCount(nullptr, 0), SampleCircuit::kMarbleFrames) << name;
    }
}

// The Aurel's generation file expanded for slot 7 at high detail with the player's dashboard,
// as a race slot does, loaded as the game loads a car's scene.
void SampleSceneTest::LoadAurel()
{
    ZelkCreateActor("VEHICLE", nullptr, 0);
    qorv::VehSceneTokens tokens;
    tokens.slotID = 7;
    tokens.variant = qorv::VSV_HIGH;
    tokens.dashHigh = true;
    tokens.vehDir = "GameData\\Teams\\";
    tokens.teamDir = "GameData\\Teams\\KVLS_2006\\Aurel\\Aurel_Works\\";
    tokens.rimType = "RIM5";
    tokens.tyreType = "SLICK";
    tokens.genString = "AB";
    std::istringstream generation(test::TempDir::Read(ContentRoot() + "GameData/Teams/KVLS_2006/Aurel/Aurel_Works/AW_Touring.CAS"));
    qorv::VehSceneReports reports;
    std::string scene;
    FileLine line;
    for (std::string text; std::getline(generation, text);)
    {
        line.SetLine(text);
        if (line.ProcessStr() == FILELINE_COMMENT)
            continue;
        qorv::ExpandVehSceneLine(line.mLine, tokens, reports, scene);
        scene += "\n";
    }
    // The scene file is written after the folder scan, as the game writes it: opened by its
    // full path.
    const std::string path = mDir.Write("car.scn", scene);
    ASSERT_EQ(ZelkCreateSceneFromFile(&mScene, path.c_str(), 0x30000), 0) << EngineError();
}

// The car's scene has every part the car's graphics look for.
TEST_F(SampleSceneTest, TheCarsGeneratedSceneLoadsWithItsParts)
{
    ASSERT_NO_FATAL_FAILURE(LoadAurel());
    zelkInstance* car = mScene->FindInstance("SLOT007", nullptr);
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->GetFlags() & ZELK_INSTANCE_MOVEABLE, 0u);
    EXPECT_NE(car->GetActor(), nullptr);
    // The box the cars collide through comes first and is never drawn; the shaped body over
    // it has a few hundred triangles and is drawn where the car moves.
    ASSERT_EQ(car->GetMeshCount(), 2);
    EXPECT_TRUE(car->GetMesh(0)->HasFlag(ZELK_MESH_HIDDEN));
    EXPECT_EQ(car->GetMesh(0)->GetVertexCount(), 8);
    const zelkMesh& body = *car->GetMesh(1);
    EXPECT_FALSE(body.HasFlag(ZELK_MESH_HIDDEN));
    EXPECT_GT(body.GetTriangleCount(), 300);
    EXPECT_LT(body.GetTriangleCount(), 1000);
    for (const auto& section : body.GetSections())
        EXPECT_NE(section->flags & ZELK_SECTION_MOVEABLE, 0u);
    for (const char* part : {"LFTIRE", "RFSPINDLE", "RRTIRE", "FWING", "RWING", "DEBRIS0", "DEBRIS7", "COCKPIT",
                             "WHEEL", "DIRTSCREEN", "DATADISPLAY", "RAINSCREEN", "CPITWIPER1", "CPITWIPER2"})
    {
        const zelkInstance* instance = mScene->FindInstance(part, car);
        ASSERT_NE(instance, nullptr) << part;
        // The cockpit carries the rear-view mirror beside its dashboard.
        EXPECT_EQ(instance->GetMeshCount(), std::string(part) == "COCKPIT" ? 2 : 1) << part;
        EXPECT_TRUE(instance->IsMoveable()) << part;
    }
    // Each tyre's drawn tread and rim turn with it; the box the wheel flies off as is not drawn.
    for (const char* tyre : {"LFTIRE", "RFTIRE", "LRTIRE", "RRTIRE"})
    {
        const zelkInstance* instance = mScene->FindInstance(tyre, car);
        ASSERT_NE(instance, nullptr) << tyre;
        EXPECT_TRUE(instance->GetMesh(0)->HasFlag(ZELK_MESH_HIDDEN)) << tyre;
        ASSERT_EQ(instance->GetChildCount(), 1) << tyre;
        const zelkInstance* tread = instance->GetChild(0);
        EXPECT_EQ(tread->GetMeshCount(), 2) << tyre;
        EXPECT_FALSE(tread->GetMesh(0)->HasFlag(ZELK_MESH_HIDDEN)) << tyre;
    }
    for (const char* beam : {"HL_1_AI", "HL_2_AI", "HL_1_PLR", "HL_2_PLR"})
        EXPECT_NE(mScene->FindProjector(beam, car, false), nullptr) << beam;
    // The mirror's texture is the render target the mirror view draws into.
    const zelkTexture* mirror = ZelkFindTexture("MIRROR.BMP", 1);
    ASSERT_NE(mirror, nullptr);
    EXPECT_NE(mirror->mFlags & ZELK_SURFACE_RENDER_TARGET, 0u);
}

// The windscreen's dirt and rain layers show the road through them by their textures' alpha;
// the body stays opaque. Drawn opaque, the dirt was a brown pane over the cockpit view.
TEST_F(SampleSceneTest, TheWindscreenLayersBlendAndTheBodyDoesNot)
{
    ASSERT_NO_FATAL_FAILURE(LoadAurel());
    zelkInstance* car = mScene->FindInstance("SLOT007", nullptr);
    ASSERT_NE(car, nullptr);
    struct Case
    {
        const char* part;
        bool blended;
    };
    for (const Case& c : {Case{"DIRTSCREEN", true}, Case{"RAINSCREEN", true}, Case{nullptr, false}})
    {
        const zelkInstance* instance = c.part != nullptr ? mScene->FindInstance(c.part, car) : car;
        ASSERT_NE(instance, nullptr) << c.part;
        for (const auto& section : instance->GetMesh(0)->GetSections())
        {
            const zelkMaterial* material = section->material;
            ASSERT_NE(material, nullptr);
            EXPECT_EQ(material->mSrcBlend, c.blended ? ZELK_BLEND_SRCALPHA : ZELK_BLEND_ONE) << material->GetName();
            EXPECT_EQ(material->mDstBlend, c.blended ? ZELK_BLEND_INVSRCALPHA : ZELK_BLEND_ZERO)
                << material->GetName();
        }
    }
}

// Every sample car's driver looks over the cockpit's pieces ahead of him (the steering wheel,
// the dashboard and its display, the wipers at rest) and sits under the roof: an eye point
// below the wheel's rim filled the cockpit view's upper half with the wheel's back.
TEST_F(SampleSceneTest, EverySampleDriverSeesOverTheCockpit)
{
    ASSERT_NO_FATAL_FAILURE(LoadAurel());
    zelkInstance* car = mScene->FindInstance("SLOT007", nullptr);
    ASSERT_NE(car, nullptr);
    struct Box
    {
        float low[3] = {1e9f, 1e9f, 1e9f};
        float high[3] = {-1e9f, -1e9f, -1e9f};
    };
    // A part's box in the car's axes: its mesh's vertices moved by the part's place.
    const auto partBox = [](const zelkInstance& part, const Vector3& place)
    {
        Box box;
        part.GetMesh(0)->ForEachVertexPosition(
            [&](const Vector3& p)
            {
                const float xyz[3] = {p.x + place.x, p.y + place.y, p.z + place.z};
                for (int i = 0; i < 3; ++i)
                {
                    box.low[i] = std::min(box.low[i], xyz[i]);
                    box.high[i] = std::max(box.high[i], xyz[i]);
                }
            });
        return box;
    };
    const Box body = partBox(*car, {});
    std::vector<std::pair<std::string, Box>> pieces;
    for (const char* name : {"WHEEL", "COCKPIT", "DATADISPLAY", "CPITWIPER1", "CPITWIPER2"})
    {
        const zelkInstance* piece = mScene->FindInstance(name, car);
        ASSERT_NE(piece, nullptr) << name;
        pieces.emplace_back(name, partBox(*piece, piece->GetPosition()));
    }
    int cars = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ContentRoot() + "GameData/Teams"))
    {
        if (entry.path().extension() != ".car")
            continue;
        std::istringstream file(test::TempDir::Read(entry.path().string()));
        float eye[3] = {0.0f, 0.0f, 0.0f};
        bool found = false;
        for (std::string text; std::getline(file, text);)
            found = found || std::sscanf(text.c_str(), "Eyepoint=(%f,%f,%f)", &eye[0], &eye[1], &eye[2]) == 3;
        ASSERT_TRUE(found) << entry.path();
        ++cars;
        EXPECT_LT(eye[1], body.high[1]) << entry.path() << ": the eye is above the roof";
        for (const auto& [name, box] : pieces)
        {
            if (box.high[2] < eye[2])
            {
                EXPECT_GT(eye[1], box.high[1]) << entry.path() << ": the eye is below the " << name << "'s top";
            }
        }
    }
    EXPECT_GT(cars, 0);
}

// Every sample car's driver reaches for the gear stick the cockpit has: the vehicle files'
// ShiftStickPosition is the stick's knob the generator puts in the cockpit and the cabin.
TEST(SampleCarFilesTest, EveryCarsShiftStickIsTheCockpitsStick)
{
    int cars = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ContentRoot() + "GameData/Teams"))
    {
        if (entry.path().extension() != ".car")
            continue;
        std::istringstream file(test::TempDir::Read(entry.path().string()));
        float stick[3] = {0.0f, 0.0f, 0.0f};
        bool found = false;
        for (std::string text; std::getline(file, text);)
            found = found ||
                    std::sscanf(text.c_str(), "ShiftStickPosition=(%f,%f,%f)", &stick[0], &stick[1], &stick[2]) == 3;
        ASSERT_TRUE(found) << entry.path();
        ++cars;
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(stick[i], tools::kSampleShiftStickPos[i]) << entry.path();
    }
    EXPECT_GT(cars, 0);
}

} // namespace
