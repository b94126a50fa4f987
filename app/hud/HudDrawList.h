// The texts the HUD handed to the engine's fonts in a frame, kept while recording is on: what a
// frame showed, for the trace and for comparing frames with kept lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

struct HudDrawItem
{
    std::string mText;
    int32_t mX = 0;
    int32_t mY = 0;
    uint32_t mColour = 0;
    // 0 left, 1 right (x is the right edge), 2 centred.
    int32_t mAlignment = 0;
    // The engine font's name.
    std::string mFont;
};

class HudDrawList
{
public:
    void Add(const char* text, int32_t x, int32_t y, uint32_t colour, int32_t alignment, const char* font)
    {
        if (mRecording)
            mItems.push_back({text, x, y, colour, alignment, font});
    }
    // One line an item: "x y colour alignment font|text", the colour in hex.
    std::string Format() const;

    bool mRecording = false;
    std::vector<HudDrawItem> mItems;
};

extern HudDrawList gHudDrawList;

} // namespace qorv
