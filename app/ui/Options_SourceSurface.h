// The menus' handle on one image file, found by name: its size in pixels. Its texture,
// loaded on demand, comes with the menus' pictures.
#pragma once

#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

struct Options_SourceSurface
{
    String mName;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

} // namespace qorv
