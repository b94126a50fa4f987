// The menu canvas on the recording device: the two buffers and the quad it makes and gives
// back, the stretch blit's copy and quad (size limits, half-texel edges, corner colours), the
// line clipping table, the movie quad over the whole screen at two display sizes, and the
// quad's return to the stretch buffer.
#include "app/ui/Options_Canvas.h"

#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkTexture.h"
#include "support/BoxProbe.h"
#include "app/support/CanvasOnDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Drives the shared canvas gOptionsCanvas against a recording device and checks each operation
// from two sides: the text of the device calls it caused, and the corners it left in the blit
// quad. No test calls Create, so they rely on the base fixture to have the canvas and mScreen
// ready. The call log is static and keeps growing until it is cleared, so a test that counts calls
// either clears it just before the step in question or expects nothing of that name earlier.
class OptionsCanvasTest : public test::CanvasOnDevice
{
protected:
    struct Corner
    {
        float x, y, u, v;
        uint32_t colour;
    };
    // The corners run top left, bottom left, bottom right, top right. Index 2 therefore holds the
    // far x, y, u and v together, which is why the size checks look there.
    static std::vector<Corner> QuadCorners()
    {
        std::vector<Corner> corners(4);
        for (int32_t i = 0; i < 4; ++i)
        {
            Corner& c = corners[static_cast<size_t>(i)];
            gOptionsCanvas.GetBlitQuad()->GetVertex(i, &c.x, &c.y, nullptr, &c.u, &c.v, &c.colour);
        }
        return corners;
    }
    // Returns copies in recorded order, so the result stays valid after the log is cleared.
    static std::vector<std::string> CallsNamed(const std::string& name)
    {
        std::vector<std::string> calls;
        for (const std::string& call : test::RecordingDevice::Calls())
        {
            // Matching at position 0 with the bracket included keeps out calls whose names merely
            // begin with the same word, and calls that mention the name among their arguments.
            if (call.rfind(name + "(", 0) == 0)
                calls.push_back(call);
        }
        return calls;
    }
};

TEST_F(OptionsCanvasTest, CreateMakesTheTwoBuffersAndTheQuadAndReleaseGivesThemBack)
{
    zelkTexture* stretch = gOptionsCanvas.GetStretchBuffer();
    zelkTexture* anim = gOptionsCanvas.GetAnimBuffer();
    ASSERT_NE(stretch, nullptr);
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(gOptionsCanvas.GetBlitQuad(), nullptr);
    EXPECT_STREQ(stretch->GetName(), "SBUF");
    EXPECT_STREQ(anim->GetName(), "ABUF");
    for (const zelkTexture* buffer : {stretch, anim})
    {
        EXPECT_EQ(buffer->mWidth, 1024);
        EXPECT_EQ(buffer->mHeight, 1024);
        EXPECT_EQ(buffer->mFormat, ZELK_FORMAT_A8R8G8B8);
    }
    EXPECT_EQ(gOptionsCanvas.GetBlitQuad()->GetTexture(), stretch);
    // The pointers are compared, so the lookup by name must give the very texture the canvas
    // holds. After Release the same lookup must find nothing, which a canvas that only nulled its
    // own pointers would fail.
    EXPECT_EQ(ZelkFindTexture("SBUF", 1), stretch);

    gOptionsCanvas.Release();
    EXPECT_EQ(gOptionsCanvas.GetStretchBuffer(), nullptr);
    EXPECT_EQ(gOptionsCanvas.GetAnimBuffer(), nullptr);
    EXPECT_EQ(gOptionsCanvas.GetBlitQuad(), nullptr);
    EXPECT_EQ(ZelkFindTexture("SBUF", 1), nullptr);
    EXPECT_EQ(ZelkFindTexture("ABUF", 1), nullptr);
    gOptionsCanvas.Release(); // twice changes nothing
    // Without its buffers the canvas blits nothing.
    zelkSurface* source = nullptr;
    // A valid source of ordinary size, so the missing buffers are the only reason left for the
    // blit to copy nothing.
    ASSERT_EQ(ZelkCreateBlankSurface(this, &source, 64, 64, ZELK_FORMAT_A8R8G8B8), 0);
    test::RecordingDevice::Calls().clear();
    gOptionsCanvas.StretchBlit(source, 0, 0, 64, 64, nullptr, 0, 0, 64, 64, 1, 2, 3, 4);
    EXPECT_TRUE(CallsNamed("ReadBackBuffer").empty());
    EXPECT_EQ(gOptionsCanvas.PrepareMovieQuad(320, 240), nullptr);
}

// The source's rectangle goes to the stretch buffer's corner, at most 1024 pixels a side and
// never negative; the quad samples it to half a texel inside the copied edge.
TEST_F(OptionsCanvasTest, AStretchBlitCopiesTheRegionAndStretchesItThroughTheQuad)
{
    // The copied size is the requested one held to the source surface, to 1024 and to zero. In the
    // third row 400 x 1500 is asked of a 300 x 2000 source: the width stops at 300 by the source,
    // the height at 1024 by the buffer.
    struct Case
    {
        int32_t sourceWidth, sourceHeight, srcWidth, srcHeight;
        int32_t copiedWidth, copiedHeight;
    };
    const Case cases[] = {
        {256, 256, 100, 50, 100, 50},
        {2048, 64, 2048, 64, 1024, 64},
        {300, 2000, 400, 1500, 300, 1024},
        {64, 64, -5, 10, 0, 10},
    };
    for (const Case& c : cases)
    {
        zelkSurface* source = nullptr;
        ASSERT_EQ(ZelkCreateBlankSurface(this, &source, c.sourceWidth, c.sourceHeight, ZELK_FORMAT_A8R8G8B8), 0);
        // Cleared after the source is made, so the counts below cover this one blit.
        test::RecordingDevice::Calls().clear();
        gOptionsCanvas.StretchBlit(source, 0, 0, c.srcWidth, c.srcHeight, nullptr, 10, 20, 200, 100, 0xFF000001,
                                   0xFF000002, 0xFF000003, 0xFF000004);
        const std::vector<std::string> copies = CallsNamed("ReadBackBuffer");
        // A width of -5 becomes 0 and skips the copy, yet the quad is still set up and drawn: the
        // corner checks and the single DrawBuffers below apply to this row too.
        if (c.copiedWidth > 0)
        {
            ASSERT_EQ(copies.size(), 1u) << c.srcWidth;
            EXPECT_EQ(copies[0], "ReadBackBuffer(0,0,0,0," + std::to_string(c.copiedWidth) + "," +
                                     std::to_string(c.copiedHeight) + "," + std::to_string(c.copiedWidth) + "," +
                                     std::to_string(c.copiedHeight) + ",1)");
        }
        else
            EXPECT_TRUE(copies.empty());
        const std::vector<Corner> q = QuadCorners();
        // Stopping half a texel short keeps filtering from mixing in the column beyond the copy,
        // which may hold an earlier blit's pixels. A copy 1024 wide ends at 1023.5 / 1024.
        const float u = (static_cast<float>(c.copiedWidth) - 0.5f) / 1024.0f;
        const float v = (static_cast<float>(c.copiedHeight) - 0.5f) / 1024.0f;
        // Placed at 10, 20 with size 200 x 100, the quad runs to 210, 120, whatever size was
        // copied.
        EXPECT_EQ(q[0].x, 10.0f);
        EXPECT_EQ(q[0].y, 20.0f);
        EXPECT_EQ(q[1].y, 120.0f);
        EXPECT_EQ(q[2].x, 210.0f);
        EXPECT_FLOAT_EQ(q[2].u, u) << c.srcWidth;
        EXPECT_FLOAT_EQ(q[2].v, v) << c.srcHeight;
        EXPECT_EQ(q[0].u, 0.0f);
        EXPECT_EQ(q[3].v, 0.0f);
        // Four different colours show that the arguments go to corners 0 to 3 in the order given.
        EXPECT_EQ(q[0].colour, 0xFF000001u);
        EXPECT_EQ(q[1].colour, 0xFF000002u);
        EXPECT_EQ(q[2].colour, 0xFF000003u);
        EXPECT_EQ(q[3].colour, 0xFF000004u);
        EXPECT_EQ(CallsNamed("DrawBuffers").size(), 1u);
        ZelkReleaseSurface(this, source);
    }
    // 100 x 50 stretched to 200 x 100: texture coordinates up to 99.5 / 1024 and 49.5 / 1024.
    zelkSurface* source = nullptr;
    ASSERT_EQ(ZelkCreateBlankSurface(this, &source, 128, 128, ZELK_FORMAT_A8R8G8B8), 0);
    // The source offset 4, 4 must not show in the texture coordinates, because the region is
    // copied to the buffer's corner: 99.5, not 103.5.
    gOptionsCanvas.StretchBlit(source, 4, 4, 100, 50, nullptr, 0, 0, 200, 100, 0, 0, 0, 0);
    EXPECT_EQ(QuadCorners()[2].u, 99.5f / 1024.0f);
    EXPECT_EQ(QuadCorners()[2].v, 49.5f / 1024.0f);
    // No source: nothing.
    test::RecordingDevice::Calls().clear();
    gOptionsCanvas.StretchBlit(nullptr, 0, 0, 10, 10, nullptr, 0, 0, 10, 10, 0, 0, 0, 0);
    EXPECT_TRUE(test::RecordingDevice::Calls().empty());
}

TEST_F(OptionsCanvasTest, LinesAreClippedToTheSurfaceSecondEndFirst)
{
    // Each line is x, y of the first end, then x, y of the second. Where drawn is false, out is
    // not compared.
    struct Case
    {
        float in[4];
        bool drawn;
        float out[4];
    };
    // The surface is 1024 x 768: x up to 1023, y up to 767.
    const Case cases[] = {
        {{-10, 5, 10, 5}, true, {0, 5, 10, 5}},
        {{-20, 5, -10, 50}, false, {}},
        {{10, 5, 2000, 5}, true, {10, 5, 1023, 5}},
        {{100, -100, 100, 100}, true, {100, 0, 100, 100}},
        {{500, 700, 500, 900}, true, {500, 700, 500, 767}},
        {{0, 800, 10, 900}, false, {}},
        {{-5, 5, 0, 5}, false, {}},
        {{3, 3, 3, 3}, false, {}},
        {{-100, -100, 100, 100}, true, {0, 0, 100, 100}},
        {{1023, 767, 1100, 767}, false, {}},
    };
    for (const Case& c : cases)
    {
        // GSIClipLine shortens the line in place, so it gets a copy of the constant row.
        float line[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        // What shrinks to a single point counts as not drawn: -5 to 0 leaves only x = 0, and 1023
        // to 1100 only x = 1023.
        ASSERT_EQ(GSIClipLine(mScreen, line), c.drawn) << c.in[0] << "," << c.in[1] << " " << c.in[2] << ","
                                                       << c.in[3];
        if (!c.drawn)
            continue;
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(line[i], c.out[i]) << c.in[0] << "," << c.in[1] << " " << c.in[2] << "," << c.in[3];
    }
    // DrawLine draws what is left, and nothing of a line wholly outside.
    gOptionsCanvas.DrawLine(-10, 5, 10, 5, 0xFA880B, gOptionsCanvas.GetScreenSurface());
    gOptionsCanvas.DrawLine(-20, 5, -10, 5, 0xFA880B, gOptionsCanvas.GetScreenSurface());
    EXPECT_EQ(CallsNamed("DrawScreenLine"),
              std::vector<std::string>{"DrawScreenLine(0.000000,5.000000,10.000000,5.000000,0xfa880b)"});
    // A null surface is a programming error, reported.
    test::BoxProbe boxes;
    // This line lies wholly inside the screen, so the refusal can only come from the null surface.
    float line[4] = {0, 0, 5, 5};
    EXPECT_FALSE(GSIClipLine(nullptr, line));
    EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(OptionsCanvasTest, FillsAreClippedToTheSurface)
{
    gOptionsCanvas.FillRect(gOptionsCanvas.GetScreenSurface(), -4, 760, 20, 20, 0x0A0402);
    gOptionsCanvas.FillRect(gOptionsCanvas.GetScreenSurface(), 2000, 0, 20, 20, 0x0A0402);
    gOptionsCanvas.FillRect(nullptr, 0, 0, 20, 20, 0x0A0402);
    // Of three fills one reaches the device. From x = -4, 20 wide, 16 columns remain; from y =
    // 760, 8 rows remain above 768. The fill at x = 2000 and the one without a surface leave no
    // call.
    EXPECT_EQ(CallsNamed("ColorFill"), std::vector<std::string>{"ColorFill(0,760,16,8,0xa0402)"});
}

// The movie quad covers the screen at whatever size it has and shows the movie's corner of
// the movie buffer, opaque; the stretch buffer comes back with its own flags, and the device
// forgets its copy of the movie buffer.
TEST_F(OptionsCanvasTest, TheMovieQuadCoversTheScreenAndTheStretchBufferComesBack)
{
    for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{800, 600}})
    {
        // The size is changed under a living canvas, so a size remembered from the first pass
        // would fail the second.
        mScreen->mWidth = width;
        mScreen->mHeight = height;
        int32_t w = 0;
        int32_t h = 0;
        gOptionsCanvas.GetScreenSize(&w, &h);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        EXPECT_EQ(gOptionsCanvas.PrepareMovieQuad(320, 240), gOptionsCanvas.GetAnimBuffer());
        EXPECT_EQ(gOptionsCanvas.GetBlitQuad()->GetTexture(), gOptionsCanvas.GetAnimBuffer());
        const std::vector<Corner> q = QuadCorners();
        const float right = static_cast<float>(width);
        const float bottom = static_cast<float>(height);
        // Unlike the stretch blit there is no half-texel inset here: 320 / 1024 is exactly 0.3125,
        // so exact comparison works.
        const Corner expected[] = {{0, 0, 0, 0, 0xFFFFFF},
                                   {0, bottom, 0, 240.0f / 1024.0f, 0xFFFFFF},
                                   {right, bottom, 320.0f / 1024.0f, 240.0f / 1024.0f, 0xFFFFFF},
                                   {right, 0, 320.0f / 1024.0f, 0, 0xFFFFFF}};
        for (int32_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(q[static_cast<size_t>(i)].x, expected[i].x) << width << " corner " << i;
            EXPECT_EQ(q[static_cast<size_t>(i)].y, expected[i].y) << width << " corner " << i;
            EXPECT_EQ(q[static_cast<size_t>(i)].u, expected[i].u) << width << " corner " << i;
            EXPECT_EQ(q[static_cast<size_t>(i)].v, expected[i].v) << width << " corner " << i;
            EXPECT_EQ(q[static_cast<size_t>(i)].colour, expected[i].colour);
        }
    }
    // A movie larger than the buffer shows what the buffer holds.
    gOptionsCanvas.PrepareMovieQuad(1920, 1080);
    // 1920 / 1024 would be 1.875; both coordinates are held at the buffer's edge.
    EXPECT_EQ(QuadCorners()[2].u, 1.0f);
    EXPECT_EQ(QuadCorners()[2].v, 1.0f);

    gOptionsCanvas.PresentQuad();
    // The log has not been cleared in this test, so one draw also proves that the three
    // PrepareMovieQuad calls only set the quad up.
    EXPECT_EQ(CallsNamed("DrawBuffers").size(), 1u);
    EXPECT_NE(CallsNamed("DrawBuffers")[0].find(",texture,0x10,0xc40,"), std::string::npos)
        << CallsNamed("DrawBuffers")[0];
    Device().BeginScene();
    test::RecordingDevice::Calls().clear();
    gOptionsCanvas.SelectStretchBuffer();
    EXPECT_EQ(gOptionsCanvas.GetBlitQuad()->GetTexture(), gOptionsCanvas.GetStretchBuffer());
    EXPECT_EQ(CallsNamed("ReleaseCachedTexture"), std::vector<std::string>{"ReleaseCachedTexture(0)"});
    gOptionsCanvas.GetBlitQuad()->Draw(nullptr, nullptr);
    // Drawn with the stretch buffer the flag field reads 0x30, where the movie buffer gave 0x10;
    // the field after it is the same for both.
    EXPECT_NE(CallsNamed("DrawBuffers")[0].find(",texture,0x30,0xc40,"), std::string::npos);
}

TEST_F(OptionsCanvasTest, AnArchiveThatDoesNotOpenLeavesANullHandle)
{
    // The handle starts as a non-null dummy, so finding null afterwards proves that the failed
    // open wrote it.
    zelkMASFile* archive = reinterpret_cast<zelkMASFile*>(this);
    EXPECT_NE(gOptionsCanvas.OpenArchive("UIData\\NoSuchArchive.mas", &archive), 0);
    EXPECT_EQ(archive, nullptr);
    gOptionsCanvas.CloseArchive(nullptr);
}

} // namespace
} // namespace qorv
