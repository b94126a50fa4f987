/*
 * Keeps the list of display modes of one adapter, and turns sample counts and pixel formats into
 * the numbers stored with them. AddMode numbers each mode by its place in the list, and FindMode
 * returns that number for use with GetMode, so the list must not be reordered or have entries
 * removed from its middle.
 */
#include "engine/device/zelkDisplayMode.h"

#include "engine/device/zelkPixelFormat.h"

#include <cstring>

uint32_t ZelkSampleCountBit(int32_t samples)
{
    if (samples == 2)
        return 0x1;
    if (samples == 3)
        return 0x4;
    if (samples == 4)
        return 0x2;
    if (samples == 5)
        return 0x8;
    // 6 samples give 1 << 4, or 0x10, and 16 give 1 << 14, or 0x4000, the top bit of
    // ZELK_MULTISAMPLE_MASKABLE.
    if (samples >= 6 && samples <= 16)
        return 1u << (samples - 2);
    return 0;
}

int32_t ZelkModeBits(int32_t format)
{
    if (format == ZELK_FORMAT_X1R5G5B5 || format == ZELK_FORMAT_R5G6B5)
        return 16;
    if (format == ZELK_FORMAT_R8G8B8)
        return 24;
    if (format == ZELK_FORMAT_A8R8G8B8 || format == ZELK_FORMAT_X8R8G8B8)
        return 32;
    return format;
}

void zelkAdapterData::GetInfo(char* name, uint32_t* info, uint32_t* textureMemory) const
{
    // The caller's buffer needs room for 256 characters, 255 of the name and the terminator.
    if (name != nullptr)
        std::strcpy(name, mName.substr(0, 255).c_str());
    if (info != nullptr)
        *info = mInfo1;
    if (textureMemory != nullptr)
        *textureMemory = mTextureMemory;
}

int32_t zelkAdapterData::GetModeCount(int32_t kind) const
{
    if (kind != 32)
        return mModes.Count();
    int32_t runs = 0;
    const zelkDisplayMode* previous = nullptr;
    for (int32_t i = 0; i < mModes.Count(); ++i)
    {
        const zelkDisplayMode* mode = mModes.PeekAt(i);
        // Only neighbours are compared: 640x480 at 60 and 75 followed by 800x600 in the same
        // format counts 2, but a 640x480 mode after that would start a third run.
        if (previous == nullptr || mode->mWidth != previous->mWidth || mode->mHeight != previous->mHeight ||
            mode->mFormat != previous->mFormat)
            ++runs;
        previous = mode;
    }
    return runs;
}

int32_t zelkAdapterData::FindMode(int32_t width, int32_t height, int32_t format, int32_t refresh) const
{
    const zelkDisplayMode* found = mModes.Find(
        [&](const zelkDisplayMode& mode)
        {
            return mode.mWidth == width && mode.mHeight == height && mode.mFormat == format &&
                   (refresh == 0 || mode.mRefreshRate == refresh);
        });
    return found != nullptr ? found->mIndex : -1;
}

int32_t zelkAdapterData::AddMode(int32_t width, int32_t height, int32_t format, int32_t refresh)
{
    // Refresh is compared exactly here, so 0 is an ordinary value and not the wildcard it is in
    // FindMode.
    const bool listed = mModes.Find(
                            [&](const zelkDisplayMode& mode)
                            {
                                return mode.mWidth == width && mode.mHeight == height && mode.mFormat == format &&
                                       mode.mRefreshRate == refresh;
                            }) != nullptr;
    if (listed)
        return -3;
    auto* mode = new zelkDisplayMode();
    mode->mWidth = width;
    mode->mHeight = height;
    mode->mFormat = format;
    mode->mRefreshRate = refresh;
    // Taken before the append, the count equals the position the new mode will have, 0 for the
    // first.
    mode->mIndex = mModes.Count();
    mode->mBits = ZelkModeBits(format);
    mModes.Append(mode, true);
    mCurrentMode = mode->mIndex;
    return 0;
}
