// One display adapter of the machine with the display modes it offers, as the engine object
// lists them for the video options.
#pragma once

#include "engine/device/zelkDisplayMode.h"
#include "engine/util/PtrList.h"

#include <cstdint>
#include <string>

class zelkAdapter : public zelkAdapterData
{
public:
    // Clears the engine's last error.
    zelkAdapter();

    void ClearModes();
    // Switches to the listed mode (refresh 0: any); a windowed switch adds a size it does not
    // list. 0, or -1 with the last error set.
    int32_t SetVideoMode(int32_t width, int32_t height, int32_t format, uint32_t flags, int32_t multisample,
                         int32_t refresh);
};
