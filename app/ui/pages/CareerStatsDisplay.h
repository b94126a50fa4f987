// The career statistics of the profile in use: "APP_Unique_Display_CareerStats", a list whose
// rows cannot be selected, one row per statistic with its three values (one per difficulty
// group, the last group first) and the best championship medal of each group in the same
// columns; and
// "APP_TextValue_CareerStats", the same rows with their names and the circuits driven, shown
// while "Display Driver Stats" is set. Both fill themselves on page entry and again when the
// profile in use changes.
#pragma once

#include "app/ui/Options_SelectBox.h"

#include <string>

namespace qorv
{

class Options_Gizmo;

class Options_CareerStatsDisplay : public Options_SelectBox
{
public:
    Options_CareerStatsDisplay() { SetRowsSelectable(false); }

    void OnPageEnter() override;
    // Fills again when the profile file is another than the one filled from.
    void Update() override;

protected:
    // The statistic rows; each row of a named statistic starts with its translated name and a
    // column separator when labelled.
    void Fill(bool labelled);
    virtual void Rebuild() { Fill(false); }

    std::string mFilledFrom;
};

class Options_CareerStatsText : public Options_CareerStatsDisplay
{
public:
    static Options_Gizmo* Create(int32_t);

    // Hides the statistics ("Display Driver Stats" := 0) and fills.
    void OnPageEnter() override;
    // Fills again for another profile; shown exactly while "Display Driver Stats" is set.
    void Update() override;

private:
    void Rebuild() override;
    // A block per circuit of the career's track list: its name, laps and best lap; one block of
    // "-" without any.
    void AddTrackRows();
};

} // namespace qorv
