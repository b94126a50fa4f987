// The garage's readings and controls around the setup boxes: the last run's temperatures,
// pressures and brake wear (as the car brought them back), the setup's acceleration, top speed
// and cornering figures with their headers, the speed unit, the gear chart, the buttons and
// pictures shown only in the front-end menus or only during a session, the exits to the session
// monitor and the seat buttons.
#pragma once

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/ui/Options_Button.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_StaticPicture.h"
#include "app/ui/Options_Text.h"
#include "app/ui/APP_Button_Multiline.h"

#include <cstdint>
#include <new>
#include <vector>

namespace qorv
{

class Options_Gizmo;
class VehicleSetup;

constexpr int32_t kGarageWaterTempKind = 525;
constexpr int32_t kGarageOilTempKind = 526;
constexpr int32_t kGarageTireTempsKind = 527;
constexpr int32_t kGarageTirePressureKind = 531;
constexpr int32_t kGarageBrakeTempKind = 535;
constexpr int32_t kGarageBrakeWearKind = 539;
constexpr int32_t kGarageLastTelemetryKind = 542;
// The wheel argument of the engine's readings.
constexpr int32_t kGarageEngineWheel = 4;

// One reading as one row (several for vertical tyre temperatures: the unit on the front
// right's only, then the outer, middle and inner zone from the top).
class Options_GarageTelemetryText : public Options_SelectBox
{
public:
    // The kinds 525 .. 542; null for any other.
    static Options_Gizmo* Create(int32_t typeIndex);
    Options_GarageTelemetryText(int32_t typeIndex, int32_t wheel);

    void OnPageEnter() override { Update(); }
    void Update() override;

    VehicleSetup* mSetup;
    int32_t mKindIndex;
    int32_t mWheel;
};

// Statistic text index (0 acceleration, 1 top speed, 2 cornering) as the setup wrote it; the
// header's class shows the header texts, the value's refreshes them on page entry.
class Options_GarageStatisticText : public Options_Text
{
public:
    // The value or the header of the kinds 543 .. 548; null for any other.
    static Options_Gizmo* Create(int32_t typeIndex);
    explicit Options_GarageStatisticText(int32_t index);
    void OnPageEnter() override;
    void Update() override;

    int32_t mIndex;
};

class Options_GarageStatisticHeader : public Options_Text
{
public:
    explicit Options_GarageStatisticHeader(int32_t index);
    void OnPageEnter() override { Update(); }
    void Update() override;

    int32_t mIndex;
};

// "kph" or "mph" as "Speed Units" says, translated.
class Options_SpeedUnitText : public Options_Text
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_SpeedUnitText() : Options_Text(1, -1) {}
    void Update() override;
};

// A line of the gear chart, in screen pixels.
struct GearChartLine
{
    int32_t x0, y0, x1, y1;
    bool operator==(const GearChartLine&) const = default;
};

// The saw-tooth of engine speed over road speed: the chart's corners (x0, y0) and (x1, y1),
// 10000 rpm at y1 and 100 of the shown speed unit at x1, each gear's speed at the rev limit in
// that unit. A gear of speed 0 draws nothing (and the next gear climbs from the last drawn one).
std::vector<GearChartLine> GearChartLines(int32_t x0, int32_t y0, int32_t x1, int32_t y1, double revLimitRpm,
                                          const double* gearSpeeds, int32_t gearCount);

// The part of a line inside the rectangle (edges included); false when none of it is.
bool ClipChartLine(GearChartLine& line, int32_t left, int32_t top, int32_t right, int32_t bottom);

// The picture, then the gear chart of the garage's setup between frame points 0 and 1, in
// white, cut at the picture's edges.
class Options_GearRatioPicture : public Options_StaticPicture
{
public:
    static constexpr uint32_t kLineColour = 0xFFFFFF;
    static Options_Gizmo* Create(int32_t);
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // The chart's lines as they are drawn now; empty without both points.
    std::vector<GearChartLine> ChartLines() const;

    Options_GearRatioPicture();

    VehicleSetup* mSetup;
};

// Shown and enabled only in one state of the game (a running session, or the front-end menus
// before one), decided on page entry.
template <class Base, int32_t kShownState> class Options_PhaseOnly : public Base
{
public:
    static Options_Gizmo* Create(int32_t) { return new (std::nothrow) Options_PhaseOnly(); }
    void OnPageEnter() override
    {
        Base::OnPageEnter();
        const bool shown = gGameState.GetState() == kShownState;
        this->SetVisible(shown);
        this->SetDisabled(!shown);
    }
};

using Options_SessionOnlyButton = Options_PhaseOnly<Options_Button, GSTATE_DYN>;
using Options_MenuOnlyButton = Options_PhaseOnly<Options_Button, GSTATE_SETUP>;
using Options_SessionOnlyPicture = Options_PhaseOnly<Options_StaticPicture, GSTATE_DYN>;
using Options_MenuOnlyPicture = Options_PhaseOnly<Options_StaticPicture, GSTATE_SETUP>;

// Back to the session monitor of the current game mode instead of the button's own actions;
// the garage's exit shows caption 2 as a second line.
class Options_GarageExitButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

class Options_MonitorButton : public Options_Button
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

// Caption 3 holds the seat's up and aft offsets ("0.05 -0.02"; a missing number is 0): both
// go into the seat options, clamped into the player's car's and the options' limits, and the
// view becomes the player's cockpit.
class Options_SeatPositionButton : public Options_Button
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
    // The two offsets of a caption.
    static void ReadOffsets(const char* caption, float& up, float& aft);
};

} // namespace qorv
