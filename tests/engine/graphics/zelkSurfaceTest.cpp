/*
 * Checks what surfaces hand to the device and what they keep themselves: clipped fills and blits,
 * refreshes, pixel formats, loading from files and splitting file names. A recording device notes
 * each call as text, so clipping is checked on the exact numbers that reach it. For refreshes and
 * formats the device's answers are set first, then the result, the last error and the surface's
 * fields are read. Device settings, recorded calls and the last error carry over between table
 * rows, so the loops set or clear what they depend on. Surfaces made by the create functions go
 * back through ZelkReleaseSurface exactly once.
 */
#include "engine/graphics/zelkSurface.h"

#include "EngineWithImages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using zelkSurfaceTest = test::EngineWithImages;

// Returns null when creation fails, since EXPECT does not stop the caller. Callers assert the
// pointer before they use it.
zelkSurface* Blank(int32_t width, int32_t height)
{
    zelkSurface* surface = nullptr;
    EXPECT_EQ(ZelkCreateBlankSurface(nullptr, &surface, width, height, ZELK_FORMAT_A8R8G8B8), 0);
    return surface;
}

TEST_F(zelkSurfaceTest, FillsAndBlitsAreClippedToTheirSurfaces)
{
    // The two sizes differ so that a rectangle clipped against the wrong surface gives different
    // numbers.
    zelkSurface* source = Blank(64, 64);
    zelkSurface* target = Blank(32, 32);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    struct Case
    {
        const char* name;
        // The lambdas capture nothing, which lets them convert to a plain function pointer. The
        // surfaces must therefore come in as arguments.
        void (*act)(zelkSurface* source, zelkSurface* target);
        const char* call; // "" when the device is not asked
    };
    // A fill at -10 of width 30 keeps 20, and one at 60 of width 10 keeps 4 of the 64. Fractions
    // are cut to whole pixels: 0.1 of 64 is 6. A blit to x -5 of width 20 starts 5 further into
    // the source and keeps 15. A target size of 0 means the source's size, and 32 wide at 16 is
    // cut to 16 by the target. In a scaled blit each surface's fractions are taken of its own
    // size: 0.5 is 32 in the source and 16 in the target.
    const Case cases[] = {
        {"fill over the top left corner", [](zelkSurface* s, zelkSurface*) { s->FillRect(-10, -10, 30, 30, 0xFF00FF00); },
         "ColorFill(0,0,20,20,0xff00ff00)"},
        {"fill over the right edge", [](zelkSurface* s, zelkSurface*) { s->FillRect(60, 0, 10, 10, 0x12345678); },
         "ColorFill(60,0,4,10,0x12345678)"},
        {"fill wholly outside", [](zelkSurface* s, zelkSurface*) { s->FillRect(64, 0, 10, 10, 1); }, ""},
        {"fill by fractions", [](zelkSurface* s, zelkSurface*) { s->FillRectScaled(0.5f, 0.25f, 0.5f, 0.1f, 2); },
         "ColorFill(32,16,32,6,0x2)"},
        {"blit left of the target starts further into the source",
         [](zelkSurface* s, zelkSurface* t) { s->Blit(0, 0, t, -5, 0, 20, 10, 0, 0, 3); },
         "ReadBackBuffer(5,0,0,0,15,10,15,10,3)"},
        {"blit above the target", [](zelkSurface* s, zelkSurface* t) { s->Blit(10, 10, t, 0, -4, 8, 8, 0, 0, 0); },
         "ReadBackBuffer(10,14,0,0,8,4,8,4,0)"},
        {"blit stretched and cut by the target",
         [](zelkSurface* s, zelkSurface* t) { s->Blit(0, 0, t, 16, 16, 64, 64, 32, 32, 0); },
         "ReadBackBuffer(0,0,16,16,64,64,16,16,0)"},
        {"blit from outside the source", [](zelkSurface* s, zelkSurface* t) { s->Blit(64, 0, t, 0, 0, 8, 8, 0, 0, 0); },
         ""},
        {"blit by fractions",
         [](zelkSurface* s, zelkSurface* t) { s->BlitScaled(0.5f, 0.5f, t, 0.5f, 0.0f, 0.25f, 0.25f, 0.5f, 0.5f, 1); },
         "ReadBackBuffer(32,32,16,0,16,16,16,16,1)"},
    };
    for (const Case& c : cases)
    {
        // The list is shared by the whole device, so calls from earlier rows are dropped before
        // the action runs.
        test::RecordingDevice::Calls().clear();
        source->mFlags |= ZELK_SURFACE_UP_TO_DATE;
        target->mFlags |= ZELK_SURFACE_UP_TO_DATE;
        c.act(source, target);
        // An empty string stands for no call at all, not for one empty entry. Comparing whole
        // lists also catches a call too many.
        const std::vector<std::string> expected =
            c.call[0] != '\0' ? std::vector<std::string>{c.call} : std::vector<std::string>{};
        EXPECT_EQ(test::RecordingDevice::Calls(), expected) << c.name;
    }
    // A plain fill keeps the up-to-date flag; a blit clears its target's.
    test::RecordingDevice::Calls().clear();
    source->mFlags |= ZELK_SURFACE_UP_TO_DATE;
    source->FillRect(0, 0, 1, 1, 0);
    EXPECT_NE(source->mFlags & ZELK_SURFACE_UP_TO_DATE, 0u);
    target->mFlags |= ZELK_SURFACE_UP_TO_DATE;
    source->Blit(0, 0, target, 0, 0, 4, 4, 0, 0, 0);
    EXPECT_EQ(target->mFlags & ZELK_SURFACE_UP_TO_DATE, 0u);
    EXPECT_EQ(ZelkReleaseSurface(nullptr, source), 0);
    EXPECT_EQ(ZelkReleaseSurface(nullptr, target), 0);
}

// Of the pairs tried, only 1 to 2 and 4 to 8 are accepted, and the reverse 2 to 1 is not. The
// refused pairs fail although the device would answer 0, so the surface itself rejects them. When
// the device fails, the pair decides whether the message speaks of a surface or a texture.
TEST_F(zelkSurfaceTest, RefreshesNeedAHardwareDeviceAndAValidPair)
{
    zelkSurface* surface = Blank(16, 16);
    ASSERT_NE(surface, nullptr);
    struct Case
    {
        uint32_t from;
        uint32_t to;
        bool hardware;
        int32_t deviceResult;
        int32_t result;
        const char* error;
    };
    const Case cases[] = {
        {1, 2, true, 0, 0, ""},
        {4, 8, true, 0, 0, ""},
        {1, 8, true, 0, -1, "Invalid src and/or dest surface flags for refresh."},
        {2, 1, true, 0, -1, "Invalid src and/or dest surface flags for refresh."},
        {1, 2, true, -1, -1, "HW error during surface refresh."},
        {4, 8, true, -1, -1, "HW error during texture refresh."},
        {1, 2, false, 0, -1, "No HW device available for refresh."},
    };
    for (const Case& c : cases)
    {
        // A success is expected to leave an empty error, which only shows if the message from the
        // row before is gone.
        ZelkClearLastError(nullptr);
        Device().hardware = c.hardware;
        Device().refreshResult = c.deviceResult;
        // The flag is lowered first so that a refresh has to raise it. It must be up after a
        // success and stay down after every kind of failure.
        surface->mFlags &= ~uint32_t{ZELK_SURFACE_UP_TO_DATE};
        EXPECT_EQ(surface->Refresh(c.from, c.to), c.result) << c.from << " to " << c.to;
        EXPECT_EQ(LastError(), c.error);
        EXPECT_EQ((surface->mFlags & ZELK_SURFACE_UP_TO_DATE) != 0, c.result == 0);
    }
    // The null device has no hardware device at all.
    ZelkReleaseSurface(nullptr, surface);
    Restart(ZELK_STARTUP_NULL_DEVICE);
    // A surface that was never created through the device is enough here: the pair 1 to 2 is
    // valid, so the error can only come from the missing hardware.
    zelkSurface plain;
    EXPECT_EQ(plain.Refresh(1, 2), -1);
    EXPECT_EQ(LastError(), "No HW device available for refresh.");
}

TEST_F(zelkSurfaceTest, FormatsFollowTheTableAndTheDeviceDefault)
{
    struct Case
    {
        int32_t code;
        uint32_t flags;
        int32_t deviceDefault;
        int32_t result;
        int32_t format;
        int32_t bits;
    };
    // Code 0 asks for the device's default and fails only when there is none, unless the flag says
    // that zero means no format. An unknown code such as 99 succeeds and yields no format with 0
    // bits, so a result of 0 does not prove that a format was set. A 24-bit code is widened to 32
    // bits.
    const Case cases[] = {
        {ZELK_FORMAT_R8G8B8, 0, ZELK_FORMAT_A8R8G8B8, 0, ZELK_FORMAT_A8R8G8B8, 32},
        {ZELK_FORMAT_DXT3, 0, ZELK_FORMAT_A8R8G8B8, 0, ZELK_FORMAT_DXT3, 1},
        {ZELK_FORMAT_R5G6B5, 0, ZELK_FORMAT_A8R8G8B8, 0, ZELK_FORMAT_R5G6B5, 16},
        {99, 0, ZELK_FORMAT_A8R8G8B8, 0, ZELK_FORMAT_NONE, 0},
        {0, 0, ZELK_FORMAT_X8R8G8B8, 0, ZELK_FORMAT_X8R8G8B8, 32},
        {0, ZELK_SURFACE_FORMAT_ZERO_IS_NONE, ZELK_FORMAT_NONE, 0, ZELK_FORMAT_NONE, 0},
        {0, 0, ZELK_FORMAT_NONE, -1, ZELK_FORMAT_NONE, 0},
    };
    for (const Case& c : cases)
    {
        Device().mDefaultFormat = c.deviceDefault;
        zelkSurface surface;
        EXPECT_EQ(surface.SetFormat(c.code, c.flags), c.result) << c.code;
        EXPECT_EQ(surface.mFormat, c.format) << c.code;
        EXPECT_EQ(surface.mBitsPerPixel, c.bits) << c.code;
        if (c.result != 0)
        {
            EXPECT_EQ(LastError(), "Unable to set pixel format for surface");
        }
    }
    zelkSurface* surface = nullptr;
    // This relies on the table's last row, which leaves the device without a default format.
    // Format 0 then cannot be resolved, creation fails and the pointer stays null.
    EXPECT_EQ(ZelkCreateBlankSurface(nullptr, &surface, 8, 8, 0), -1);
    EXPECT_EQ(surface, nullptr);
    EXPECT_EQ(LastError(), "Error initializing surface");
}

TEST_F(zelkSurfaceTest, SurfacesFromFilesAreEachTheirOwn)
{
    AddFile("RGB.BMP", ZelkWriteBMP(test::MakeTestImage(8, 4, ZELK_FORMAT_R8G8B8)));
    zelkSurface* first = nullptr;
    zelkSurface* second = nullptr;
    ASSERT_EQ(ZelkCreateSurface(nullptr, &first, "RGB.BMP", 0, ZELK_SURFACE_SYSTEM_SURFACE), 0) << LastError();
    // The same file under another case gives a second surface, not a shared one, so each needs its
    // own release.
    ASSERT_EQ(ZelkCreateSurface(nullptr, &second, "rgb.bmp", 0, ZELK_SURFACE_SYSTEM_SURFACE), 0) << LastError();
    EXPECT_NE(first, second);
    // A 24-bit image is held as X8R8G8B8, each pixel its blue, green and red under an opaque top.
    EXPECT_EQ(first->mFormat, ZELK_FORMAT_X8R8G8B8);
    EXPECT_EQ(first->mWidth, 8);
    EXPECT_EQ(first->mHeight, 4);
    // The image is generated again rather than kept, so the comparison depends on MakeTestImage
    // giving the same pixels for the same arguments.
    const zelkImage image = test::MakeTestImage(8, 4, ZELK_FORMAT_R8G8B8);
    // Row 2, column 5 of an 8-wide image is pixel 21, which starts at byte 63 with three bytes to
    // a pixel and no padding between rows.
    const uint8_t* pixel = &image.pixels[(2 * 8 + 5) * 3];
    EXPECT_EQ(test::CopyOf(first, 1)->Pixel32(5, 2), 0xFF000000u | pixel[0] | pixel[1] << 8 | pixel[2] << 16);
    EXPECT_EQ(ZelkReleaseSurface(nullptr, first), 0);
    // Releasing the first surface must leave the second with its size and its pixels.
    EXPECT_EQ(second->mWidth, 8);
    EXPECT_NE(test::CopyOf(second, 1), nullptr);
    EXPECT_EQ(ZelkReleaseSurface(nullptr, second), 0);
    // A pointer already released is refused with an error instead of being released twice.
    EXPECT_EQ(ZelkReleaseSurface(nullptr, second), -1);
    EXPECT_EQ(LastError(), "Invalid surface pointer");

    zelkSurface* missing = nullptr;
    EXPECT_EQ(ZelkCreateSurface(nullptr, &missing, "MISSING.BMP", 0, ZELK_SURFACE_SYSTEM_SURFACE), -1);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(LastError(), "Error initializing surface");
    // A null place for the result is reported as a bad pointer, unlike a file that cannot be
    // loaded, which gives the initialising error.
    EXPECT_EQ(ZelkCreateSurface(nullptr, nullptr, "RGB.BMP", 0, 1), -1);
    EXPECT_EQ(LastError(), "Invalid surface pointer");
}

TEST_F(zelkSurfaceTest, ImageInformationAndExistenceComeThroughTheDevice)
{
    // Five mip levels are the full chain for 16 pixels: 16, 8, 4, 2, 1.
    AddDDS("CUBE.DDS", 16, 16, ZELK_FORMAT_A8R8G8B8, 5, 6);
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    int32_t mips = 0;
    EXPECT_EQ(ZelkGetImageInfo(nullptr, "CUBE.DDS", &width, &height, &format, &mips), 0);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(format, ZELK_FORMAT_A8R8G8B8);
    EXPECT_EQ(mips, 5);
    EXPECT_EQ(ZelkGetImageInfo(nullptr, "NONE.DDS", &width, &height, &format, &mips), -1);
    EXPECT_EQ(LastError(), "Error getting stats for surface NONE.DDS");
    // Here 0 means the file exists and -2 that it does not, so the result must not be used as a
    // truth value.
    EXPECT_EQ(ZelkFileExists(nullptr, "CUBE.DDS"), 0);
    EXPECT_EQ(ZelkFileExists(nullptr, "NONE.DDS"), -2);
}

TEST_F(zelkSurfaceTest, OnTheNullDeviceASurfaceFromAFileHasNoPixels)
{
    Restart(ZELK_STARTUP_NULL_DEVICE);
    AddFile("RGB.BMP", ZelkWriteBMP(test::MakeTestImage(8, 4, ZELK_FORMAT_R8G8B8)));
    zelkSurface* surface = nullptr;
    // Creation succeeds although nothing is loaded, so callers cannot take a result of 0 as proof
    // of pixels. Size and format stay empty, and Lock returns null, which has to be checked before
    // writing.
    ASSERT_EQ(ZelkCreateSurface(nullptr, &surface, "RGB.BMP", 0, ZELK_SURFACE_SYSTEM_SURFACE), 0) << LastError();
    EXPECT_EQ(surface->mWidth, 0);
    EXPECT_EQ(surface->mHeight, 0);
    EXPECT_EQ(surface->mMipLevels, 1);
    EXPECT_EQ(surface->mFormat, ZELK_FORMAT_NONE);
    EXPECT_EQ(surface->Lock(ZELK_SURFACE_SYSTEM_SURFACE, 0, 0), nullptr);
    EXPECT_EQ(ZelkReleaseSurface(nullptr, surface), 0);
}

TEST_F(zelkSurfaceTest, ExtensionsAreSplitAtTheLastDot)
{
    struct Case
    {
        const char* name;
        bool cut;
        bool found;
        const char* extension;
        const char* left;
    };
    // The extension comes back upper-cased with its dot. The name is shortened only when a cut is
    // asked for and a dot was found. Without a dot the result is false, yet the extension is still
    // filled in with .BMP.
    const Case cases[] = {
        {"maps\\sign.v2.dds", true, true, ".DDS", "maps\\sign.v2"},
        {"maps\\sign.tga", false, true, ".TGA", "maps\\sign.tga"},
        {"SIGN", true, false, ".BMP", "SIGN"},
    };
    for (const Case& c : cases)
    {
        char name[64];
        // A cut edits the name in place, so it needs a writable copy rather than the literal
        // itself.
        std::snprintf(name, sizeof(name), "%s", c.name);
        char extension[64] = {};
        EXPECT_EQ(zelkSurface::SplitExtension(name, extension, c.cut), c.found) << c.name;
        EXPECT_STREQ(extension, c.extension);
        EXPECT_STREQ(name, c.left);
    }
    char name[] = "x.dds";
    // With no buffer for the extension the answer is false, even though this name has one.
    EXPECT_FALSE(zelkSurface::SplitExtension(name, nullptr, true));
}

} // namespace
