// The per-vehicle simulation object embedded in each slot. The car model comes with its
// subsystem; until then it holds who controls the car.
#pragma once

#include <cstdint>

namespace qorv
{

enum ControlType : int32_t
{
    CONTROL_NONE = -1, // the slot takes no part
    CONTROL_PLAYER = 0,
    CONTROL_AI = 1,
    CONTROL_REMOTE = 2,
    CONTROL_PLAYBACK = 3,
    CONTROL_TIMETRIAL = 4,
};

class Vehicle
{
public:
    int32_t GetControl() const { return mControl; }
    // The hand-over of the car's state between the models comes with the car model.
    void SetControl(int32_t control, bool) { mControl = control; }

private:
    int32_t mControl = CONTROL_NONE;
};

} // namespace qorv
