// A player at the keyboard: each frame the arrow keys held or let go for the course the car's
// computer driver would take (PlayerDriverWish), at a player's pace. A key stays as it is for
// at least a tenth of a second of the game's time, the pedals are whole presses (Up to drive,
// Down to brake) and the wheel is steered by what the player sees of it, the steering the keys
// have wound up so far: no value is handed to the controls, the keys go through the keyboard
// read as a window's key events do.
#pragma once

#include "app/support/MenuScript.h"

#include "platform/ScriptedInputDevices.h"

#include <cstdint>

namespace test
{

class KeyboardPilot
{
public:
    explicit KeyboardPilot(qorv::ScriptedInputDevices& devices) : mDevices(devices) {}

    // Once a frame, before the frame's keyboard read; nothing while the car is not the player's.
    void Frame();
    // Every key let go, as a player takes the hands off the keys.
    void LetGo();

    // The presses of each key so far (a press held over many frames is one).
    int32_t Presses(int32_t code) const;

private:
    // A choice of the keys of one hand: -1 the first key, 0 none, 1 the second.
    struct Hand
    {
        int32_t mFirst;
        int32_t mSecond;
        int32_t mChoice = 0;
        double mSince = -1.0e9;
        int32_t mPresses[2] = {};
    };
    // Holds the hand's new choice once the last one has been held its while.
    void Choose(Hand& hand, int32_t choice, double now);

    qorv::ScriptedInputDevices& mDevices;
    Hand mPedals{MenuScript::kDown, MenuScript::kUp};
    Hand mWheel{MenuScript::kLeft, MenuScript::kRight};
};

} // namespace test
