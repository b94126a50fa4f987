// The marks other subsystems paint or clear: the AI database's groove, the driving school's
// race line, and clearing them for replays and new sessions.
#include "app/effects/SpecialFX.h"

namespace qorv
{

Reaction* SpecialFX::FindReaction(int32_t type)
{
    for (int32_t i = 0; i < mNumReactions; ++i)
        if (mReactions[static_cast<size_t>(i)].mType == type)
            return &mReactions[static_cast<size_t>(i)];
    return nullptr;
}

void SpecialFX::AddReactionMark(int32_t type, const MarkPoint& from, const MarkPoint& to)
{
    if (Reaction* reaction = FindReaction(type))
    {
        MarkPoint start = from;
        reaction->AddMark(start, to);
    }
}

void SpecialFX::ClearReactionMarks(int32_t type)
{
    if (Reaction* reaction = FindReaction(type))
        reaction->ClearMarks();
}

void SpecialFX::ClearAllMarks()
{
    for (int32_t i = 0; i < mNumReactions; ++i)
        mReactions[static_cast<size_t>(i)].ClearMarks();
}

} // namespace qorv
