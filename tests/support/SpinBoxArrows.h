// Where a spin box's two arrows lie, as the box picks the arrow under the pointer from the x of
// its points 0, 1 and 3 and its arrow layout, and what is wrong with them: each arrow at least a
// pointer's width (8 pixels), inside the box and apart from the other. Header-only.
#pragma once

#include "app/ui/Options_SpinBox.h"

#include <cstdint>
#include <string>
#include <utility>

namespace test
{

// The x span, from the box's left, that a layout's arrow takes inside a box of the given width;
// empty when its first is past its last.
struct ArrowSpan
{
    int32_t first;
    int32_t last;
};

inline ArrowSpan SpanOf(const qorv::Options_SpinBox& box, int32_t arrow)
{
    const int32_t width = box.mRight - box.mLeft;
    const int32_t x0 = box.GetPointX(0) - box.mLeft;
    const int32_t x1 = box.GetPointX(1) - box.mLeft;
    const int32_t x3 = box.GetPointX(3) - box.mLeft;
    const bool decrease = arrow == qorv::SPIN_DECREASE;
    switch (box.mArrowLayout)
    {
    case 0:
        return decrease ? ArrowSpan{x3 + 1, x0 - 1} : ArrowSpan{x1 + 1, width};
    case 1:
        return decrease ? ArrowSpan{0, x0 - 1} : ArrowSpan{x0, x1 - 1};
    case 2:
        return decrease ? ArrowSpan{x1 + 1, x0} : ArrowSpan{x0 + 1, width};
    default:
        return {0, -1};
    }
}

// What keeps the mouse from stepping the box both ways ("" when nothing does): an arrow narrower
// than 8 pixels, reaching out of the box, or overlapping the other arrow.
inline std::string ArrowFaults(const qorv::Options_SpinBox& box)
{
    constexpr int32_t kPointerWidth = 8;
    const int32_t width = box.mRight - box.mLeft;
    const ArrowSpan down = SpanOf(box, qorv::SPIN_DECREASE);
    const ArrowSpan up = SpanOf(box, qorv::SPIN_INCREASE);
    std::string faults;
    for (const auto& [name, span] : {std::pair{"decrease", down}, std::pair{"increase", up}})
    {
        const std::string where = std::string(" ") + name + " arrow " + std::to_string(span.first) + ".." +
                                  std::to_string(span.last) + " of 0.." + std::to_string(width);
        if (span.last - span.first + 1 < kPointerWidth)
            faults += where + " narrower than " + std::to_string(kPointerWidth) + ";";
        else if (span.first < 0 || span.last > width)
            faults += where + " outside the box;";
    }
    if (!(down.last < up.first || up.last < down.first))
        faults += " the arrows overlap;";
    return faults;
}

} // namespace test
