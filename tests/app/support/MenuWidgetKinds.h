// The widgets a loaded menu file must hold: each name found and made as its kind.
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

} // namespace test
