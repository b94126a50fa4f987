// The focus keys on a page of focusable gizmos A, B and C: down and up step and wrap, nothing
// focused gives the gizmo after the first for down and the last for up, one focusable gizmo
// keeps the focus, and gizmos that take no focus (or are disabled) are passed over but still
// lose it; children are not visited.
#include "app/ui/Options_Page.h"

#include "app/ui/OptionsScreens.h"
#include "support/MenusInCode.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

struct FocusPage
{
    // gizmos: per gizmo 'f' focusable, 'n' not, 'd' focusable but disabled; focused: the
    // index focused before, -1 none.
    FocusPage(const char* gizmos, int32_t focused)
    {
        Options_Layer* layer = test::AddMenuLayer(menus, "MAIN");
        page = test::AddMenuPage(*layer, "PAGE");
        for (int32_t i = 0; gizmos[i] != '\0'; ++i)
        {
            const std::string name(1, static_cast<char>('A' + i));
            auto* gizmo = new test::ProbeGizmo(name.c_str(), &log);
            gizmo->focusable = gizmos[i] != 'n';
            gizmo->mDisabled = gizmos[i] == 'd' ? 1 : 0;
            if (i == focused)
                gizmo->mState = GIZMO_FOCUSED;
            menus.AddGizmoToPage(gizmo, layer, page);
            probes.push_back(gizmo);
        }
        log.clear();
    }
    // The gizmos focused after the move.
    std::string Focused() const
    {
        std::string focused;
        for (const test::ProbeGizmo* probe : probes)
        {
            if (probe->IsFocused())
                focused += probe->GetName();
        }
        return focused;
    }

    OptionsScreens menus;
    Options_Page* page = nullptr;
    std::vector<test::ProbeGizmo*> probes;
    std::vector<std::string> log;
};

TEST(OptionsPageFocusTest, TheFocusKeysStepAndWrap)
{
    struct Case
    {
        const char* gizmos;
        int32_t focused;
        bool down;
        const char* after;
    };
    const Case cases[] = {
        {"fff", 1, true, "C"},  {"fff", 1, false, "A"}, {"fff", 2, true, "A"},  {"fff", 0, false, "C"},
        {"fff", -1, true, "B"}, {"fff", -1, false, "C"}, {"nfn", 1, true, "B"}, {"nfn", 1, false, "B"},
        {"fnf", 0, true, "C"},  {"fdf", 2, false, "A"}, {"fdf", 0, true, "C"},  {"nnn", -1, true, ""},
        {"nnn", -1, false, ""}, {"nf", -1, true, "B"},
    };
    for (const Case& c : cases)
    {
        FocusPage focus(c.gizmos, c.focused);
        focus.page->MoveFocus(c.down);
        EXPECT_EQ(focus.Focused(), c.after) << c.gizmos << " focused " << c.focused << (c.down ? " down" : " up");
        // Every gizmo loses the focus first, in the page's order.
        size_t lost = 0;
        while (lost < focus.log.size() && focus.log[lost].find(".OnLostFocus") != std::string::npos)
            ++lost;
        EXPECT_EQ(lost, focus.probes.size()) << c.gizmos;
    }
}

TEST(OptionsPageFocusTest, ChildrenAreNotVisitedAndAnEmptyPageDoesNothing)
{
    FocusPage focus("f", 0);
    auto* child = new test::ProbeGizmo("CHILD", &focus.log);
    child->focusable = true;
    focus.probes[0]->AddChild(child, false);
    focus.page->MoveFocus(true);
    EXPECT_EQ(child->Count("OnFocus"), 0);
    EXPECT_EQ(child->Count("OnLostFocus"), 0);
    EXPECT_EQ(focus.Focused(), "A");
    FocusPage empty("", -1);
    empty.page->MoveFocus(true);
    EXPECT_TRUE(empty.log.empty());
}

} // namespace
} // namespace qorv
