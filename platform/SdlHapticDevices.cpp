// Force feedback over SDL2's haptic subsystem: each controller that SDL_JoystickIsHaptic is
// opened with SDL_HapticOpenFromJoystick, its effects made with SDL_HapticNewEffect.
#include "platform/HapticDevices.h"
#include "platform/SdlHapticEffect.h"
#include "platform/SdlLibrary.h"

#include <vector>

namespace qorv
{

namespace
{

// Handles are indexes into mOpened, and each method resolves its handle through Haptic, so a
// closed or unknown one fails instead of reaching SDL. Effect numbers are SDL's own ids, given out
// by CreateEffect and passed back unchanged; they mean something only together with the device
// that made them.
class SdlHapticLayer final : public HapticDevices
{
public:
    int32_t Open(int32_t controllerHandle) override
    {
        // This handle belongs to the controller layer; the one returned below is numbered
        // separately, and the two need not match.
        SDL_Joystick* joystick = SdlJoystickOf(controllerHandle);
        // SDL answers -1 on an error, so the test is for exactly 1 and not for nonzero.
        if (joystick == nullptr || Sdl().SDL_JoystickIsHaptic(joystick) != 1)
            return -1;
        SDL_Haptic* haptic = Sdl().SDL_HapticOpenFromJoystick(joystick);
        if (haptic == nullptr)
            return -1;
        // The first free slot is reused: with 0, 1 and 2 open and 1 closed, the next device gets
        // handle 1.
        for (size_t handle = 0; handle < mOpened.size(); ++handle)
        {
            if (mOpened[handle] == nullptr)
            {
                mOpened[handle] = haptic;
                return static_cast<int32_t>(handle);
            }
        }
        mOpened.push_back(haptic);
        return static_cast<int32_t>(mOpened.size() - 1);
    }

    void Close(int32_t handle) override
    {
        if (SDL_Haptic* haptic = Haptic(handle))
        {
            Sdl().SDL_HapticClose(haptic);
            // The slot is emptied, not erased, because erasing would shift the handles of the
            // devices after it. A second Close then finds null and does nothing.
            mOpened[static_cast<size_t>(handle)] = nullptr;
        }
    }

    int32_t CountAxes(int32_t handle) override
    {
        SDL_Haptic* haptic = Haptic(handle);
        const int axes = haptic != nullptr ? Sdl().SDL_HapticNumAxes(haptic) : 0;
        // SDL's negative error value counts as no axes.
        return axes < 0 ? 0 : (axes > HapticEffect::kMaxAxes ? HapticEffect::kMaxAxes : axes);
    }

    // SDL directs its effects over axes 0..2, the X, Y and Z offsets.
    bool IsActuator(int32_t handle, int32_t offset) override
    {
        const int32_t axes = CountAxes(handle);
        // Each axis takes 4 bytes, so with two axes the offsets 0 and 4 pass, 6 is no multiple of
        // 4, and 8 would be a third axis.
        return offset >= 0 && offset % 4 == 0 && offset / 4 < axes && offset / 4 < 3;
    }

    bool SetGain(int32_t handle, int32_t gain) override
    {
        SDL_Haptic* haptic = Haptic(handle);
        if (haptic == nullptr || (Sdl().SDL_HapticQuery(haptic) & SDL_HAPTIC_GAIN) == 0)
            return false;
        // SDL takes 0..100, so the gain is divided and its remainder dropped: 10000 gives 100,
        // 7550 gives 75, and anything from 0 to 99 gives 0.
        return Sdl().SDL_HapticSetGain(haptic, gain / 100) == 0;
    }

    bool SetAutocenterOff(int32_t handle) override
    {
        SDL_Haptic* haptic = Haptic(handle);
        if (haptic == nullptr)
            return false;
        // A device without auto-centre has none to switch off.
        if ((Sdl().SDL_HapticQuery(haptic) & SDL_HAPTIC_AUTOCENTER) == 0)
            return true;
        return Sdl().SDL_HapticSetAutocenter(haptic, 0) == 0;
    }

    bool SetActuators(int32_t handle, bool on) override
    {
        SDL_Haptic* haptic = Haptic(handle);
        // A device that cannot pause fails both requests, switching on as well as off.
        if (haptic == nullptr || (Sdl().SDL_HapticQuery(haptic) & SDL_HAPTIC_PAUSE) == 0)
            return false;
        return (on ? Sdl().SDL_HapticUnpause(haptic) : Sdl().SDL_HapticPause(haptic)) == 0;
    }

    int32_t CreateEffect(int32_t handle, const HapticEffect& effect) override
    {
        SDL_Haptic* haptic = Haptic(handle);
        SDL_HapticEffect sdl;
        // The effect is still uninitialised here; the conversion clears it before filling it, and
        // SDL sees it only if that succeeded.
        if (haptic == nullptr || !MakeSdlHapticEffect(effect, sdl))
            return -1;
        const int id = Sdl().SDL_HapticNewEffect(haptic, &sdl);
        return id >= 0 ? id : -1;
    }

    // SDL_HapticNewEffect has already put the effect on the device.
    bool Download(int32_t handle, int32_t) override { return Haptic(handle) != nullptr; }

    bool Start(int32_t handle, int32_t effect, uint32_t iterations) override
    {
        SDL_Haptic* haptic = Haptic(handle);
        // The endless count has its own constant on each side, so it is translated; other counts
        // pass through.
        const Uint32 times = iterations == HapticEffect::kInfinite ? SDL_HAPTIC_INFINITY : iterations;
        return haptic != nullptr && Sdl().SDL_HapticRunEffect(haptic, effect, times) == 0;
    }

    bool SetParameters(int32_t handle, int32_t effect, const HapticEffect& values, bool start) override
    {
        SDL_Haptic* haptic = Haptic(handle);
        SDL_HapticEffect sdl;
        if (haptic == nullptr || !MakeSdlHapticEffect(values, sdl) || Sdl().SDL_HapticUpdateEffect(haptic, effect, &sdl) != 0)
            return false;
        // The new values are already on the device. A requested start plays the effect once, and
        // its failure fails the call although the update holds.
        return !start || Sdl().SDL_HapticRunEffect(haptic, effect, 1) == 0;
    }

    bool Stop(int32_t handle, int32_t effect) override
    {
        SDL_Haptic* haptic = Haptic(handle);
        return haptic != nullptr && Sdl().SDL_HapticStopEffect(haptic, effect) == 0;
    }

    void Release(int32_t handle, int32_t effect) override
    {
        if (SDL_Haptic* haptic = Haptic(handle))
            Sdl().SDL_HapticDestroyEffect(haptic, effect);
    }

private:
    // Every joystick and haptic device here was opened through the loaded library.
    static const platform::SdlCalls& Sdl() { return *platform::LoadedSdl(); }

    // Null for a negative handle, such as the -1 of a failed Open, for one past the end and for a
    // closed slot.
    SDL_Haptic* Haptic(int32_t handle) const
    {
        if (handle < 0 || static_cast<size_t>(handle) >= mOpened.size())
            return nullptr;
        return mOpened[static_cast<size_t>(handle)];
    }

    // The index is the handle; null marks a slot that Open may reuse.
    std::vector<SDL_Haptic*> mOpened;
};

} // namespace

// The layer is built on the first call, and every caller shares it and its handles.
HapticDevices& SdlHapticDevices()
{
    static SdlHapticLayer layer;
    return layer;
}

} // namespace qorv
