/*
 * Expands the option list that also declares the block's members, this time into calls that give
 * each field its key, default, limits and description. Because declaration, registration and the
 * field visitor share one list, a new option line reaches them together and their order cannot
 * drift apart.
 */
#include "app/input/ForceFeedbackOptions.h"

#include <cstdio>

namespace qorv
{

namespace
{

// The casts to the field's own value type let one template take the list's plain literals for
// integer and float options alike.
template <class Field, class V, class L, class H>
void DefineForceFeedbackOption(Field& field, const char* name, V value, L minimum, H maximum, const char* help)
{
    using T = typename Field::ValueType;
    field.Define(name, static_cast<T>(value), static_cast<T>(minimum), static_cast<T>(maximum), help);
}

} // namespace

void ForceFeedbackOptions::RegisterOptions()
{
    char key[96];
#define PF_STRING(member, key, value, help) member.Init(key, value, help);
#define PF_OPTION(Kind, member, key, value, minimum, maximum, help)                                          \
    DefineForceFeedbackOption(member, key, value, minimum, maximum, help);
// Controllers run in the outer loop and axes in the inner one, matching the index c * 8 + a:
// controller 2, axis 3 is element 19.
#define PF_GRID_BEGIN                                                                                        \
    for (int32_t c = 0; c < kControllers; ++c)                                                               \
    {                                                                                                        \
        for (int32_t a = 0; a < kControllerAxes; ++a)                                                        \
        {
#define PF_GRID(Kind, member, format, value, minimum, maximum, help)                                         \
    std::snprintf(key, sizeof(key), format, c, a);                                                           \
    DefineForceFeedbackOption(member[c * kControllerAxes + a], key, value, minimum, maximum, help);
#define PF_GRID_END                                                                                          \
    }                                                                                                        \
    }
#include "app/player/ForceFeedbackOptionList.inc"
#undef PF_STRING
#undef PF_OPTION
#undef PF_GRID_BEGIN
#undef PF_GRID
#undef PF_GRID_END
}

} // namespace qorv
