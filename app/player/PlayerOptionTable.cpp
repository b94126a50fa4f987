/*
 * Turns the rows of PlayerOptionList.inc into working fields of the player profile. The header
 * includes the same list to declare the members; here the PF_ macros expand the rows into calls
 * that give those members their keys, defaults, limits and help texts. The constructor runs
 * BuildOptionTable, which has the master list accept entries for the length of the include, so the
 * order of the rows is the order in which the fields are set up. Options kept per settings mode
 * get their keys from GenerateFieldLabel, which puts the mode's label before a shared base name.
 */
#include "app/player/PlayerOptionTable.h"

#include "app/core/Config.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <array>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace qorv
{

namespace
{

// The label of each settings mode; time trial and driver duel share theirs, so their
// copies of an option share a key and are told apart by their order in the file.
constexpr const char* kModeLabels[SETTING_MAXIMUM] = {
    "CURNT ", "PRACT ", "QUICK ", "FRACE ", "CHAMP ", "MULTI ", "RPLAY ", "TIMET ", "TIMET ", "DSCHL ",
};

// Indexed by axis number. The size is tied to kControllerAxes: a name too many fails to compile,
// while one too few would leave a null pointer at the end.
constexpr const char* kAxisNames[PlayerOptionTable::kControllerAxes] = {
    "X", "Y", "Z", "RX", "RY", "RZ", "S0", "S1",
};

// Built names fit here.
constexpr size_t kLabelSize = 256;

// The detail levels the machine's memory affords (megabytes in Config.ini's SYSTEMRAM).
int32_t DetailBySystemMemory()
{
    // Both limits are exclusive: exactly 1024 gives 1 and exactly 512 gives 0.
    if (gConfig.mSystemRam > 1024)
        return 2;
    if (gConfig.mSystemRam > 512)
        return 1;
    return 0;
}

// The second and third controllers share the text of the second.
std::string AxisDeadZoneHelp(int32_t controller, int32_t axis)
{
    // Controller 2, axis 3 gives "Controller 2 RX"; only controller 0 gets the number 1.
    return "Controller " + std::to_string(controller == 0 ? 1 : 2) + " " + kAxisNames[axis];
}

// Casts default and limits to the field's own value type, so a row may mix integer, floating and
// boolean literals. The cast truncates: 0.5 given to an integer option becomes 0.
template <class Field, class V, class L, class H>
void DefineOption(Field& field, const char* name, V value, L minimum, H maximum, const char* help)
{
    using T = typename Field::ValueType;
    field.Define(name, static_cast<T>(value), static_cast<T>(minimum), static_cast<T>(maximum), help);
}

// The result of GenerateFieldLabel is not looked at, so mode must be below SETTING_MAXIMUM;
// otherwise the option would be defined with an empty key.
template <class Field, class V, class L, class H>
void DefineModeOption(Field& field, uint32_t mode, const char* base, V value, L minimum, H maximum,
                      const char* help)
{
    char label[kLabelSize];
    PlayerOptionTable::GenerateFieldLabel(mode, base, label, sizeof(label));
    DefineOption(field, label, value, minimum, maximum, help);
}

} // namespace

// The members, mMasterList first among them, are already constructed when the body runs, so the
// build can work on all of them.
PlayerOptionTable::PlayerOptionTable()
{
    BuildOptionTable();
}

bool PlayerOptionTable::GenerateFieldLabel(uint32_t mode, const char* fieldName, char* result, size_t size)
{
    // clang-format off
    DIALOG_ASSERT(( result != 0 ) && "Cannot generate field label to NULL buffer");
    // The asserts only report; the plain checks below still turn bad arguments into a false result
    // if execution goes on.
    DIALOG_ASSERT(( fieldName != 0 ) && "Cannot generate field label from NULL field base name");
    // clang-format on
    if (result == nullptr || size == 0)
        return false;
    result[0] = '\0';
    // The text was emptied just above, so a refused call leaves "" and not the buffer's earlier
    // content. As mode is unsigned, this one comparison keeps the index into kModeLabels in range.
    if (fieldName == nullptr || mode >= SETTING_MAXIMUM)
        return false;
    // The two texts one after the other, cut to the buffer as a formatted print would cut them.
    CopyOut(result, size, kModeLabels[mode]);
    // At most size - 1, so the second copy has at least the byte for its terminator. With size 12,
    // "CURNT " uses 6 and the other 6 take "Failu" and the end, giving "CURNT Failu"; a cut label
    // still returns true.
    const size_t used = std::strlen(result);
    CopyOut(result + used, size - used, fieldName);
    return true;
}

void PlayerOptionTable::BuildOptionTable()
{
    char label[kLabelSize];
    mMasterList.AcceptEntries(true);

#define PF_SECTION(member, title) member.Init(title);
#define PF_STRING(member, key, value, help) member.Init(key, value, help);
#define PF_SECRET(member, key, value, help)                                                                  \
    member.Init(key, value, help);                                                                           \
    member.SetNotStored(true);
#define PF_OPTION(Kind, member, key, value, minimum, maximum, help)                                          \
    DefineOption(member, key, value, minimum, maximum, help);
#define PF_MODE(Kind, member, base, value, minimum, maximum, help)                                           \
    for (uint32_t m = 0; m < SETTING_MAXIMUM; ++m)                                                           \
        DefineModeOption(member[m], m, base, value, minimum, maximum, help);
#define PF_MODE_STRING(member, base, value, help)                                                            \
    for (uint32_t m = 0; m < SETTING_MAXIMUM; ++m)                                                           \
    {                                                                                                        \
        GenerateFieldLabel(m, base, label, sizeof(label));                                                   \
        member[m].Init(label, value, help);                                                                  \
    }
// The field of the skipped mode exists in the array but gets no key from this row; a PF_MODE_ONE
// row can define it at another place in the list or with other limits.
#define PF_MODE_EXCEPT(Kind, member, base, skipped, value, minimum, maximum, help)                           \
    for (uint32_t m = 0; m < SETTING_MAXIMUM; ++m)                                                           \
    {                                                                                                        \
        if (m != skipped)                                                                                    \
            DefineModeOption(member[m], m, base, value, minimum, maximum, help);                             \
    }
#define PF_MODE_ONE(Kind, member, base, mode, value, minimum, maximum, help)                                 \
    DefineModeOption(member[mode], mode, base, value, minimum, maximum, help);
// Picks the current mode's value from a list of one per mode. It reads the loop variable m, so it
// works only as an argument of the macros that loop over the modes. Missing values at the end
// count as 0, and too many fail to compile.
#define PF_EACH(...) (std::array<double, SETTING_MAXIMUM>{__VA_ARGS__}[m])
// Keys are numbered from 1 while the array starts at 0, so member[0] gets the key with 1 in it.
// Elements from count up to size stay without a key.
#define PF_STRING_ROW(member, size, count, format, value, help)                                              \
    static_assert((count) <= (size));                                                                        \
    for (int32_t i = 0; i < (count); ++i)                                                                    \
    {                                                                                                        \
        std::snprintf(label, sizeof(label), format, i + 1);                                                  \
        member[i].Init(label, value, help);                                                                  \
    }
// Empty because the row only declares the array in the header; its slots are filled one by one by
// PF_CONTROL.
#define PF_CONTROL_ROW(member, size)
#define PF_CONTROL(member, slot, key, device, code) member[slot].Define(key, device, code);
// Opens two loops that PF_GRID_END closes, so the PF_GRID rows between them are run together for
// one axis of one controller before the next axis follows.
#define PF_GRID_BEGIN                                                                                        \
    for (int32_t c = 0; c < kControllers; ++c)                                                               \
    {                                                                                                        \
        for (int32_t a = 0; a < kControllerAxes; ++a)                                                        \
        {
// The flat index is controller times 8 plus axis: controller 2, axis 3 is element 19, and the last
// of the 24 is 2 * 8 + 7 = 23.
#define PF_GRID(Kind, member, format, value, minimum, maximum, help)                                         \
    std::snprintf(label, sizeof(label), format, c, a);                                                       \
    DefineOption(member[c * kControllerAxes + a], label, value, minimum, maximum, help);
#define PF_GRID_END                                                                                          \
    }                                                                                                        \
    }
#include "app/player/PlayerOptionList.inc"
#undef PF_SECTION
#undef PF_STRING
#undef PF_SECRET
#undef PF_OPTION
#undef PF_MODE
#undef PF_MODE_STRING
#undef PF_MODE_EXCEPT
#undef PF_MODE_ONE
#undef PF_EACH
#undef PF_STRING_ROW
#undef PF_CONTROL_ROW
#undef PF_CONTROL
#undef PF_GRID_BEGIN
#undef PF_GRID
#undef PF_GRID_END

    // The smoothing options' keys before they were renamed.
    MULTI_smoothing_threshold.SetFormerName("Mordane Threshold");
    MULTI_smoothing_min_constant.SetFormerName("Mordane Min Constant");
    MULTI_smoothing_max_constant.SetFormerName("Mordane Max Constant");
    mMasterList.AcceptEntries(false);
}

} // namespace qorv
