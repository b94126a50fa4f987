// The 3D gizmo on the recording device with a menu scene of one view and one mesh instance:
// caption 2 loads the scene, shown through its first view in the gizmo's rectangle and only
// while the gizmo draws; the manager's release destroys it and forgets the view, the next
// scene's first view is taken at the next draw, and nothing is drawn until a scene exists.
#include "app/ui/Options_3DObjectGizmo.h"
#include "app/ui/Options_GizmoFactory.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"
#include "support/HVXSamples.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

class Options3DObjectGizmoTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        Device().mBackBufferWidth = 1024;
        Device().mBackBufferHeight = 768;
        Write("box.hvx", test::MakeHVXFile({"BOX"}));
        mFolder.Write("menu.scn", "VIEW=CAM\n{\nPOS=(5,6,7)\n}\nINSTANCE=BOX\n{\nMESHFILE=box.hvx\n}\n");
        mFolder.Write("other.scn", "VIEW=SECOND\n{\n}\nINSTANCE=BOX\n{\nMESHFILE=box.hvx\n}\n");
        Scan();
        mLayer = test::AddMenuLayer(*mMenus, "MAIN");
        mPage = test::AddMenuPage(*mLayer, "PAGE");
        mMenus->GoToPage(mPage, false, false);
        mGizmo = Add(192, 576, 256, 768);
    }
    void TearDown() override
    {
        MenuResources::TearDown();
        EXPECT_EQ(gMenuScene, nullptr) << "a 3D gizmo's end destroys the scene";
        gMenuSceneFile = "";
    }
    Options_3DObjectGizmo* Add(int32_t top, int32_t bottom, int32_t left, int32_t right)
    {
        auto* gizmo = dynamic_cast<Options_3DObjectGizmo*>(CreateGenericGizmo(nullptr, "Generic_3DObjectGizmo"));
        EXPECT_NE(gizmo, nullptr);
        gizmo->SetRect(top, bottom, left, right);
        mMenus->AddGizmoToPage(gizmo, mLayer, mPage);
        gizmo->UpdateLayout();
        return gizmo;
    }
    // The view's viewport each time it renders.
    static void Rendered(void* data)
    {
        auto* self = static_cast<Options3DObjectGizmoTest*>(data);
        int32_t x = 0, y = 0, w = 0, h = 0;
        self->mWatched->GetViewport(&x, &y, &w, &h, 0);
        self->mRenders.push_back({x, y, w, h});
    }
    void Watch(zelkView* view)
    {
        mWatched = view;
        view->SetPreRenderCallback(&Rendered, this);
    }
    std::vector<int32_t> Draw(Options_3DObjectGizmo* gizmo)
    {
        int32_t top = 768, bottom = 0, left = 1024, right = 0;
        EXPECT_EQ(gizmo->DrawContents(top, bottom, left, right), 0);
        return {top, bottom, left, right};
    }

    Options_Layer* mLayer = nullptr;
    Options_Page* mPage = nullptr;
    Options_3DObjectGizmo* mGizmo = nullptr;
    zelkView* mWatched = nullptr;
    std::vector<std::vector<int32_t>> mRenders;
};

TEST_F(Options3DObjectGizmoTest, CaptionTwoLoadsTheSceneShownThroughItsFirstViewInTheRectangle)
{
    mGizmo->SetCaption2("menu.scn");
    mGizmo->Update();
    ASSERT_NE(gMenuScene, nullptr);
    EXPECT_STREQ(gMenuSceneFile.c_str(), "menu.scn");
    zelkView* camera = mGizmo->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->GetName(), "CAM");
    float x = 1, y = 1, z = 1;
    camera->GetPosition(&x, &y, &z);
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{0, 0, 0})) << "placed at the origin";
    EXPECT_EQ(camera->GetFlags() & ZELK_VIEW_ACTIVE, 0u);

    // The same name again loads nothing.
    zelkScene* loaded = gMenuScene;
    mGizmo->Update();
    EXPECT_EQ(gMenuScene, loaded);

    Watch(camera);
    EXPECT_EQ(Draw(mGizmo), (std::vector<int32_t>{192, 576, 256, 768}));
    ASSERT_EQ(mRenders.size(), 1u);
    EXPECT_EQ(mRenders[0], (std::vector<int32_t>{256, 192, 512, 384})) << "the gizmo's rectangle of the screen";
    int32_t vx = 0, vy = 0, vw = 0, vh = 0;
    camera->GetViewport(&vx, &vy, &vw, &vh, 0);
    EXPECT_EQ((std::vector<int32_t>{vx, vy, vw, vh}), (std::vector<int32_t>{0, 0, 1024, 768}));
    EXPECT_EQ(camera->GetFlags() & ZELK_VIEW_ACTIVE, 0u) << "the scene shows only through the gizmo";
}

TEST_F(Options3DObjectGizmoTest, AfterTheReleaseTheNextScenesFirstViewIsTakenAndNothingIsDrawnWithoutOne)
{
    mGizmo->SetCaption2("menu.scn");
    mGizmo->Update();
    ASSERT_NE(mGizmo->GetCamera(), nullptr);
    Watch(mGizmo->GetCamera());

    // Registered at every layout, released once.
    mGizmo->UpdateLayout();
    mMenus->ReleaseRegisteredGizmos();
    EXPECT_EQ(gMenuScene, nullptr);
    EXPECT_EQ(mGizmo->GetCamera(), nullptr);
    EXPECT_EQ(Draw(mGizmo), (std::vector<int32_t>{192, 576, 256, 768})) << "the rectangle, nothing drawn";
    EXPECT_TRUE(mRenders.empty());

    // Another gizmo names another scene: the first takes its view at its next draw.
    Options_3DObjectGizmo* other = Add(0, 100, 0, 100);
    other->SetCaption2("other.scn");
    other->Update();
    ASSERT_NE(gMenuScene, nullptr);
    ASSERT_EQ(gMenuScene->GetViewCount(0), 1);
    Watch(gMenuScene->GetView(0, 0));
    Draw(mGizmo);
    ASSERT_NE(mGizmo->GetCamera(), nullptr);
    EXPECT_STREQ(mGizmo->GetCamera()->GetName(), "SECOND");
    EXPECT_EQ(mRenders.size(), 1u);

    // Entering a page with a scene keeps it.
    mGizmo->OnPageEnter();
    EXPECT_NE(gMenuScene, nullptr);

    // A gizmo the manager does not know of (never laid out) loads a scene; another's load
    // destroys it: the unknown one never draws through the destroyed scene's view, and takes
    // the new scene's.
    auto* unknown = dynamic_cast<Options_3DObjectGizmo*>(CreateGenericGizmo(nullptr, "Generic_3DObjectGizmo"));
    ASSERT_NE(unknown, nullptr);
    unknown->SetRect(0, 100, 0, 100);
    mMenus->AddGizmoToPage(unknown, mLayer, mPage);
    unknown->SetCaption2("menu.scn");
    unknown->Update();
    ASSERT_NE(unknown->GetCamera(), nullptr);
    other->SetCaption2("other.scn");
    other->Update();
    EXPECT_EQ(unknown->GetCamera(), nullptr);
    Draw(unknown);
    ASSERT_NE(unknown->GetCamera(), nullptr);
    EXPECT_STREQ(unknown->GetCamera()->GetName(), "SECOND");
}

TEST_F(Options3DObjectGizmoTest, ASceneThatDoesNotLoadLeavesNoSceneAndDrawsNothing)
{
    mGizmo->SetCaption2("missing.scn");
    mGizmo->Update();
    EXPECT_EQ(gMenuScene, nullptr);
    EXPECT_EQ(mGizmo->GetCamera(), nullptr);
    EXPECT_EQ(Draw(mGizmo), (std::vector<int32_t>{192, 576, 256, 768}));
    EXPECT_EQ(mGizmo->LoadScene(), 1);
    // Without a scene, entering the page registers again and a later name loads.
    mGizmo->OnPageEnter();
    mGizmo->SetCaption2("menu.scn");
    mGizmo->Update();
    EXPECT_NE(gMenuScene, nullptr);
}

} // namespace
} // namespace qorv
