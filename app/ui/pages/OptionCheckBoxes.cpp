/*
 * Ties check boxes to settings through one table that maps a menu kind to the option or flag it
 * switches. A box looks up its row when it is constructed and keeps the target; from then on it
 * reads the target to draw itself and writes it on a click, holding no copy of the setting.
 * Whether a box is locked is decided on page entry, before it is drawn. The best-times box stands
 * apart: it has no row and switches the display mode of the results grid instead.
 */
#include "app/ui/pages/OptionCheckBoxes.h"

#include "app/audio/Sound.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/pages/RaceGrids.h"

#include <algorithm>
#include <new>

namespace qorv
{

namespace
{

// The look is a sum, and 0 means checked: a locked box shows 4 when set and 5 when clear.
constexpr int32_t kOptionBoxSet = 0;
constexpr int32_t kOptionBoxClear = 1;
constexpr int32_t kOptionBoxDisabled = 4;
// The mouse-steering box, after which the aids are applied again.
constexpr int32_t kMouseSteeringKind = 825;
constexpr int32_t kPostRaceGridIndex = 22;
constexpr int32_t kPostEnduranceGridIndex = 23;

// Each macro makes a lambda that takes the field's address only when it is called, which the box's
// constructor does. Only the named pointer is filled in, and that tells IsSet and PreClick which
// type they deal with.
#define INT_OPTION(field) [] { return OptionCheckTarget{.intOption = &gPlrFile.field}; }
#define BYTE_OPTION(field) [] { return OptionCheckTarget{.byteOption = &gPlrFile.field}; }

constexpr bool kLocked = true;

// A row holds the kind, the target, the value written when an integer option is switched on, and
// whether the box is locked while driving. Byte options ignore the third value; locked rows give
// it only to reach the fourth.
const OptionCheckKind kOptionCheckKinds[] = {
    {31, BYTE_OPTION(MULTI_show_all_lobby_players)},
    {197, BYTE_OPTION(GAMEOPT_race_distance_in_laps)},
    {198, BYTE_OPTION(MULTI_collisions_enabled)},
    {305, INT_OPTION(GRAPHIC_hud)},
    {306, INT_OPTION(GAMEOPT_message_center_detail), 3},
    {307, INT_OPTION(GAMEOPT_play_movies)},
    {426, INT_OPTION(GRAPHIC_broadcast_overlay)},
    {437, INT_OPTION(GRAPHIC_rearview)},
    {450, BYTE_OPTION(RACECOND_full_course_yellows[SETTING_CURRENT]), 1, kLocked},
    {484, [] { return OptionCheckTarget{.boolFlag = &gNetComm.mSpectate}; }},
    {517, INT_OPTION(GAMEOPT_record_replays)},
    {645, BYTE_OPTION(GAMEOPT_display_pit_board)},
    {660, BYTE_OPTION(GRAPHIC_cockpit_ultrarez), 1, kLocked},
    {661, BYTE_OPTION(GRAPHIC_livery_ultrarez), 1, kLocked},
    {691, BYTE_OPTION(DRIVEAIDS_corner_markers), 1, kLocked},
    {692, BYTE_OPTION(DRIVEAIDS_pit_direction_indicator), 1, kLocked},
    {693, BYTE_OPTION(DRIVEAIDS_pit_spot_marker)},
    {694, BYTE_OPTION(GAMEOPT_show_special_classes)},
    {695, BYTE_OPTION(GAMEOPT_show_single_make_classes)},
    {696, BYTE_OPTION(GRAPHIC_steering_wheel_visible_in_cockpit), 1, kLocked},
    {697, BYTE_OPTION(GAMEOPT_virtual_mirrors), 1, kLocked},
    {698, BYTE_OPTION(GRAPHIC_windscreen_dirt_buildup), 1, kLocked},
    {699, BYTE_OPTION(GAMEOPT_vertex_damage), 1, kLocked},
    {700, BYTE_OPTION(GRAPHIC_driver_animations), 1, kLocked},
    {701, BYTE_OPTION(GRAPHIC_track_animations), 1, kLocked},
    {702, BYTE_OPTION(GRAPHIC_letterbox_mode)},
    {704, [] { return OptionCheckTarget{.boolFlag = &gNetComm.mPassenger}; }},
    {705, BYTE_OPTION(MULTI_unique_vehicle_check)},
    {706, BYTE_OPTION(MULTI_allow_chat_in_car)},
    {707, BYTE_OPTION(MULTI_allow_ai_control)},
    {708, BYTE_OPTION(GAMEOPT_replays_dated)},
    {709, BYTE_OPTION(GRAPHIC_swaying_trees)},
    {710, BYTE_OPTION(CONTROL_gear_select_button_hold)},
    // The data logger's display in the cockpit.
    {711, BYTE_OPTION(GRAPHIC_show_lcd_in_cockpit)},
    {712, BYTE_OPTION(GRAPHIC_high_detail_wheels), 1, kLocked},
    {713, BYTE_OPTION(SOUND_menu_mouse_sounds)},
    // 714, the time-of-day scaling box, toggles nothing.
    {715, [] { return OptionCheckTarget{.byteFlag = &gSound.mMonitorRealtime}; }},
    {kMouseSteeringKind, BYTE_OPTION(CONTROL_mouse_steering)},
    {826, BYTE_OPTION(CONTROL_mouse_throttle)},
    {827, BYTE_OPTION(CONTROL_mouse_brakes)},
    {828, BYTE_OPTION(CONTROL_mouse_gears)},
    {847, BYTE_OPTION(GAMEOPT_timetrial_visible_raceline)},
    {848, BYTE_OPTION(GAMEOPT_timetrial_persistent)},
};

#undef INT_OPTION
#undef BYTE_OPTION

} // namespace

// The span views a constant table that lasts for the whole program, so callers may keep it.
std::span<const OptionCheckKind> OptionCheckKinds()
{
    return kOptionCheckKinds;
}

// Gives null for a kind without a row, such as 714; the box made for it then has no target and a
// click changes no setting.
const OptionCheckKind* FindOptionCheckKind(int32_t kind)
{
    const auto* row = std::find_if(std::begin(kOptionCheckKinds), std::end(kOptionCheckKinds),
                                   [kind](const OptionCheckKind& r) { return r.kind == kind; });
    return row != std::end(kOptionCheckKinds) ? row : nullptr;
}

Options_Gizmo* Options_OptionCheckBox::Create(int32_t kind)
{
    return new (std::nothrow) Options_OptionCheckBox(kind);
}

// Without a row the target stays unbound. An integer target can only come from a row, which is why
// PreClick may read mRow->onValue without testing mRow.
Options_OptionCheckBox::Options_OptionCheckBox(int32_t kind) : mRow(FindOptionCheckKind(kind)), mKind(kind)
{
    mTypeIndex = kind;
    if (mRow != nullptr)
    {
        mTarget = mRow->target();
        mDisableWhileDriving = mRow->disabledWhileDriving ? 1 : 0;
    }
}

// Integer options count as set for any value but 0, byte options and byte flags only for exactly
// 1. A message-centre detail of 2 therefore shows as checked, while a byte option holding 2 shows
// as clear.
bool Options_OptionCheckBox::IsSet() const
{
    if (mTarget.intOption != nullptr)
        return mTarget.intOption->Get() != 0;
    if (mTarget.byteOption != nullptr)
        return mTarget.byteOption->Get() == 1;
    if (mTarget.byteFlag != nullptr)
        return *mTarget.byteFlag == 1;
    return mTarget.boolFlag != nullptr && *mTarget.boolFlag;
}

// Reads the setting afresh each time, so a value changed elsewhere appears at the next call.
void Options_OptionCheckBox::Show()
{
    const bool bound = mTarget.intOption != nullptr || mTarget.byteOption != nullptr || mTarget.byteFlag != nullptr ||
                       mTarget.boolFlag != nullptr;
    // Without a target the box keeps the look it had before a click flipped it.
    if (bound)
        mCheckState = (IsSet() ? kOptionBoxSet : kOptionBoxClear) + (IsDisabled() ? kOptionBoxDisabled : 0);
    else
        mCheckState = mShownState;
    mShownState = mCheckState;
    SetVisualState(mCheckState);
}

// Show comes after the base layout so that the look taken from the setting is the one that
// remains.
void Options_OptionCheckBox::UpdateLayout()
{
    Options_CheckBox::UpdateLayout();
    Show();
}

void Options_OptionCheckBox::OnPageEnter()
{
    Options_CheckBox::OnPageEnter();
    // Must precede UpdateLayout, because Show adds the disabled offset. It is worked out again on
    // each entry, so a box locked earlier is released once the state is no longer GSTATE_DYN.
    SetDisabled(gGameState.GetState() == GSTATE_DYN && mDisableWhileDriving != 0);
    UpdateLayout();
}

// A disabled box writes nothing and is only drawn again.
int32_t Options_OptionCheckBox::PreClick()
{
    if (!IsDisabled())
    {
        const bool set = IsSet();
        // Kind 306 has an on value of 3: a stored 2 counts as set, so the first click writes 0 and
        // the next writes 3, and the 2 is not restored.
        if (mTarget.intOption != nullptr)
            mTarget.intOption->Set(set ? 0 : mRow->onValue);
        else if (mTarget.byteOption != nullptr)
            mTarget.byteOption->Set(set ? 0 : 1);
        else if (mTarget.byteFlag != nullptr)
            *mTarget.byteFlag = set ? 0 : 1;
        else if (mTarget.boolFlag != nullptr)
            *mTarget.boolFlag = !set;
    }
    Show();
    // Runs after the new value is stored, so the aids are applied with the changed mouse steering
    // in place.
    if (!IsDisabled() && mKind == kMouseSteeringKind)
        gPlrFile.ApplyAidRestrictions(false);
    return 0;
}

Options_Gizmo* Options_RaceBestTimesCheckBox::Create(int32_t)
{
    return new (std::nothrow) Options_RaceBestTimesCheckBox();
}

namespace
{

// Uses the global menus when the box has no owner, and picks grid 23 for an endurance event and 22
// otherwise. The result is null without menus, or when the gizmo is missing or not a grid.
Options_RaceGridList* PostRaceGrid(OptionsScreens* owner)
{
    OptionsScreens* manager = owner != nullptr ? owner : gOptionsObjectPtr;
    if (manager == nullptr)
        return nullptr;
    const int32_t index = gPlrFile.GAMEOPT_endurance_event.Get() != 0 ? kPostEnduranceGridIndex : kPostRaceGridIndex;
    return dynamic_cast<Options_RaceGridList*>(manager->GetUniqueGizmo(index));
}

} // namespace

void Options_RaceBestTimesCheckBox::OnPageEnter()
{
    Options_CheckBox::OnPageEnter();
    mCheckState = kOptionBoxClear;
    SetVisualState(mCheckState);
}

int32_t Options_RaceBestTimesCheckBox::PreClick()
{
    if (Options_RaceGridList* grid = PostRaceGrid(mParentOptionsScreens))
    {
        grid->mResultsMode = grid->mResultsMode != 0 ? 0 : 1;
        // The look comes from the grid's new mode rather than from the box's own state, so the two
        // agree after a click. With no grid the box goes back to clear.
        mCheckState = grid->mResultsMode != 0 ? kOptionBoxSet : kOptionBoxClear;
    }
    else
        mCheckState = kOptionBoxClear;
    SetVisualState(mCheckState);
    return 0;
}

} // namespace qorv
