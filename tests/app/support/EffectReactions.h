// Reactions of the special effects for tests: a [LOOSE] section read into gSpecialFX with
// particle systems in a scene of the helper's own, and the mark segments read back from the
// systems' vertices.
#pragma once

#include "app/effects/MarkPoint.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

// Reads lines (REACTION lines) as the file's [LOOSE] section into gSpecialFX and fills its
// reaction slots. The file read empties the terrain table: install terrains afterwards.
void LoadEffectReactions(const std::string& lines);
// Frees the reactions again (and the terrain table).
void UnloadEffectReactions();

// A mark as laid: its two ends, each with its centre, half-width side and colour word.
struct MarkSegment
{
    qorv::MarkPoint mFrom;
    qorv::MarkPoint mTo;
};
// The active marks of gSpecialFX's first reaction of the type, in their active order (the order
// laid while none was removed).
std::vector<MarkSegment> MarksOf(int32_t type);

} // namespace test
