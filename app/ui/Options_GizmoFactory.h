// The generic gizmo factory: the gizmo a menu file's GIZMO or CHILD block names by its type,
// made by the application's factory (the manager's CreateGizmo) when it knows the name, else
// by the framework's table of generic types.
#pragma once

#include <cstdint>

namespace qorv
{

class Options_Gizmo;
class OptionsScreens;

struct GenericGizmoType
{
    const char* name;
    // Null for a type that makes nothing.
    Options_Gizmo* (*make)();
};

inline constexpr int32_t kGenericGizmoTypeCount = 21;
// The generic type names in their fixed order.
extern const GenericGizmoType kGenericGizmoTypes[kGenericGizmoTypeCount];

// A new gizmo of the type, owned by the caller, or null: for a null name, a name neither factory
// makes (the case of the letters does not matter), and a gizmo of the application's that is
// linked into a list already (a single-instance gizmo placed before).
Options_Gizmo* CreateGenericGizmo(OptionsScreens* manager, const char* typeName);

} // namespace qorv
