/*
 * Renders small scenes through a recording device and checks what a frame did: the order of device
 * calls, the batches and sections drawn, the flags left on instances, and the statistics. A test
 * builds its scene with the fixture's helpers, renders a frame, which first empties the call log,
 * and then reads the log, the device's batches or the scene back. Expectations therefore describe
 * the last frame rendered, and a test that needs an earlier state renders once to settle it. Two
 * derived fixtures add a shadow-casting wall and a clock that moves only when told to.
 */
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkProjector.h"
#include "engine/graphics/zelkReflectionMapper.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkShadowCaster.h"
#include "engine/graphics/zelkTimer.h"
#include "support/SteppedCounter.h"

#include "EngineWithImages.h"
#include "SceneMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using test::RecordingDevice;

class zelkSceneRenderTest : public test::EngineWithScene
{
protected:
    // The base set-up comes first because the camera is made in mScene and the shader is looked up
    // on the device. "PAINT2" is the material MakeThing gives to sections of class 2, so mMaterial
    // is the one the default thing is drawn with.
    void SetUp() override
    {
        EngineWithScene::SetUp();
        mCamera = MakeView("CAMERA");
        mMaterial = gMaterialLibrary.GetMaterial("PAINT2");
        mShader = Device().FindShader("L0NOLIGHTING", 0);
    }

    // The view is made active at once, so it takes part in the next render without further set-up.
    // Its clip planes bound what tests may place: depths between 0.5 and 1000 in front of it can
    // be seen.
    zelkView* MakeView(const char* name)
    {
        zelkView* view = nullptr;
        mScene->CreateView(&view, name, 0);
        view->SetActive(1);
        view->SetViewport(0, 0, 100, 100, 0);
        view->SetClipPlanes(0.5f, 1000.0f);
        return view;
    }

    // A moveable instance at (0, 0, z) (a static one: its vertices there) with one section per
    // class given, each a square of one primitive of the material "PAINT<class>".
    zelkInstance* MakeThing(const char* name, float z, std::vector<int32_t> classes = {2},
                            zelkShader* shader = nullptr, zelkInstance* parent = nullptr, uint32_t flags = 0x10)
    {
        zelkInstance* instance = nullptr;
        mScene->CreateInstance(&instance, name, flags);
        auto mesh = std::make_unique<zelkMesh>();
        const bool moveable = (flags & ZELK_INSTANCE_MOVEABLE) != 0;
        // The depth goes in exactly one place. A moveable instance keeps its vertices at 0 and is
        // positioned at z; a static one gets no position, so its vertices carry z. Doing both
        // would put a thing asked for at 20 at 40.
        const float depth = moveable ? 0.0f : z;
        for (int32_t renderClass : classes)
        {
            // The class picks the material by name, so class 4 uses "PAINT4". Sections are added
            // in the order of the list, which lets a test given {0, 1, ..., 6} use the class as
            // the section's index.
            zelkMeshSection* section =
                mesh->AddSection(gMaterialLibrary.GetMaterial(("PAINT" + std::to_string(renderClass)).c_str()));
            // Two opposite corners are enough here: they give bounds 2 wide, 2 high and without
            // depth. Every section adds the same two, so the number of classes doesn't change the
            // bounds.
            mesh->AddVertex(-1, -1, depth);
            mesh->AddVertex(1, 1, depth);
            section->renderClass = renderClass;
            section->shader = shader != nullptr ? shader : mShader;
            section->primitiveCount = 1;
        }
        zelkMesh* added = instance->AddMesh(std::move(mesh));
        // The box is taken from the vertices, so this has to follow the loop that adds them.
        added->ComputeOrientedBox(true);
        if (moveable)
            instance->SetPosition(0, 0, z);
        // Once attached, the instance's position counts from its parent: a child made with z = 1
        // under a parent at 20 stands at 21.
        if (parent != nullptr)
            parent->AttachChild(instance);
        return instance;
    }

    // The batch counts of each class of the last view drawn, "b0/b1/.../b6".
    static std::string LastDraw()
    {
        // The search runs from the end of the log because one frame may draw several views, such
        // as mirrors or cube faces, before the one wanted.
        for (auto it = RecordingDevice::Calls().rbegin(); it != RecordingDevice::Calls().rend(); ++it)
        {
            // The counts stand between the last comma and the closing bracket. After the comma at
            // position p there are size - p - 1 characters, and one less than that drops the
            // bracket.
            if (it->rfind("RenderView(", 0) == 0)
                return it->substr(it->rfind(',') + 1, it->size() - it->rfind(',') - 2);
        }
        return "none";
    }
    // Adds up sections, not batches: with {2} in one class and {1, 1} in another the total is 4,
    // though there are three batches. Tests use it where only being drawn matters and not how the
    // sections were grouped.
    int32_t DrawnSections()
    {
        int32_t total = 0;
        for (const auto& batches : Device().drawnBatches)
        {
            for (int32_t sections : batches)
                total += sections;
        }
        return total;
    }
    void Render(int32_t beginFrame = 0)
    {
        // The log is static and keeps growing across frames, so it is emptied here; otherwise a
        // search could find a call of an earlier frame or of the set-up.
        RecordingDevice::Calls().clear();
        mScene->Render(beginFrame);
    }

    zelkView* mCamera = nullptr;
    zelkMaterial* mMaterial = nullptr;
    zelkShader* mShader = nullptr;
};

// Filled by NoteView and shared by the whole program, so a test has to clear it before the render
// it wants to read.
std::vector<std::string> sOrder;
// The callback's data is the name to note. Callers cast away const only to fit the void pointer;
// the text is read and never written.
void NoteView(void* data)
{
    sOrder.push_back(static_cast<const char*>(data));
}

TEST_F(zelkSceneRenderTest, AFrameResetsFirstAndBeginsOnlyWhenAsked)
{
    MakeThing("BOX", 20);
    Render(0);
    const std::vector<std::string> names = RecordingDevice::Names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "ResetStatistics");
    EXPECT_EQ(std::count(names.begin(), names.end(), "BeginFrame"), 0);
    // The view's draw: target, viewport and constants, then the batches.
    const auto draw = std::find(names.begin(), names.end(), "RenderView");
    ASSERT_NE(draw, names.end());
    // Taking the three calls before the draw as well as the draw itself shows that nothing else
    // comes between them.
    EXPECT_EQ(std::vector<std::string>(draw - 3, draw + 1),
              (std::vector<std::string>{"SetRenderTarget", "SetViewport", "SetViewConstants", "RenderView"}));
    // The third number belongs to class 2, the default class of MakeThing, so one box gives one
    // batch there and none elsewhere.
    EXPECT_EQ(LastDraw(), "0/0/1/0/0/0/0");
    EXPECT_EQ(mScene->GetStatistic(ZELK_STAT_MESHES), 1);
    EXPECT_EQ(mScene->GetStatistic(ZELK_STAT_BATCHES), 1);
    EXPECT_EQ(mScene->GetStatistic(ZELK_STAT_PRIMITIVES), 1);
    Render(1);
    // Index 1 puts the begin right after ResetStatistics, which the first half of the test found
    // at the front.
    EXPECT_EQ(RecordingDevice::Names()[1], "BeginFrame");
}

TEST_F(zelkSceneRenderTest, LitColoursFollowOnlyAChangedSun)
{
    MakeThing("BOX", 20);
    zelkLight* sun = mScene->GetLights(ZELK_LIGHT_DIRECTIONAL)->PeekAt(0);
    // The first frame takes up whatever changes the new sun carries and clears its change bits, so
    // that the next frame starts with an unchanged sun.
    Render();
    EXPECT_EQ(sun->GetFlags() & 0xF00u, 0u);
    // A marker value: it survives the next frame only if the lit colours are not worked out again,
    // and it is gone as soon as they are. The same marker serves both halves of the test.
    mMaterial->mLitDiffuse[0] = 7.0f;
    Render();
    EXPECT_FLOAT_EQ(mMaterial->mLitDiffuse[0], 7.0f);
    sun->SetColor(2, 128, 0, 0);
    Render();
    EXPECT_NE(mMaterial->mLitDiffuse[0], 7.0f);
    EXPECT_EQ(sun->GetFlags() & 0xF00u, 0u);
}

TEST_F(zelkSceneRenderTest, AnActiveAttachedOmniLightFollowsItsInstance)
{
    zelkInstance* car = MakeThing("CAR", 20);
    zelkLight* lamp = nullptr;
    mScene->CreateLight(&lamp, "LAMP", ZELK_LIGHT_OMNI, ZELK_LIGHT_ACTIVE);
    // The lamp's own position is zero, so the 20 found after the frame can come only from the car
    // it is attached to.
    lamp->SetPosition(0, 0, 0);
    lamp->Attach(car);
    car->UpdateWorldTransform();
    Render();
    float x = 0, y = 0, z = 0;
    lamp->GetWorldPosition(&x, &y, &z);
    EXPECT_FLOAT_EQ(z, 20.0f);
    EXPECT_EQ(mScene->GetFlags() & ZELK_SCENE_OMNI_CHANGED, 0u);
}

TEST_F(zelkSceneRenderTest, ChildViewsBeforeAfterOrNever)
{
    sOrder.clear();
    mCamera->SetPreRenderCallback(&NoteView, const_cast<char*>("camera"));
    struct Case
    {
        uint32_t flags;
        bool active;
        std::vector<std::string> order;
    };
    // The third case shows that a child view isn't drawn on its own, although it is active and
    // belongs to the scene: without an order flag on the parent it is left out. The last two show
    // that children drawn first don't depend on the parent being active, while children drawn
    // after it do.
    const Case cases[] = {
        {ZELK_VIEW_CHILDREN_FIRST, true, {"mirror", "camera"}},
        {ZELK_VIEW_CHILDREN_AFTER, true, {"camera", "mirror"}},
        {0, true, {"camera"}},
        {ZELK_VIEW_CHILDREN_AFTER, false, {}},
        {ZELK_VIEW_CHILDREN_FIRST, false, {"mirror"}},
    };
    zelkView* mirror = MakeView("MIRROR");
    mirror->SetPreRenderCallback(&NoteView, const_cast<char*>("mirror"));
    mCamera->AddChildView(mirror);
    for (const Case& c : cases)
    {
        sOrder.clear();
        // The order and active bits are taken off before this case's are put on, so nothing of the
        // case before lingers and the other flags of the view stay as they were.
        mCamera->SetFlags((mCamera->GetFlags() & ~uint32_t{0x188}) | c.flags | (c.active ? uint32_t{ZELK_VIEW_ACTIVE} : 0u));
        Render();
        EXPECT_EQ(sOrder, c.order) << c.flags << c.active;
    }
    // After the children the parent view is applied again.
    mCamera->SetFlags((mCamera->GetFlags() & ~uint32_t{0x180}) | ZELK_VIEW_CHILDREN_AFTER | ZELK_VIEW_ACTIVE);
    Render();
    const std::vector<std::string> names = RecordingDevice::Names();
    // These calls are the very last of the frame, with no draw behind them: whatever follows finds
    // the parent's target and constants in place and not the child's.
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"SetRenderTarget", "SetViewport", "SetViewConstants"}));
}

TEST_F(zelkSceneRenderTest, CullingTable)
{
    struct Case
    {
        const char* what;
        uint32_t parentFlags;
        float parentZ;
        uint32_t childFlags;
        int32_t sections;
    };
    // Two sections means parent and child, one means that only one of them was drawn. Hiding the
    // parent or marking it as not drawn takes the child along, while a parent that is merely not
    // rendered still lets its child through. With the parent at -20 the child stands at -19, so
    // both are behind the camera.
    const Case cases[] = {
        {"plain", 0, 20, 0, 2},
        {"hidden parent", ZELK_INSTANCE_HIDDEN, 20, 0, 0},
        {"parent not rendered", ZELK_INSTANCE_NO_RENDER, 20, 0, 1},
        {"never drawn", ZELK_INSTANCE_NOT_DRAWN, 20, 0, 0},
        {"child never drawn", 0, 20, ZELK_INSTANCE_NOT_DRAWN, 1},
        {"parent behind", 0, -20, 0, 0},
    };
    for (const Case& c : cases)
    {
        zelkInstance* parent = MakeThing("PARENT", c.parentZ);
        zelkInstance* child = MakeThing("CHILD", 1, {2}, nullptr, parent);
        parent->SetFlags(parent->GetFlags() | c.parentFlags);
        child->SetFlags(child->GetFlags() | c.childFlags);
        Render();
        EXPECT_EQ(DrawnSections(), c.sections) << c.what;
        // The next case uses the same names and counts sections over the whole scene, so its
        // numbers hold only if nothing of this pair, child included, is drawn any more.
        ZelkDestroyInstance(parent);
    }
}

// Moves an instance 100 m back, behind the camera, where only its own test would see it: its
// parent's bounds hold its local placement.
class BehindTheCamera : public zelkTransformOverride
{
public:
    const zelkTransform* Override(zelkTransform& buffer, const zelkTransform& local) override
    {
        // The shift is made in the caller's buffer and the local transform stays as it was. Row 3
        // of the matrix holds the translation, so a child at 1 under a parent at 20 ends at 20 + 1
        // - 100 = -79.
        buffer = local;
        buffer.mMatrix.m[3][2] -= 100.0f;
        return &buffer;
    }
};

// A parent wholly inside the view marks its children inside and spares them their own tests;
// a parent only partly inside leaves each child to its own test.
TEST_F(zelkSceneRenderTest, AParentWhollyInsideSparesItsChildrenTheTests)
{
    struct Case
    {
        const char* what;
        float parentZ;
        uint32_t parentMarks;
        uint32_t childMarks;
        int32_t sections;
    };
    const uint32_t inside = ZELK_INSTANCE_IN_VIEW | ZELK_INSTANCE_INSIDE_VIEW;
    // The child really stands behind the camera, so drawing it proves that it was not tested. In
    // the first case it is drawn, giving two sections, and takes over the parent's marks; in the
    // second its own test culls it, leaving one section and no marks.
    const Case cases[] = {
        {"wholly inside", 20, inside, inside, 2},
        {"across the near plane", 1, ZELK_INSTANCE_IN_VIEW, 0, 1},
    };
    // Declared outside the loop so that it outlives the children that are given its address.
    BehindTheCamera behind;
    for (const Case& c : cases)
    {
        zelkInstance* parent = MakeThing("PARENT", c.parentZ);
        zelkInstance* child = MakeThing("CHILD", 1, {2}, nullptr, parent);
        child->SetTransformOverride(&behind);
        Render();
        EXPECT_EQ(parent->GetFlags() & inside, c.parentMarks) << c.what;
        EXPECT_EQ(child->GetFlags() & inside, c.childMarks) << c.what;
        EXPECT_EQ(DrawnSections(), c.sections) << c.what;
        ZelkDestroyInstance(parent);
    }
}

// The view's steps in order: its pre-callback, the shadow maps after the culling, the view's
// own target, viewport and constants for its draw, and the post-callback last.
TEST_F(zelkSceneRenderTest, AViewRunsItsCallbacksAroundItsShadowMapsAndItsDraw)
{
    // Writes into the device's own call log, so the callbacks can be placed among the device calls
    // by index. It captures nothing, which lets it serve as a plain function pointer.
    static const auto note = [](void* data) { RecordingDevice::Calls().emplace_back(static_cast<const char*>(data)); };
    mCamera->SetPreRenderCallback(note, const_cast<char*>("pre"));
    mCamera->SetPostRenderCallback(note, const_cast<char*>("post"));
    mScene->SetFlags(mScene->GetFlags() | ZELK_SCENE_STATIC_SHADOWS | ZELK_SCENE_STATIC_RECEIVERS);
    mCamera->SetFlags(mCamera->GetFlags() | ZELK_VIEW_SHADOWS);
    zelkInstance* wall = MakeThing("WALL", 20, {2}, nullptr, nullptr, 0);
    ASSERT_EQ(mScene->CreateShadowCaster(wall->GetMesh(0), wall, 64, 64, 0), 0) << LastError();
    zelkInstance* road = MakeThing("ROAD", 20, {2}, nullptr, nullptr, 0);
    mScene->AddStaticShadowReceiver(road, road->GetMesh(0));
    Render();
    const std::vector<std::string> names = RecordingDevice::Names();
    // Gives the index of the first call of that name, or the size of the log if there is none. A
    // missing call would pass for a very late one, hence the check on "pre" before the
    // comparisons.
    const auto at = [&](const char* name)
    { return std::find(names.begin(), names.end(), name) - names.begin(); };
    ASSERT_LT(at("pre"), static_cast<long>(names.size()));
    EXPECT_LT(at("pre"), at("ClearRenderTarget"));
    EXPECT_LT(at("ClearRenderTarget"), at("DrawMeshImmediate"));
    // Turns a reverse search into a forward index: with ten names and the last match at index 6,
    // rend() minus the found iterator is 7, and one less is 6.
    const auto lastTarget = names.rend() - std::find(names.rbegin(), names.rend(), "SetRenderTarget") - 1;
    // The shadow map is drawn into a target of its own, so the view has to set its target again
    // afterwards; its draw would otherwise follow on the shadow map's target.
    EXPECT_LT(at("DrawMeshImmediate"), lastTarget);
    EXPECT_EQ(std::vector<std::string>(names.begin() + lastTarget, names.begin() + lastTarget + 3),
              (std::vector<std::string>{"SetRenderTarget", "SetViewport", "SetViewConstants"}));
    EXPECT_EQ(names.back(), "post");
    EXPECT_EQ(std::count(names.begin(), names.end(), "post"), 1);
}

TEST_F(zelkSceneRenderTest, LevelOfDetailBoundsAndTheViewsScale)
{
    struct Case
    {
        float lodIn;
        float lodOut;
        float scale;
        bool drawn;
    };
    // The box stands 20 m ahead.
    const Case cases[] = {
        {0, 20, 1, false}, {20, 100, 1, true}, {0, 20.5f, 1, true}, {0, 10, 2, false}, {0, 10.5f, 2, true},
        {10, 100, 2, true},
    };
    zelkInstance* box = MakeThing("BOX", 20);
    for (const Case& c : cases)
    {
        box->GetMesh(0)->mLodIn = c.lodIn;
        box->GetMesh(0)->mLodOut = c.lodOut;
        mCamera->SetLodScale(c.scale);
        Render();
        EXPECT_EQ(DrawnSections(), c.drawn ? 1 : 0) << c.lodIn << " " << c.lodOut << " " << c.scale;
    }
}

// A camera far from the world's origin sees a car beside it in full detail, however the view
// was placed: a view holds its eye negated, and the distance is the eye's.
TEST_F(zelkSceneRenderTest, DistancesAreTakenFromTheCamerasEye)
{
    zelkInstance* car = MakeThing("CAR", 0);
    // The car is 20 from the eye, within its reach of 30, but about 1,000 from the origin. A
    // distance taken from the wrong point or with the wrong sign would drop it.
    car->SetPosition(1000.0f, 0.0f, 20.0f);
    car->GetMesh(0)->mLodOut = 30.0f;
    const Vector3 eye{1000.0f, 0.0f, 0.0f};
    const auto expectEye = [&]
    {
        const Vector3 at = mCamera->GetEye();
        EXPECT_FLOAT_EQ(at.x, eye.x);
        EXPECT_FLOAT_EQ(at.y, eye.y);
        EXPECT_FLOAT_EQ(at.z, eye.z);
    };
    // This call takes the eye negated, while SetAxes below takes it as it is. Both must lead to
    // the same GetEye and the same drawing.
    mCamera->SetPositionAndOrientation(-eye.x, -eye.y, -eye.z, 0.0f, 0.0f, 0.0f);
    expectEye();
    Render();
    EXPECT_EQ(DrawnSections(), 1);

    mCamera->SetAxes({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, eye);
    expectEye();
    Render();
    EXPECT_EQ(DrawnSections(), 1);

    // From the origin the car is 1,000 m off, beyond its detail's reach.
    mCamera->SetPositionAndOrientation(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    Render();
    EXPECT_EQ(DrawnSections(), 0);
}

TEST_F(zelkSceneRenderTest, StampsBillboardsAndMovedParents)
{
    zelkInstance* stamp = MakeThing("STAMP", 20);
    zelkInstance* board = MakeThing("BOARD", 20);
    stamp->SetFlags(stamp->GetFlags() | ZELK_INSTANCE_STAMP);
    board->SetFlags(board->GetFlags() | ZELK_INSTANCE_BILLBOARD);
    // Three different angles, so that a swapped or dropped axis shows. The stamp answers all
    // three: the first as it is, the second as pi less 0.2, the third negated. The billboard
    // follows only the second and stays upright.
    mCamera->SetOrientation(0.1f, 0.2f, 0.3f);
    Render();
    float a = 0, b = 0, c = 0;
    stamp->GetOrientation(&a, &b, &c);
    EXPECT_FLOAT_EQ(a, 0.1f);
    EXPECT_FLOAT_EQ(b, 3.1415927f - 0.2f);
    EXPECT_FLOAT_EQ(c, -0.3f);
    board->GetOrientation(&a, &b, &c);
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 3.1415927f - 0.2f);
    EXPECT_FLOAT_EQ(c, 0.0f);

    mCamera->SetOrientation(0, 0, 0);
    zelkInstance* car = MakeThing("CAR", 20);
    zelkInstance* wing = MakeThing("WING", 1, {2}, nullptr, car);
    // This frame settles both instances at 20 and 21. The parent's move is then the only change,
    // and the child has to reach 30 + 1 = 31 without being touched itself.
    Render();
    car->SetPosition(0, 0, 30);
    Render();
    Vector3 at;
    wing->GetWorldPosition(at);
    EXPECT_FLOAT_EQ(at.z, 31.0f);
    // A parent moved behind the camera is culled there; its child follows it all the same, as
    // the camera turned round sees both without the parent moving again.
    car->SetPosition(0, 0, -20);
    Render();
    // Half a turn brings the car at -20 and its child into view. Neither has moved since the last
    // frame, so the child's -19 must stem from the frame in which its parent was culled.
    mCamera->SetOrientation(0, 3.1415927f, 0);
    Render();
    wing->GetWorldPosition(at);
    EXPECT_FLOAT_EQ(at.z, -19.0f);
}

TEST_F(zelkSceneRenderTest, OmniLitMeshesGetTheirLights)
{
    zelkLight* lamp = nullptr;
    mScene->CreateLight(&lamp, "LAMP", ZELK_LIGHT_OMNI, ZELK_LIGHT_ACTIVE);
    lamp->SetPosition(0, 0, 20);
    lamp->SetRange(5);
    lamp->UpdateWorld(nullptr, 1);
    zelkInstance* lit = MakeThing("LIT", 20);
    zelkInstance* plain = MakeThing("PLAIN", 20);
    // Both things stand at the lamp's own position, well within its range of 5; this mesh flag is
    // the only difference between them and decides which one is given the light.
    lit->GetMesh(0)->SetFlags(lit->GetMesh(0)->GetFlags() | ZELK_MESH_MATERIAL_CLASS);
    Render();
    EXPECT_EQ(lit->GetLightCount(), 1);
    EXPECT_EQ(plain->GetLightCount(), 0);
}

TEST_F(zelkSceneRenderTest, BucketsSortAndBatchByClass)
{
    zelkInstance* near = MakeThing("NEAR", 10, {0, 1, 2, 3, 4, 5, 6});
    zelkInstance* far = MakeThing("FAR", 30, {0, 1, 2, 3, 4, 5, 6});
    Render();
    // Classes 0, 2 and 5 put both sections into one batch, as they share shader and material.
    // Classes 1, 3, 4 and 6 make a batch for each section, so the far one can be drawn before the
    // near one.
    EXPECT_EQ(LastDraw(), "1/2/1/2/2/1/2");
    EXPECT_EQ(Device().drawnBatches[0], (std::vector<int32_t>{2}));
    EXPECT_EQ(Device().drawnBatches[1], (std::vector<int32_t>{1, 1}));

    // Submitted by hand to read the order: near first for 0, 2 and 5, far first otherwise.
    for (int32_t renderClass : {1, 2})
    {
        zelkRenderBucket& bucket = mScene->GetBucket(renderClass);
        bucket.Clear();
        // The distances are the squares of 10 and 30. The near section is pushed first, so finding
        // the far one in front for class 1 shows that the bucket did sort.
        bucket.Push(near->GetMesh(0)->GetSection(renderClass), 100.0f);
        bucket.Push(far->GetMesh(0)->GetSection(renderClass), 900.0f);
        // The frame above left its own batches on the device; without this, entry 0 could be one
        // of those.
        Device().ClearRenderBuckets(true);
        bucket.Submit(*mScene, renderClass, renderClass == 1);
        const zelkBucketEntry* first = Device().GetBucketEntry(renderClass, 0);
        ASSERT_NE(first, nullptr);
        if (renderClass == 1)
            EXPECT_EQ(first->mSection, far->GetMesh(0)->GetSection(1));
        else
            EXPECT_EQ(mMaterial->mDrawQueues[2].sections.front(), near->GetMesh(0)->GetSection(2));
    }
    Device().ClearRenderBuckets(true);
}

TEST_F(zelkSceneRenderTest, SectionsTheDeviceCannotUploadAreSkipped)
{
    MakeThing("BOX", 20, {0, 1});
    // Every upload now fails. The mesh still counts as seen, but its sections never become
    // batches, which is why the two statistics below differ.
    Device().uploadResult = 0;
    Render();
    EXPECT_EQ(LastDraw(), "0/0/0/0/0/0/0");
    EXPECT_EQ(mScene->GetStatistic(ZELK_STAT_MESHES), 1);
    EXPECT_EQ(mScene->GetStatistic(ZELK_STAT_BATCHES), 0);
}

TEST_F(zelkSceneRenderTest, ExtraPassesCountInTheTransparentClassOnly)
{
    zelkInstance* glass = MakeThing("GLASS", 20, {4, 3});
    // Section 0 is of class 4 and section 1 of class 3, after the order of the list. Two extra
    // passes make the first count 1 + 2 = 3, while the second stays at 1 in spite of them.
    glass->GetMesh(0)->GetSection(0)->passCount = 2;
    glass->GetMesh(0)->GetSection(1)->passCount = 2;
    Render();
    EXPECT_EQ(mScene->GetStatistic(ZELK_STAT_BATCHES), 3 + 1);
    EXPECT_EQ(mScene->GetStatistic(ZELK_STAT_PRIMITIVES), 3 + 1);
}

// The first shader's batch is made before the class's array grows past 32; its later sections
// still reach it.
TEST_F(zelkSceneRenderTest, FortyShadersGiveFortyBatchesEachWithItsSections)
{
    std::vector<zelkShader*> shaders;
    std::vector<zelkMaterial*> materials;
    for (int32_t i = 0; i < 40; ++i)
    {
        const std::string name = "SET" + std::to_string(i);
        shaders.push_back(Device().CreateShaderSet(name.c_str(), 1, "test", "default", "default", "", true));
        materials.push_back(gMaterialLibrary.GetMaterial(name.c_str()));
    }
    for (int32_t i = 0; i < 40; ++i)
    {
        // Near ones of every set first, then far ones, so each set's second section comes after
        // the array has grown.
        for (float z : {10.0f + 0.1f * static_cast<float>(i), 100.0f + 0.1f * static_cast<float>(i)})
        {
            zelkInstance* thing = MakeThing(("T" + std::to_string(i) + "_" + std::to_string(z)).c_str(), z, {0},
                                            shaders[static_cast<size_t>(i)]);
            // MakeThing gave the section the shared "PAINT0". With its own material as well as its
            // own shader, a section can only be batched with the other one of its set.
            thing->GetMesh(0)->GetSection(0)->material = materials[static_cast<size_t>(i)];
        }
    }
    Render();
    EXPECT_EQ(Device().drawnBatches[0], std::vector<int32_t>(40, 2));
    // Both capacities are kept to compare after a second, equal frame, which must reuse the arrays
    // instead of growing them again. Forty batches don't fit into 32 places, so the device's array
    // has gone to 64.
    const int32_t bucketCapacity = mScene->GetBucket(0).GetCapacity();
    const int32_t batchCapacity = Device().GetBucketCapacity(0);
    EXPECT_EQ(batchCapacity, 64);
    Render();
    EXPECT_EQ(Device().drawnBatches[0], std::vector<int32_t>(40, 2));
    EXPECT_EQ(mScene->GetBucket(0).GetCapacity(), bucketCapacity);
    EXPECT_EQ(Device().GetBucketCapacity(0), batchCapacity);
}

// A view remembers what its last culling read to ask for it early in the next: after instances
// are destroyed, added, hidden and moved away between two frames (more of them than the view
// looks ahead), the second frame draws exactly what stands in view then, and under the address
// sanitizer reads nothing freed.
TEST_F(zelkSceneRenderTest, ADrawAfterTheSceneChangedSeesOnlyWhatIsThere)
{
    std::vector<zelkInstance*> things;
    for (int32_t i = 0; i < 24; ++i)
    {
        // Even things are moveable and odd ones static, so both kinds are destroyed below and
        // thing 4 can be moved by its position.
        const uint32_t flags = i % 2 == 0 ? 0x10u : 0u;
        things.push_back(MakeThing(("THING" + std::to_string(i)).c_str(), 10.0f + static_cast<float>(i),
                                   i % 3 == 0 ? std::vector<int32_t>{2, 4} : std::vector<int32_t>{0}, nullptr,
                                   nullptr, flags));
    }
    Render();
    // Every third of the 24, from 0 to 21, has two sections, which adds 8.
    EXPECT_EQ(DrawnSections(), 24 + 8);
    // The vector keeps the addresses of the destroyed things, so from here on only other indices
    // may be used; 2 and 4 are not among these.
    for (size_t i : {0u, 1u, 5u, 6u, 9u, 15u, 22u})
        ZelkDestroyInstance(things[i]);
    things[2]->Hide();
    things[4]->SetPosition(0, 0, -50); // behind the camera
    MakeThing("NEWCOMER", 12, {2, 3, 4});
    Render();
    // Left: 17 things, four of them (3, 12, 18 and 21) with two sections; less the hidden one
    // and the one moved away, plus the newcomer's three.
    EXPECT_EQ(DrawnSections(), 17 + 4 - 1 - 1 + 3);
    // A further frame without a change starts from what the second one remembered, and must come
    // to the same count.
    Render();
    EXPECT_EQ(DrawnSections(), 17 + 4 - 1 - 1 + 3);
}

TEST_F(zelkSceneRenderTest, StaticInstancesStayOutOfViewsThatSayNo)
{
    MakeThing("WALL", 20, {2}, nullptr, nullptr, 0);
    MakeThing("CAR", 20);
    Render();
    EXPECT_EQ(DrawnSections(), 2);
    mCamera->SetFlags(mCamera->GetFlags() | ZELK_VIEW_NO_STATIC);
    Render();
    EXPECT_EQ(DrawnSections(), 1);
}

// Shadows: a static wall casts onto a static road standing where it stands.
class zelkSceneShadowTest : public zelkSceneRenderTest
{
protected:
    // The flags are set on both the scene and the camera because shadows need both. The wall alone
    // draws no map: a test has to add a receiver with MakeRoad first. The caster is read from the
    // wall's mesh after CreateShadowCaster has put it there.
    void SetUp() override
    {
        zelkSceneRenderTest::SetUp();
        mScene->SetFlags(mScene->GetFlags() | ZELK_SCENE_STATIC_SHADOWS | ZELK_SCENE_STATIC_RECEIVERS);
        mCamera->SetFlags(mCamera->GetFlags() | ZELK_VIEW_SHADOWS);
        mWall = MakeThing("WALL", 20, {2}, nullptr, nullptr, 0);
        EXPECT_EQ(mScene->CreateShadowCaster(mWall->GetMesh(0), mWall, 64, 64, 0), 0) << LastError();
        mCaster = mWall->GetMesh(0)->mShadowCaster;
    }
    // A static thing receives shadows only once it is registered with the scene. Sections follow
    // the order of the classes, so a road made with 0 to 6 has class 2 at index 2.
    zelkInstance* MakeRoad(std::vector<int32_t> classes)
    {
        zelkInstance* road = MakeThing("ROAD", 20, std::move(classes), nullptr, nullptr, 0);
        mScene->AddStaticShadowReceiver(road, road->GetMesh(0));
        return road;
    }
    // The shadow-map calls of the last render: clears and immediate draws.
    static std::vector<std::string> ShadowCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : RecordingDevice::Calls())
        {
            if (call.rfind("ClearRenderTarget(", 0) == 0 || call.rfind("DrawMeshImmediate(", 0) == 0)
                calls.push_back(call);
        }
        return calls;
    }
    bool TargetHeld() const
    {
        return (mCaster->GetProjector()->GetFlags() & ZELK_PROJECTOR_TARGET_ATTACHED) != 0;
    }

    zelkInstance* mWall = nullptr;
    zelkShadowCaster* mCaster = nullptr;
};

TEST_F(zelkSceneShadowTest, ShadowsDrawOnlyInAShadowViewOfAShadowScene)
{
    MakeRoad({2});
    struct Case
    {
        bool viewShadows;
        uint32_t sceneShadows;
        bool drawn;
    };
    const Case cases[] = {
        {true, ZELK_SCENE_STATIC_SHADOWS, true},
        {false, ZELK_SCENE_STATIC_SHADOWS, false},
        {true, 0, false},
        // Another switch runs the passes, but the wall's list is not switched on.
        {true, ZELK_SCENE_MOVEABLE_SHADOWS, false},
    };
    for (const Case& c : cases)
    {
        mCamera->SetFlags((mCamera->GetFlags() & ~uint32_t{ZELK_VIEW_SHADOWS}) |
                          (c.viewShadows ? uint32_t{ZELK_VIEW_SHADOWS} : 0u));
        mScene->SetFlags(
            (mScene->GetFlags() & ~uint32_t{ZELK_SCENE_STATIC_SHADOWS | ZELK_SCENE_MOVEABLE_SHADOWS}) |
            c.sceneShadows);
        // A static caster keeps a valid map and doesn't draw it again. Dropping target and mark
        // makes a redraw due in each case, so that an empty list of calls is owed to the switches
        // and not to a map still good from the case before.
        mCaster->GetProjector()->ReleaseTarget();
        mCaster->SetFlags(mCaster->GetFlags() & ~uint32_t{ZELK_CASTER_MAP_VALID});
        Render();
        EXPECT_EQ(!ShadowCalls().empty(), c.drawn) << c.viewShadows << " " << c.sceneShadows;
        // The count restarts only where the shadow maps are drawn.
        if (c.drawn)
        {
            EXPECT_EQ(mScene->GetShadowMapCount(), 1);
        }
    }
}

TEST_F(zelkSceneShadowTest, WithoutAReceiverInViewNoTargetStays)
{
    zelkInstance* road = MakeRoad({2});
    Render();
    EXPECT_TRUE(TargetHeld());
    // The road is the only receiver. With it out of the way the caster has nothing to shade, so it
    // gives its target back and draws nothing in that same frame.
    road->SetFlags(road->GetFlags() | ZELK_INSTANCE_HIDDEN);
    Render();
    EXPECT_FALSE(TargetHeld());
    EXPECT_TRUE(ShadowCalls().empty());
}

TEST_F(zelkSceneShadowTest, OnlyClassesTwoToFourReceiveAndClassTwoJoinsTheFrameOnce)
{
    // With a second caster, each receiving section is reached twice. It must list both casters,
    // yet stand only once among the frame's receivers.
    zelkInstance* post = MakeThing("POST", 20, {2}, nullptr, nullptr, 0);
    ASSERT_EQ(mScene->CreateShadowCaster(post->GetMesh(0), post, 64, 64, 0), 0) << LastError();
    zelkInstance* road = MakeRoad({0, 1, 2, 3, 4, 5, 6});
    Render();
    const zelkMesh& mesh = *road->GetMesh(0);
    for (int32_t renderClass = 0; renderClass < 7; ++renderClass)
    {
        const size_t casters = renderClass >= 2 && renderClass <= 4 ? 2 : 0;
        EXPECT_EQ(mesh.GetSection(renderClass)->casters.size(), casters) << renderClass;
    }
    EXPECT_EQ(mScene->GetFrameReceivers(), std::vector<zelkMeshSection*>{road->GetMesh(0)->GetSection(2)});
}

TEST_F(zelkSceneShadowTest, AStaticCasterRedrawsOnlyAfterItsLightTurns)
{
    MakeRoad({2});
    zelkLight* sun = mScene->GetLights(ZELK_LIGHT_DIRECTIONAL)->PeekAt(0);
    const std::vector<std::string> drawn{"ClearRenderTarget(0x1000000)", "DrawMeshImmediate(0)"};
    Render();
    EXPECT_EQ(ShadowCalls(), drawn);
    Render();
    EXPECT_TRUE(ShadowCalls().empty());
    // Turning the light marks it as changed. The frame after that draws the map once, and the next
    // one draws nothing, which shows that a single turn doesn't cause a redraw in every frame.
    sun->SetDirection(0.2f, -1.0f, -0.1f);
    ASSERT_NE(sun->GetFlags() & ZELK_LIGHT_DIRECTION_SET, 0u);
    Render();
    EXPECT_EQ(ShadowCalls(), drawn);
    Render();
    EXPECT_TRUE(ShadowCalls().empty());
}

TEST_F(zelkSceneShadowTest, AChildDrawsIntoItsRootsMapAfterTheClear)
{
    MakeRoad({2});
    zelkInstance* sign = MakeThing("SIGN", 20, {2}, nullptr, nullptr, 0);
    ASSERT_EQ(mScene->CreateShadowCaster(sign->GetMesh(0), sign, 64, 64, 0), 0) << LastError();
    // Attaching the instances also links their casters, so the sign draws into the wall's map: one
    // clear, then two draws, and a count of one map. A second clear would wipe the wall's shadow.
    mWall->AttachChild(sign);
    ASSERT_EQ(sign->GetMesh(0)->mShadowCaster->GetParent(), mCaster);
    Render();
    EXPECT_EQ(ShadowCalls(), (std::vector<std::string>{"ClearRenderTarget(0x1000000)", "DrawMeshImmediate(0)",
                                                       "DrawMeshImmediate(0)"}));
    EXPECT_EQ(mScene->GetShadowMapCount(), 1);
}

// A caster lit by a point light has no direction to cast along: it is never placed, gathers
// no receivers and draws nothing, where one lit by the sun does.
TEST_F(zelkSceneShadowTest, APointLitCasterIsNeverPlacedAndDrawsNothing)
{
    zelkInstance* road = MakeRoad({2});
    Render(); // the road is in view
    zelkLight* lamp = nullptr;
    ASSERT_EQ(mScene->CreateLight(&lamp, "LAMP", ZELK_LIGHT_OMNI, ZELK_LIGHT_ACTIVE), 0);
    lamp->SetPosition(0, 5, 20);
    struct Case
    {
        const char* what;
        zelkLight* light;
        bool casts;
    };
    const Case cases[] = {
        {"sun", mScene->GetLights(ZELK_LIGHT_DIRECTIONAL)->PeekAt(0), true},
        {"point light", lamp, false},
    };
    for (const Case& c : cases)
    {
        road->ClearMeshCounters();
        mScene->GetFrameReceivers().clear();
        auto post = test::MeshOver({{-1, -1, 20}, {1, 1, 20}});
        post->ComputeOrientedBox(true);
        // Declared after the mesh it is given, so it is destroyed before it at the end of each
        // round.
        zelkShadowCaster caster;
        ASSERT_EQ(caster.Init(mScene, c.light, post.get(), 64, 64, 0), 0) << LastError();
        // A marker position: a caster that gets placed moves its projector away from -500, and one
        // that is never placed leaves it there.
        caster.GetProjector()->SetPosition(0, 0, -500);
        RecordingDevice::Calls().clear();
        caster.RunRootPass(*mCamera, {road}, {});
        caster.DrawShadowMap(*mCamera);
        EXPECT_EQ(caster.GetProjector()->GetPosition().z != -500.0f, c.casts) << c.what;
        EXPECT_EQ((caster.GetFlags() & ZELK_CASTER_HAS_RECEIVERS) != 0, c.casts) << c.what;
        EXPECT_EQ(!ShadowCalls().empty(), c.casts) << c.what;
        // The road and the list of receivers outlive this local caster, so what the pass gathered
        // on them is cleared while the caster still exists.
        road->ClearMeshCounters();
        mScene->GetFrameReceivers().clear();
    }
}

// Mappers and the texture timers run on a counter the tests step by hand.
class zelkSceneClockTest : public zelkSceneRenderTest
{
protected:
    // The counter goes in before the engine starts, so that timers set up there already read it.
    // TearDown goes the other way round: the engine ends first, and the counter is taken out
    // before the fixture that owns it is gone.
    void SetUp() override
    {
        zelkTimer::SetCounter(&mCounter);
        zelkSceneRenderTest::SetUp();
    }
    void TearDown() override
    {
        zelkSceneRenderTest::TearDown();
        zelkTimer::SetCounter(nullptr);
    }
    // A reflective car 20 m ahead of the views, and a mapper of type at the origin.
    zelkReflectionMapper* MakeMapper(int32_t type, zelkInstance* tracked = nullptr)
    {
        zelkReflectionMapper* mapper = nullptr;
        EXPECT_EQ(mScene->CreateReflectionMapper("PAINT", type, false, tracked, &mapper), 0) << LastError();
        mapper->mTextureSize = 16;
        return mapper;
    }
    zelkInstance* MakeReflector()
    {
        zelkInstance* car = MakeThing("CAR", 20);
        car->SetFlags(car->GetFlags() | ZELK_INSTANCE_REFLECTIVE);
        return car;
    }
    // The mapper's draws of the last render: "view:batch counts".
    static std::vector<std::string> MapperDraws()
    {
        std::vector<std::string> draws;
        for (const std::string& call : RecordingDevice::Calls())
        {
            if (call.rfind("RenderView(REFVIEW", 0) == 0)
            {
                const size_t comma = call.find(',');
                // The view's name starts after the 11 characters of "RenderView(" and ends at the
                // first comma; the counts are cut out as in LastDraw. A cube face thus reads
                // "REFVIEW04:0/0/1/0/0/0/0".
                draws.push_back(call.substr(11, comma - 11) + ":" +
                                call.substr(call.rfind(',') + 1, call.size() - call.rfind(',') - 2));
            }
        }
        return draws;
    }
    void Frame(double seconds)
    {
        // Time has to pass before the render, so that this frame already sees it.
        mCounter.AdvanceSeconds(seconds);
        Render();
    }

    test::SteppedCounter mCounter;
};

TEST_F(zelkSceneClockTest, TextureTimersAdvanceByTheRenderersTimer)
{
    zelkTextureStage& stage = *mMaterial->GetTextureStage(0);
    // Longer than the 0.75 seconds that are counted here, so the timer's plain sum can be checked.
    stage.mFramePeriod = 1.0f;
    gMaterialLibrary.AddAnimatedStage(&stage);
    Frame(0.25);
    EXPECT_FLOAT_EQ(stage.mAnimTimer, 0.25f);
    Frame(0.5);
    EXPECT_FLOAT_EQ(stage.mAnimTimer, 0.75f);
    // A scene not marked constructed leaves the clocks alone.
    mScene->SetFlags(mScene->GetFlags() & ~uint32_t{ZELK_SCENE_CONSTRUCTED});
    Frame(0.125);
    EXPECT_FLOAT_EQ(stage.mAnimTimer, 0.75f);
}

TEST_F(zelkSceneClockTest, ATrackingMapperUpdatesAtItsRateOverAllViews)
{
    MakeView("MIRROR");
    MakeView("TV");
    zelkInstance* car = MakeReflector();
    zelkReflectionMapper* mapper = MakeMapper(ZELK_MAPPER_SPHERICAL, car);
    mapper->mUpdateRate = 0.5f;
    int32_t updates = 0;
    for (int32_t frame = 0; frame < 10; ++frame)
    {
        Frame(0.1);
        updates += static_cast<int32_t>(MapperDraws().size());
    }
    // Ten frames of 0.1 make one second, and an update every 0.5 seconds gives two. With three
    // views in the scene, time counted once for each view would give about three times as many.
    EXPECT_EQ(updates, 2);
    EXPECT_NE(mapper->GetFlags() & ZELK_MAPPER_RENDERED, 0u);
}

TEST_F(zelkSceneClockTest, AStaticMapperRendersOnItsFirstUpdateInRangeOnly)
{
    MakeReflector();
    zelkReflectionMapper* mapper = MakeMapper(ZELK_MAPPER_SPHERICAL);
    mapper->mSwitchDistance = 50.0f;
    // The mapper stands at the origin, so the camera is 80 away, beyond the switch distance of 50.
    // The mapper notes that it is out of range and gets no texture. At 40, below, it renders once,
    // and later frames leave it alone however much time passes.
    mCamera->SetPosition(0, 0, -80);
    Frame(1.0);
    EXPECT_TRUE(MapperDraws().empty());
    EXPECT_NE(mapper->GetFlags() & ZELK_MAPPER_OUT_OF_RANGE, 0u);
    EXPECT_EQ(mapper->GetTexture(), nullptr);
    mCamera->SetPosition(0, 0, -40);
    Frame(1.0);
    EXPECT_EQ(MapperDraws(), std::vector<std::string>{"REFVIEW:0/0/1/0/0/0/0"});
    ASSERT_NE(mapper->GetTexture(), nullptr);
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        Frame(1.0);
        EXPECT_TRUE(MapperDraws().empty()) << frame;
    }
}

TEST_F(zelkSceneClockTest, CubeFacesDrawTheirReflectorsThroughTheirOwnViews)
{
    zelkReflectionMapper* mapper = MakeMapper(ZELK_MAPPER_CUBIC);
    // Without this flag a mapper that tracks nothing would render once and stop; with it, the
    // second frame can show what the new car changes.
    mapper->SetFlags(mapper->GetFlags() | ZELK_MAPPER_KEEP_UPDATING);
    // No reflector: nothing is drawn.
    Frame(1.0);
    EXPECT_TRUE(MapperDraws().empty());

    MakeReflector();
    Frame(1.0);
    // Only the forward face (04) sees the car 20 m ahead.
    EXPECT_EQ(MapperDraws(),
              (std::vector<std::string>{"REFVIEW00:0/0/0/0/0/0/0", "REFVIEW01:0/0/0/0/0/0/0",
                                        "REFVIEW02:0/0/0/0/0/0/0", "REFVIEW03:0/0/0/0/0/0/0",
                                        "REFVIEW04:0/0/1/0/0/0/0", "REFVIEW05:0/0/0/0/0/0/0"}));
    // The faces draw before the camera's view, which still draws the car itself.
    EXPECT_EQ(LastDraw(), "0/0/1/0/0/0/0");
}

} // namespace
