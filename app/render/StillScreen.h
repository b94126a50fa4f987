// Which frames of a game that stands still (the front-end menus, a paused session) draw a
// picture. A still game's picture changes only when something stirs it (input, a window's
// message, the still state begun or ended), so its frames draw for kSettle after each stir and
// otherwise once every kRedraw; the frames between hold the screen and draw nothing. A moving
// game draws every frame.
#pragma once

#include <chrono>

namespace qorv
{

class StillScreen
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kSettle{1000};
    static constexpr std::chrono::milliseconds kRedraw{30000};

    // Something that may change the picture happened at now.
    void NoteActivity(Clock::time_point now) { mLastActivity = now; }
    Clock::time_point LastActivity() const { return mLastActivity; }
    // The frame starting at now, in a game standing still or not, after a stir or not since
    // the last frame: whether it holds the screen.
    bool HoldsFrame(Clock::time_point now, bool still, bool stirred);

private:
    Clock::time_point mLastActivity;
    Clock::time_point mLastPicture;
    bool mWasStill = false;
};

} // namespace qorv
