/*
 * Turns the player's class rules into a filter for the shared vehicle list, lays the descriptions
 * out in pairs and pages through them on a timer. UpdateLayout only raises a flag; the next Update
 * consumes it, refills the rows and then advances the scroll. Rebuild sets the filter of the
 * global gFilteredVehList, so other readers of that list see the change too.
 */
#include "app/ui/pages/Options_FilteredVehiclesBox.h"

#include "app/player/FilteredVehicleList.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehData.h"
#include "app/ui/OptionsScreens.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace qorv
{

namespace
{

constexpr size_t kAdmittedFilterSize = 1024;

} // namespace

Options_Gizmo* Options_FilteredVehiclesBox::Create(int32_t)
{
    return new (std::nothrow) Options_FilteredVehiclesBox();
}

void Options_FilteredVehiclesBox::UpdateLayout()
{
    Options_SelectBox::UpdateLayout();
    mShownGDB = "";
    mRebuildPending = 1;
    mScrollDown = 1;
    mScrollTimer = kPagePause;
}

void Options_FilteredVehiclesBox::Update()
{
    const char* gdb = gPlrFile.GAMEOPT_gdb.Get().c_str();
    if (mRebuildPending != 0 || !platform::EqualsNoCase(gdb, mShownGDB.c_str()))
    {
        mRebuildPending = 0;
        mShownGDB = gdb;
        Rebuild();
    }
    mScrollTimer -= mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetFrameTime() : 0.0f;
    if (mScrollTimer > 0.0f)
        return;
    // A page by hand: the list's own paging lays the box out again, which would restart this.
    const int32_t step = mScrollDown != 0 ? mVisibleRows : -mVisibleRows;
    // With 10 visible rows and 14 scroll rows the first row goes 0, 10, 14, then back 4, 0. The
    // inner max keeps the upper bound from falling below 0, which clamp requires.
    mFirstRow = std::clamp(mFirstRow + step, 0, std::max(0, mScrollRows));
    ThumbFromFirstRow();
    mScrollTimer = kPagePause;
    if (mFirstRow >= mScrollRows)
        mScrollDown = 0;
    else if (mFirstRow == 0)
        mScrollDown = 1;
}

void Options_FilteredVehiclesBox::Rebuild()
{
    RemoveAllItems();
    char filter[kAdmittedFilterSize];
    gPlrFile.GetVehicleClassesAllowedWithRewards(SETTING_CURRENT, filter, sizeof(filter));
    std::string text = filter;
    text += " NOT: NotAI  NOT: NotSelectable ";
    gFilteredVehList.SetFilter(text.c_str());
    std::set<std::string> seen;
    std::vector<std::string> descriptions;
    for (int32_t position = 0; position < gFilteredVehList.Count(); ++position)
    {
        const VehData* vd = gFilteredVehList.GetVehicle(position);
        if (vd != nullptr && seen.insert(vd->mDescription).second)
            descriptions.emplace_back(vd->mDescription);
    }
    for (size_t i = 0; i < descriptions.size(); i += 2)
    {
        const std::string row =
            i + 1 < descriptions.size() ? descriptions[i] + '\t' + descriptions[i + 1] : descriptions[i];
        AddItem(row.c_str());
    }
    // The base layout is called directly: this class's own UpdateLayout would raise
    // mRebuildPending again and cause a rebuild on every update.
    Options_SelectBox::UpdateLayout();
}

} // namespace qorv
