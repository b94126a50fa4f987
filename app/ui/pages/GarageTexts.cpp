/*
 * Shows the garage's readings, statistics and gear chart from the shared setup gSetupModel, with
 * units taken from the player file, and handles the page's exit and seat buttons. A Create
 * function turns a type index into an object, and the telemetry and statistics ones give null for
 * an index outside their range. After that the objects read the setup again on each Update or
 * draw, so a changed setup shows without being passed on. The statistics need an order: the value
 * texts have the setup rewrite its texts on page entry, and the headers show what was last
 * written.
 */
#include "app/ui/pages/GarageTexts.h"

#include "app/camera/CamMan.h"
#include "app/core/Dictionary.h"
#include "app/player/PlayerFile.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/ui/Options_Canvas.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qorv
{

namespace
{

constexpr int32_t kFirstStatisticKind = 543;
constexpr int32_t kReadingSize = 128;

// The three statistics kinds come in value/header pairs from 543: acceleration, top speed,
// cornering.
int32_t StatisticIndex(int32_t typeIndex)
{
    const int32_t n = typeIndex - kFirstStatisticKind;
    // Halving the offset puts a value and its header on the same index: 545 and 546 are offsets 2
    // and 3, and both give 1.
    return n >= 0 && n < 6 ? n / 2 : -1;
}

bool IsStatisticHeader(int32_t typeIndex)
{
    // An even offset is a value and an odd one its header. The caller must have ruled out other
    // indices through StatisticIndex first, because this test checks no range.
    return ((typeIndex - kFirstStatisticKind) & 1) != 0;
}

// The wheel of a per-wheel reading kind; the engine's readings have their own.
int32_t TelemetryWheel(int32_t typeIndex)
{
    if (typeIndex < kGarageTireTempsKind)
        return kGarageEngineWheel;
    // The wheel groups start four indices apart (527, 531, 535, 539), so one remainder serves them
    // all as long as W_MAX is 4: 533 is 6 past the first, which gives wheel 2.
    return (typeIndex - kGarageTireTempsKind) % W_MAX;
}

// Takes a menu coordinate to screen pixels, rounded to the nearest: 512 of 1024 on a screen 1920
// wide gives 960. The product is formed in double, so it cannot overflow an int32_t.
int32_t Scaled(int32_t value, int32_t screen, int32_t menu)
{
    return static_cast<int32_t>(std::lround(static_cast<double>(value) * screen / menu));
}

} // namespace

Options_Gizmo* Options_GarageTelemetryText::Create(int32_t typeIndex)
{
    // This check has to cover exactly the range that Update asserts, since Update picks its
    // formatter by comparing the kind with the start of the next group.
    if (typeIndex < kGarageWaterTempKind || typeIndex > kGarageLastTelemetryKind)
        return nullptr;
    return new (std::nothrow) Options_GarageTelemetryText(typeIndex, TelemetryWheel(typeIndex));
}

Options_GarageTelemetryText::Options_GarageTelemetryText(int32_t typeIndex, int32_t wheel)
    : mSetup(&gSetupModel), mKindIndex(typeIndex), mWheel(wheel)
{
}

// Picks the formatter by kind, engine readings first and then the wheel groups in rising order, so
// each comparison needs just the group's upper end. The order of the branches therefore matters.
void Options_GarageTelemetryText::Update()
{
    DIALOG_ASSERT(mKindIndex >= kGarageWaterTempKind && mKindIndex <= kGarageLastTelemetryKind);
    const VehicleSetup& setup = *mSetup;
    // Tested after the two engine kinds, which carry kGarageEngineWheel and need no wheel, and
    // before any branch that passes mWheel on or indexes mBrakeTemp with it.
    const bool wheel = mWheel >= 0 && mWheel < W_MAX;
    char text[kReadingSize] = {};
    if (mKindIndex == kGarageWaterTempKind)
    {
        setup.FormatTemperature(text, sizeof text, setup.mWaterTemp);
    }
    else if (mKindIndex == kGarageOilTempKind)
    {
        setup.FormatTemperature(text, sizeof text, setup.mOilTemp);
    }
    else if (!wheel)
    {
        return;
    }
    else if (mKindIndex < kGarageTirePressureKind)
    {
        // The vertical layout rebuilds its rows on every call and returns, because the comparison
        // at the end knows only a single row.
        if (gPlrFile.GAMEOPT_horizontal_tire_temps.Get() == 0)
        {
            // One row per zone from the outer one down, under the unit on the front right's.
            RemoveAllItems();
            if (mWheel == W_FR)
            {
                setup.TemperatureUnitText(text, sizeof text);
                AddItem(text);
            }
            for (int32_t zone = ST_MAXIMUM - 1; zone >= 0; --zone)
            {
                setup.FormatTireTemps(text, sizeof text, mWheel, zone);
                AddItem(text);
            }
            return;
        }
        // The horizontal layout passes ST_MAXIMUM, one past the last zone, in place of a single
        // zone, and shows the result as one row.
        setup.FormatTireTemps(text, sizeof text, mWheel, ST_MAXIMUM);
    }
    else if (mKindIndex < kGarageBrakeTempKind)
    {
        setup.FormatTirePressure(text, sizeof text, mWheel);
    }
    else if (mKindIndex < kGarageBrakeWearKind)
    {
        setup.FormatTemperature(text, sizeof text, setup.mBrakeTemp[mWheel]);
    }
    else
    {
        setup.FormatBrakeWear(text, sizeof text, mWheel);
    }
    // The row is replaced when its text differs, so an unchanged reading leaves the list alone.
    // The count is tested first because an empty list has no item 0 to compare.
    if (GetCount() == 0 || !StrIEqual(GetItemText(0), text))
    {
        RemoveAllItems();
        AddItem(text);
    }
}

Options_Gizmo* Options_GarageStatisticText::Create(int32_t typeIndex)
{
    const int32_t index = StatisticIndex(typeIndex);
    if (index < 0)
        return nullptr;
    // The index is known to be valid here, so the odd or even test alone decides between the two
    // classes. Both get the same index and differ in which half of the setup's texts they read.
    if (IsStatisticHeader(typeIndex))
        return new (std::nothrow) Options_GarageStatisticHeader(index);
    return new (std::nothrow) Options_GarageStatisticText(index);
}

Options_GarageStatisticText::Options_GarageStatisticText(int32_t index) : Options_Text(1, -1), mIndex(index) {}

void Options_GarageStatisticText::OnPageEnter()
{
    Options_Text::OnPageEnter();
    // The setup has to rewrite its texts before Update copies one into the caption; the other way
    // round the page would open with the previous figures.
    gSetupModel.UpdateStatisticsText();
    Update();
}

void Options_GarageStatisticText::Update()
{
    // The first half of mStatText holds the headers and the second half the values in the same
    // order, so a value lies kStatTexts / 2 after its header.
    SetCaptionIfChanged(gSetupModel.mStatText[VehicleSetup::kStatTexts / 2 + mIndex]);
}

Options_GarageStatisticHeader::Options_GarageStatisticHeader(int32_t index) : Options_Text(1, -1), mIndex(index) {}

void Options_GarageStatisticHeader::Update()
{
    SetCaptionIfChanged(gSetupModel.mStatText[mIndex]);
}

Options_Gizmo* Options_SpeedUnitText::Create(int32_t)
{
    return new (std::nothrow) Options_SpeedUnitText();
}

void Options_SpeedUnitText::Update()
{
    SetCaptionIfChanged(gDictionary.Translate(gPlrFile.GAMEOPT_speed_units.Get() == 1 ? "kph" : "mph"));
}

// Cuts the line in place and returns true, or returns false and leaves it untouched. Cutting (0,
// 0)-(200, 100) to the box 0, 0, 100, 100 meets the right edge at 100 / 200 = 0.5, so the end
// becomes (100, 50).
bool ClipChartLine(GearChartLine& line, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Liang-Barsky over the line's parameter 0..1.
    const double dx = line.x1 - line.x0;
    const double dy = line.y1 - line.y0;
    double from = 0.0;
    double to = 1.0;
    // A point at parameter t is inside an edge while p * t <= q. The entries run left, right, top,
    // bottom in both arrays and must stay paired.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {static_cast<double>(line.x0 - left), static_cast<double>(right - line.x0),
                         static_cast<double>(line.y0 - top), static_cast<double>(bottom - line.y0)};
    for (int32_t edge = 0; edge < 4; ++edge)
    {
        // A line parallel to this edge never crosses it, so it is wholly inside or outside, and
        // skipping it also avoids dividing by zero.
        if (p[edge] == 0.0)
        {
            if (q[edge] < 0.0)
                return false;
            continue;
        }
        // With p negative the line enters through this edge, which raises the start; with p
        // positive it leaves, which lowers the end. A start beyond the end means that no part is
        // inside.
        const double t = q[edge] / p[edge];
        if (p[edge] < 0.0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
    }
    if (from > to)
        return false;
    // The far end is also computed from the original start, which the next two assignments
    // overwrite, hence the copy.
    const GearChartLine whole = line;
    line.x0 = static_cast<int32_t>(std::lround(whole.x0 + from * dx));
    line.y0 = static_cast<int32_t>(std::lround(whole.y0 + from * dy));
    line.x1 = static_cast<int32_t>(std::lround(whole.x0 + to * dx));
    line.y1 = static_cast<int32_t>(std::lround(whole.y0 + to * dy));
    return true;
}

std::vector<GearChartLine> GearChartLines(int32_t x0, int32_t y0, int32_t x1, int32_t y1, double revLimitRpm,
                                          const double* gearSpeeds, int32_t gearCount)
{
    std::vector<GearChartLine> lines;
    // With y0 = 400, y1 = 100 and a limit of 8000 rpm this is 400 - 300 * 0.8 = 160. Every gear's
    // line ends at this height.
    const int32_t limitY = static_cast<int32_t>(y0 + (y1 - y0) * revLimitRpm / 10000.0);
    bool climbed = false;
    int32_t p = x0;
    for (int32_t gear = 0; gear < gearCount; ++gear)
    {
        const int32_t x = static_cast<int32_t>(x0 + (x1 - x0) * gearSpeeds[gear] / 100.0);
        // A gear that reaches no speed (no tyres to drive it) has no line of its own.
        if (!(gearSpeeds[gear] > 0.0) || x == x0)
            continue;
        // The first drawn gear climbs from the chart's origin. Later ones start with a vertical
        // drop at p, the speed where the last drawn gear reached the limit.
        if (!climbed)
        {
            lines.push_back({x0, y0, x, limitY});
        }
        else
        {
            // Finds the height of the new gear's line, which runs from the origin to (x, limitY),
            // at the shift point p. With x0 = 100, y0 = 400, limitY = 160, p = 300 and x = 420 it
            // is 160 + 240 / 320 * 120 = 250. Skipping gears with x == x0 keeps the divisor from
            // being zero.
            const int32_t drop =
                static_cast<int32_t>(limitY - static_cast<double>(limitY - y0) / (x - x0) * (x - p));
            lines.push_back({p, limitY, p, drop});
            lines.push_back({p, drop, x, limitY});
        }
        climbed = true;
        p = x;
    }
    return lines;
}

Options_Gizmo* Options_GearRatioPicture::Create(int32_t)
{
    return new (std::nothrow) Options_GearRatioPicture();
}

Options_GearRatioPicture::Options_GearRatioPicture() : mSetup(&gSetupModel) {}

std::vector<GearChartLine> Options_GearRatioPicture::ChartLines() const
{
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!GetPoint(0, &x0, &y0) || !GetPoint(1, &x1, &y1))
        return {};
    int32_t width = 0;
    int32_t height = 0;
    gOptionsCanvas.GetScreenSize(&width, &height);
    // The frame points are in the 1024 x 768 menu space. Without a usable screen size they stay in
    // it, and the picture's edges below must follow the same choice or the clipping would mix two
    // scales.
    if (width > 0 && height > 0)
    {
        x0 = Scaled(x0, width, 1024);
        x1 = Scaled(x1, width, 1024);
        y0 = Scaled(y0, height, 768);
        y1 = Scaled(y1, height, 768);
    }
    const VehicleSetup& setup = *mSetup;
    const int32_t gears = setup.NumForwardGears();
    // Metres per second to km/h or mph, the unit the chart's scale of 100 is read in.
    const double factor = gPlrFile.GAMEOPT_speed_units.Get() == 1 ? 3.6 : 2.236936292054402;
    double speeds[VM_GEAR_7 - VM_GEAR_1 + 1] = {};
    for (int32_t gear = 0; gear < gears; ++gear)
        speeds[gear] = setup.TopSpeedInGear(gear) * factor;
    // Radians per second to revolutions per minute, 60 / (2 * pi): a limit of 1000 becomes about
    // 9549 rpm.
    const double rpm = setup.mVehicleMod[VM_REV_LIMIT].SimpleValue() * 9.549296585513721;
    std::vector<GearChartLine> lines = GearChartLines(x0, y0, x1, y1, rpm, speeds, gears);
    // A gear faster than the chart's scale reaches beyond the picture: its line ends at the
    // picture's edge, where it leaves the box.
    int32_t left = mLeft;
    int32_t right = mRight;
    int32_t top = mTop;
    int32_t bottom = mBottom;
    if (width > 0 && height > 0)
    {
        left = Scaled(left, width, 1024);
        right = Scaled(right, width, 1024);
        top = Scaled(top, height, 768);
        bottom = Scaled(bottom, height, 768);
    }
    std::vector<GearChartLine> shown;
    // Taken by value because ClipChartLine shortens its argument.
    for (GearChartLine line : lines)
    {
        if (ClipChartLine(line, left, top, right, bottom))
            shown.push_back(line);
    }
    return shown;
}

int32_t Options_GearRatioPicture::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    // The picture is drawn first so that the lines lie on top of it. They are worked out anew at
    // each draw, and the picture's own result is returned.
    const int32_t drawn = Options_StaticPicture::DrawContents(top, bottom, left, right);
    for (const GearChartLine& line : ChartLines())
        gOptionsCanvas.DrawLine(line.x0, line.y0, line.x1, line.y1, kLineColour, gOptionsCanvas.GetScreenSurface());
    return drawn;
}

Options_Gizmo* Options_GarageExitButton::Create(int32_t)
{
    return new (std::nothrow) Options_GarageExitButton();
}

int32_t Options_GarageExitButton::PreRelease()
{
    // The base class's PreRelease is not called, so this page change stands in for whatever it
    // would do.
    gOptions.ShowMonitorPage();
    return -1;
}

Options_Gizmo* Options_MonitorButton::Create(int32_t)
{
    return new (std::nothrow) Options_MonitorButton();
}

int32_t Options_MonitorButton::PreRelease()
{
    gOptions.ShowMonitorPage();
    return -1;
}

Options_Gizmo* Options_SeatPositionButton::Create(int32_t)
{
    return new (std::nothrow) Options_SeatPositionButton();
}

// Always sets both offsets. "0.05" gives 0.05 and 0, and a null, empty or non-numeric caption
// gives 0 and 0.
void Options_SeatPositionButton::ReadOffsets(const char* caption, float& up, float& aft)
{
    char text[64] = {};
    CopyOut(text, sizeof text, caption != nullptr ? caption : "");
    up = 0.0f;
    aft = 0.0f;
    // The result is 0 when the first number does not parse and EOF for an empty text; both are
    // below 1.
    if (std::sscanf(text, "%f %f", &up, &aft) < 1)
        up = 0.0f;
    // The %f conversion also accepts "inf" and "nan", which must not reach the seat adjustment.
    if (!std::isfinite(up))
        up = 0.0f;
    if (!std::isfinite(aft))
        aft = 0.0f;
}

int32_t Options_SeatPositionButton::PreRelease()
{
    float up = 0.0f;
    float aft = 0.0f;
    ReadOffsets(mCaption3.c_str(), up, aft);
    // A refused adjustment leaves the camera where it is; the view moves to the cockpit only after
    // the offsets were taken.
    if (!DynMan::SetSeatAdjustment(up, aft))
        return 0;
    gCamMan.ViewPlayerVehicle();
    gCamMan.SelectCameraByName("COCKPIT", true);
    return 0;
}

} // namespace qorv
