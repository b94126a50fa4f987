// One display adapter of the machine with the display modes it offers, as the engine object
// lists them for the video options.
#pragma once

#include "engine/device/zelkDisplayMode.h"
#include "engine/util/PtrList.h"

#include <cstdint>
#include <string>

class zelkAdapter
{
public:
    // Clears the engine's last error.
    zelkAdapter();

    void ClearModes();

    std::string mName;
    // The adapter's number from 0, the device's number for it.
    int32_t mIndex = 0;
    PtrList<zelkDisplayMode> mModes;
};
