// A moment of a replay the player marked: its time and its name. A replay file keeps its
// bookmarks in time order after the participants.
#pragma once

namespace qorv
{

struct Bookmark
{
    // The name holds at most this many characters: its length is one byte below 255.
    static constexpr int kMaxName = 254;

    float mTime = 0.0f;
    char mName[kMaxName + 1] = {};
};

} // namespace qorv
