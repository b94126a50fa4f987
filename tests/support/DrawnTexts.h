// What the recording device drew as texts: the top-left corner (rounded to whole pixels) and
// the colour of each non-empty batch of screen vertices, in drawing order. Header-only.
#pragma once

#include "engine/device/zelkGraphicsDevice.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace test
{

struct DrawnText
{
    int32_t x = 0;
    int32_t y = 0;
    uint32_t colour = 0;
};

inline std::vector<DrawnText> DrawnTexts(const std::vector<std::vector<zelkScreenVertex>>& batches)
{
    std::vector<DrawnText> texts;
    for (const std::vector<zelkScreenVertex>& batch : batches)
    {
        if (batch.empty())
            continue;
        float x = batch[0].x;
        float y = batch[0].y;
        for (const zelkScreenVertex& v : batch)
        {
            x = std::min(x, v.x);
            y = std::min(y, v.y);
        }
        texts.push_back({static_cast<int32_t>(x + 0.5f), static_cast<int32_t>(y + 0.5f), batch[0].colour});
    }
    return texts;
}

} // namespace test
