// The input devices over SDL2's joystick and event subsystems. The keyboard state is kept from
// SDL's key events: the main window's message pump (OSMan::PumpMessages) gathers them from the
// display and leaves them queued, and each keyboard read takes them. The controllers are updated
// here, since no window may pump events (a test): joystick events are switched off and each read
// updates the joysticks itself. SDL is the window system's: a start without a window (headless,
// a dedicated server) never loads it, and has neither keyboard nor controllers.
#include "platform/InputDevices.h"
#include "platform/KeyLatch.h"
#include "platform/SdlHapticEffect.h"
#include "platform/SdlInputKeys.h"
#include "platform/SdlLibrary.h"
#include "platform/SdlScanCodes.h"

#include <vector>

namespace qorv
{

namespace
{

constexpr Uint32 kSdlInputSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_EVENTS;

// SDL's 16-bit axis reading as the 0..65535 range of the controller state.
int32_t SdlAxisReading(int16_t value)
{
    return static_cast<int32_t>(value) + 32768;
}

uint32_t SdlHatHundredths(Uint8 hat)
{
    switch (hat)
    {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return ControllerState::kHatCentred;
    }
}

class SdlInputLayer final : public InputDevices
{
public:
    // Without SDL loaded (no window) there are no devices to open: set up, with none.
    bool Create() override
    {
        const platform::SdlCalls* sdl = platform::LoadedSdl();
        if (mSdl != nullptr || sdl == nullptr)
            return true;
        // The game keeps its own interrupt handling.
        sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        sdl->SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (sdl->SDL_InitSubSystem(kSdlInputSubsystems) != 0)
            return false;
        // Force feedback is optional: a system without haptic support still reads controllers.
        sdl->SDL_InitSubSystem(SDL_INIT_HAPTIC);
        sdl->SDL_JoystickEventState(SDL_IGNORE);
        mSdl = sdl;
        return true;
    }

    // Keys come from a window: without SDL's video (a run without a display, a dedicated
    // server) there is no keyboard.
    bool HasKeyboard() override { return mSdl != nullptr && mSdl->SDL_WasInit(SDL_INIT_VIDEO) != 0; }

    InputResult ReadKeyboard(uint8_t state[256]) override
    {
        if (mSdl == nullptr)
            return InputResult::NotInitialised;
        mLatch.BeginRead();
        SDL_Event events[32];
        int count = 0;
        while ((count = mSdl->SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP)) > 0)
        {
            // The system's own key repeat is left out: the keyboard repeats by its key modes.
            for (int i = 0; i < count; ++i)
            {
                if (events[i].key.repeat == 0)
                    mLatch.OnKey(ScanCodeFromSdl(events[i].key.keysym.scancode), events[i].type == SDL_KEYDOWN);
            }
        }
        // The game takes its characters from the keys (KeyCharFromScanCode): the text and
        // keymap events a window sends with them would only fill SDL's queue, and a full
        // queue drops every later event, keys and the window's own among them.
        mSdl->SDL_FlushEvents(SDL_TEXTEDITING, SDL_MOUSEMOTION - 1);
        mLatch.CopyState(state);
        return InputResult::Ok;
    }

    const std::vector<KeyEvent>& KeyEventsOfLastRead() const override { return mLatch.Events(); }

    void ClearKeys() { mLatch.Clear(); }

    int32_t CountControllers() override
    {
        if (mSdl == nullptr)
            return 0;
        mSdl->SDL_JoystickUpdate();
        const int count = mSdl->SDL_NumJoysticks();
        return count > 0 ? count : 0;
    }

    std::string ControllerName(int32_t index) override
    {
        const char* name = mSdl != nullptr ? mSdl->SDL_JoystickNameForIndex(index) : nullptr;
        return name != nullptr ? name : "";
    }

    int32_t Open(int32_t index) override
    {
        if (mSdl == nullptr)
            return -1;
        SDL_Joystick* joystick = mSdl->SDL_JoystickOpen(index);
        if (joystick == nullptr)
            return -1;
        const Opened opened{joystick, mSdl->SDL_JoystickGetGUID(joystick)};
        for (size_t handle = 0; handle < mOpened.size(); ++handle)
        {
            if (mOpened[handle].mJoystick == nullptr)
            {
                mOpened[handle] = opened;
                return static_cast<int32_t>(handle);
            }
        }
        mOpened.push_back(opened);
        return static_cast<int32_t>(mOpened.size() - 1);
    }

    void Close(int32_t handle) override
    {
        if (SDL_Joystick* joystick = Joystick(handle))
        {
            mSdl->SDL_JoystickClose(joystick);
            mOpened[static_cast<size_t>(handle)].mJoystick = nullptr;
        }
    }

    // A controller that came back (the same GUID enumerated again) is opened anew.
    InputResult Acquire(int32_t handle) override
    {
        SDL_Joystick* joystick = Joystick(handle);
        if (joystick == nullptr)
            return InputResult::NotInitialised;
        if (mSdl->SDL_JoystickGetAttached(joystick))
            return InputResult::Ok;
        mSdl->SDL_JoystickUpdate();
        Opened& opened = mOpened[static_cast<size_t>(handle)];
        for (int index = 0; index < mSdl->SDL_NumJoysticks(); ++index)
        {
            const SDL_JoystickGUID guid = mSdl->SDL_JoystickGetDeviceGUID(index);
            if (std::memcmp(&guid, &opened.mGuid, sizeof(guid)) != 0)
                continue;
            SDL_Joystick* again = mSdl->SDL_JoystickOpen(index);
            if (again == nullptr || !mSdl->SDL_JoystickGetAttached(again))
                continue;
            mSdl->SDL_JoystickClose(joystick);
            opened.mJoystick = again;
            return InputResult::Ok;
        }
        return InputResult::InputLost;
    }

    InputResult ReadController(int32_t handle, ControllerState& state) override
    {
        SDL_Joystick* joystick = Joystick(handle);
        if (joystick == nullptr)
            return InputResult::NotInitialised;
        mSdl->SDL_JoystickUpdate();
        if (!mSdl->SDL_JoystickGetAttached(joystick))
            return InputResult::InputLost;
        state = ControllerState{};
        const int axes = mSdl->SDL_JoystickNumAxes(joystick);
        for (int axis = 0; axis < 8 && axis < axes; ++axis)
            state.mAxes[axis] = SdlAxisReading(mSdl->SDL_JoystickGetAxis(joystick, axis));
        const int hats = mSdl->SDL_JoystickNumHats(joystick);
        for (int hat = 0; hat < 4 && hat < hats; ++hat)
            state.mHats[hat] = SdlHatHundredths(mSdl->SDL_JoystickGetHat(joystick, hat));
        const int buttons = mSdl->SDL_JoystickNumButtons(joystick);
        for (int button = 0; button < 32 && button < buttons; ++button)
            state.mButtons[button] = mSdl->SDL_JoystickGetButton(joystick, button) != 0 ? 0x80 : 0;
        return InputResult::Ok;
    }

    bool GetCaps(int32_t handle, ControllerCaps& caps) override
    {
        SDL_Joystick* joystick = Joystick(handle);
        if (joystick == nullptr)
            return false;
        caps.mAttached = mSdl->SDL_JoystickGetAttached(joystick) == SDL_TRUE;
        caps.mHats = mSdl->SDL_JoystickNumHats(joystick);
        caps.mForceFeedback = mSdl->SDL_JoystickIsHaptic(joystick) == 1;
        return true;
    }

    // Axes the device lacks have no range.
    bool GetAxisRange(int32_t handle, int32_t axis, AxisRange& range) override
    {
        SDL_Joystick* joystick = Joystick(handle);
        if (joystick == nullptr || axis < 0 || axis >= mSdl->SDL_JoystickNumAxes(joystick) || axis >= 8)
            return false;
        range = {0, 65535};
        return true;
    }

    SDL_Joystick* Joystick(int32_t handle) const
    {
        if (handle < 0 || static_cast<size_t>(handle) >= mOpened.size())
            return nullptr;
        return mOpened[static_cast<size_t>(handle)].mJoystick;
    }

private:
    struct Opened
    {
        SDL_Joystick* mJoystick = nullptr;
        SDL_JoystickGUID mGuid{};
    };

    // Set once the joystick and event subsystems started.
    const platform::SdlCalls* mSdl = nullptr;
    KeyLatch mLatch;
    std::vector<Opened> mOpened;
};

SdlInputLayer& SdlLayer()
{
    static SdlInputLayer layer;
    return layer;
}

} // namespace

InputDevices& SdlInputDevices()
{
    return SdlLayer();
}

SDL_Joystick* SdlJoystickOf(int32_t handle)
{
    return SdlLayer().Joystick(handle);
}

void ReleaseSdlKeys()
{
    SdlLayer().ClearKeys();
}

} // namespace qorv
