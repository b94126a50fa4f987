// Instances made from a mesh file, the world centre of an instance's mesh, the load
// visibility-group mask and the render of every scene.
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "support/FileBytes.h"
#include "support/HVXSamples.h"

#include "EngineWithImages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using test::RecordingDevice;

// Tests instances made straight from a mesh file against those read from scene text, and checks
// the load mask, the render mask and the render of several scenes. The fixture adds a one-mesh
// sample, box.hvx, to the files of the scene fixture beneath it. Tests write scene text to a file
// and load it, or create instances directly, then give the scene an active view and render it. The
// recording device keeps its calls in a list shared by the scenes, so a test clears that list just
// before the render it wants to examine.
class zelkSceneMeshInstanceTest : public test::EngineWithScene
{
protected:
    void SetUp() override
    {
        EngineWithScene::SetUp();
        AddFile("box.hvx", test::MakeHVXFile({"BOX"}));
    }
    // The load mask belongs to the engine global, not to a scene. Setting it back here means that
    // a test which stops at an ASSERT after clearing a bit leaves no bit cleared; it happens
    // before the base teardown, while the engine is still up.
    void TearDown() override
    {
        gZELK->mLoadVisibilityMask = 0xFFFFFFFF;
        EngineWithScene::TearDown();
    }
    // The text goes through a real file, so the scene's own file parser is exercised. The result
    // is the load's own code, with 0 for success.
    int32_t LoadText(zelkScene* scene, const std::string& text, const std::string& name = "test.scn")
    {
        AddFile(name, std::vector<uint8_t>(text.begin(), text.end()));
        return scene->LoadSceneFile(name.c_str(), 0);
    }
    // Viewport and clip planes are the same for every view made here. Two scenes can therefore
    // give equal render records once their views also share a name and a position.
    static zelkView* MakeView(zelkScene* scene, const char* name)
    {
        zelkView* view = nullptr;
        scene->CreateView(&view, name, 0);
        view->SetActive(1);
        view->SetViewport(0, 0, 100, 100, 0);
        view->SetClipPlanes(0.5f, 4000.0f);
        return view;
    }
    // The device's record of one render of the scene and the section count of every batch.
    std::string RenderRecord(zelkScene* scene)
    {
        // Without this, calls from setup or from an earlier render would end up in the record.
        RecordingDevice::Calls().clear();
        scene->Render(0);
        std::string record;
        for (const std::string& call : RecordingDevice::Calls())
            record += call + "\n";
        for (const auto& batches : Device().drawnBatches)
        {
            // Section counts are joined by spaces and each group ends with a bar, so {3, 1} then
            // {2} reads "3 1 |2 |". The bar keeps a different grouping of the same counts from
            // giving the same text.
            for (int32_t sections : batches)
                record += std::to_string(sections) + " ";
            record += "|";
        }
        return record;
    }
};

// The same road is built twice, once by a scene file that names the archive and once by opening
// the archive and creating the instance in code. Both scenes are then rendered and their records
// compared as text.
TEST_F(zelkSceneMeshInstanceTest, TheSampleRoadMadeFromItsMeshDrawsAsTheSceneFileDrawsIt)
{
    namespace fs = std::filesystem;
    fs::copy(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Locations/Eastmoor/2006_Eastmoor.QVF",
             mDir / "2006_Eastmoor.QVF");
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    ASSERT_EQ(LoadText(mScene, "MASFILE=2006_Eastmoor.QVF\nINSTANCE=EM_ROAD\n{\n  MESHFILE=EM_ROAD.HVX\n}\n"),
              0)
        << LastError();
    // Both views must be called CAMERA, because the view's name is part of the recorded RenderView
    // call.
    zelkView* fileView = MakeView(mScene, "CAMERA");
    fileView->SetPosition(80, 8, -40);

    zelkScene* made = nullptr;
    ASSERT_EQ(ZelkCreateScene(&made), 0);
    zelkMASFile* archive = nullptr;
    ASSERT_EQ(ZelkOpenMASFile(this, &archive, "2006_Eastmoor.QVF", 1), 0) << LastError();
    zelkInstance* road = nullptr;
    ASSERT_EQ(made->CreateInstanceFromMesh(&road, "em_road", "EM_ROAD.HVX", 0), 0) << LastError();
    // The archive is closed before anything is rendered, so the instance has to work from what it
    // has already loaded.
    ZelkCloseMASFile(this, archive, 1);
    ASSERT_NE(road, nullptr);
    // The instance was created as "em_road"; its name is expected back in upper case.
    EXPECT_STREQ(road->GetName(), "EM_ROAD");
    EXPECT_EQ(made->FindInstance("EM_ROAD", nullptr), road);
    EXPECT_NE(road->GetFlags() & ZELK_INSTANCE_IN_STATIC_LIST, 0u);
    zelkView* madeView = MakeView(made, "CAMERA");
    madeView->SetPosition(80, 8, -40);

    const zelkInstance* loaded = mScene->FindInstance("EM_ROAD", nullptr);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(road->GetMeshCount(), loaded->GetMeshCount());
    EXPECT_EQ(road->GetMesh(0)->GetSectionCount(), loaded->GetMesh(0)->GetSectionCount());
    const std::string fromFile = RenderRecord(mScene);
    // Guards the comparison that follows: two empty records would be equal too.
    EXPECT_NE(fromFile.find("RenderView(CAMERA"), std::string::npos);
    EXPECT_EQ(RenderRecord(made), fromFile);
    EXPECT_GT(made->GetStatistic(ZELK_STAT_PRIMITIVES), 0);
    EXPECT_EQ(made->GetStatistic(ZELK_STAT_PRIMITIVES), mScene->GetStatistic(ZELK_STAT_PRIMITIVES));
    // Exact float equality is intended, since both routes should place the same mesh data in the
    // same way.
    EXPECT_EQ(road->GetWorldCentre().x, loaded->GetWorldCentre().x);
    EXPECT_EQ(road->GetBoundRadius(), loaded->GetBoundRadius());
    ZelkDestroyScene(made);
}

TEST_F(zelkSceneMeshInstanceTest, AMissingOrDamagedMeshLeavesNoInstance)
{
    const std::vector<uint8_t> whole = test::MakeHVXFile({"BOX"});
    // The two cuts reach different stages of the reader: 120 bytes are rejected as corrupt, while
    // half the file gets as far as the material library. The sample must be at least 120 bytes
    // long for this range to be valid.
    AddFile("short.hvx", std::vector<uint8_t>(whole.begin(), whole.begin() + 120));
    AddFile("half.hvx", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
    std::vector<uint8_t> version = test::MakeHVXFile({"BOX"});
    // XOR with a non-zero value changes the byte whatever it held, so the case does not depend on
    // the current version number.
    version[12] ^= 0x5A;
    AddFile("version.hvx", version);
    struct Case
    {
        const char* file;
        const char* error;
    };
    const Case cases[] = {
        {"nothere.hvx", "Error loading mesh file nothere.hvx to memory"},
        {"short.hvx", "Corrupt HVX file short.hvx"},
        {"half.hvx", "Error reading material lib from HVX file half.hvx"},
        {"version.hvx", "Wrong HVX version"},
        {nullptr, "Error loading mesh file  to memory"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file != nullptr ? c.file : "null");
        // A non-null start value shows that a failed create sets the out pointer to null, rather
        // than leaving it alone.
        zelkInstance* instance = reinterpret_cast<zelkInstance*>(1);
        EXPECT_EQ(mScene->CreateInstanceFromMesh(&instance, "BROKEN", c.file, ZELK_INSTANCE_MOVEABLE), -1);
        EXPECT_EQ(instance, nullptr);
        // rfind with position 0 matches only at the start, so the message may carry further detail
        // after the expected text. For the null file name the name part is empty, which leaves two
        // spaces in a row.
        EXPECT_EQ(LastError().rfind(c.error, 0), 0u) << LastError();
        EXPECT_EQ(mScene->GetInstanceCount(), 0);
        EXPECT_EQ(mScene->FindInstance("BROKEN", nullptr), nullptr);
    }
    // The scene goes on taking instances.
    EXPECT_EQ(mScene->CreateInstanceFromMesh(nullptr, "BOX", "box.hvx", ZELK_INSTANCE_MOVEABLE), 0)
        << LastError();
    // One, not six: the five failed creations left nothing behind, and passing null for the out
    // pointer is accepted.
    EXPECT_EQ(mScene->GetInstanceCount(), 1);
}

// Compares an instance created with no flags, whose local mesh centre is already its world centre,
// with a moveable one that has to be transformed.
TEST_F(zelkSceneMeshInstanceTest, MeshDataIsTheWorldCentreOfTheMesh)
{
    zelkInstance* fixed = nullptr;
    ASSERT_EQ(mScene->CreateInstanceFromMesh(&fixed, "FIXED", "box.hvx", 0), 0) << LastError();
    zelkInstance* moving = nullptr;
    ASSERT_EQ(mScene->CreateInstanceFromMesh(&moving, "MOVING", "box.hvx", ZELK_INSTANCE_MOVEABLE), 0);
    EXPECT_NE(moving->GetFlags() & ZELK_INSTANCE_IN_MOVEABLE_LIST, 0u);
    moving->SetPosition(100.0f, 5.0f, -20.0f);
    // The new position must reach the world transform before ToWorld and GetMeshData are compared.
    moving->UpdateWorldTransform();

    const Vector3 centre = fixed->GetMesh(0)->mLocalCentre;
    float x = -1.0f;
    float y = -1.0f;
    float z = -1.0f;
    fixed->GetMeshData(0, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, centre.x);
    EXPECT_FLOAT_EQ(y, centre.y);
    EXPECT_FLOAT_EQ(z, centre.z);
    // The moveable one's mesh is in its own frame, placed by the file's orientation and the
    // new position.
    const Vector3 world = moving->ToWorld(moving->GetMesh(0)->mLocalCentre);
    // Only the height is checked against a hand-worked value, the fixed centre plus the 5 units of
    // the move. The x and z results are compared with ToWorld instead.
    EXPECT_NEAR(world.y, centre.y + 5.0f, 1e-3f);
    // Each out pointer is optional; a null one is skipped and the others are still filled.
    moving->GetMeshData(0, &x, nullptr, &z);
    EXPECT_FLOAT_EQ(x, world.x);
    EXPECT_FLOAT_EQ(z, world.z);
    moving->GetMeshData(0, nullptr, &y, nullptr);
    EXPECT_FLOAT_EQ(y, world.y);

    // Out of range: the outs stay as they were.
    for (int32_t index : {1, -1, 1000})
    {
        // The sample has one mesh, so index 1 is the first past the end. Resetting to -7 on each
        // pass makes any write visible.
        x = y = z = -7.0f;
        moving->GetMeshData(index, &x, &y, &z);
        EXPECT_EQ(x, -7.0f) << index;
        EXPECT_EQ(y, -7.0f) << index;
        EXPECT_EQ(z, -7.0f) << index;
    }
}

// The two masks act at different times: the load mask decides which blocks become instances, the
// render mask whether a loaded instance counts as in a view's groups.
TEST_F(zelkSceneMeshInstanceTest, LoadGroupsDropVisGroupBlocksAtTheNextLoadAndTheRenderMaskStillHides)
{
    const std::string text = "INSTANCE=DAY\n{\nVISGROUPS=(1)\nMESHFILE=box.hvx\n}\n"
                             "INSTANCE=NIGHT\n{\nVISGROUPS=(2)\nMESHFILE=box.hvx\n}\n"
                             "INSTANCE=BOTH\n{\nVISGROUPS=(3)\nMESHFILE=box.hvx\n}\n"
                             "INSTANCE=ANY\n{\nMESHFILE=box.hvx\n}\n";
    ZelkSetLoadGroups(2, 0);
    // Clearing bit 2 from 0xFFFFFFFF gives 0xFFFFFFFD.
    EXPECT_EQ(gZELK->mLoadVisibilityMask, 0xFFFFFFFDu);
    ASSERT_EQ(LoadText(mScene, text), 0) << LastError();
    EXPECT_NE(mScene->FindInstance("DAY", nullptr), nullptr);
    EXPECT_EQ(mScene->FindInstance("NIGHT", nullptr), nullptr);
    // BOTH has groups 3, and 3 & 0xFFFFFFFD is still 1, yet it is dropped. Sharing one group with
    // the mask is not enough; a single cleared group excludes the block.
    EXPECT_EQ(mScene->FindInstance("BOTH", nullptr), nullptr);
    EXPECT_NE(mScene->FindInstance("ANY", nullptr), nullptr);

    // Setting the bit again brings them back with the next load.
    ZelkSetLoadGroups(2, 1);
    EXPECT_EQ(gZELK->mLoadVisibilityMask, 0xFFFFFFFFu);
    zelkScene* again = nullptr;
    ASSERT_EQ(ZelkCreateScene(&again), 0);
    ASSERT_EQ(LoadText(again, text, "again.scn"), 0) << LastError();
    EXPECT_EQ(again->GetInstanceCount(), 4);

    // Loaded instances keep their groups for the render mask.
    zelkView* view = MakeView(again, "CAMERA");
    zelkInstance* night = again->FindInstance("NIGHT", nullptr);
    ASSERT_NE(night, nullptr);
    EXPECT_TRUE(night->IsInGroups(*view));
    ZelkSetRenderFlags(2, 0);
    // NIGHT stays in the scene and only its group test changes, so no reload is needed to hide or
    // show it.
    EXPECT_FALSE(night->IsInGroups(*view));
    EXPECT_TRUE(again->FindInstance("DAY", nullptr)->IsInGroups(*view));
    EXPECT_TRUE(again->FindInstance("ANY", nullptr)->IsInGroups(*view));
    ZelkSetRenderFlags(2, 1);
    ZelkDestroyScene(again);
}

// Each scene has one view with its own name, so the recorded calls show which scene was drawn and
// when. The fixture's scene was created first and is expected first.
TEST_F(zelkSceneMeshInstanceTest, RenderAllScenesDrawsEveryRegisteredSceneOnceInOrder)
{
    MakeView(mScene, "FIRST");
    zelkScene* second = nullptr;
    ASSERT_EQ(ZelkCreateScene(&second), 0);
    MakeView(second, "SECOND");
    zelkScene* third = nullptr;
    ASSERT_EQ(ZelkCreateScene(&third), 0);
    MakeView(third, "THIRD");
    RecordingDevice::Calls().clear();
    ZelkRenderAllScenes(1);
    std::vector<std::string> order;
    for (const std::string& call : RecordingDevice::Calls())
    {
        // Cutting at the first comma drops the remaining RenderView arguments. The other two calls
        // have no comma, so find returns npos and substr keeps them whole.
        if (call.rfind("RenderView(", 0) == 0 || call == "ResetStatistics()" || call == "BeginFrame()")
            order.push_back(call.substr(0, call.find(',')));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"ResetStatistics()", "BeginFrame()", "RenderView(FIRST",
                                               "ResetStatistics()", "BeginFrame()", "RenderView(SECOND",
                                               "ResetStatistics()", "BeginFrame()", "RenderView(THIRD"}));
    ZelkDestroyScene(third);
    RecordingDevice::Calls().clear();
    ZelkRenderAllScenes(0);
    // Each rendered scene resets the statistics once, so two resets mean that the destroyed third
    // scene has left the list and the other two are still drawn.
    EXPECT_EQ(
        std::count(RecordingDevice::Calls().begin(), RecordingDevice::Calls().end(), "ResetStatistics()"), 2);
    ZelkDestroyScene(second);
}

} // namespace
