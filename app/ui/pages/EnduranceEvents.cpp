/*
 * Sets up endurance race weekends and their length, and drives the category and team-or-car
 * filters of the grids. The event button and the length box store their choices in gPlrFile, while
 * the filters write the globals gGridCategoryFilter and gGridShowVehicleNames, and only while the
 * menus hold a table to apply them to. The length box looks up its index from the stored length on
 * page entry, so stepping starts from the saved setting.
 */
#include "app/ui/pages/EnduranceEvents.h"

#include "app/core/Dictionary.h"
#include "app/core/DataNumber.h"
#include "app/core/GameState.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/pages/ChampStandings.h"
#include "app/ui/pages/RaceGrids.h"
#include "engine/util/DataTree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace qorv
{

namespace
{

// Fractions of a day: 1/60 is 24 minutes and 0.125 is 3 hours. The number of entries must match
// kMaxIndex, which bounds the lookup by index.
constexpr float kLengths[] = {1.0f / 60.0f, 1.0f / 24.0f, 0.125f, 0.25f, 0.5f, 1.0f};
constexpr int32_t kRollingStart = 2;

bool RaceGridExists(OptionsScreens* menus)
{
    OptionsScreens* owner = menus != nullptr ? menus : gOptionsObjectPtr;
    return owner != nullptr && owner->GetUniqueGizmo(UNIQUE_RACE_GRID) != nullptr;
}

bool StandingsTableExists(OptionsScreens* menus)
{
    OptionsScreens* owner = menus != nullptr ? menus : gOptionsObjectPtr;
    return owner != nullptr && (owner->GetUniqueGizmo(Options_ChampStandingsList::kPreraceDrivers) != nullptr ||
                                owner->GetUniqueGizmo(Options_ChampStandingsList::kFinalDrivers) != nullptr);
}

} // namespace

float EnduranceLengthOfIndex(int32_t index)
{
    return index >= 1 && index <= Options_EnduranceLengthSpinBox::kMaxIndex ? kLengths[index - 1] : -1.0f;
}

int32_t EnduranceIndexOfLength(float days)
{
    // The exact comparison works for lengths set by Step, which come from the same table. A length
    // from elsewhere that is off by one bit gives 0.
    for (int32_t index = Options_EnduranceLengthSpinBox::kMaxIndex; index >= 1; --index)
        if (EnduranceLengthOfIndex(index) == days)
            return index;
    return 0;
}

void FormatEnduranceLength(float days, char* out, size_t size)
{
    if (out == nullptr || size == 0)
        return;
    const int32_t hours = static_cast<int32_t>(days * 24.0f);
    // Both casts drop the fraction. For 0.125 days that leaves 3 hours and 180 - 60 * 3 = 0
    // minutes, so the text is "3 Hours"; 1/60 gives 0 hours and 24 minutes.
    const int32_t minutes = static_cast<int32_t>(days * 1440.0f) - 60 * hours;
    int32_t used = 0;
    out[0] = '\0';
    if (hours == 1)
        used = std::snprintf(out, size, "1 %s", gDictionary.Translate("Hour"));
    else if (hours > 1)
        used = std::snprintf(out, size, "%d %s", hours, gDictionary.Translate("Hours"));
    // snprintf returns the length it wanted to write, or a negative value on error. The clamp
    // keeps out + used inside the buffer; at size - 1 only the terminator still fits.
    used = std::clamp<int32_t>(used, 0, static_cast<int32_t>(size) - 1);
    if (minutes > 0)
        std::snprintf(out + used, size - static_cast<size_t>(used), " %d %s", minutes,
                      gDictionary.Translate("Minutes"));
}

Options_Gizmo* Options_EnduranceEventButton::Create(int32_t)
{
    return new (std::nothrow) Options_EnduranceEventButton();
}

int32_t Options_EnduranceEventButton::PreRelease()
{
    // Only the switch into the endurance event saves the class filter. Without this test a second
    // press would overwrite the saved index with the endurance one.
    if (gPlrFile.GAMEOPT_endurance_event.Get() == 0)
    {
        gPlrFile.GAMEOPT_non_champ_index.Set(gPlrFile.GAMEOPT_class_filter_index.Get());
        gPlrFile.GAMEOPT_class_filter_index.Set(gPlrFile.GAMEOPT_24h_index.Get());
    }
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    gPlrFile.GAMEOPT_endurance_event.Set(1);
    gPlrFile.RACECOND_start_mode.Set(kRollingStart);
    // The 24-hour event list it would refill next is not made by the menus.
    gPlrFile.SetGDB(gPlrFile.GAMEOPT_24hgdb.Get().c_str());
    return 0;
}

Options_Gizmo* Options_EnduranceLengthSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_EnduranceLengthSpinBox();
}

void Options_EnduranceLengthSpinBox::ShowValue()
{
    char text[64];
    FormatEnduranceLength(gPlrFile.GAMEOPT_endurance_race_length.Get(), text, sizeof text);
    SetTextIfChanged(text);
}

void Options_EnduranceLengthSpinBox::Step(bool increase)
{
    // The ends do not wrap: 6 stays 6 on an increase. From 0, a length outside the table, either
    // direction lands on 1.
    mIndex = std::clamp(mIndex + (increase ? 1 : -1), 1, kMaxIndex);
    gPlrFile.GAMEOPT_endurance_race_length.Set(EnduranceLengthOfIndex(mIndex));
    ShowValue();
}

void Options_EnduranceLengthSpinBox::OnPageEnter()
{
    Options_SpinBox::OnPageEnter();
    mIndex = EnduranceIndexOfLength(gPlrFile.GAMEOPT_endurance_race_length.Get());
    ShowValue();
    SetDisabled(gGameState.GetState() == GSTATE_DYN);
}

void Options_EnduranceLengthSpinBox::Update()
{
    Options_SpinBox::Update();
    ShowValue();
}

Options_Gizmo* Options_CategoryListButton::Create(int32_t kind)
{
    return new (std::nothrow) Options_CategoryListButton(kind);
}

void Options_CategoryListButton::ShowCurrent()
{
    const DataNode* list = gGameDatabase.Find("CATEGORY");
    // Position 0 stands for ALL, so category n is child n - 1. A missing list or child also shows
    // ALL.
    const DataNode* category = list != nullptr && mCurrent > 0 ? list->GetChild(mCurrent - 1) : nullptr;
    const char* text = category != nullptr ? category->GetValue() : gDictionary.Translate("ALL");
    if (std::strcmp(mCaption1.c_str(), text) != 0)
        mCaption1.SetText(text);
}

void Options_CategoryListButton::OnPageEnter()
{
    APP_Button_Multiline::OnPageEnter();
    if (mKind == kStandingsKind)
        return;
    const DataNode* list = gGameDatabase.Find("CATEGORY");
    mCount = list != nullptr ? list->CountChildren() : 0;
    if (const char* lists = gGameDatabase.GetValue("CategoryLists"))
    {
        // The limit counts only when it is below the full number: with 5 categories, 3 leaves
        // three, while 0 or 9 keeps all five.
        const int32_t shown = ReadDataInteger("CategoryLists", lists).value;
        if (shown >= 1 && shown <= mCount - 1)
            mCount = shown;
    }
    if (mCurrent > mCount)
        mCurrent = 0;
    if (mKind == kCyclingKind && RaceGridExists(mParentOptionsScreens))
    {
        // One click from the filter's predecessor brings the button back to the filter.
        mCurrent = gGridCategoryFilter - 1;
        // Filter 2 starts from 1 and returns to 2; filter 0 starts from -1 and returns to 0. A
        // filter above mCount becomes 0, in gGridCategoryFilter too.
        PreRelease();
        return;
    }
    ShowCurrent();
}

int32_t Options_CategoryListButton::PreRelease()
{
    if (mKind == kCyclingKind)
    {
        mCurrent = mCurrent + 1 > mCount ? 0 : mCurrent + 1;
        if (RaceGridExists(mParentOptionsScreens))
            gGridCategoryFilter = mCurrent;
        ShowCurrent();
    }
    return 0;
}

Options_Gizmo* Options_TeamCarCheckBox::Create(int32_t kind)
{
    return new (std::nothrow) Options_TeamCarCheckBox(kind);
}

// Both kinds share one switch and differ only in the table that must exist. On null the callers
// leave switch and box alone.
int32_t* Options_TeamCarCheckBox::Target() const
{
    if (mKind == kGridKind)
        return RaceGridExists(mParentOptionsScreens) ? &gGridShowVehicleNames : nullptr;
    // The standings tables name the drivers' teams or cars by the grids' switch.
    return StandingsTableExists(mParentOptionsScreens) ? &gGridShowVehicleNames : nullptr;
}

void Options_TeamCarCheckBox::OnPageEnter()
{
    Options_CheckBox::OnPageEnter();
    if (const int32_t* target = Target())
        SetVisualState(*target != 0 ? 0 : 1);
}

int32_t Options_TeamCarCheckBox::PreClick()
{
    if (int32_t* target = Target())
    {
        *target = *target != 0 ? 0 : 1;
        SetVisualState(*target != 0 ? 0 : 1);
    }
    return 0;
}

} // namespace qorv
