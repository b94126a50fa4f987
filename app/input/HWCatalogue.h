// The hardware controls a control function can be bound to, other than keys: identifiers
// 0..202 with their display names, and the records through which the controller poll publishes
// values and the controls read them: 52 half-axis records, 52 digital records (mouse buttons,
// hat directions) and 96 button objects.
#pragma once

#include <cstdint>

namespace qorv
{

enum HardwareControlId : int32_t
{
    HW_NONE = 0,
    J1_BTN01 = 13,
    J2_BTN01 = 57,
    HW_MOUSE_X_PLUS = 89,
    HW_MOUSE_Z_PLUS = 93,
    HW_MOUSE_Z_MINUS = 94,
    HW_MOUSE_A = 95,
    J3_BTN01 = 151,
    HW_LAST_ID = 202,
    HW_NUM_IDS = 203,
};

// A half of an axis: a plus half holds 0..1, a minus half -1..0.
struct HWAnalogRecord
{
    int32_t mId = 0;
    float mValue = 0.0f;
    float mMinimum = 0.0f;
    float mMaximum = 0.0f;
};

// A button, a mouse button or a hat direction. A button with the held flag clear reads 1 for
// one poll per press; a hat direction reads 1 while the hat's reading equals its match value.
struct HWDigitalRecord
{
    int32_t mId = 0;
    int32_t mHeld = 0;
    int32_t mLatch = 0;
    int32_t mValue = 0;
    int32_t mMatch = 0;

    int32_t GetID() const { return mId; }
    void SetButton(bool pressed);
};

class HWCatalogue
{
public:
    static constexpr int32_t kControllers = 3;
    static constexpr int32_t kAxes = 8;
    static constexpr int32_t kButtons = 32;
    static constexpr int32_t kHats = 4;
    static constexpr int32_t kAnalogRecords = 52;
    static constexpr int32_t kDigitalRecords = 52;

    HWCatalogue();

    // The display name of an identifier; "" outside 0..202.
    static const char* Name(int32_t id);
    // The identifier of a half of axis 0..7 (X, Y, Z, RX, RY, RZ, S0, S1) of controller 0..2.
    static int32_t AxisHalfId(int32_t controller, int32_t axis, bool minus);
    // The identifier of hat 0..3's direction 0..3 (up, right, down, left) of controller 0..2.
    static int32_t HatDirectionId(int32_t controller, int32_t hat, int32_t direction);

    // The digital or analog source of an identifier; null when it has none.
    HWDigitalRecord* FindDigital(int32_t id);
    HWAnalogRecord* FindAnalog(int32_t id);

    HWAnalogRecord& AxisHalf(int32_t controller, int32_t axis, bool minus)
    {
        return mAnalog[controller * 2 * kAxes + axis * 2 + (minus ? 1 : 0)];
    }
    HWDigitalRecord& HatDirection(int32_t controller, int32_t hat, int32_t direction)
    {
        return mDigital[4 + controller * 4 * kHats + hat * 4 + direction];
    }
    HWDigitalRecord& Button(int32_t controller, int32_t button) { return mButtons[controller][button]; }

    // Writes an axis value in [-1, 1] to its two halves.
    void PublishAxis(int32_t controller, int32_t axis, float value);
    // Every half of a controller at 0, its buttons up and its hats centred.
    void PublishNeutral(int32_t controller);

    // Controllers 1..3's halves in axis order, then the mouse's four.
    HWAnalogRecord mAnalog[kAnalogRecords];
    // The mouse buttons, then the hat directions of controllers 1..3.
    HWDigitalRecord mDigital[kDigitalRecords];
    HWDigitalRecord mButtons[kControllers][kButtons];
};

} // namespace qorv
