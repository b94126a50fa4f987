/*
 * Checks how zelkDirectX turns what a graphics driver reports into its own adapter and mode
 * records, and how zelkAdapterData keeps its list of modes. The tests that need a driver fill a
 * RecordingGraphicsDriver with adapters from test::CapableAdapter, change the fields they are
 * about, and compare what a device built over it enumerates. A device carries mode limits from one
 * enumeration to the next, so the table tests build a new driver and device for each case.
 */
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkLastError.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/RecordedAdapters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace platform;

// Asks for the text alone by passing null for the other two arguments. The array starts zeroed, so
// the result is an empty string when nothing is written into it.
std::string AdapterLastErrorText()
{
    char text[ZELK_LAST_ERROR_SIZE] = {};
    ZelkGetLastError(nullptr, nullptr, text);
    return text;
}

struct AdapterModeRow
{
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t refresh;
};

// Flattens the modes to plain rows in list order, so comparing the result checks the order as well
// as the contents.
std::vector<AdapterModeRow> ModesOf(const zelkAdapterData& adapter)
{
    std::vector<AdapterModeRow> rows;
    for (int32_t i = 0; i < adapter.mModes.Count(); ++i)
    {
        const zelkDisplayMode* mode = adapter.GetMode(i);
        rows.push_back({mode->mWidth, mode->mHeight, mode->mFormat, mode->mRefreshRate});
    }
    return rows;
}

// The vector comparison inside EXPECT_EQ needs this operator, and finds it because it stands in
// the same namespace as the row type.
bool operator==(const AdapterModeRow& a, const AdapterModeRow& b)
{
    return a.width == b.width && a.height == b.height && a.format == b.format && a.refresh == b.refresh;
}

TEST(zelkDirectXAdapters, EnumerationFiltersAndListsModes)
{
    struct Case
    {
        const char* name;
        std::vector<GraphicsDisplayMode> modes;
        uint32_t vendor;
        int32_t result;
        std::vector<AdapterModeRow> listed;
        const char* error;
    };
    // X8R8G8B8 is listed as format 8 and R5G6B5 as 6, while a P8 mode is dropped. 800 x 600 at 60
    // Hz reported as both A8R8G8B8 and X8R8G8B8 gives a single row; a different refresh rate gives
    // a second one. The call fails with -1 when no mode is left.
    const Case cases[] = {
        {"only 640 x 480", {{640, 480, 60, GFMT_X8R8G8B8}}, 0, -1, {}, "No video modes found for this driver"},
        {"limited vendor",
         {{800, 600, 60, GFMT_X8R8G8B8}, {1024, 768, 60, GFMT_X8R8G8B8}, {1280, 1024, 60, GFMT_X8R8G8B8}},
         0x104A,
         0,
         {{800, 600, 8, 60}, {1024, 768, 8, 60}},
         ""},
        {"X8 and A8 once",
         {{800, 600, 60, GFMT_A8R8G8B8}, {800, 600, 60, GFMT_X8R8G8B8}, {800, 600, 75, GFMT_X8R8G8B8}},
         0,
         0,
         {{800, 600, 8, 60}, {800, 600, 8, 75}},
         ""},
        // The capable adapter draws at most 4096 texels a side.
        {"larger than the device draws",
         {{16000, 12000, 60, GFMT_X8R8G8B8}, {8192, 4096, 60, GFMT_X8R8G8B8}, {4096, 2160, 60, GFMT_X8R8G8B8}},
         0,
         0,
         {{4096, 2160, 8, 60}},
         ""},
        {"16 bits and too small",
         {{800, 600, 60, GFMT_R5G6B5}, {320, 240, 60, GFMT_R5G6B5}, {800, 600, 60, GFMT_P8}},
         0,
         0,
         {{800, 600, 6, 60}},
         ""},
    };
    for (const Case& c : cases)
    {
        RecordingGraphicsDriver driver;
        driver.adapters = {test::CapableAdapter()};
        driver.adapters[0].modes = c.modes;
        driver.adapters[0].identifier.vendorId = c.vendor;
        // The limited vendor's cap stays in the device that met it, so a shared device would lose
        // the 4096 x 2160 mode of the later case.
        zelkDirectX device(&driver);
        device.EnumerateAdapters(0);
        ASSERT_EQ(device.GetAdapterCount(), 1) << c.name;
        zelkAdapterData adapter;
        // The last error is not read through the device, so text left by the failing first case
        // could otherwise show up in the cases that expect none.
        ZelkClearLastError(nullptr);
        EXPECT_EQ(device.EnumerateDisplayModes(&adapter, 0), c.result) << c.name;
        EXPECT_EQ(AdapterLastErrorText(), c.error) << c.name;
        EXPECT_EQ(ModesOf(adapter), c.listed) << c.name;
    }
}

TEST(zelkDirectXAdapters, TheLimitedVendorCapsLaterEnumerationsToo)
{
    RecordingGraphicsDriver driver;
    driver.adapters = {test::CapableAdapter("Limited"), test::CapableAdapter("Other")};
    driver.adapters[0].identifier.vendorId = 0x104A;
    zelkDirectX device(&driver);
    device.EnumerateAdapters(0);
    zelkAdapterData limited;
    zelkAdapterData other;
    // The ordinal picks the driver adapter whose modes are read, here the second, whose vendor id
    // the test leaves as it was.
    other.mOrdinal = 1;
    ASSERT_EQ(device.EnumerateDisplayModes(&limited, 0), 0);
    ASSERT_EQ(device.EnumerateDisplayModes(&other, 0), 0);
    EXPECT_EQ(ModesOf(other), (std::vector<AdapterModeRow>{{1024, 768, 8, 60}}));
    // The cap is written into the device's own limits, so the order of enumeration counts: an
    // adapter enumerated after the limited one is capped too.
    EXPECT_EQ(device.mModeLimits[2], 1024);
}

TEST(zelkDirectXAdapters, AdaptersWithoutFormatsShadersOrLargeTexturesAreNotListed)
{
    RecordingGraphicsDriver driver;
    driver.adapters = {test::CapableAdapter("No formats"), test::CapableAdapter("Shader 1.4"),
                       test::CapableAdapter("Small textures"), test::CapableAdapter("No caps"),
                       test::CapableAdapter("Good")};
    // One change for each of the first four adapters. No device types, pixel shader 1.4 and a
    // texture height of 512 each keep an adapter off the list; a failed caps query does not.
    driver.adapters[0].deviceTypes.clear();
    driver.adapters[1].caps.pixelShaderVersion = GraphicsPixelShaderVersion(1, 4);
    driver.adapters[2].caps.maxTextureHeight = 512;
    driver.adapters[3].capsResult = GRAPHICS_NOT_AVAILABLE;
    zelkDirectX device(&driver);
    device.EnumerateAdapters(0);
    ASSERT_EQ(device.GetAdapterCount(), 2);
    EXPECT_EQ(device.GetAdapter(0)->mName, "No caps");
    // With no caps to read, the width stays 0. That marks an unknown size, not one that was found
    // too small.
    EXPECT_EQ(device.GetAdapter(0)->mMaxTextureWidth, 0);
    EXPECT_EQ(device.GetAdapter(1)->mName, "Good");
    // List index and driver ordinal part ways once an adapter is skipped: this one is entry 1 of
    // the list but adapter 4 of the driver.
    EXPECT_EQ(device.GetAdapter(1)->mOrdinal, 4);
    EXPECT_EQ(device.GetAdapter(1)->mFormatFlags, ZELK_ADAPTER_X8R8G8B8_A8R8G8B8 | ZELK_ADAPTER_X8R8G8B8);
    EXPECT_EQ(device.GetAdapter(2), nullptr);
    EXPECT_EQ(device.GetAdapter(-1), nullptr);
    EXPECT_EQ(device.GetCurrentAdapterIndex(), 0);

    // A second enumeration rebuilds the records in place: the same records, no more of them.
    const zelkAdapterInfo* first = device.GetAdapter(0);
    device.EnumerateAdapters(0);
    EXPECT_EQ(device.GetAdapterCount(), 2);
    EXPECT_EQ(device.GetAdapter(0), first);
}

TEST(zelkDirectXAdapters, MultisampleBitsKeepTheLargerGroup)
{
    struct Case
    {
        const char* name;
        uint32_t qualityLevels; // 0: no non-maskable type
        uint32_t sampleCounts;  // bit n: n samples
        uint32_t expected;
    };
    // For 2, 5, 6, 8 and 16, n samples are bit n - 2 of the result: 5 gives 0x8, 16 gives 0x4000,
    // and 2 with 8 give 0x1 | 0x40. Quality levels fill the bits from 16 up, so 2 levels are
    // 0x30000. Only the larger group is kept, and 9 levels leave the result 0 even though a sample
    // count is offered.
    const Case cases[] = {
        {"3 and 4 swap places", 0, (1u << 2) | (1u << 3) | (1u << 4), 0x7},
        {"5, 6 and 16", 0, (1u << 5) | (1u << 6) | (1u << 16), 0x8 | 0x10 | 0x4000},
        {"over 8 levels set none", 9, 1u << 2, 0},
        {"a tie keeps the levels", 2, (1u << 2) | (1u << 4), 0x30000},
        {"more counts than levels", 1, (1u << 2) | (1u << 8), 0x41},
    };
    for (const Case& c : cases)
    {
        RecordingGraphicsDriver driver;
        driver.adapters = {test::CapableAdapter()};
        driver.adapters[0].maskableSamples = {{GFMT_X8R8G8B8, c.sampleCounts}};
        if (c.qualityLevels != 0)
            driver.adapters[0].qualityLevels = {{GFMT_A8R8G8B8, c.qualityLevels}};
        zelkDirectX device(&driver);
        zelkAdapterData adapter;
        ASSERT_EQ(device.EnumerateDisplayModes(&adapter, 0), 0) << c.name;
        EXPECT_EQ(adapter.mMultisampleFlags, c.expected) << c.name;
        EXPECT_EQ(adapter.mFlags & 0x180000Au,
                  ZELK_ADAPTER_HW_TRANSFORM | ZELK_ADAPTER_HW_RASTERIZATION | ZELK_ADAPTER_VSYNC)
            << c.name;
    }
}

TEST(zelkDirectXAdapters, ModeListOperations)
{
    zelkAdapterData adapter;
    EXPECT_EQ(adapter.GetCurrentModeIndex(), -1);
    ASSERT_EQ(adapter.AddMode(800, 600, 8, 60), 0);
    ASSERT_EQ(adapter.AddMode(800, 600, 8, 75), 0);
    ASSERT_EQ(adapter.AddMode(1024, 768, 6, 60), 0);
    // A mode equal in size, format and refresh rate is refused and not stored, so the count below
    // is 3.
    EXPECT_EQ(adapter.AddMode(800, 600, 8, 75), -3);
    EXPECT_EQ(adapter.GetModeCount(32), 2);
    EXPECT_EQ(adapter.GetModeCount(0), 3);
    EXPECT_EQ(adapter.GetMode(2)->mBits, 16);
    EXPECT_EQ(adapter.GetMode(2)->mIndex, 2);
    EXPECT_EQ(adapter.GetCurrentModeIndex(), 2);
    // A refresh rate of 0 accepts the first mode that fits otherwise, here the 60 Hz one; any
    // other rate has to match exactly.
    EXPECT_EQ(adapter.FindMode(800, 600, 8, 0), 0);
    EXPECT_EQ(adapter.FindMode(800, 600, 8, 75), 1);
    // No match is -1, never the first mode's index.
    EXPECT_EQ(adapter.FindMode(800, 600, 8, 85), -1);
    EXPECT_EQ(adapter.FindMode(640, 480, 8, 0), -1);
    EXPECT_EQ(adapter.GetMode(3), nullptr);
}

TEST(zelkDirectXAdapters, AdapterIdentifierTextAndDesktopMode)
{
    RecordingGraphicsDriver driver;
    driver.adapters = {test::CapableAdapter()};
    zelkDirectX device(&driver);
    char text[64] = {};
    device.FormatAdapterId(driver.adapters[0].identifier.deviceIdentifier, text);
    // Groups of 8, 4, 4, 4 and 12 hex digits with four dashes make 36 characters, so the array
    // needs at least 37 with the terminator.
    EXPECT_STREQ(text, "12345678-9ABC-DEF0-0102-03040506A7FF");
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    ASSERT_EQ(device.GetDesktopMode(&width, &height, &format), 0);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_EQ(format, 8);
    // All three outputs may be null at once, and the call still succeeds.
    EXPECT_EQ(device.GetDesktopMode(nullptr, nullptr, nullptr), 0);
    driver.adapters[0].desktopResult = GRAPHICS_NOT_AVAILABLE;
    EXPECT_EQ(device.GetDesktopMode(&width, &height, &format), -1);
    EXPECT_EQ(AdapterLastErrorText(), "Could not acquire desktop didplay mode");
}

} // namespace
