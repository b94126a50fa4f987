// The special effects: particles, surface reactions and animated track-side objects. Its own work comes with
// its subsystem; until then each step only writes its trace line and the marks laid are kept as given.
#pragma once

#include "app/effects/MarkPoint.h"
#include "app/effects/ReactionType.h"

#include <cstdint>
#include <vector>

namespace qorv
{

class SpecialFX
{
public:
    void Enter();
    void Setup();
    void Init();
    void Restart();
    void Post();
    void Exit();
    void Update();
    void SetAnimationPaused(bool paused);

    // The mark segments laid for each reaction type (grooves, skids, the race line); drawing
    // them comes with the reactions.
    void AddReactionMark(int32_t type, const MarkPoint& from, const MarkPoint& to);
    void ClearReactionMarks(int32_t type);
    // Empty for a type outside the reaction types.
    const std::vector<ReactionMark>& GetReactionMarks(int32_t type) const;

private:
    std::vector<ReactionMark> mMarks[RT_MAXIMUM];
};

extern SpecialFX gSpecialFX;

} // namespace qorv
