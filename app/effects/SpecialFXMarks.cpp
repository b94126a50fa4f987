#include "app/effects/SpecialFX.h"

namespace qorv
{

void SpecialFX::AddReactionMark(int32_t type, const MarkPoint& from, const MarkPoint& to)
{
    if (type >= 0 && type < RT_MAXIMUM)
        mMarks[type].push_back({from, to});
}

void SpecialFX::ClearReactionMarks(int32_t type)
{
    if (type >= 0 && type < RT_MAXIMUM)
        mMarks[type].clear();
}

const std::vector<ReactionMark>& SpecialFX::GetReactionMarks(int32_t type) const
{
    static const std::vector<ReactionMark> kNone;
    return type >= 0 && type < RT_MAXIMUM ? mMarks[type] : kNone;
}

} // namespace qorv
