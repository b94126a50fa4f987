// The options of the player profile: one field per option, each a member that the rest of
// the game reads and changes directly (gPlrFile.GAMEOPT_settings_type), and the master list
// that holds them in the order of the profile file's lines. The fields, with their keys,
// defaults, limits and help texts, come from PlayerOptionList.inc.
#pragma once

#include "app/player/PFData.h"
#include "app/player/PFDataMasterList.h"
#include "app/player/SettingsMode.h"

#include <cstddef>
#include <cstdint>

namespace qorv
{

class PlayerOptionTable
{
public:
    // Game controllers with axis options and force-feedback springs, and axes per controller.
    static constexpr int32_t kControllers = 3;
    static constexpr int32_t kControllerAxes = 8;

    // Builds the table; every value equals its default.
    PlayerOptionTable();
    virtual ~PlayerOptionTable() = default;
    PlayerOptionTable(const PlayerOptionTable&) = delete;
    PlayerOptionTable& operator=(const PlayerOptionTable&) = delete;

    // The mode's label and the base name ("CURNT Failure Rate") into result, cut to size
    // bytes. A mode above 9 gives an empty text and false.
    static bool GenerateFieldLabel(uint32_t mode, const char* fieldName, char* result, size_t size);

    PFDataMasterList mMasterList;

#define PF_SECTION(member, title) PFDataSeparator member;
#define PF_STRING(member, key, value, help) PFDataString member;
#define PF_SECRET(member, key, value, help) PFDataString member;
#define PF_OPTION(Kind, member, key, value, minimum, maximum, help) PFData##Kind member;
#define PF_MODE(Kind, member, base, value, minimum, maximum, help) PFData##Kind member[SETTING_MAXIMUM];
#define PF_MODE_STRING(member, base, value, help) PFDataString member[SETTING_MAXIMUM];
#define PF_MODE_EXCEPT(Kind, member, base, skipped, value, minimum, maximum, help)                           \
    PFData##Kind member[SETTING_MAXIMUM];
#define PF_MODE_ONE(Kind, member, base, mode, value, minimum, maximum, help)
#define PF_STRING_ROW(member, size, count, format, value, help) PFDataString member[size];
#define PF_CONTROL_ROW(member, size) PFDataControl member[size];
#define PF_CONTROL(member, slot, key, device, code)
#define PF_GRID_BEGIN
#define PF_GRID(Kind, member, format, value, minimum, maximum, help)                                         \
    PFData##Kind member[kControllers * kControllerAxes];
#define PF_GRID_END
#include "app/player/PlayerOptionList.inc"
#undef PF_SECTION
#undef PF_STRING
#undef PF_SECRET
#undef PF_OPTION
#undef PF_MODE
#undef PF_MODE_STRING
#undef PF_MODE_EXCEPT
#undef PF_MODE_ONE
#undef PF_STRING_ROW
#undef PF_CONTROL_ROW
#undef PF_CONTROL
#undef PF_GRID_BEGIN
#undef PF_GRID
#undef PF_GRID_END

protected:
    // Fills and registers every field in file order.
    void BuildOptionTable();
};

} // namespace qorv
