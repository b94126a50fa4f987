// The single-instance kinds the manager makes. The classes of the other single-instance kinds
// (the track statistics, the chat outputs, the file lists, ...) come with their pages; until
// then those kinds make nothing.
#include "app/ui/Options_Button.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/CareerStatsDisplay.h"
#include "app/ui/pages/ChampionshipPages.h"
#include "app/ui/pages/ChampStandings.h"
#include "app/ui/pages/ControlConfigList.h"
#include "app/ui/pages/DrivingSchoolPages.h"
#include "app/ui/pages/GameBrowser.h"
#include "app/ui/pages/GarageFiles.h"
#include "app/ui/pages/GarageNotepad.h"
#include "app/ui/pages/OnlineLobbyPages.h"
#include "app/ui/pages/Options_PlayerList.h"
#include "app/ui/pages/Options_ShowroomMask.h"
#include "app/ui/pages/Options_SummaryScrollBox.h"
#include "app/ui/pages/ProfileSelectors.h"
#include "app/ui/pages/RaceGrids.h"
#include "app/ui/pages/ReplayFiles.h"
#include "app/ui/pages/ResultsLists.h"
#include "app/ui/pages/SetupExchangePages.h"
#include "app/ui/pages/StatisticsTexts.h"
#include "app/ui/pages/TimeTrialExchange.h"
#include "app/ui/pages/TimeTrialFiles.h"
#include "app/ui/pages/TrackChoice.h"
#include "app/ui/pages/WeekendTools.h"

#include <new>

namespace qorv
{

namespace
{

// These are type indexes, positions in kAppGizmoTypes, so moving a row there means changing its
// number here.
constexpr int32_t kCareerStatsDisplay = 2;
constexpr int32_t kTrackSelectSpinBox = 5;
constexpr int32_t kGarageNotepad = 41;
constexpr int32_t kTeamSelectNavButton = 64;
constexpr int32_t kShowroomMask = 66;
// The display, joystick, difficulty and rules summaries and their multiplayer twins.
constexpr int32_t kFirstSummaryBox = 7;
constexpr int32_t kLastSummaryBox = 15;
constexpr int32_t kRaceResultsList = 934;

} // namespace

// Tries the makers in turn and returns the first gizmo made: the summary range, the online lobby,
// the setup exchange, then the switch. Nothing is recorded here:
// AppOptionsScreens::CreateUniqueGizmo checks its slot first and stores the result, and that check
// is what keeps a kind to one instance. Null means that the kind makes nothing or that memory ran
// out.
Options_Gizmo* MakeUniqueAppGizmo(int32_t index)
{
    // Both ends count, so 7 to 15 go to one class, which gets the index to tell its kinds apart;
    // 5, the track spin box, lies below and goes on to the tests that follow.
    if (index >= kFirstSummaryBox && index <= kLastSummaryBox)
        return Options_SummaryScrollBox::Create(index);
    // Null from this maker or the next only sends the index on, so an index that either of them
    // makes does not reach a case for it below.
    if (Options_Gizmo* lobby = MakeOnlineLobbyUnique(index))
        return lobby;
    if (Options_Gizmo* exchange = MakeSetupExchangeUnique(index))
        return exchange;
    // Two cases with the same number do not compile, so a clash between classes here shows at
    // build time; a clash with the range or the two makers above does not.
    switch (index)
    {
    case kCareerStatsDisplay:
        // With nothrow a failed allocation comes back as null, which the manager keeps as an empty
        // slot, instead of an exception.
        return new (std::nothrow) Options_CareerStatsDisplay();
    case Options_TrackRecordsBox::kUniqueTypeIndex:
        return new (std::nothrow) Options_TrackRecordsBox();
    case Options_CareerStatsBox::kUniqueTypeIndex:
        return new (std::nothrow) Options_CareerStatsBox();
    case kTrackSelectSpinBox:
        return Options_TrackSelectSpinBox::Create(index);
    case kGarageNotepad:
        return new (std::nothrow) Options_GarageNotepad();
    case kGarageFileListKind:
        return new (std::nothrow) Options_GarageFileList();
    case kGarageNotesDisplayKind:
        return new (std::nothrow) Options_GarageNotesDisplay();
    case kGarageSaveFileKind:
        return new (std::nothrow) Options_GarageSaveFileInput();
    case kTeamSelectNavButton:
        return new (std::nothrow) Options_Button(0);
    case Options_ControlConfigList::kUniqueTypeIndex:
        return new (std::nothrow) Options_ControlConfigList();
    case Options_MPGameListBox::kUniqueTypeIndex:
        return new (std::nothrow) Options_MPGameListBox();
    case Options_PlayerList::kTypeIndex:
        return new (std::nothrow) Options_PlayerList();
    case Options_SchoolTheoryList::kTypeIndex:
        return new (std::nothrow) Options_SchoolTheoryList();
    case Options_SchoolLessonList::kTypeIndex:
        return new (std::nothrow) Options_SchoolLessonList();
    case kShowroomMask:
        return new (std::nothrow) Options_ShowroomMask();
    case Options_ReplayFileList::kTypeIndex:
        return new (std::nothrow) Options_ReplayFileList();
    // These three share one class and the same arguments, and the host's grid below differs only
    // in the flag; the index is not passed on, so Create cannot tell the three apart.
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
    case Options_ProfileHelmetSpinBox::kUniqueIndex:
        return new (std::nothrow) Options_ProfileHelmetSpinBox();
    case Options_TimeTrialFileList::kUniqueIndex:
        return new (std::nothrow) Options_TimeTrialFileList();
    case Options_TimeTrialOnlineLocalList::kUniqueIndex:
        return new (std::nothrow) Options_TimeTrialOnlineLocalList();
    case Options_TimeTrialRemoteList::kUniqueIndex:
        return new (std::nothrow) Options_TimeTrialRemoteList();
    case Options_TimeTrialStats::kUniqueIndex:
        return new (std::nothrow) Options_TimeTrialStats();
    case UNIQUE_PENALTY_BOX:
        return new (std::nothrow) Options_WeightPenaltySpinBox();
    case Options_ChatOutputBox::kHostTypeIndex:
    case Options_ChatOutputBox::kClientTypeIndex:
        return new (std::nothrow) Options_ChatOutputBox();
    case Options_KickPlayerButton::kTypeIndex:
        return new (std::nothrow) Options_KickPlayerButton();
    // Here the index goes along, as it is the only thing in this call that tells the official list
    // from the custom one.
    case Options_ChampionshipList::kOfficialKind:
    case Options_ChampionshipList::kCustomKind:
        return Options_ChampionshipList::CreateUnique(index);
    // An index not matched above ends here, so the standings list decides whether it is one of its
    // own, and its null becomes the answer for a kind that makes nothing. A new kind needs its
    // case above, or this call gets it.
    default:
        return Options_ChampStandingsList::CreateUnique(index);
    }
}

} // namespace qorv
