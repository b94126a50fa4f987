// The device's record of one display adapter, and the adapter data the engine keeps per
// adapter: its capability bits, multisampling and the list of display modes it offers.
#pragma once

#include "engine/util/PtrList.h"

#include <cstdint>
#include <string>

// Display-format support bits (in both adapter records): the adapter runs a full-screen swap
// chain with that display / back-buffer format pair.
enum zelkAdapterFormatBit : uint32_t
{
    ZELK_ADAPTER_R5G6B5 = 0x4000000,
    ZELK_ADAPTER_X1R5G5B5_A1R5G5B5 = 0x8000000,
    ZELK_ADAPTER_X1R5G5B5 = 0x10000000,
    ZELK_ADAPTER_R8G8B8 = 0x20000000,
    ZELK_ADAPTER_X8R8G8B8_A8R8G8B8 = 0x40000000,
    ZELK_ADAPTER_X8R8G8B8 = 0x80000000,
    ZELK_ADAPTER_FORMAT_BITS = 0xFC000000,
};

// Capability bits of zelkAdapterData::mFlags beside the format bits.
enum zelkAdapterCapability : uint32_t
{
    ZELK_ADAPTER_HW_RASTERIZATION = 0x2,
    ZELK_ADAPTER_VSYNC = 0x8,
    ZELK_ADAPTER_HW_TRANSFORM = 0x800000,
    ZELK_ADAPTER_PURE_DEVICE = 0x1000000,
};

// mMultisampleFlags: bits 0-14 maskable sample counts (2 0x1, 3 0x4, 4 0x2, 5 0x8, n >= 6 at
// bit n - 2), bits 16-23 the non-maskable quality levels.
constexpr uint32_t ZELK_MULTISAMPLE_MASKABLE = 0x7FFF;
constexpr uint32_t ZELK_MULTISAMPLE_QUALITY = 0xFF0000;
// The maskable bit of a sample count 2 .. 16, 0 for any other count.
uint32_t ZelkSampleCountBit(int32_t samples);

struct zelkAdapterInfo
{
    uint32_t mFormatFlags = 0;
    int32_t mOrdinal = 0;
    uint8_t mDeviceId[16] = {};
    uint64_t mDriverVersion = 0;
    // The adapter's description, at most 255 characters.
    std::string mName;
    // The largest texture the adapter takes, 0 when unknown.
    int32_t mMaxTextureWidth = 0;
    int32_t mMaxTextureHeight = 0;
    int32_t mReserved = 0;
};

// mModeFlags: the device renders windowed in the mode's format on the current desktop.
constexpr uint32_t ZELK_DISPLAY_MODE_WINDOWED = 0x1;

struct zelkDisplayMode
{
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    // Engine pixel format code (255 none).
    int32_t mFormat = 255;
    int32_t mRefreshRate = 0;
    uint32_t mModeFlags = 0;
    // The position in the list when added.
    int32_t mIndex = 0;
    int32_t mBits = 0;
};

// The bits a mode of a format code counts: 16 for codes 5 and 6, 24 for 7, 32 for 8 and 14,
// otherwise the code itself.
int32_t ZelkModeBits(int32_t format);

// What the engine keeps of one adapter and the device reads and writes: the engine's adapter
// object (engine/graphics/zelkAdapter.h) is built on it.
class zelkAdapterData
{
public:
    // Copies the name, the info word and the texture memory; each pointer may be null.
    void GetInfo(char* name, uint32_t* info, uint32_t* textureMemory) const;
    // Kind 32 counts the runs of modes that differ in size or format (refresh variants,
    // which the list keeps together, count once); any other kind counts every mode.
    int32_t GetModeCount(int32_t kind) const;
    const zelkDisplayMode* GetMode(int32_t index) const { return mModes.PeekAt(index); }
    // The mIndex of the first mode of that size and format (and refresh unless it is 0); -1
    // when none matches.
    int32_t FindMode(int32_t width, int32_t height, int32_t format, int32_t refresh) const;
    // 0, or -3 when a mode with all four values is listed already; the new mode is current.
    int32_t AddMode(int32_t width, int32_t height, int32_t format, int32_t refresh);
    int32_t GetCurrentModeIndex() const { return mCurrentMode; }
    void SetCurrentModeIndex(int32_t index) { mCurrentMode = index; }

    std::string mName;
    // The adapter's place in the engine's list, the device's number for it.
    int32_t mIndex = 0;
    uint32_t mFlags = 0;
    uint32_t mMultisampleFlags = 0;
    int32_t mOrdinal = 0;
    uint32_t mInfo1 = 0;
    // Written when a device is made on the adapter; 0 before.
    uint32_t mTextureMemory = 0;
    PtrList<zelkDisplayMode> mModes;

private:
    int32_t mCurrentMode = -1;
};
