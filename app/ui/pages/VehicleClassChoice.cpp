/*
 * Ties the allowed vehicle classes to the filtered car list and the player's car. The class mask
 * in gVehPreFilter is turned into a filter text, the text fills gFilteredVehList, and a car is
 * then taken from that list, so these steps have to run in this order. The class buttons change
 * the mask through SelectVehicleClass, and the page button just reads it to find its target.
 */
#include "app/ui/pages/VehicleClassChoice.h"

#include "app/player/FilteredVehicleList.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehicleClasses.h"
#include "app/ui/pages/VehicleChoice.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

namespace qorv
{

namespace
{

constexpr size_t kClassFilterSize = 1024;

} // namespace

// Returns true just when the filter changed and a car was chosen. If the new filter text equals
// the old one apart from case, the car and the stored filter stay as they are.
bool SelectVehicleClass(int32_t n)
{
    const uint32_t oldMask = gVehPreFilter.GetMask();
    gVehPreFilter.SetClassAllowed(n, true);
    for (int32_t i = 0; i < gVehPreFilter.NumClasses(); ++i)
    {
        if (i != n)
            gVehPreFilter.SetClassAllowed(i, false);
    }
    char filter[kClassFilterSize];
    gVehPreFilter.BuildFilterText(filter, sizeof(filter));
    // Copied before the list is cleared, as the undo below needs the old text to fill it again.
    const std::string oldFilter = gFilteredVehList.GetFilterText();
    if (platform::EqualsNoCase(filter, oldFilter))
        return false;
    gFilteredVehList.Clear();
    const VehData* vd = gFilteredVehList.SetFilter(filter) > 0 ? gFilteredVehList.GetVehicle(0) : nullptr;
    if (vd == nullptr)
    {
        // A class without cars would leave the player nothing to drive: the choice is undone.
        DIALOG_ASSERT(vd);
        gVehPreFilter.RestoreMask(oldMask);
        gFilteredVehList.Clear();
        gFilteredVehList.SetFilter(oldFilter.c_str());
        return false;
    }
    ChoosePlayerVehicle(vd);
    gPlrFile.StoreGameFilter(filter);
    return true;
}

void ApplyClassFilter()
{
    char filter[kClassFilterSize];
    gVehPreFilter.BuildFilterText(filter, sizeof(filter));
    gFilteredVehList.SetFilter(filter);
}

bool KeepCarOfAllowedClasses()
{
    // Must come first, because KeepAdmittedPlayerVehicle judges the car by the filtered list.
    ApplyClassFilter();
    return KeepAdmittedPlayerVehicle();
}

Options_Gizmo* Options_SelectClassButton::Create(int32_t)
{
    return new (std::nothrow) Options_SelectClassButton();
}

int32_t Options_SelectClassButton::ClassNumber() const
{
    // Reads the leading decimal number, so "3" gives 3; a caption without one gives 0.
    return static_cast<int32_t>(std::strtol(mCaption3.c_str(), nullptr, 10));
}

void Options_SelectClassButton::OnPageEnter()
{
    APP_Button_Multiline::OnPageEnter();
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    if (mode == SETTING_REPLAY_PLAYBACK || mode == SETTING_DRIVINGSCHOOL)
        ReportFailure("Assert", "gPlrFile.GAMEOPT_settings_type != SETTING_REPLAY_PLAYBACK && "
                                "gPlrFile.GAMEOPT_settings_type != SETTING_DRIVINGSCHOOL");
    if (mCaption3.c_str()[0] == '\0')
        ReportFailure("Assert", "No caption3 set");
}

int32_t Options_SelectClassButton::OnUpdate()
{
    ApplySelection(gVehPreFilter.IsClassAllowed(ClassNumber()));
    return 0;
}

int32_t Options_SelectClassButton::PreRelease()
{
    SelectVehicleClass(ClassNumber());
    return 0;
}

Options_Gizmo* Options_GoToPageByClassButton::Create(int32_t)
{
    return new (std::nothrow) Options_GoToPageByClassButton();
}

void Options_GoToPageByClassButton::OnPageEnter()
{
    APP_Button_Multiline::OnPageEnter();
    // The names are split once and kept, or each page entry would append them again.
    if (!mPageNames.empty())
        return;
    const char* caption = mCaption3.c_str();
    if (caption[0] == '\0')
    {
        ReportFailure("Assert", "No caption3 set");
        return;
    }
    const std::string names = std::string(caption).substr(0, kClassFilterSize - 1);
    size_t start = 0;
    while (start <= names.size())
    {
        // Without a further comma, find gives npos and min turns it into the length, so the last
        // name is taken too. Empty parts are skipped: "A,,B" gives two names, A for class 0 and B
        // for class 1.
        const size_t comma = std::min(names.find(',', start), names.size());
        if (comma > start)
            mPageNames.emplace_back(names.substr(start, comma - start).c_str());
        start = comma + 1;
    }
}

int32_t Options_GoToPageByClassButton::PreRelease()
{
    for (size_t n = 0; n < mPageNames.size(); ++n)
    {
        // The position of a name is its class number, and the lowest allowed class wins. With none
        // allowed, the result is 0 and no page is changed here.
        if (gVehPreFilter.IsClassAllowed(static_cast<int32_t>(n)))
        {
            GoToPage(mPageNames[n].c_str());
            return -1;
        }
    }
    return 0;
}

} // namespace qorv
