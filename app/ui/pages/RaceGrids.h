// The timing lists of the monitor pages: one row per car in running order in one of nine column
// sets (the race grid, the mini, endurance and sector grids, the results layouts), a car's lap
// times on a middle click, the camera pointed at a clicked car, the weight-penalty box beside
// the clicked row, and the completion of a session by simulation.
#pragma once

#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "app/ui/Options_SpinBox.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qorv
{

class Options_Gizmo;
class Options_WeightPenaltySpinBox;

enum RaceGridType : int32_t
{
    GRID_RACE = 0,
    GRID_MINI = 1,
    GRID_ENDURANCE = 2,
    GRID_SECTOR = 3,
    GRID_RACE1_RESULTS = 4,
    GRID_RACE2_RESULTS = 5,
    GRID_EVENT_RESULTS = 6,
    GRID_WEEKEND_DETAILS = 7,
    GRID_POST_RACE = 8,
};

// The single-instance grids and the penalty box, by type index.
enum RaceGridUnique : int32_t
{
    UNIQUE_RACE_GRID = 19,
    UNIQUE_HOST_RACE_GRID = 20,
    UNIQUE_CLIENT_RACE_GRID = 21,
    UNIQUE_POST_RACE_GRID = 22,
    UNIQUE_POST_ENDURANCE_GRID = 23,
    UNIQUE_PENALTY_BOX = 67,
};

// Refills the single-instance grid of that type index at once, when the menus have made it.
void RefillUniqueGrid(int32_t uniqueIndex);

// Shared by every grid and results list: 0 all categories, n > 0 only the cars of category n
// (listed by category place); and the name column's vehicle (non-zero) or team (zero) name.
extern int32_t gGridCategoryFilter;
extern int32_t gGridShowVehicleNames;

constexpr int32_t kGridCars = 104;
constexpr int32_t kGridColumnSize = 48;
constexpr int32_t kGridRowSize = Options_SelectBoxItem::kTextSize;

// The row text of the car at mapped index in the grid type's column set (tabs between the
// columns, each column at most 47 characters, the row cut at 255), and the font class of its
// row: 0 a ghost car, else the timing text's answer (1 grid start, 2 other, 3 a status text).
int32_t BuildGridRow(int32_t mappedIndex, int32_t gridType, bool resultsMode, char* out, size_t size);
// The font of a row of that class among the frame's four (ghost the second; 1 the third, 2 the
// first, 3 the fourth).
int32_t GridRowFontIndex(int32_t fontClass);
// The mapped index of the car of each place 1..104 (overall, or the filter's category's cars by
// category place), -1 where none; index 0 is place 1.
void MapCarsByPlace(int32_t (&byPlace)[kGridCars]);
// Whether the car at mapped index is listed: taking part, not a replay's ghost, of the filter's
// category, and in results mode in a race with a time of its own.
bool IsListedOnGrid(int32_t mappedIndex, bool resultsMode);

class Options_RaceGridList : public Options_SelectBox
{
public:
    Options_RaceGridList(int32_t gridType, bool rowsSelectable);

    static Options_Gizmo* Create(int32_t gridType, bool rowsSelectable);

    // Unless forced, nothing when every row is what it would be now; else the rows anew.
    virtual void Refill(bool force);
    // Shows the lap times of the chosen slot, or switches the view off when the car has none.
    void ShowLapTimes();
    // Completes the running session by simulation now (redrawing the menus between the steps
    // with redraw), or after the page has been drawn twice.
    void CompleteSession(bool redraw);
    void ScheduleCompletion() { mCompletionCountdown = 2; }

    void OnPageEnter() override;
    void UpdateLayout() override {}
    void Update() override;
    int32_t OnClick() override;
    int32_t OnMiddleDown() override;

    int32_t mGridType;
    uint8_t mResultsMode = 0;
    int32_t mDisplaySlotLapTimes = -1;
    int32_t mCompletionCountdown = 0;
    int32_t mHighlightedRow = -1;
    // The car whose row the penalty box was put beside; -1 none.
    int32_t mPenaltySlot = -1;

protected:
    const char* FontName(int32_t fontClass) const;
    // The slot ID of the row under the pointer, -1 when none.
    int32_t SlotUnderPointer(int32_t* outRow) const;
    // The penalty box beside row as shown, or hidden while the row is scrolled away; and so
    // for the row of the box's car after the list changed or scrolled.
    void PlacePenaltyBox(Options_WeightPenaltySpinBox& box, int32_t row);
    void FollowPenaltyBox();
    // Rows wanted now, built once a frame by the comparison and reused by the rebuild.
    int32_t CollectRows();

    struct WantedRow
    {
        char text[kGridRowSize];
        int32_t slot;
        int32_t font;
    };
    // Room for a whole field, made when the list is first filled: of the many lists the menus
    // load, a session fills few.
    std::vector<WantedRow> mWanted;
    int32_t mWantedCount = 0;
};

// The weight penalty of one car, 5 kg a step in 0..100 kg, shown in kg or lbs; hidden in the
// races. A server sends the penalties when the box moves to another car or its page is left.
class Options_WeightPenaltySpinBox : public Options_SpinBox
{
public:
    static constexpr float kStepKg = 5.0f;
    static constexpr float kMaxKg = 100.0f;

    Options_WeightPenaltySpinBox();

    void SetSlot(int32_t slotID);
    void Step(bool increase) override;
    void ShowValue();
    void Update() override;
    void OnPageLeave() override;

    int32_t mSlotID = -1;
    uint8_t mChanged = 0;

private:
    void SendPending();
};

// The penalty text of kilograms: "%.0fkg", or "%.0flbs" of kg x 2.2 in imperial units.
void FormatWeightPenalty(float kg, char* out, size_t size);

} // namespace qorv
