// The game's gizmo factory: one table of the game's 1021 kind names and, after them, the kinds of
// our own pages, each name's position its type index, each row saying whether the name makes a
// new gizmo, the manager's single-instance gizmo, or nothing. The menu reader asks it first for
// every gizmo a menu file declares.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

class AppOptionsScreens;
class Options_Gizmo;

enum AppGizmoKind : int32_t
{
    APP_GIZMO_NEW = 0,
    APP_GIZMO_UNIQUE = 1,
    APP_GIZMO_NOTHING = 2,
    // An empty name that no lookup finds; it keeps the indexes after it.
    APP_GIZMO_RESERVED = 3,
};

struct AppGizmoType
{
    AppGizmoKind kind;
    const char* name;
    // A new gizmo of the row's class; null for the single-instance rows, whose one gizmo the
    // manager makes.
    Options_Gizmo* (*make)(int32_t typeIndex);
};

// The game's own kinds, then ours: the championship's start of the season's next event, its
// way on from a race's results, the session page's note on what makes a race's grid, and the
// circuit page's way to the weekend's sessions, offered only where they are chosen.
inline constexpr int32_t kAppGizmoGameTypeCount = 1021;
inline constexpr int32_t kAppGizmoTypeCount = kAppGizmoGameTypeCount + 4;
// The rows by type index.
extern const AppGizmoType kAppGizmoTypes[kAppGizmoTypeCount];

// The type index of the name in any letter case (the first row that has it); -1 for a null or
// empty name or one the table does not hold.
int32_t FindAppGizmoType(const char* name);
// The position in suffixes of the kind name's rest after prefix, both in any letter case; -1
// when the name does not start with prefix or its rest is none of them. For the classes whose
// kinds are one prefix and a list of names.
int32_t FindKindSuffix(const char* name, const char* prefix, const char* const* suffixes, size_t count);
// The gizmo of the name with its type index set, owned by the caller (a single-instance gizmo
// is also kept by the manager); null for a name the table does not make, the game's last row and
// a single-instance kind made before.
Options_Gizmo* CreateAppGizmo(AppOptionsScreens& manager, const char* name);
// A new gizmo of the single-instance kind of the index; null for an index that is not one.
Options_Gizmo* MakeUniqueAppGizmo(int32_t index);

} // namespace qorv
