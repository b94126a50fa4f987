// The 14-byte simple vehicle location the multiplayer layer may send instead of a full one:
// position, velocity, a 6-bit heading, a throttle step and the engine speed in steps of
// 50 rad/s. The receiver turns it back into an expanded location event.
#pragma once

#include "app/slots/Event.h"
#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

struct SimpleLoc
{
    static constexpr int32_t kSize = 14;

    // From an expanded location event.
    void Build(Event& zipLoc);
    void Write(uint8_t* payload) const;
    void Read(const uint8_t* payload);

    // Updates an expanded location event of the same car to this location at time.
    void UpdateZipLoc(Event& zipLoc, float time) const;
    // A new expanded location event of owner at time.
    void MakeZipLoc(Event& zipLoc, int32_t owner, float time) const;

    Vector3 mPosition;
    Vector3 mVelocity;
    // 0..63: the yaw in steps of 2 pi / 64.
    uint32_t mHeading = 0;
    // 0..3: above 0.65, 0.79 and 0.93.
    uint32_t mThrottle = 0;
    // 0..63: the engine speed in steps of 50 rad/s.
    uint32_t mEngine = 0;
};

} // namespace qorv
