// Layers and pages: a layer draws its page under its own gizmos and updates them in the same
// order, a layer is hit only on its page's background, a page that stands for another hands
// it everything, a background is centred in the layer, a pointer chain that comes back ends,
// and a layer owns what it holds.
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_SourceSurface.h"
#include "support/MenusInCode.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

class OptionsLayerPageTest : public testing::Test
{
protected:
    OptionsScreens mMenus;
    std::vector<std::string> mLog;
};

TEST_F(OptionsLayerPageTest, ThePageDrawsAndUpdatesUnderTheLayersGizmos)
{
    Options_Layer* layer = test::AddMenuLayer(mMenus, "MAIN");
    Options_Page* page = test::AddMenuPage(*layer, "PAGE");
    // The layer's gizmo is added first, the page's afterwards: the order of drawing is the
    // layer's, not that of adding.
    auto* title = new test::ProbeGizmo("TITLE", &mLog);
    mMenus.AddGizmoToLayer(title, layer);
    auto* button = new test::ProbeGizmo("BUTTON", &mLog);
    mMenus.AddGizmoToPage(button, layer, page);
    mLog.clear();
    layer->Draw();
    layer->UpdateLayer();
    EXPECT_EQ(mLog, (std::vector<std::string>{"BUTTON.DrawContents", "TITLE.DrawContents", "BUTTON.Update",
                                              "TITLE.Update"}));
    mLog.clear();
    layer->mVisible = 0;
    layer->Draw();
    EXPECT_TRUE(mLog.empty());
    // Shown and left: the layer's gizmos, then the page's; the show once.
    layer->MarkEntered();
    layer->EnterIfMarked();
    layer->EnterIfMarked();
    layer->LeavePage();
    EXPECT_EQ(mLog, (std::vector<std::string>{"TITLE.OnPageEnter", "BUTTON.OnPageEnter", "TITLE.OnPageLeave",
                                              "BUTTON.OnPageLeave"}));
    EXPECT_TRUE(layer->Contains(title));
    EXPECT_TRUE(layer->Contains(button));
    layer->SetCurrentPage(nullptr);
    EXPECT_EQ(layer->GetCurrentPage(), page);
    Options_Page* other = test::AddMenuPage(*layer, "OTHER");
    layer->SetCurrentPage(other);
    EXPECT_FALSE(layer->Contains(button));
    EXPECT_EQ(layer->mPageCount, 2);
}

TEST_F(OptionsLayerPageTest, ALayerIsHitOnlyOnItsPagesBackground)
{
    Options_Layer* layer = test::AddMenuLayer(mMenus, "POPUP");
    EXPECT_FALSE(layer->HitTest(10, 10));
    Options_Page* page = test::AddMenuPage(*layer, "PAGE");
    EXPECT_FALSE(layer->HitTest(10, 10));
    Options_SourceSurface background;
    background.mWidth = 200;
    background.mHeight = 100;
    page->SetBackground(&background, false);
    // A second background, the menu file's fault, is ignored without a box.
    Options_SourceSurface second;
    page->SetBackground(&second, false);
    EXPECT_EQ(page->mBGSurface, &background);
    page->MoveTo(300, 200);
    EXPECT_TRUE(layer->HitTest(300, 200));
    EXPECT_TRUE(layer->HitTest(499, 299));
    EXPECT_FALSE(layer->HitTest(500, 250));
    EXPECT_FALSE(layer->HitTest(299, 250));
    EXPECT_FALSE(layer->HitTest(1100, 250));
}

TEST_F(OptionsLayerPageTest, ABackgroundIsCentredInTheLayer)
{
    Options_Layer* layer = test::AddMenuLayer(mMenus, "MAIN");
    struct Case
    {
        int32_t width, height, left, top;
    };
    for (const Case& c : {Case{1024, 768, 0, 0}, Case{512, 512, 256, 128}, Case{1200, 100, -88, 334}})
    {
        Options_Page* page = test::AddMenuPage(*layer, "PAGE");
        Options_SourceSurface background;
        background.mWidth = c.width;
        background.mHeight = c.height;
        page->SetBackground(&background, true);
        EXPECT_EQ(page->mLeft, c.left) << c.width;
        EXPECT_EQ(page->mTop, c.top) << c.width;
        EXPECT_EQ(page->mRight - page->mLeft, 1023) << "the size is kept";
        page->mBGSurface = nullptr;
    }
}

// Gizmos declared in a page that stands for B go to B, placed from B's corner; drawing,
// updating, showing and hiding the first page reach B's gizmos.
TEST_F(OptionsLayerPageTest, APageThatStandsForAnotherHandsItEverything)
{
    Options_Layer* layer = test::AddMenuLayer(mMenus, "MAIN");
    Options_Page* pointer = test::AddMenuPage(*layer, "POINTER");
    Options_Page* b = test::AddMenuPage(*layer, "B");
    b->MoveTo(100, 50);
    pointer->mTargetPageName = "b";
    EXPECT_TRUE(pointer->HasTargetPage());
    EXPECT_EQ(pointer->Resolve(), b);
    auto* gizmo = new test::ProbeGizmo("GIZMO", &mLog);
    gizmo->SetRect(10, 20, 30, 40);
    mMenus.AddGizmoToPage(gizmo, layer, pointer);
    EXPECT_EQ(b->mFirstGizmo, gizmo);
    EXPECT_EQ(pointer->mFirstGizmo, nullptr);
    EXPECT_EQ(gizmo->mPage, b);
    EXPECT_EQ(gizmo->mLeft, 130);
    EXPECT_EQ(gizmo->mTop, 60);
    mLog.clear();
    pointer->Draw(true);
    pointer->UpdateGizmos();
    pointer->EnterGizmos();
    pointer->LeaveGizmos();
    EXPECT_EQ(mLog, (std::vector<std::string>{"GIZMO.DrawContents", "GIZMO.Update", "GIZMO.OnPageEnter",
                                              "GIZMO.OnPageLeave"}));
    // A name no page has: the page stands for itself.
    pointer->mTargetPageName = "NOWHERE";
    EXPECT_FALSE(pointer->HasTargetPage());
    EXPECT_EQ(pointer->Resolve(), pointer);
}

// A chain of page pointers that comes back ends at the page it came back to, which stands for
// itself; following it never hangs.
TEST_F(OptionsLayerPageTest, APointerChainThatComesBackEndsThere)
{
    Options_Layer* layer = test::AddMenuLayer(mMenus, "MAIN");
    Options_Page* a = test::AddMenuPage(*layer, "A");
    Options_Page* b = test::AddMenuPage(*layer, "B");
    Options_Page* c = test::AddMenuPage(*layer, "C");
    Options_Page* self = test::AddMenuPage(*layer, "SELF");
    a->mTargetPageName = "B";
    b->mTargetPageName = "A";
    c->mTargetPageName = "A";
    self->mTargetPageName = "SELF";
    EXPECT_EQ(a->Resolve(), a);
    EXPECT_EQ(b->Resolve(), b);
    EXPECT_EQ(c->Resolve(), a);
    EXPECT_EQ(self->Resolve(), self);
    auto* gizmo = new test::ProbeGizmo("GIZMO", &mLog);
    mMenus.AddGizmoToPage(gizmo, layer, c);
    EXPECT_EQ(a->mFirstGizmo, gizmo);
    for (int32_t frame = 0; frame < 3; ++frame)
        c->Draw(true);
    EXPECT_EQ(gizmo->Count("DrawContents"), 3);
}

TEST_F(OptionsLayerPageTest, ALayersGizmosTakeItAndItsCornerAndGoWithIt)
{
    int deleted = 0;
    auto* layer = new Options_Layer(LAYER_MODAL);
    layer->SetRect(100, 300, 200, 600);
    auto* page = new Options_Page();
    layer->AddPage(page);
    EXPECT_EQ(page->mLeft, 200);
    EXPECT_EQ(page->mBottom, 300);
    EXPECT_EQ(page->mLayer, layer);
    EXPECT_EQ(layer->GetCurrentPage(), page);
    auto* own = new test::ProbeGizmo("OWN", &mLog);
    own->deleted = &deleted;
    auto* child = new test::ProbeGizmo("CHILD", &mLog);
    child->deleted = &deleted;
    own->AddChild(child, false);
    own->mPage = page;
    layer->AddGizmo(own);
    EXPECT_EQ(own->mLayer, layer);
    EXPECT_EQ(child->mLayer, layer);
    EXPECT_EQ(own->mPage, nullptr);
    EXPECT_EQ(own->mLeft, 200);
    EXPECT_EQ(child->mTop, 100);
    auto* onPage = new test::ProbeGizmo("ONPAGE", &mLog);
    onPage->deleted = &deleted;
    page->AddGizmo(onPage);
    EXPECT_EQ(onPage->mLeft, 200);
    delete layer;
    EXPECT_EQ(deleted, 3);
}

TEST_F(OptionsLayerPageTest, AGizmoThatCoversTheBackgroundIsAskedOfThePageAndTheLayer)
{
    Options_Layer* layer = test::AddMenuLayer(mMenus, "MAIN");
    Options_Page* page = test::AddMenuPage(*layer, "PAGE");
    auto* cover = new test::ProbeGizmo("COVER", &mLog);
    mMenus.AddGizmoToPage(cover, layer, page);
    EXPECT_FALSE(cover->CoversBackground());
    cover->covers = true;
    EXPECT_TRUE(cover->CoversBackground());
    layer->Draw();
    EXPECT_EQ(cover->Count("DrawContents"), 1);
}

TEST_F(OptionsLayerPageTest, TheAccessorsReachTheListsAndAPageSwitchMarksTheLayerEnteredOnce)
{
    auto* layer = new Options_Layer(LAYER_MODAL);
    EXPECT_EQ(layer->GetKind(), LAYER_MODAL);
    layer->SetOwner(&mMenus);
    mMenus.AddLayer(layer);
    auto* first = new Options_Page();
    auto* second = new Options_Page();
    first->SetName("FIRST");
    second->SetName("SECOND");
    EXPECT_EQ(layer->AddPage(first), first);
    EXPECT_EQ(layer->AddPage(second), second);
    EXPECT_EQ(layer->AddPage(nullptr), nullptr);
    EXPECT_EQ(layer->GetCurrentPageNode(), first);
    EXPECT_EQ(layer->GetCurrentPage(), first);
    auto* own = new test::ProbeGizmo("OWN", &mLog);
    EXPECT_EQ(layer->AddGizmo(own), own);
    EXPECT_EQ(layer->GetFirstGizmo(), own);
    EXPECT_EQ(layer->SetVisible(0), 0);
    EXPECT_EQ(layer->SetVisible(1), 1);
    // Two draws after one switch enter once.
    ASSERT_EQ(mMenus.GoToPage(second, false, false), 1);
    EXPECT_EQ(layer->GetCurrentPage(), second);
    mLog.clear();
    mMenus.Draw();
    mMenus.Draw();
    EXPECT_EQ(mLog, (std::vector<std::string>{"OWN.OnPageEnter", "OWN.DrawContents", "OWN.DrawContents"}));
}

} // namespace
} // namespace qorv
