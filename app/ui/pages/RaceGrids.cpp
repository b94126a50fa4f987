/*
 * Turns the cars' scores into the tab-separated rows of the timing and result grids and handles
 * the clicks on them. On each update the list orders the cars by place, builds their texts and
 * replaces its rows only when a text or font differs; after a middle press it shows one car's lap
 * times instead. Cars are counted by mapped index (PSlot) while rows are built, but a row's key
 * holds the slot ID (PAbsoluteSlot), and the click handlers read it back from there. The weight
 * penalty box is moved beside its car's row by the sector grid.
 */
#include "app/ui/pages/RaceGrids.h"

#include "app/camera/CamMan.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/RaceCareer.h"
#include "app/player/SettingsMode.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/StartMenus.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/pages/WeekendTools.h"
#include "engine/util/StringUtil.h"
#include "engine/util/TimeSplit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

namespace qorv
{

// Zero lists all cars, by overall place; another value lists only the cars whose mVehicleClass
// equals it, by class place. It is shared by all grids, and constructing a grid list sets it back
// to 0.
int32_t gGridCategoryFilter = 0;
// When not 0, the team column and the lap-time view show the vehicle's name in place of the
// team's.
int32_t gGridShowVehicleNames = 0;

namespace
{

// One more than the highest column number BuildColumn knows. A grid type outside the table below
// gets all of these columns.
constexpr int32_t kColumnCount = 23;
constexpr float kKgToLbs = 2.2f;
constexpr float kKmPerMetre = 0.001f;
constexpr float kMilesPerMetre = 0.000621371192f;

// The columns of each grid type, in order; -1 ends a set.
constexpr int32_t kColumnSets[9][9] = {
    {0, 1, 12, 13, 14, 19, -1},          {0, 1, 4, 14, -1},        {0, 1, 4, 8, 9, 11, 14, 19, -1},
    {0, 1, 5, 6, 7, 14, 19, -1},         {0, 1, 14, 20, -1},       {0, 1, 14, 21, -1},
    {0, 1, 22, -1},                      {0, 1, 12, 20, 21, 22, -1}, {0, 1, 5, 16, 17, 18, 19, -1},
};

// This is a range test, so it depends on the order of the session values: whatever lies between
// the first race and the overall result counts as race or result.
bool InRaceOrResult(int32_t session)
{
    return session >= GSESS_RACE1 && session <= GSESS_OVERALLRESULT;
}

bool IsTakingPart(const Slot& slot)
{
    return slot.mVehicle.GetControl() != CONTROL_NONE;
}

int32_t ListedPlace(const Score& score)
{
    return gGridCategoryFilter != 0 ? score.mClassPlace : score.mPlace;
}

// The leader is the car in first place overall, whatever the category filter says. Null when no
// car holds that place, for which the caller must be ready.
const Slot* LeaderSlot()
{
    for (int32_t index = 0; index < gNumVehicles; ++index)
        if (gDynMan.PSlot(index)->mScore.mPlace == 1)
            return gDynMan.PSlot(index);
    return nullptr;
}

void FormatPoints(char* out, size_t size, float points)
{
    // Points appear only in the green and checkered phases; otherwise the cell holds a dash. The
    // fraction is cut off and not rounded, so 12.9 reads 12.
    const int32_t phase = gGameState.mPhase;
    if (phase == GPHASE_CHECKERED || phase == GPHASE_GREEN)
        std::snprintf(out, size, "%d %s", static_cast<int32_t>(points), gDictionary.Translate("pts"));
    else
        std::snprintf(out, size, " - ");
}

void FormatComparison(const Slot& slot, bool resultsMode, char* out, size_t size)
{
    // The placeholder is written first and stays wherever no figure can be given: no valid time, a
    // car that has not finished, a disqualified one or no leader to compare with.
    std::snprintf(out, size, "--:--.---");
    const Score& score = slot.mScore;
    const float best = score.GetSectorValue(0);
    if (InRaceOrResult(gGameState.mSession))
    {
        // In a race or result the cell holds the car's best time in results mode, else the average
        // speed of a finished car. In the other sessions it is the gap to the leader's best.
        if (resultsMode)
        {
            if (best > 0.0f)
                FormatMinutesSeconds(out, size, best, "", 2);
        }
        else if (score.mFinishStatus == FINISH_FINISHED && score.mRaceTime > 0.0f)
        {
            const float perMetre = gPlrFile.GAMEOPT_speed_units.Get() != 0 ? kKmPerMetre : kMilesPerMetre;
            // Metres over seconds, times 3600, gives metres an hour, which perMetre turns into the
            // chosen unit. Ten laps of 5000 m in 1800 s make 100000 m an hour: 100.00 km/h, or
            // 62.14 mph.
            const float speed =
                static_cast<float>(score.mLaps) * gAIDatabase.mLapLength / score.mRaceTime * 3600.0f * perMetre;
            std::snprintf(out, size, "%6.2f", speed);
        }
        return;
    }
    if (score.mFinishStatus == FINISH_DQ)
        return;
    const Slot* leader = LeaderSlot();
    // Without a leader the best becomes -1, which fails the test below in the same way as a leader
    // who has no time yet.
    const float leaderBest = leader != nullptr ? leader->mScore.GetSectorValue(0) : -1.0f;
    if (best > 0.0f && leaderBest > 0.0f)
        FormatMinutesSeconds(out, size, best - leaderBest, "", 2);
}

// Column c of the car; the timing answer of column 14 goes to fontClass.
void BuildColumn(int32_t column, int32_t mappedIndex, const Slot& slot, bool resultsMode, char* out,
                 int32_t& fontClass)
{
    constexpr size_t size = kGridColumnSize;
    // The cell is emptied first, so a column without a case (2 and 15) and one that does not apply
    // to the session give empty text but keep their place in the row.
    out[0] = '\0';
    const Score& score = slot.mScore;
    const int32_t session = gGameState.mSession;
    const bool endurance = gPlrFile.GAMEOPT_endurance_event.Get() != 0;
    switch (column)
    {
    case 0:
        // In the hot lap view the place gives way to a tag that tells the ghost car from the
        // other.
        if (gReplayMan.IsHotLapView())
            std::snprintf(out, size, "%s",
                          gDictionary.Translate(gReplayMan.IsGhostVehicle(mappedIndex) ? "TTG" : "TTP"));
        else
            std::snprintf(out, size, "%d", ListedPlace(score));
        return;
    case 1:
    {
        // Any driver number other than 1 means the first driver, which keeps the index inside the
        // two entries used here.
        const DriverInfo& driver = slot.mDriverInfo[slot.mCurrentDriver == 1 ? 1 : 0];
        const bool remote = gPlrFile.GAMEOPT_settings_type.Get() == SETTING_MULTIPLAYER && slot.mNetPlayerKind == 2;
        if (remote)
            out[0] = '*';
        // Behind the asterisk the name starts one character later and has one character less room,
        // so it still ends inside the cell.
        CopyOut(out + (remote ? 1 : 0), size - (remote ? 1 : 0), driver.mName);
        return;
    }
    case 3:
        // A number below 10 gets a leading zero: 7 reads 07, 12 stays 12.
        if (InRaceOrResult(session))
            std::snprintf(out, size, slot.mNumber > 9 ? "%d" : "0%d", slot.mNumber);
        return;
    case 4:
        std::snprintf(out, size, "%.8s", slot.mClassText);
        return;
    case 5:
        FormatWeightPenalty(slot.mVehicle.mWeightPenalty, out, size);
        return;
    case 6:
    case 7:
    case 14:
    {
        // Column 14 asks for timing text 0, columns 6 and 7 for 1 and 2. Only the answer for
        // column 14 is kept, so the other two cannot change the row's font.
        const int32_t answer = gDynMan.FormatTimingText(mappedIndex, out, size, column == 14 ? 0 : column - 5, false);
        if (column == 14)
            fontClass = answer;
        return;
    }
    case 8:
    case 9:
    case 10:
        if (endurance)
        {
            // Columns 8, 9 and 10 are quarters 1, 2 and 3. The fourth has no place column, but
            // column 11 counts its points.
            const int32_t quarter = column - 7;
            const int32_t place =
                gGridCategoryFilter != 0 ? score.GetQuarterClassPlace(quarter) : score.GetQuarterPlace(quarter);
            // With no place the format is a bare dash, which simply leaves the number argument
            // unused.
            std::snprintf(out, size, place > 0 ? "%d" : "-", place);
        }
        return;
    case 11:
        if (endurance)
        {
            float points = 0.0f;
            for (int32_t quarter = 1; quarter <= 4; ++quarter)
            {
                const int32_t place = score.GetQuarterPlace(quarter);
                if (place > 0)
                    points += RaceCareer::GetPoints(place, quarter);
            }
            std::snprintf(out, size, "%.1f", points);
        }
        return;
    case 12:
        CopyOut(out, size, gGridShowVehicleNames != 0 ? slot.mVehicleName : slot.mTeamName);
        return;
    case 13:
    {
        // A negative count shows as 0. In a race or result, while DRIVEAIDS_no_ai_control is 0,
        // the count also stops at the steward's limit: 7 laps against a limit of 5 read 5.
        int32_t laps = std::max(score.mLaps, 0);
        if (InRaceOrResult(session) && gPlrFile.DRIVEAIDS_no_ai_control.Get() == 0)
            laps = std::min(laps, gSteward.mMaxLaps);
        std::snprintf(out, size, "%d", laps);
        return;
    }
    case 16:
    case 17:
    case 18:
        // Columns 16 and 17 ask for timing texts 1 and 2 and column 18 for text 0, the same order
        // as 6, 7 and 14 but with the last argument true.
        gDynMan.FormatTimingText(mappedIndex, out, size, column == 18 ? 0 : column - 15, true);
        return;
    case 19:
        FormatComparison(slot, resultsMode, out, size);
        return;
    case 20:
    case 21:
    case 22:
        if (InRaceOrResult(session))
        {
            // Columns 20 and 21 are the two races and 22 is their sum. Each race is raised to 0
            // before adding, so a negative value in one takes nothing from the other: -1 and 10
            // give 10.
            const float points = column == 22 ? std::max(score.GetRacePoints(0), 0.0f) +
                                                    std::max(score.GetRacePoints(1), 0.0f)
                                              : std::max(score.GetRacePoints(column - 20), 0.0f);
            FormatPoints(out, size, points);
        }
        return;
    default:
        return;
    }
}

// The texts joined by tabs, each cut to a column, the whole cut to the row.
void JoinColumns(char* out, size_t size, const char* const* texts, size_t count)
{
    size_t used = 0;
    out[0] = '\0';
    // The loop goes on only while two bytes are free, one for the tab and one for the terminator,
    // so writing the tab cannot leave the text without an end.
    for (size_t i = 0; i < count && used + 1 < size; ++i)
    {
        if (i > 0)
            out[used++] = '\t';
        char column[kGridColumnSize];
        CopyOut(column, sizeof column, texts[i]);
        CopyOut(out + used, size - used, column);
        used += std::strlen(out + used);
    }
}

} // namespace

// Does nothing when no screens exist or the page has no race grid under that index. The refill is
// forced, so the rows are replaced even when their texts are unchanged.
void RefillUniqueGrid(int32_t uniqueIndex)
{
    if (gOptionsObjectPtr == nullptr)
        return;
    if (auto* grid = dynamic_cast<Options_RaceGridList*>(gOptionsObjectPtr->GetUniqueGizmo(uniqueIndex)))
        grid->Refill(true);
}

void FormatWeightPenalty(float kg, char* out, size_t size)
{
    // Only the text is converted, the stored penalty stays in kilograms: 10 kg reads 22lbs when
    // the unit setting is 1.
    if (gPlrFile.GAMEOPT_measurement_units.Get() == 1)
        std::snprintf(out, size, "%.0flbs", kg * kKgToLbs);
    else
        std::snprintf(out, size, "%.0fkg", kg);
}

// Builds one row for a mapped index and returns its font class. An unusable buffer or an index
// outside the cars gives 0, with the text empty wherever there is room for it.
int32_t BuildGridRow(int32_t mappedIndex, int32_t gridType, bool resultsMode, char* out, size_t size)
{
    if (out == nullptr || size == 0)
        return 0;
    out[0] = '\0';
    if (mappedIndex < 0 || mappedIndex >= gNumVehicles)
        return 0;
    const Slot& slot = *gDynMan.PSlot(mappedIndex);
    int32_t fontClass = 0;
    char column[kGridColumnSize];
    size_t used = 0;
    auto append = [&](int32_t index) {
        BuildColumn(index, mappedIndex, slot, resultsMode, column, fontClass);
        // The tab depends on there being text already, so the first column must not be empty or
        // the next would slide into its place. The sets and the full row all begin with column 0,
        // which writes a place or a tag.
        const int32_t n = std::snprintf(out + used, size - used, "%s%s", used > 0 ? "\t" : "", column);
        // snprintf answers with the length it wanted, not the length it wrote. Capping the sum at
        // size - 1 keeps the next write inside the buffer: once the row is full, later columns
        // have room for the terminator only.
        used = std::min(size - 1, used + static_cast<size_t>(std::max(n, 0)));
    };
    if (gridType >= 0 && gridType < static_cast<int32_t>(std::size(kColumnSets)))
    {
        for (const int32_t index : kColumnSets[gridType])
        {
            if (index < 0)
                break;
            append(index);
        }
    }
    else
    {
        for (int32_t index = 0; index < kColumnCount; ++index)
            append(index);
    }
    // The row's font follows the time column whether or not the set shows it.
    if (fontClass == 0)
        fontClass = gDynMan.FormatTimingText(mappedIndex, column, sizeof column, 0, false);
    // The ghost keeps font class 0 whatever its timing text answered.
    return gReplayMan.IsGhostVehicle(mappedIndex) ? 0 : fontClass;
}

// Translates the timing answer into an index of the frame's fonts. The numbers do not match one to
// one: class 0 uses font 1, while class 2 and unknown classes fall back to font 0.
int32_t GridRowFontIndex(int32_t fontClass)
{
    switch (fontClass)
    {
    case 0:
        return 1;
    case 1:
        return 2;
    case 3:
        return 3;
    default:
        return 0;
    }
}

void MapCarsByPlace(int32_t (&byPlace)[kGridCars])
{
    // Places that no car holds stay -1, and readers have to skip them.
    std::fill(std::begin(byPlace), std::end(byPlace), -1);
    for (int32_t index = 0; index < gNumVehicles; ++index)
    {
        const Slot& slot = *gDynMan.PSlot(index);
        // Category places repeat across the categories: only the filter's own count.
        if (gGridCategoryFilter != 0 && slot.mVehicleClass != gGridCategoryFilter)
            continue;
        const int32_t place = ListedPlace(slot.mScore);
        // The first car found keeps a place that two cars claim. With places 2, 1, 2 for cars 0,
        // 1, 2, the first two entries become 1 and 0, and car 2 is left out. A place below 1 or
        // beyond the grid is dropped as well.
        if (place >= 1 && place <= kGridCars && byPlace[place - 1] < 0)
            byPlace[place - 1] = index;
    }
}

// The index is not checked, so it must belong to an existing car; CollectRows passes only indices
// taken from MapCarsByPlace.
bool IsListedOnGrid(int32_t mappedIndex, bool resultsMode)
{
    const Slot& slot = *gDynMan.PSlot(mappedIndex);
    if (!IsTakingPart(slot) || gReplayMan.IsGhostVehicle(mappedIndex))
        return false;
    if (gGridCategoryFilter != 0 && slot.mVehicleClass != gGridCategoryFilter)
        return false;
    // In the results of a race session a car without a best time is left out; outside results mode
    // it is listed all the same.
    return !(resultsMode && gGameState.IsRaceSession() && slot.mScore.GetSectorValue(0) <= 0.0f);
}

Options_RaceGridList::Options_RaceGridList(int32_t gridType, bool rowsSelectable) : mGridType(gridType)
{
    SetRowsSelectable(rowsSelectable);
    gGridCategoryFilter = 0;
}

Options_Gizmo* Options_RaceGridList::Create(int32_t gridType, bool rowsSelectable)
{
    return new (std::nothrow) Options_RaceGridList(gridType, rowsSelectable);
}

const char* Options_RaceGridList::FontName(int32_t fontClass) const
{
    // A list that has no frame yet gives an empty font name instead of null, because Refill passes
    // the result to strcmp.
    return GetFrame() != nullptr ? GetFrame()->GetFont(GridRowFontIndex(fontClass)) : "";
}

int32_t Options_RaceGridList::CollectRows()
{
    int32_t byPlace[kGridCars];
    MapCarsByPlace(byPlace);
    // The buffer keeps its full size between calls and mWantedCount says how many rows are valid;
    // the entries behind it are left over from earlier calls.
    mWanted.resize(kGridCars);
    mWantedCount = 0;
    for (const int32_t index : byPlace)
    {
        if (index < 0 || !IsListedOnGrid(index, mResultsMode != 0))
            continue;
        mWanted[mWantedCount].font =
            BuildGridRow(index, mGridType, mResultsMode != 0, mWanted[mWantedCount].text, kGridRowSize);
        // The slot's ID is stored, not the mapped index, because it becomes the row's key and the
        // click handlers look the car up with PAbsoluteSlot.
        mWanted[mWantedCount].slot = gDynMan.PSlot(index)->ID();
        ++mWantedCount;
    }
    return mWantedCount;
}

void Options_RaceGridList::Refill(bool force)
{
    CollectRows();
    // Update comes here each time with force off, so rows that already show the wanted texts and
    // fonts are left standing. Letter case is ignored in the texts, but a changed font alone is
    // enough to rebuild.
    if (!force && GetCount() == mWantedCount)
    {
        bool same = true;
        for (int32_t row = 0; row < mWantedCount && same; ++row)
            same = strcasecmp(GetItemText(row), mWanted[row].text) == 0 &&
                   std::strcmp(GetItemFont(row), FontName(mWanted[row].font)) == 0;
        if (same)
            return;
    }
    RemoveAllItems();
    char key[16];
    for (int32_t row = 0; row < mWantedCount; ++row)
    {
        std::snprintf(key, sizeof key, "%d", mWanted[row].slot);
        AddRow(mWanted[row].text, nullptr, FontName(mWanted[row].font), key, false, nullptr, -1, -1, -1, -1, nullptr);
    }
    // The box is laid out once for the new rows, not once a row: its rows and scroll range
    // follow the rows it has now.
    Options_SelectBox::UpdateLayout();
}

// Replaces the rows with one car's laps. When the slot is out of range, or the car no longer takes
// part, has no lap or is under time-trial control, the view ends, and the next Update goes back to
// the grid.
void Options_RaceGridList::ShowLapTimes()
{
    const int32_t id = mDisplaySlotLapTimes;
    if (id < 0 || id >= kGridCars)
    {
        mDisplaySlotLapTimes = -1;
        return;
    }
    const Slot& slot = *gDynMan.PAbsoluteSlot(id);
    const Score& score = slot.mScore;
    if (!IsTakingPart(slot) || score.mLaps < 1 || slot.mVehicle.GetControl() == CONTROL_TIMETRIAL)
    {
        mDisplaySlotLapTimes = -1;
        return;
    }
    RemoveAllItems();
    mHighlightedRow = -1;
    const bool hotLap = gReplayMan.IsHotLapView();
    const float best = score.GetSectorValue(0);
    // The score can count more laps than it stores times for, so the loop stops at the capacity.
    const int32_t laps = std::min(score.mLaps, score.mLapCapacity);
    const DriverInfo& driver = slot.mDriverInfo[slot.mCurrentDriver == 1 ? 1 : 0];
    char row[kGridRowSize];
    char time[kGridColumnSize];
    char gap[kGridColumnSize];
    for (int32_t lap = 0; lap < laps; ++lap)
    {
        const float value = score.GetLapTime(lap);
        if (value > 0.0f)
            FormatMinutesSeconds(time, sizeof time, value);
        else
            std::snprintf(time, sizeof time, "--:--.---");
        if (value > 0.0f && best > 0.0f)
        {
            // The sign is passed as a prefix and the time as an absolute value. A lap of 91.2
            // against a best of 90.0 shows + and 1.2; the best lap itself has a gap of exactly 0,
            // shows + and has its row highlighted.
            const float d = value - best;
            FormatMinutesSeconds(gap, sizeof gap, std::fabs(d), d >= 0.0f ? "+" : "-");
            if (d == 0.0f)
                mHighlightedRow = lap;
        }
        else
        {
            std::snprintf(gap, sizeof gap, "--:--.---");
        }
        char number[16];
        // A hot lap has no useful lap number: its first row carries the tag and the others a
        // blank.
        if (hotLap)
            std::snprintf(number, sizeof number, "%s", lap == 0 ? gDictionary.Translate("TTP") : " ");
        else
            std::snprintf(number, sizeof number, "%d", lap + 1);
        const bool first = lap == 0;
        // Name, category and team stand in the first row only; later rows hold a blank so that
        // their columns stay in line.
        const char* name = first ? driver.mName : " ";
        const char* category = first ? slot.mClassText : " ";
        const char* team = first ? (gGridShowVehicleNames != 0 ? slot.mVehicleName : slot.mTeamName) : " ";
        char index[16];
        std::snprintf(index, sizeof index, "%d", lap + 1);
        char shortCategory[9];
        CopyOut(shortCategory, sizeof shortCategory, category);
        const char* const full[] = {number, name, shortCategory, team, index, time, gap};
        const char* const mini[] = {number, name, shortCategory, time};
        JoinColumns(row, sizeof row, mGridType == GRID_MINI ? mini : full,
                    mGridType == GRID_MINI ? std::size(mini) : std::size(full));
        // The key is the lap number or the tag here, not a slot ID as in the grid, so a row of
        // this view does not name a car.
        AddRow(row, nullptr, nullptr, number, false, nullptr, -1, -1, -1, -1, nullptr);
    }
}

void Options_RaceGridList::CompleteSession(bool redraw)
{
    gOptions.FinishSessionBySimulation(redraw);
}

void Options_RaceGridList::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    RemoveAllItems();
    // Each visit starts in the grid view and outside results mode, whatever the page showed when
    // it was left.
    mDisplaySlotLapTimes = -1;
    mResultsMode = 0;
    // The notice has an empty key, so a click on it finds no car. The first Refill replaces it,
    // since its text matches no grid row.
    if (gPlrFile.GAMEOPT_settings_type.Get() == SETTING_MULTIPLAYER)
        AddRow(gDictionary.Translate("Loading Grid..."), nullptr, nullptr, "", false, nullptr, -1, -1, -1, -1,
               nullptr);
}

void Options_RaceGridList::Update()
{
    // The countdown acts once, on the update that brings it to 0; a value of 3 ends the session on
    // the third update. At 0 it rests.
    if (mCompletionCountdown > 0 && --mCompletionCountdown == 0)
        CompleteSession(true);
    // While a session is being started the rows stay as they are and no scores are read for them.
    if (gMenuFlowState == MENU_START_SESSION)
        return;
    if (mDisplaySlotLapTimes < 0)
    {
        Refill(false);
        // Refill lists the cars by place, so the sort must come after it. The penalty box comes
        // last because it looks for its row where the sort has left it.
        if (mResultsMode != 0)
            SortItems(SORT_TEXT_UP, gPlrFile.GAMEOPT_endurance_event.Get() != 0 ? 7 : 6);
        if (mGridType == GRID_SECTOR)
            FollowPenaltyBox();
    }
    else
    {
        ShowLapTimes();
    }
}

int32_t Options_RaceGridList::SlotUnderPointer(int32_t* outRow) const
{
    int32_t x = 0;
    int32_t y = 0;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GetMousePos(&x, &y);
    const int32_t row = GetRowAtY(y);
    // The row is handed out even when it names no car, and it is -1 or another negative value when
    // the pointer is over none.
    if (outRow != nullptr)
        *outRow = row;
    const Options_SelectBoxItem* item = row >= 0 ? GetItem(row) : nullptr;
    // An empty key has to be turned away here: strtol would read it as 0 with nothing left over,
    // and the row would pass for slot 0.
    if (item == nullptr || item->GetKey()[0] == '\0')
        return -1;
    char* end = nullptr;
    const long id = std::strtol(item->GetKey(), &end, 10);
    // The whole key must be a number inside the grid. "12" gives 12, while "TTP" or a blank leaves
    // characters unread and gives -1.
    return *end == '\0' && id >= 0 && id < kGridCars ? static_cast<int32_t>(id) : -1;
}

void Options_RaceGridList::PlacePenaltyBox(Options_WeightPenaltySpinBox& box, int32_t row)
{
    // Beside its row as the list shows it; hidden while the row is scrolled out of sight.
    if (row < mFirstRow || row >= mFirstRow + mVisibleRows)
    {
        box.SetVisible(false);
        return;
    }
    // With the list at 100, its rows 20 below, a pitch of 18 and row 3 at the top, row 5 lies at
    // 100 + 20 + 2 * 18 = 156. MoveBy takes a distance, so the box's present top is subtracted.
    const int32_t rowTop = mTop + mRowsTop + (row - mFirstRow) * GetPitch();
    if (rowTop != box.mTop)
        box.MoveBy(0, rowTop - box.mTop);
    box.ShowValue();
    // ShowValue has just hidden the box if this is a race session; showing it without the test
    // would undo that.
    if (!gGameState.IsRaceSession())
        box.SetVisible(true);
}

// Keeps the box beside its car while places change and the list scrolls. It acts only if the box
// still belongs to the slot that was clicked in this list.
void Options_RaceGridList::FollowPenaltyBox()
{
    auto* box = mParentOptionsScreens != nullptr
                    ? dynamic_cast<Options_WeightPenaltySpinBox*>(mParentOptionsScreens->GetUniqueGizmo(UNIQUE_PENALTY_BOX))
                    : nullptr;
    if (box == nullptr || mPenaltySlot < 0 || box->mSlotID != mPenaltySlot)
        return;
    char key[16];
    std::snprintf(key, sizeof key, "%d", mPenaltySlot);
    for (int32_t row = 0; row < GetCount(); ++row)
    {
        if (std::strcmp(GetItem(row)->GetKey(), key) == 0)
        {
            PlacePenaltyBox(*box, row);
            return;
        }
    }
    // The car is not listed at the moment. mPenaltySlot is kept, so the box comes back once the
    // car has a row again.
    box->SetVisible(false);
}

int32_t Options_RaceGridList::OnClick()
{
    int32_t row = -1;
    const int32_t id = SlotUnderPointer(&row);
    if (mGridType == GRID_SECTOR || mDisplaySlotLapTimes >= 0)
    {
        auto* box = mParentOptionsScreens != nullptr
                        ? dynamic_cast<Options_WeightPenaltySpinBox*>(
                              mParentOptionsScreens->GetUniqueGizmo(UNIQUE_PENALTY_BOX))
                        : nullptr;
        if (box != nullptr)
        {
            // In the lap-time view the keys are lap numbers, so a click there must not open the
            // box for a slot of the same number; it closes the box instead, as a click beside the
            // rows does.
            if (id >= 0 && mDisplaySlotLapTimes < 0)
            {
                // SetSlot comes first: it passes on the changes made for the previous car, and
                // placing the box shows the value of the slot it then holds.
                box->SetSlot(id);
                mPenaltySlot = id;
                PlacePenaltyBox(*box, row);
            }
            else
            {
                mPenaltySlot = -1;
                box->SetVisible(false);
            }
        }
    }
    else if (id >= 0 && IsTakingPart(*gDynMan.PAbsoluteSlot(id)))
    {
        gCamMan.ViewVehicle(id);
    }
    // On a dedicated server's session the clicked car is the kick vote's target.
    if (id >= 0 && mParentOptionsScreens != nullptr && gNetComm.IsServerDedicated())
    {
        if (auto* kick = dynamic_cast<Options_KickPlayerButton*>(
                mParentOptionsScreens->GetUniqueGizmo(Options_KickPlayerButton::kTypeIndex)))
        {
            Slot& slot = *gDynMan.PAbsoluteSlot(id);
            kick->SetTarget(id, slot.GetDriverInfo(slot.mCurrentDriver).mName);
        }
    }
    // The select box still gets the click after the grid has dealt with it, whichever branch was
    // taken.
    return Options_SelectBox::OnClick();
}

int32_t Options_RaceGridList::OnMiddleDown()
{
    mHighlightedRow = -1;
    // A middle press in the lap-time view returns to the grid, whose rows come back with the next
    // Update. The sector grid has no lap-time view, so the press ends here for it too.
    if (mDisplaySlotLapTimes >= 0 || mGridType == GRID_SECTOR)
    {
        mDisplaySlotLapTimes = -1;
        return 0;
    }
    const int32_t id = SlotUnderPointer(nullptr);
    if (id < 0)
        return 0;
    // On the race grid the press also counts as a click, so the camera goes to the car whose laps
    // are about to be shown.
    if (mGridType == GRID_RACE)
        OnClick();
    const Slot& slot = *gDynMan.PAbsoluteSlot(id);
    // These are the conditions ShowLapTimes itself needs; testing them first keeps the grid up for
    // a car that has no laps to show.
    if (IsTakingPart(slot) && slot.mScore.mLaps >= 1 && slot.mVehicle.GetControl() != CONTROL_TIMETRIAL)
    {
        mDisplaySlotLapTimes = id;
        ShowLapTimes();
    }
    return 0;
}

Options_WeightPenaltySpinBox::Options_WeightPenaltySpinBox() : Options_SpinBox(0, false) {}

void Options_WeightPenaltySpinBox::SendPending()
{
    // Only a server sends the penalties, but the mark is cleared either way. Several steps in a
    // row therefore make one message instead of one each.
    if (mChanged != 0 && gNetComm.IsServer())
        gNetComm.SendPenalties();
    mChanged = 0;
}

void Options_WeightPenaltySpinBox::SetSlot(int32_t slotID)
{
    // Changes made for the car shown so far go out before the box moves on to another.
    SendPending();
    mSlotID = slotID;
    SetVisible(true);
    ShowValue();
}

void Options_WeightPenaltySpinBox::Step(bool increase)
{
    if (mSlotID < 0 || mSlotID >= kGridCars)
        return;
    Vehicle& vehicle = gDynMan.PAbsoluteSlot(mSlotID)->mVehicle;
    // The car's own value is kept a little above 0 for none: the steps count from the
    // nearest step.
    const float current = std::round(vehicle.mWeightPenalty / kStepKg) * kStepKg;
    // If the step were 5 kg, a stored 0.3 would count as 0 and go up to 5, and 12 would count as
    // 10 and go up to 15. The clamp stops the value at 0 and at kMaxKg.
    const float kg = std::clamp(current + (increase ? kStepKg : -kStepKg), 0.0f, kMaxKg);
    vehicle.SetWeightPenalty(kg);
    mChanged = 1;
    ShowValue();
}

void Options_WeightPenaltySpinBox::ShowValue()
{
    // A race session hides the box instead of refreshing it, so callers may ask for the value in
    // any session.
    if (gGameState.IsRaceSession())
    {
        SetVisible(false);
        return;
    }
    if (mSlotID < 0 || mSlotID >= kGridCars)
        return;
    char text[kGridColumnSize];
    // The value is read from the car each time and not kept in the box, so a penalty changed
    // elsewhere shows up as well.
    FormatWeightPenalty(gDynMan.PAbsoluteSlot(mSlotID)->mVehicle.mWeightPenalty, text, sizeof text);
    SetTextIfChanged(text);
}

void Options_WeightPenaltySpinBox::Update()
{
    // The session can change while the page is open, so the test is repeated on each update and
    // does not rely on the box having been hidden before.
    if (gGameState.IsRaceSession())
        SetVisible(false);
    Options_SpinBox::Update();
}

void Options_WeightPenaltySpinBox::OnPageLeave()
{
    Options_SpinBox::OnPageLeave();
    // Steps made since the last message would otherwise stay unsent, as nothing but choosing
    // another slot sends them while the page is open.
    SendPending();
}

} // namespace qorv
