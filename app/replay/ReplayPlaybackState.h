// The playback states of a replay: jumps to an end, rewinding at three speeds, paused, playing at
// three speeds. The cameras, the sound, the HUD and the effects read the state of the replay
// manager's file; the playback controls set it.
#pragma once

#include <cstdint>

namespace qorv
{

enum ReplayPlaybackState : int32_t
{
    PLAYBACK_GO_TO_START = 0,
    PLAYBACK_GO_TO_END = 1,
    PLAYBACK_REWIND_FAST = 2,
    PLAYBACK_REWIND = 3,
    PLAYBACK_REWIND_SLOW = 4,
    PLAYBACK_PAUSED = 5,
    PLAYBACK_PLAY = 6,
    PLAYBACK_PLAY_FAST = 7,
    PLAYBACK_PLAY_FASTER = 8,
    PLAYBACK_STATE_MAXIMUM = 9,
};

} // namespace qorv
