// The hardware device's adapters and display modes.
#include "engine/device/zelkDirectX.h"

#include "engine/device/zelkLastError.h"
#include "platform/GraphicsDriver.h"

#include <cstdio>
#include <cstring>

using namespace platform;

namespace
{

// Asks the graphics driver which adapters it has and what they can do, and stores the answers in
// the device's adapter list and in the adapter record a caller passes in. EnumerateAdapters fills
// mAdapterInfos and leaves mCurrentAdapterInfo as an index into it, or -1 when the list is empty.
// EnumerateDisplayModes then goes by a record's driver ordinal and works out capability flags,
// multisampling and modes in turn. AdapterFormatBits serves both: its result decides whether an
// adapter is listed at all and is also kept as flags.
struct AdapterFormatPair
{
    uint32_t display;
    uint32_t backBuffer;
    // Set in the result of AdapterFormatBits when the driver accepts this display and back buffer
    // pair.
    uint32_t bit;
};

// A display format may appear twice because its back buffer can differ from it by carrying alpha;
// each pairing has its own bit.
const AdapterFormatPair kAdapterFormatPairs[] = {
    {GFMT_R5G6B5, GFMT_R5G6B5, ZELK_ADAPTER_R5G6B5},
    {GFMT_X1R5G5B5, GFMT_A1R5G5B5, ZELK_ADAPTER_X1R5G5B5_A1R5G5B5},
    {GFMT_X1R5G5B5, GFMT_X1R5G5B5, ZELK_ADAPTER_X1R5G5B5},
    {GFMT_R8G8B8, GFMT_R8G8B8, ZELK_ADAPTER_R8G8B8},
    {GFMT_X8R8G8B8, GFMT_A8R8G8B8, ZELK_ADAPTER_X8R8G8B8_A8R8G8B8},
    {GFMT_X8R8G8B8, GFMT_X8R8G8B8, ZELK_ADAPTER_X8R8G8B8},
};

// The formats whose multisampling an adapter offers counts.
const uint32_t kMultisampleFormats[] = {GFMT_R5G6B5, GFMT_X8R8G8B8, GFMT_A8R8G8B8};
// The display formats whose modes are listed, in this order.
const uint32_t kModeFormats[] = {GFMT_X1R5G5B5, GFMT_R5G6B5, GFMT_A8R8G8B8, GFMT_X8R8G8B8};

// The vendor whose adapters run at most 1024 x 768.
constexpr uint32_t kLimitedVendor = 0x104A;

// The largest side the device draws a whole frame on: its largest viewport and render
// texture, whichever is the smaller of those it gives; 0 when it gives neither.
int32_t DrawableSide(int32_t texture, int32_t viewport)
{
    // With both sizes known the smaller one decides: a texture side of 8192 and a viewport side of
    // 16384 give 8192.
    if (texture > 0 && viewport > 0)
        return texture < viewport ? texture : viewport;
    // At most one size is positive here. Texture 0 and viewport 4096 give 4096; two zeros give 0,
    // which EnumerateDisplayModes takes as no limit.
    return texture > 0 ? texture : viewport;
}

} // namespace

// Builds a mask of the full-screen format pairs the driver accepts on this adapter. A result of 0
// means that none is usable, and EnumerateAdapters then leaves the adapter out.
uint32_t zelkDirectX::AdapterFormatBits(uint32_t ordinal)
{
    uint32_t bits = 0;
    for (const AdapterFormatPair& pair : kAdapterFormatPairs)
    {
        if (mDriver->CheckDeviceType(ordinal, pair.display, pair.backBuffer, false) == GRAPHICS_OK)
            bits |= pair.bit;
    }
    return bits;
}

void zelkDirectX::AddAdapter(zelkAdapterInfo* record)
{
    mAdapterInfos.Append(record, true);
    // Only a negative index is replaced, so adding to a list that already has a selection keeps
    // that selection.
    if (mCurrentAdapterInfo < 0)
        mCurrentAdapterInfo = 0;
}

void zelkDirectX::RemoveAdapter(zelkAdapterInfo* record)
{
    // Pulls the index back when it runs past the end: with three records and index 2, a removal
    // leaves a count of 2 and the index becomes 1. Removing the only record gives -1, the empty
    // state AddAdapter looks for.
    if (mAdapterInfos.Remove(record, true) && mCurrentAdapterInfo >= mAdapterInfos.Count())
        mCurrentAdapterInfo = mAdapterInfos.Count() - 1;
}

int32_t zelkDirectX::GetAdapterCount()
{
    return mAdapterInfos.Count();
}

int32_t zelkDirectX::GetCurrentAdapterIndex()
{
    return mCurrentAdapterInfo;
}

const zelkAdapterInfo* zelkDirectX::GetAdapter(int32_t index)
{
    return mAdapterInfos.PeekAt(index);
}

// Writes a 16-byte identifier as 36 characters of grouped hexadecimal plus the terminator, so out
// needs room for at least 37 bytes. A null id gives an empty string.
void zelkDirectX::FormatAdapterId(const uint8_t* id, char* out)
{
    if (out == nullptr)
        return;
    if (id == nullptr)
    {
        out[0] = '\0';
        return;
    }
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    // The first three groups are read as integers in the machine's byte order, so on a
    // little-endian machine the bytes 78 56 34 12 print as 12345678. The last eight bytes print in
    // stored order. Copying avoids any demand on the alignment of id.
    std::memcpy(&data1, id, 4);
    std::memcpy(&data2, id + 4, 2);
    std::memcpy(&data3, id + 6, 2);
    std::sprintf(out, "%.8X-%.4X-%.4X-%.2X%.2X-%.2X%.2X%.2X%.2X%.2X%.2X", data1, data2, data3, id[8], id[9], id[10],
                 id[11], id[12], id[13], id[14], id[15]);
}

void zelkDirectX::EnumerateAdapters(uint32_t)
{
    // Records are rebuilt in place and in the same order, so indices the engine holds stay
    // valid across device creations and the list never grows.
    int32_t listed = 0;
    const uint32_t count = mDriver->GetAdapterCount();
    for (uint32_t ordinal = 0; ordinal < count; ++ordinal)
    {
        zelkAdapterInfo record;
        record.mFormatFlags = AdapterFormatBits(ordinal);
        if (record.mFormatFlags == 0)
            continue;
        GraphicsCaps caps;
        if (mDriver->GetDeviceCaps(ordinal, &caps) == GRAPHICS_OK)
        {
            // The mask keeps the major and minor version: 2.0 is 0x200 and passes, 1.4 is 0x104
            // and does not. A texture side of exactly 512 is still too small.
            if ((caps.pixelShaderVersion & 0xFFFF) < 0x200 || caps.maxTextureWidth <= 512 ||
                caps.maxTextureHeight <= 512)
                continue;
            record.mMaxTextureWidth = caps.maxTextureWidth;
            record.mMaxTextureHeight = caps.maxTextureHeight;
        }
        GraphicsAdapterIdentifier identifier;
        mLastResult = mDriver->GetAdapterIdentifier(ordinal, &identifier);
        // The driver's number is stored because it can differ from the list index: if adapter 0 is
        // skipped, driver adapter 1 lands at index 0. Later driver calls need the ordinal.
        record.mOrdinal = static_cast<int32_t>(ordinal);
        std::memcpy(record.mDeviceId, identifier.deviceIdentifier, sizeof(record.mDeviceId));
        record.mDriverVersion = identifier.driverVersion;
        // The length is capped at 255, so a description without a terminator in that range is not
        // read further.
        record.mName.assign(identifier.description, strnlen(identifier.description, 255));
        // While old records remain they are overwritten where they stand; a null from PeekAt means
        // the list has been used up and a new record is appended.
        if (zelkAdapterInfo* existing = mAdapterInfos.PeekAt(listed))
            *existing = record;
        else
            AddAdapter(new zelkAdapterInfo(record));
        ++listed;
    }
    // Drops records left from a longer earlier list, working from the end so that the rebuilt ones
    // keep their indices.
    while (mAdapterInfos.Count() > listed)
        RemoveAdapter(mAdapterInfos.PeekAt(mAdapterInfos.Count() - 1));
    // Every enumeration selects the first adapter again, whatever was current before.
    mCurrentAdapterInfo = listed > 0 ? 0 : -1;
}

// Returns 0 once the adapter has at least one mode, and -1 for a null adapter, unreadable
// capabilities, an unreadable desktop mode or an empty mode list. The flags may already have
// changed when it fails.
int32_t zelkDirectX::EnumerateDisplayModes(zelkAdapterData* adapter, int32_t)
{
    if (adapter == nullptr)
        return -1;
    const auto ordinal = static_cast<uint32_t>(adapter->mOrdinal);
    GraphicsAdapterIdentifier identifier;
    mLastResult = mDriver->GetAdapterIdentifier(ordinal, &identifier);
    // Comes before the mode loop, whose filter compares each mode with the device's mModeLimits.
    if (mLastResult == GRAPHICS_OK && identifier.vendorId == kLimitedVendor)
        SetModeLimits(-1, -1, 1024, 768);
    // The old format bits are cleared first so that pairs no longer accepted disappear, while the
    // other flags survive.
    adapter->mFlags = (adapter->mFlags & ~ZELK_ADAPTER_FORMAT_BITS) | AdapterFormatBits(ordinal);

    GraphicsCaps caps;
    mLastResult = mDriver->GetDeviceCaps(ordinal, &caps);
    if (mLastResult != GRAPHICS_OK)
        return -1;
    // Clears as well as sets, so a repeated enumeration leaves no outdated capability behind.
    const auto setBit = [adapter](uint32_t bit, bool on)
    { adapter->mFlags = on ? adapter->mFlags | bit : adapter->mFlags & ~bit; };
    setBit(ZELK_ADAPTER_HW_TRANSFORM, (caps.devCaps & GDEVCAPS_HWTRANSFORMANDLIGHT) != 0);
    setBit(ZELK_ADAPTER_PURE_DEVICE, (caps.devCaps & GDEVCAPS_PUREDEVICE) != 0);
    setBit(ZELK_ADAPTER_HW_RASTERIZATION, (caps.devCaps & GDEVCAPS_HWRASTERIZATION) != 0);
    setBit(ZELK_ADAPTER_VSYNC, (caps.presentationIntervals & GPRESENT_INTERVAL_ONE) != 0);

    // Non-maskable quality levels of the first format that offers them, then the maskable
    // counts any of the formats offers; the larger group stays (a tie keeps the levels).
    uint32_t multisample = 0;
    uint32_t qualityLevels = 0;
    for (uint32_t format : kMultisampleFormats)
    {
        uint32_t levels = 0;
        if (mDriver->CheckDeviceMultiSampleType(ordinal, format, false, 1, &levels) == GRAPHICS_OK)
        {
            qualityLevels = levels;
            // Turns the number of levels into that many low bits, moved up to bit 16: 4 levels
            // give 0xF0000. The range check keeps the result within bits 16 to 23.
            if (levels >= 1 && levels <= 8)
                multisample |= ((1u << levels) - 1) << 16;
            break;
        }
    }
    uint32_t maskableCounts = 0;
    for (int32_t samples = 2; samples <= 16; ++samples)
    {
        for (uint32_t format : kMultisampleFormats)
        {
            if (mDriver->CheckDeviceMultiSampleType(ordinal, format, false, static_cast<uint32_t>(samples), nullptr) ==
                GRAPHICS_OK)
            {
                multisample |= ZelkSampleCountBit(samples);
                ++maskableCounts;
                // One accepting format is enough; stopping here counts each sample count once.
                break;
            }
        }
    }
    // Only one group survives. With 2 levels and 3 counts the quality bits are cleared; with 3 and
    // 3 the maskable bits are.
    multisample &= qualityLevels < maskableCounts ? ~ZELK_MULTISAMPLE_QUALITY : ~ZELK_MULTISAMPLE_MASKABLE;
    adapter->mMultisampleFlags = multisample;
    adapter->mInfo1 = 0;
    adapter->mTextureMemory = 0;

    GraphicsDisplayMode desktop;
    mLastResult = mDriver->GetAdapterDisplayMode(ordinal, &desktop);
    if (mLastResult != GRAPHICS_OK)
    {
        ZelkSetLastError(this, -1, "Could not get desktop display mode");
        return -1;
    }
    // A display larger than the device can draw (a 16000 x 12000 desktop) offers no mode the
    // game could render: such modes are left out.
    const int32_t drawableWidth = DrawableSide(caps.maxTextureWidth, caps.maxViewportWidth);
    const int32_t drawableHeight = DrawableSide(caps.maxTextureHeight, caps.maxViewportHeight);
    for (uint32_t format : kModeFormats)
    {
        const uint32_t count = mDriver->GetAdapterModeCount(ordinal, format);
        for (uint32_t i = 0; i < count; ++i)
        {
            GraphicsDisplayMode mode;
            if (mDriver->EnumAdapterModes(ordinal, format, i, &mode) != GRAPHICS_OK)
                continue;
            // Asks whether a back buffer of this mode's format can be shown in a window on the
            // desktop's present format.
            const bool windowed = mDriver->CheckDeviceType(ordinal, desktop.format, mode.format, true) == GRAPHICS_OK;
            int32_t bits = 0;
            int32_t code = ZELK_FORMAT_NONE;
            GetFormatBits(mode.format, &bits, &code);
            // Both 32-bit formats are recorded under one code, so their modes are listed alike.
            if (code == ZELK_FORMAT_X8R8G8B8)
                code = ZELK_FORMAT_A8R8G8B8;
            const auto width = static_cast<int32_t>(mode.width);
            const auto height = static_cast<int32_t>(mode.height);
            // The bounds are inclusive: with a drawable width of 8192, a mode 8192 wide stays and
            // one 16000 wide goes. A drawable side of 0 sets no bound.
            if (bits < 16 || width < mModeLimits[0] || height < mModeLimits[1] || width > mModeLimits[2] ||
                height > mModeLimits[3] || (drawableWidth > 0 && width > drawableWidth) ||
                (drawableHeight > 0 && height > drawableHeight))
                continue;
            // A result of 0 is taken to mean that the mode was appended, which makes the last
            // entry the one to flag. After any other result the last entry may be a different
            // mode.
            if (adapter->AddMode(width, height, code, static_cast<int32_t>(mode.refreshRate)) == 0 && windowed)
                adapter->mModes.PeekAt(adapter->mModes.Count() - 1)->mModeFlags |= ZELK_DISPLAY_MODE_WINDOWED;
        }
    }
    if (adapter->mModes.Count() == 0)
    {
        ZelkSetLastError(this, -1, "No video modes found for this driver");
        return -1;
    }
    return 0;
}

// Reads the desktop of driver adapter 0, whichever adapter is current. Any output pointer may be
// null, and on failure none of the outputs is written.
int32_t zelkDirectX::GetDesktopMode(int32_t* width, int32_t* height, int32_t* format)
{
    GraphicsDisplayMode desktop;
    mLastResult = mDriver->GetAdapterDisplayMode(0, &desktop);
    if (mLastResult != GRAPHICS_OK)
    {
        ZelkSetLastError(this, -1, "Could not acquire desktop didplay mode");
        return -1;
    }
    int32_t code = ZELK_FORMAT_NONE;
    GetFormatBits(desktop.format, nullptr, &code);
    // The same folding as in EnumerateDisplayModes, so the code can be compared with those of
    // listed modes.
    if (code == ZELK_FORMAT_X8R8G8B8)
        code = ZELK_FORMAT_A8R8G8B8;
    if (width != nullptr)
        *width = static_cast<int32_t>(desktop.width);
    if (height != nullptr)
        *height = static_cast<int32_t>(desktop.height);
    if (format != nullptr)
        *format = code;
    return 0;
}
