// The single-instance kinds the manager makes. The classes of the other single-instance kinds
// (the career and track statistics, the summary scroll boxes, the chat outputs, the file
// lists, ...) come with their pages; until then those kinds make nothing.
#include "app/ui/Options_Button.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/RaceGrids.h"
#include "app/ui/pages/ResultsLists.h"

#include <new>

namespace qorv
{

namespace
{

constexpr int32_t kTeamSelectNavButton = 64;
constexpr int32_t kRaceResultsList = 934;

} // namespace

Options_Gizmo* MakeUniqueAppGizmo(int32_t index)
{
    switch (index)
    {
    case kTeamSelectNavButton:
        return new (std::nothrow) Options_Button(0);
    case UNIQUE_RACE_GRID:
    case UNIQUE_CLIENT_RACE_GRID:
    case UNIQUE_POST_RACE_GRID:
        return Options_RaceGridList::Create(GRID_RACE, false);
    case UNIQUE_HOST_RACE_GRID:
        return Options_RaceGridList::Create(GRID_RACE, true);
    case UNIQUE_POST_ENDURANCE_GRID:
        return Options_RaceGridList::Create(GRID_ENDURANCE, false);
    case kRaceResultsList:
        return Options_ResultsList::Create(GRID_RACE1_RESULTS);
    case UNIQUE_PENALTY_BOX:
        return new (std::nothrow) Options_WeightPenaltySpinBox();
    default:
        return nullptr;
    }
}

} // namespace qorv
