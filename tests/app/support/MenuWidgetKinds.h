// The widgets a loaded menu file must hold: each name found and made as its kind; and the pages
// their menu-file release actions lead to.
#pragma once

#include "app/ui/Options_Gizmo.h"
#include "app/ui/pages/AppGizmoFactory.h"

#include <gtest/gtest.h>

#include <span>

namespace test
{

struct MenuWidget
{
    const char* name;
    const char* kind;
};

template <typename Menus>
void ExpectMenuWidgets(Menus& menus, std::span<const MenuWidget> widgets)
{
    for (const MenuWidget& widget : widgets)
    {
        const qorv::Options_Gizmo* gizmo = menus.FindGizmo(widget.name);
        ASSERT_NE(gizmo, nullptr) << widget.name;
        EXPECT_EQ(gizmo->mTypeIndex, qorv::FindAppGizmoType(widget.kind)) << widget.name;
    }
}

// A button and the page its release actions open.
struct MenuRoute
{
    const char* button;
    const char* page;
};

template <typename Menus>
void ExpectMenuRoutes(Menus& menus, std::span<const MenuRoute> routes)
{
    for (const MenuRoute& route : routes)
    {
        qorv::Options_Gizmo* button = menus.FindGizmo(route.button);
        ASSERT_NE(button, nullptr) << route.button;
        button->RunReleaseActions(0);
        ASSERT_NE(menus.GetCurrentPageName(), nullptr) << route.button;
        EXPECT_STREQ(menus.GetCurrentPageName(), route.page) << route.button;
    }
}

} // namespace test
