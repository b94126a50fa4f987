// A gizmo of a kind name as the application's factory makes it, its type index set, owned by the
// test; and a spin box's text after one frame of its page. Header-only.
#pragma once

#include "app/ui/Options_SpinBox.h"
#include "app/ui/pages/AppGizmoFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace test
{

// Null (and a failure) when the row makes nothing or another class.
template <class Box> std::unique_ptr<Box> MakeOfKind(const char* name)
{
    const int32_t kind = qorv::FindAppGizmoType(name);
    EXPECT_GE(kind, 0) << name;
    if (kind < 0)
        return nullptr;
    const qorv::AppGizmoType& row = qorv::kAppGizmoTypes[kind];
    EXPECT_NE(row.make, nullptr) << name;
    qorv::Options_Gizmo* made = row.make != nullptr ? row.make(kind) : nullptr;
    auto* box = dynamic_cast<Box*>(made);
    EXPECT_NE(box, nullptr) << name;
    if (box == nullptr)
    {
        delete made;
        return nullptr;
    }
    box->mTypeIndex = kind;
    return std::unique_ptr<Box>(box);
}

inline std::string ShownNextFrame(qorv::Options_SpinBox& box)
{
    box.RefreshValue();
    return box.GetText();
}

} // namespace test
