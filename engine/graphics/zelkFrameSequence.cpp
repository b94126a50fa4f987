/*
 * Steps animated texture sequences: the clock says when a frame is due, the cursor then moves by
 * animation type, and the sequence turns the cursor into a frame number.
 */
#include "engine/graphics/zelkFrameSequence.h"

#include <cmath>
#include <cstdlib>

namespace
{

constexpr int32_t kAnimTypeVariantBits = 0xFFF0;

} // namespace

bool ZelkAdvanceFrameClock(float& timer, float period, float dt)
{
    if (!(period > 0.0f) || !std::isfinite(period))
        return false;
    if (timer >= period)
    {
        // At most one frame falls due per call: a timer of 0.25 with period 0.1 wraps to about
        // 0.05.
        timer = std::fmod(timer, period);
        return true;
    }
    timer += dt;
    return false;
}

int32_t ZelkNextFrameCursor(int32_t animType, int32_t cursor, int32_t count, bool& hideInstance)
{
    hideInstance = false;
    if (cursor >= count)
        return cursor;
    switch (animType & ~kAnimTypeVariantBits)
    {
    case ZELK_ANIM_CYCLE:
        return cursor + 1 < count ? cursor + 1 : 0;
    case ZELK_ANIM_ONE_SHOT:
        return cursor + 1 < count ? cursor + 1 : count - 1;
    case ZELK_ANIM_PENDULUM:
        // With count 4 the cursor runs 0, 1, 2, 3, -2, -1, 0, so neither end is shown twice.
        return cursor == count - 1 ? 2 - count : cursor + 1;
    case ZELK_ANIM_TRANSIENT:
        if (cursor + 1 < count)
            return cursor + 1;
        hideInstance = true;
        return -1;
    default:
        return cursor;
    }
}

int32_t ZelkSequenceFrame(const int32_t* sequence, int32_t count, int32_t cursor, uint32_t sectionFlags)
{
    if ((sectionFlags & ZELK_SECTION_FROZEN) != 0 || sequence == nullptr || cursor <= -count || cursor >= count)
        return 0;
    return sequence[std::abs(cursor)];
}
