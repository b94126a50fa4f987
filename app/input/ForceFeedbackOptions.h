// One block of the 133 force-feedback options: the device name, 36 typed options and the
// springs of 3 controllers x 8 axes, with the keys, limits and defaults of the player
// profile's own block. A force-feedback profile holds one; the player file holds the other as
// members of its option table, built from the same lines.
#pragma once

#include "app/player/PFData.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace qorv
{

enum ForceFeedbackDeviceType : int32_t
{
    FFB_DEVICE_NONE = 0,
    FFB_DEVICE_WHEEL = 1,
    FFB_DEVICE_STICK = 2,
    FFB_DEVICE_RUMBLE_PAD = 3,
    FFB_DEVICE_CUSTOM = 8,
};

class ForceFeedbackOptions
{
public:
    static constexpr int32_t kControllers = 3;
    static constexpr int32_t kControllerAxes = 8;
    static constexpr int32_t kFieldCount = 1 + 36 + 4 * kControllers * kControllerAxes;

    // Sets every field's key, limits, description and value (the default) and registers it
    // with the list that accepts registrations, in the profile file's order.
    void RegisterOptions();

#define PF_STRING(member, key, value, help) PFDataString member;
#define PF_OPTION(Kind, member, key, value, minimum, maximum, help) PFData##Kind member;
#define PF_GRID_BEGIN
#define PF_GRID(Kind, member, format, value, minimum, maximum, help)                                         \
    PFData##Kind member[kControllers * kControllerAxes];
#define PF_GRID_END
#include "app/player/ForceFeedbackOptionList.inc"
#undef PF_STRING
#undef PF_OPTION
#undef PF_GRID_BEGIN
#undef PF_GRID
#undef PF_GRID_END
};

// Visits the 133 fields of a block in registration order: a ForceFeedbackOptions or the
// player's option table, whose members carry the same names.
template <class Block, class Visit> void ForEachForceFeedbackField(Block& block, Visit&& visit)
{
    constexpr int32_t axes = ForceFeedbackOptions::kControllerAxes;
#define PF_STRING(member, key, value, help) visit(block.member);
#define PF_OPTION(Kind, member, key, value, minimum, maximum, help) visit(block.member);
#define PF_GRID_BEGIN                                                                                        \
    for (int32_t c = 0; c < ForceFeedbackOptions::kControllers; ++c)                                         \
    {                                                                                                        \
        for (int32_t a = 0; a < axes; ++a)                                                                   \
        {
#define PF_GRID(Kind, member, format, value, minimum, maximum, help) visit(block.member[c * axes + a]);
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

inline void CopyForceFeedbackField(PFDataString& to, const PFDataString& from)
{
    to.Set(from.Get().c_str());
}

// Through the target's own limits.
template <class T> void CopyForceFeedbackField(PFDataValue<T>& to, const PFDataValue<T>& from)
{
    to.Set(from.Get());
}

// Copies every value of one block into another, field by field in the same order.
template <class From, class To> void CopyForceFeedbackOptions(const From& from, To& to)
{
    std::vector<const PFData*> source;
    source.reserve(ForceFeedbackOptions::kFieldCount);
    ForEachForceFeedbackField(from, [&](const PFData& field) { source.push_back(&field); });
    size_t index = 0;
    ForEachForceFeedbackField(to, [&](auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        CopyForceFeedbackField(field, static_cast<const Field&>(*source[index++]));
    });
}

} // namespace qorv
