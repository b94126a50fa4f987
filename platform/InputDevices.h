// The input devices under the input manager: one keyboard read as a 256-byte state indexed by
// DirectInput scan code, and up to any number of game controllers read as an 80-byte state
// (six axes, two sliders, four hats, 32 buttons). The mouse is not here: the main window's
// messages carry it. Two implementations: SDL2 (the real one) and a scripted one for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

// What a state read or an acquire answers; the poll tells them apart.
enum class InputResult : int32_t
{
    Ok,
    InputLost,
    NotAcquired,
    NotInitialised,
    InvalidParameter,
    Pending,
};

// A controller's state: axes X, Y, Z, RX, RY, RZ and sliders 0, 1 (axis i at byte 4i); hats in
// hundredths of a degree clockwise from up, 0xFFFFFFFF centred; buttons down when bit 7 is set.
struct ControllerState
{
    static constexpr uint32_t kHatCentred = 0xFFFFFFFFu;
    int32_t mAxes[8] = {};
    uint32_t mHats[4] = {kHatCentred, kHatCentred, kHatCentred, kHatCentred};
    uint8_t mButtons[32] = {};
};
static_assert(sizeof(ControllerState) == 80, "the controller state is the 80-byte layout");

// One key event of a keyboard read: its DirectInput scan code, pressed (true) or let go.
struct KeyEvent
{
    int32_t code = 0;
    bool down = false;
};

struct ControllerCaps
{
    bool mAttached = false;
    int32_t mHats = 0;
    bool mForceFeedback = false;
};

struct AxisRange
{
    int32_t mMinimum = 0;
    int32_t mMaximum = 0;
};

class InputDevices
{
public:
    virtual ~InputDevices() = default;

    // Makes the layer ready; false when it cannot be (the input manager then has no devices).
    // A second call after success does nothing.
    virtual bool Create() = 0;
    // Whether a keyboard can be read.
    virtual bool HasKeyboard() = 0;
    // Reads the keyboard's 256 bytes (bit 7 of byte n: scan code n down).
    virtual InputResult ReadKeyboard(uint8_t state[256]) = 0;
    // The key events the last read took, in the order they came: a key typed twice within one
    // read is there twice, and the keys of a quick typist keep their order and their Shift.
    virtual const std::vector<KeyEvent>& KeyEventsOfLastRead() const = 0;

    // The attached controllers in enumeration order and their product names.
    virtual int32_t CountControllers() = 0;
    virtual std::string ControllerName(int32_t index) = 0;
    // Opens controller `index` of the enumeration; a handle >= 0, or -1.
    virtual int32_t Open(int32_t index) = 0;
    // Closes a handle; unknown handles are ignored.
    virtual void Close(int32_t handle) = 0;
    // Opens the handle's device again after it was lost.
    virtual InputResult Acquire(int32_t handle) = 0;
    virtual InputResult ReadController(int32_t handle, ControllerState& state) = 0;
    virtual bool GetCaps(int32_t handle, ControllerCaps& caps) = 0;
    virtual bool GetAxisRange(int32_t handle, int32_t axis, AxisRange& range) = 0;
};

// The SDL2 layer (one for the run). It never blocks and never fails hard: without SDL, Create
// answers false.
InputDevices& SdlInputDevices();

} // namespace qorv
