/*
 * Turns a gizmo type name into a gizmo object. CreateAppGizmo looks the name up in kAppGizmoTypes,
 * whose rows come from AppGizmoTable.inc, and the row's kind decides whether its maker runs, the
 * manager supplies its single gizmo, or nothing is made. The row number is the type index: it goes
 * to the maker and is then stored in the gizmo, so classes that serve several rows can tell them
 * apart. Row order therefore matters wherever an index is used as a number, while code that goes
 * through FindAppGizmoType or a row's name follows a row when it moves.
 */
#include "app/ui/pages/AppGizmoFactory.h"

#include "app/player/SettingsMode.h"
#include "app/ui/APP_Button_AdvanceToRealTime.h"
#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/APP_Button_OnlineOnly.h"

#include "app/ui/APP_MPGameInfo.h"
#include "app/ui/APP_MakeDisplay.h"
#include "app/ui/APP_PictureRaceResults.h"
#include "app/ui/APP_ServerFilter.h"
#include "app/ui/APP_ServerFilterApply.h"
#include "app/ui/APP_Slider_GarageBasic.h"
#include "app/ui/APP_TextValue_PitStop.h"
#include "app/ui/APP_Text_RepairReport.h"
#include "app/ui/APP_VehiclePicture.h"
#include "app/ui/Options_BinkCurrentTrack.h"
#include "app/ui/Options_BinkPreDriverDuel.h"
#include "app/ui/Options_Button.h"
#include "app/ui/Options_GameModeText.h"
#include "app/ui/Options_GoToSettingsButton.h"
#include "app/ui/Options_HeaderText.h"
#include "app/ui/pages/APP_Button_Select_Car.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/AxisOptionWidgets.h"
#include "app/ui/pages/CareerStatsDisplay.h"
#include "app/ui/pages/ChampionshipPages.h"
#include "app/ui/pages/ControlConfigList.h"
#include "app/ui/pages/ControlPresets.h"
#include "app/ui/pages/DifficultyWidgets.h"
#include "app/ui/pages/DriverDuelPages.h"
#include "app/ui/pages/DrivingAidWidgets.h"
#include "app/ui/pages/ChampStandings.h"
#include "app/ui/pages/DrivingSchoolPages.h"
#include "app/ui/pages/EnduranceEvents.h"
#include "app/ui/pages/EscapeMenu.h"
#include "app/ui/pages/GameBrowser.h"
#include "app/ui/pages/GarageFiles.h"
#include "app/ui/pages/GarageSettingBoxes.h"
#include "app/ui/pages/GarageTexts.h"
#include "app/ui/pages/GameOptionSpinBoxes.h"
#include "app/ui/pages/GraphicsDetailOptions.h"
#include "app/ui/pages/HelpAndCredits.h"
#include "app/ui/pages/InputOptionSliders.h"
#include "app/ui/pages/InputTestPage.h"
#include "app/ui/pages/MPConnectionPages.h"
#include "app/ui/pages/MPSessionButtons.h"
#include "app/ui/pages/MultiplayerSessionSettings.h"
#include "app/ui/pages/Options_ExitGameButton.h"
#include "app/ui/pages/Options_FFBDeviceButton.h"
#include "app/ui/pages/Options_FFBProfileList.h"
#include "app/ui/pages/Options_FFBReverse.h"
#include "app/ui/pages/Options_FFBSliders.h"
#include "app/ui/pages/Options_FFBSpinBoxes.h"
#include "app/ui/pages/Options_FieldSelectBox.h"
#include "app/ui/pages/Options_FilteredVehiclesBox.h"
#include "app/ui/pages/Options_FrameTexts.h"
#include "app/ui/pages/Options_GameModeSelectButton.h"
#include "app/ui/pages/Options_InfoTextList.h"
#include "app/ui/pages/Options_LoadingText.h"
#include "app/ui/pages/Options_NavButtons.h"
#include "app/ui/pages/OptionCheckBoxes.h"
#include "app/ui/pages/Options_SessionNavigatorText.h"
#include "app/ui/pages/SessionNavigation.h"
#include "app/ui/pages/Options_SplashButtons.h"
#include "app/ui/pages/OnlineLobbyPages.h"
#include "app/ui/pages/Options_TextInputBox.h"
#include "app/ui/pages/Options_TextList.h"
#include "app/ui/pages/Options_TrackDisplay.h"
#include "app/ui/pages/Options_VehicleDisplay.h"
#include "app/ui/pages/ProfileButtons.h"
#include "app/ui/pages/ProfileSelectors.h"
#include "app/ui/pages/RaceGrids.h"
#include "app/ui/pages/RaceLengthOpponents.h"
#include "app/ui/pages/RaceRuleWidgets.h"
#include "app/ui/pages/ReplayControls.h"
#include "app/ui/pages/ReplayFiles.h"
#include "app/ui/pages/ResultsLists.h"
#include "app/ui/pages/SavedGameTexts.h"
#include "app/ui/pages/SelectionPictures.h"
#include "app/ui/pages/SessionTexts.h"
#include "app/ui/pages/SetupExchangePages.h"
#include "app/ui/pages/SoundOptions.h"
#include "app/ui/pages/StatisticsPictures.h"
#include "app/ui/pages/StatisticsTexts.h"
#include "app/ui/pages/TeamMovies.h"
#include "app/ui/pages/TeamThemePictures.h"
#include "app/ui/pages/TimeTrialExchange.h"
#include "app/ui/pages/TimeTrialFiles.h"
#include "app/ui/pages/TrackChoice.h"
#include "app/ui/pages/TrackLocks.h"
#include "app/ui/pages/VehicleChoice.h"
#include "app/ui/pages/VehicleClassChoice.h"
#include "app/ui/pages/VehiclePageGizmos.h"
#include "app/ui/pages/ViewOptions.h"
#include "app/ui/pages/WeatherWidgets.h"
#include "app/ui/pages/WeekendChoices.h"
#include "app/ui/pages/WeekendTools.h"
#include "platform/DataPath.h"

#include <cstddef>
#include <new>
#include <string>
#include <string_view>

namespace qorv
{

namespace
{

// Must equal the table row of the first repair report. It is a fixed number, not looked up by
// name, so a row added or removed above the reports in AppGizmoTable.inc shifts them and this
// value has to move with them.
constexpr int32_t kFirstRepairReportIndex = 951;

// The makers share one signature so that the table can hold them as function pointers; one that
// needs no row number leaves the parameter unnamed. With std::nothrow a failed allocation gives
// null, which CreateAppGizmo hands on to its caller. MakePageFadeButton builds the same class with
// 1 instead of 0.
Options_Gizmo* MakeButton(int32_t)
{
    return new (std::nothrow) Options_Button(0);
}

Options_Gizmo* MakeControlConfigList(int32_t)
{
    return new (std::nothrow) Options_ControlConfigList();
}

Options_Gizmo* MakeControlQueryText(int32_t)
{
    return new (std::nothrow) Options_ControlQueryText();
}

// "App_ControlPage1_Button" .. "App_ControlPage4_Button": the digit is the group.
Options_Gizmo* MakeControlPageButton(int32_t index)
{
    // Character 15 is the digit: "App_ControlPage" fills positions 0 to 14, so
    // "App_ControlPage3_Button" gives '3' - '0' = 3. The groups passed on count from 1, and a row
    // using this maker must keep a single digit at that position.
    return new (std::nothrow) Options_ControlPageButton(kAppGizmoTypes[index].name[15] - '0');
}

// One maker serves several device rows: the device type is worked out from the row's name, not
// from its position, so these rows may be moved in the table but not renamed without
// DeviceTypeOfKind following.
Options_Gizmo* MakeFFBDeviceButton(int32_t index)
{
    return new (std::nothrow) Options_FFBDeviceButton(Options_FFBDeviceButton::DeviceTypeOfKind(kAppGizmoTypes[index].name));
}

Options_Gizmo* MakeFFBReverseCheckBox(int32_t)
{
    return new (std::nothrow) Options_FFBReverseCheckBox();
}

Options_Gizmo* MakeFFBReverseSpinBox(int32_t)
{
    return new (std::nothrow) Options_FFBReverseSpinBox();
}

// The slider is chosen by the row's name, so the name in the table and the one CreateGarageSlider
// knows have to agree.
Options_Gizmo* MakeGarageSlider(int32_t index)
{
    return CreateGarageSlider(kAppGizmoTypes[index].name);
}

Options_Gizmo* MakeRaceResultsPicture(int32_t)
{
    return new (std::nothrow) APP_PictureRaceResults();
}

// This and the five makers after it build the same list class and differ only in the GRID_
// constant, so another grid of this class needs a constant, a maker and a table row.
Options_Gizmo* MakeRaceGrid(int32_t)
{
    return Options_RaceGridList::Create(GRID_RACE, false);
}

Options_Gizmo* MakeMiniGrid(int32_t)
{
    return Options_RaceGridList::Create(GRID_MINI, false);
}

Options_Gizmo* MakeEnduranceGrid(int32_t)
{
    return Options_RaceGridList::Create(GRID_ENDURANCE, false);
}

Options_Gizmo* MakeSectorGrid(int32_t)
{
    return Options_RaceGridList::Create(GRID_SECTOR, false);
}

Options_Gizmo* MakeWeekendDetailsGrid(int32_t)
{
    return Options_RaceGridList::Create(GRID_WEEKEND_DETAILS, false);
}

Options_Gizmo* MakePostRaceResultsGrid(int32_t)
{
    return Options_RaceGridList::Create(GRID_POST_RACE, false);
}

// The two results lists share Options_ResultsList in the same way, but their Create takes the grid
// constant alone.
Options_Gizmo* MakeRaceResultsList(int32_t)
{
    return Options_ResultsList::Create(GRID_RACE1_RESULTS);
}

Options_Gizmo* MakeWeekendResultsList(int32_t)
{
    return Options_ResultsList::Create(GRID_EVENT_RESULTS);
}

// From here to MakeChampIconPicture the makers pass the row number on to the class's Create, which
// receives it before CreateAppGizmo has stored mTypeIndex in the finished gizmo.
Options_Gizmo* MakeEnduranceEventButton(int32_t index)
{
    return Options_EnduranceEventButton::Create(index);
}

Options_Gizmo* MakeEnduranceLengthSpinBox(int32_t index)
{
    return Options_EnduranceLengthSpinBox::Create(index);
}

Options_Gizmo* MakePlayerSeasonSummary(int32_t index)
{
    return Options_PlayerSeasonSummaryList::Create(index);
}

Options_Gizmo* MakeChampNameText(int32_t index)
{
    return Options_ChampNameText::Create(index);
}

Options_Gizmo* MakeUnlockedChampionships(int32_t index)
{
    return Options_UnlockedChampionshipsList::Create(index);
}

Options_Gizmo* MakeChampLockedButton(int32_t index)
{
    return Options_ChampLockedButton::Create(index);
}

Options_Gizmo* MakeEventStatsText(int32_t index)
{
    return Options_EventStatsText::Create(index);
}

Options_Gizmo* MakeCategoryListButton(int32_t index)
{
    return Options_CategoryListButton::Create(index);
}

Options_Gizmo* MakeTeamCarCheckBox(int32_t index)
{
    return Options_TeamCarCheckBox::Create(index);
}

Options_Gizmo* MakeChampNavButton(int32_t index)
{
    return Options_ChampNavButton::Create(index);
}

Options_Gizmo* MakeChampOptionsNavButton(int32_t index)
{
    return Options_ChampOptionsNavButton::Create(index);
}

Options_Gizmo* MakeChampOverHiddenButton(int32_t index)
{
    return Options_ChampOverHiddenButton::Create(index);
}

Options_Gizmo* MakeCustomChampStartButton(int32_t index)
{
    return Options_CustomChampStartButton::Create(index);
}

Options_Gizmo* MakeChampEventStartButton(int32_t index)
{
    return Options_ChampEventStartButton::Create(index);
}

Options_Gizmo* MakeCustomChampOnlyButton(int32_t index)
{
    return Options_CustomChampOnlyButton::Create(index);
}

Options_Gizmo* MakeSeasonPreviewButton(int32_t index)
{
    return Options_SeasonPreviewButton::Create(index);
}

Options_Gizmo* MakeChampIconPicture(int32_t index)
{
    return Options_ChampIconPicture::Create(index);
}

// The make, model and driver pictures are one class, told apart by the constructor's argument and
// not by the type index, so each needs a maker of its own.
Options_Gizmo* MakeMakePicture(int32_t)
{
    return new (std::nothrow) APP_VehiclePicture(VEHICLE_PICTURE_MAKE);
}

Options_Gizmo* MakeModelPicture(int32_t)
{
    return new (std::nothrow) APP_VehiclePicture(VEHICLE_PICTURE_MODEL);
}

Options_Gizmo* MakeDriverPicture(int32_t)
{
    return new (std::nothrow) APP_VehiclePicture(VEHICLE_PICTURE_DRIVER);
}

Options_Gizmo* MakeCurrentTrackMovie(int32_t)
{
    return new (std::nothrow) Options_BinkCurrentTrack();
}

Options_Gizmo* MakePreDriverDuelMovie(int32_t)
{
    return new (std::nothrow) Options_BinkPreDriverDuel();
}

// Makers that call a class's Create without arguments only adapt it to the table's signature,
// since Create takes no row number.
Options_Gizmo* MakeAPP_Button_AdvanceToRealTime(int32_t)
{
    return APP_Button_AdvanceToRealTime::Create();
}

Options_Gizmo* MakeGoToSettingsButton(int32_t)
{
    return Options_GoToSettingsButton::Create();
}

Options_Gizmo* MakeAPP_Button_Multiline(int32_t)
{
    return APP_Button_Multiline::Create();
}

Options_Gizmo* MakeAPP_Button_OnlineOnly(int32_t)
{
    return APP_Button_OnlineOnly::Create();
}

Options_Gizmo* MakeAPP_Button_Select_Car(int32_t)
{
    return APP_Button_Select_Car::Create();
}

Options_Gizmo* MakeHeaderText(int32_t)
{
    return Options_HeaderText::Create();
}

Options_Gizmo* MakeAPP_MPGameInfo(int32_t)
{
    return APP_MPGameInfo::Create();
}

Options_Gizmo* MakeAPP_MakeDisplay(int32_t)
{
    return APP_MakeDisplay::Create();
}

Options_Gizmo* MakeAPP_ServerFilter(int32_t)
{
    return APP_ServerFilter::Create();
}

Options_Gizmo* MakeAPP_ServerFilterApply(int32_t)
{
    return APP_ServerFilterApply::Create();
}

Options_Gizmo* MakeAPP_ServerFilterReset(int32_t)
{
    return APP_ServerFilterReset::Create();
}

Options_Gizmo* MakeGameModeText(int32_t)
{
    return Options_GameModeText::Create();
}

Options_Gizmo* MakeAPP_TextValue_PitStopAction(int32_t)
{
    return APP_TextValue_PitStopAction::Create();
}

Options_Gizmo* MakeAPP_TextValue_PitStopTimer(int32_t)
{
    return APP_TextValue_PitStopTimer::Create();
}

Options_Gizmo* MakeOptions_SessionNavigatorText(int32_t)
{
    return Options_SessionNavigatorText::Create();
}

Options_Gizmo* MakeTextList(int32_t)
{
    return new (std::nothrow) Options_TextList();
}

// The twenty repair report rows, one per damage part in type-index order.
Options_Gizmo* MakeRepairReport(int32_t index)
{
    // Row 951 gives part 0 and row 970, the twentieth, gives part 19. The rows must stay together
    // and in part order, because the subtraction is the only link between a row and its part.
    return APP_Text_RepairReport::Create(index - kFirstRepairReportIndex);
}

// The game-mode buttons' modes by their rows' names.
Options_Gizmo* MakeGameModeSelect(int32_t index)
{
    // Pairs a button row's name with the SETTING_ mode its button selects.
    struct ModeRow
    {
        const char* name;
        int32_t mode;
    };
    // The names do not always match the constants: Practice selects SETTING_TESTDAY and GrandPrix
    // selects SETTING_RACE. Matching by name leaves these rows free to move within the gizmo
    // table, but renaming one there means renaming it here too.
    static const ModeRow kModes[] = {
        {"APP_Button_GameModeSelect_Practice", SETTING_TESTDAY},
        {"APP_Button_GameModeSelect_QuickRace", SETTING_QUICKRACE},
        {"APP_Button_GameModeSelect_GrandPrix", SETTING_RACE},
        {"APP_Button_GameModeSelect_Championship", SETTING_CHAMPIONSHIP},
        {"APP_Button_GameModeSelect_TimeTrial", SETTING_TIMETRIAL},
        {"APP_Button_GameModeSelect_DrivingSchool", SETTING_DRIVINGSCHOOL},
        {"APP_Button_GameModeSelect_DriverDuel", SETTING_DRIVERDUEL},
        {"APP_Button_GameModeSelect_Multiplayer", SETTING_MULTIPLAYER},
    };
    for (const ModeRow& row : kModes)
    {
        if (platform::EqualsNoCase(kAppGizmoTypes[index].name, row.name))
            return new (std::nothrow) Options_GameModeSelectButton(row.mode);
    }
    // Reached when a row uses this maker but its name is not listed above; CreateAppGizmo then
    // returns null for that name, as it does for an unknown one.
    return nullptr;
}

// The exit and back-to-main buttons tell their kinds apart by the type index.
Options_Gizmo* MakeExitGame(int32_t index)
{
    // The constructor needs the row number as an argument because mTypeIndex is set only after the
    // maker returns.
    return new (std::nothrow) Options_ExitGameButton(index);
}

Options_Gizmo* MakeMainPageNav(int32_t)
{
    return new (std::nothrow) Options_MainPageNavButton();
}

Options_Gizmo* MakeRealtimeNav(int32_t)
{
    return new (std::nothrow) Options_RealtimeNavButton();
}

Options_Gizmo* MakeModeNav(int32_t)
{
    return new (std::nothrow) Options_ModeNavButton();
}

// A plain button whose RELEASE actions switch pages with the fade.
Options_Gizmo* MakePageFadeButton(int32_t)
{
    return new (std::nothrow) Options_Button(1);
}

Options_Gizmo* MakeToolTipText(int32_t)
{
    return new (std::nothrow) Options_ToolTipText();
}

Options_Gizmo* MakeDifficultyTypeDisplay(int32_t)
{
    return new (std::nothrow) Options_DifficultyTypeDisplay();
}

Options_Gizmo* MakeLoadingText(int32_t)
{
    return new (std::nothrow) Options_LoadingText();
}

Options_Gizmo* MakeSplashButton(int32_t)
{
    return new (std::nothrow) Options_SplashButton();
}

Options_Gizmo* MakeFullScreenMovieButton(int32_t)
{
    return new (std::nothrow) Options_FullScreenMovieButton();
}

// The text inputs tell their kinds apart by the type index.
Options_Gizmo* MakeTextInput(int32_t index)
{
    return new (std::nothrow) Options_TextInputBox(index);
}

// The car pages' showroom and the pictures and movies that follow the choice.
template <class Gizmo> Options_Gizmo* MakeNew(int32_t)
{
    // Suits a class whose constructor needs no argument. The unused parameter keeps the signature
    // of the handwritten makers, and the result converts to the Options_Gizmo base pointer, so
    // Gizmo must derive from it.
    return new (std::nothrow) Gizmo();
}
// Each constant is a pointer to one instantiation of MakeNew, which gives it a plain maker name
// usable in the table's make column like the functions above. Being constexpr, the pointers are
// ready before any code runs. A further class without constructor arguments needs only a line here
// and a table row.
constexpr auto MakeVehicleDisplay = MakeNew<Options_VehicleDisplay>;
constexpr auto MakeMainPageVehicleDisplay = MakeNew<Options_MainPageVehicleDisplay>;
constexpr auto MakeTeamThemeBackground = MakeNew<Options_TeamThemeBackground>;
constexpr auto MakeTeamThemeMainBackground = MakeNew<Options_TeamThemeMainBackground>;
constexpr auto MakeTeamIcon = MakeNew<Options_TeamIconDisplay>;
constexpr auto MakeGameIcon = MakeNew<Options_GameIconDisplay>;
constexpr auto MakeTeamThemedDisplay = MakeNew<Options_TeamThemedDisplay>;
constexpr auto MakeTeamParentFolderPicture = MakeNew<Options_TeamParentFolderPicture>;
constexpr auto MakeTrackDependentPicture = MakeNew<Options_TrackDependentPicture>;
constexpr auto MakeTrackParentFolderPicture = MakeNew<Options_TrackParentFolderPicture>;
constexpr auto MakeTrackSelectIcon = MakeNew<Options_TrackSelectIconDisplay>;
constexpr auto MakeFieldIcon = MakeNew<Options_FieldIcon>;
constexpr auto MakeTeamColoredMovie = MakeNew<Options_TeamColoredMovie>;
constexpr auto MakeTeamThemeMainMovie = MakeNew<Options_TeamThemeMainMovie>;

} // namespace

// Single-instance rows have no maker: the manager makes their one gizmo (MakeUniqueAppGizmo).
const AppGizmoType kAppGizmoTypes[kAppGizmoTypeCount] = {
#define APP_GIZMO(kind, name, make) {kind, name, make},
#include "app/ui/pages/AppGizmoTable.inc"
#undef APP_GIZMO
};

namespace
{

// The rows' name lengths, taken when the program is compiled: a search compares the letters of
// the rows whose names are as long as the one wanted, with no length taken of every row.
constexpr size_t kAppGizmoNameLengths[kAppGizmoTypeCount] = {
#define APP_GIZMO(kind, name, make) std::char_traits<char>::length(name),
#include "app/ui/pages/AppGizmoTable.inc"
#undef APP_GIZMO
};

} // namespace

// Gives the row number of the first row with that name, ignoring case, so of two rows with equal
// names the later one is never found. The result is -1 for a null, empty or unknown name, and
// callers must test for it before indexing the table.
int32_t FindAppGizmoType(const char* name)
{
    // The null test has to come before the string_view below, which may not be built from a null
    // pointer.
    if (name == nullptr || name[0] == '\0')
        return -1;
    // A linear search: menu files are read at start-up only.
    const std::string_view wanted(name);
    for (int32_t index = 0; index < kAppGizmoTypeCount; ++index)
    {
        // The length test comes first for two reasons: it spares most letter comparisons, and it
        // makes wanted.size() the true length of the row's name, so the view never reaches past
        // its end. Both arrays are expanded from the same AppGizmoTable.inc, which keeps each
        // length beside its name.
        if (kAppGizmoNameLengths[index] == wanted.size() &&
            platform::EqualsNoCase(std::string_view(kAppGizmoTypes[index].name, wanted.size()), wanted))
            return index;
    }
    return -1;
}

// Tells kinds of one family apart by the end of their names: the result is the position in
// suffixes of what follows the prefix, ignoring case. With prefix "Box_" and suffixes "A" and "B",
// the name "box_b" gives 1. A null prefix counts as empty, so the whole name is then compared with
// the suffixes.
int32_t FindKindSuffix(const char* name, const char* prefix, const char* const* suffixes, size_t count)
{
    const size_t length = prefix != nullptr ? std::char_traits<char>::length(prefix) : 0;
    // A name no longer than the prefix is refused before its letters are compared. This keeps the
    // view of the first length characters inside the name and means that at least one character is
    // left for the suffix, so a name equal to the prefix gives -1.
    if (name == nullptr || std::char_traits<char>::length(name) <= length ||
        !platform::EqualsNoCase(std::string_view(name, length), std::string_view(prefix, length)))
        return -1;
    for (size_t i = 0; i < count; ++i)
    {
        // The whole remainder must match, not just its start, so the order of the suffixes matters
        // only when two of them are equal apart from case; the first one then wins.
        if (platform::EqualsNoCase(name + length, suffixes[i]))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Null means that no gizmo was made: the name is unknown, the row's kind makes nothing, the row
// has no maker, or the maker or the manager came back empty. The caller has to check for it, and
// the result does not tell these cases apart.
Options_Gizmo* CreateAppGizmo(AppOptionsScreens& manager, const char* name)
{
    const int32_t index = FindAppGizmoType(name);
    if (index < 0)
        return nullptr;
    const AppGizmoType& type = kAppGizmoTypes[index];
    Options_Gizmo* gizmo = nullptr;
    switch (type.kind)
    {
    // The maker gets the row number, not the name, and reads the name back from the table if it
    // needs it.
    case APP_GIZMO_NEW:
        gizmo = type.make != nullptr ? type.make(index) : nullptr;
        break;
    case APP_GIZMO_UNIQUE:
        // The manager makes and keeps the single gizmo of this row; it is fetched from there only
        // when making it succeeded, so a failure leaves gizmo null.
        if (manager.CreateUniqueGizmo(index) != nullptr)
            gizmo = manager.GetUniqueGizmo(index);
        break;
    // Names of these kinds are known to the table yet give no gizmo, with the same null result as
    // an unknown name.
    case APP_GIZMO_NOTHING:
    case APP_GIZMO_RESERVED:
        break;
    }
    // Stored for both the new and the unique gizmos, after their constructors have run, so a
    // constructor cannot rely on mTypeIndex. Later code does: APP_Button_ExitGame::PreRelease
    // compares it with the back-to-main row, and Options_VarSpinBox::GetKind falls back on it when
    // its class gave no kind.
    if (gizmo != nullptr)
        gizmo->mTypeIndex = index;
    return gizmo;
}

} // namespace qorv
