// The driving aids page and the arcade options page: a level box per graded aid (antilock
// brakes, throttle control: "Off", "Low", "High") and an on/off box per switched aid. Whether
// an aid may be used, and up to which level, the profile answers every frame from the
// difficulty and the game database's restrictions; an aid it does not allow is disabled and
// shows "Off"/"OFF". The kinds' options and aid numbers are the tables of
// DrivingAidWidgets.cpp.
#pragma once

#include "app/ui/Options_SpinBox.h"
#include "app/ui/Options_VarSpinBox.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;
class PFDataInt;

// "APP_SpinBox_DrivingAid_AntilockBrakes" (272), "APP_SpinBox_DrivingAid_ThrottleControl" (283):
// 0..the highest level the restrictions allow; a step makes the difficulty Custom.
class Options_AidLevelSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_AidLevelSpinBox(int32_t kind);

    void RefreshValue() override;

    int32_t mAid = -1;
};

// The switched aids (273 to 282 but 274, 278 and 283; the arcade check boxes 646 to 650): either
// arrow turns the aid on or off ("Shift Mode" between 0 and 3); the arcade boxes are never
// disabled. The difficulty stays as it is.
class Options_AidSwitchSpinBox : public Options_SpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_AidSwitchSpinBox(int32_t kind);

    void Step(bool increase) override;
    void RefreshValue() override;
    // The layout, then the report to the difficulty summary, which lists the aids page's boxes.
    void UpdateLayout() override;

    int32_t mKind;
    PFDataInt* mGameVarPtr = nullptr;
    // The aid asked about; -1 for a box that is always enabled.
    int32_t mAid = -1;
    // The value that stands for on.
    int32_t mOnValue = 1;

private:
    void Show();
};

} // namespace qorv
