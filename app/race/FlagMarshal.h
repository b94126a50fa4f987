// A marshal post beside the track: its lap distance and the local flag it shows. The posts
// register with the steward, which keeps them in lap-distance order and decides their flags.
#pragma once

#include <cstdint>

namespace qorv
{

// The local flag of a marshal post; a received flag is checked against RF_MAXIMUM.
enum PostFlag : int32_t
{
    POST_FLAG_NONE = 0,
    POST_FLAG_YELLOW = 2,    // a slow car is ahead of the post
    POST_FLAG_RED = 3,       // the session is stopped
    POST_FLAG_BLUE = 5,      // the car approaching must let a faster one pass
    POST_FLAG_CHEQUERED = 8, // at the finish line at the end
};

struct FlagMarshal
{
    // Metres from the finish line.
    float mLapDistance = 0.0f;
    // The flag shown now; the marshal's animation follows it.
    int32_t mFlag = POST_FLAG_NONE;
    // The flag race control decides for the post in its current update.
    int32_t mPendingFlag = POST_FLAG_NONE;
};

} // namespace qorv
