// The OpenGL driver on a headless EGL context (Mesa's software renderer): small targets, drawn
// and read back.
#include "platform/EglContext.h"
#include "platform/GlGraphicsDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace platform;

// 0x144 joins the Direct3D flags 0x004 (x, y, z, rhw), 0x040 (diffuse) and 0x100 (one texture
// set), so it has to change together with the fields of ScreenVertex.
constexpr uint32_t kScreenFormat = 0x144; // pre-transformed position, diffuse, one texture set

// Laid out in the order kScreenFormat names: 16 bytes of position, 4 of colour and 8 of texture
// coordinates. Its 28 bytes are also the stride given to the draws, so a padding or reordered
// field would shift what the driver reads.
struct ScreenVertex
{
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// The suite shares one EGL context, while each test builds its own driver on it, so handles and
// render states do not pass from one test to the next. The driver goes with the fixture object,
// before the context is deleted at the end of the suite.
class GlGraphicsDriverTest : public ::testing::Test
{
protected:
    // A machine without headless OpenGL is no failure: the error text is kept, and SetUp skips
    // each test with it. The context is released into a raw static pointer, which
    // TearDownTestSuite has to delete.
    static void SetUpTestSuite()
    {
        std::string error;
        sContext = EglContext::Create(&error).release();
        if (sContext == nullptr)
            sSkipReason = "No headless OpenGL: " + error;
    }
    static void TearDownTestSuite()
    {
        delete sContext;
        sContext = nullptr;
    }

    void SetUp() override
    {
        // Skipping here also keeps the test body from running, so the tests can use the driver
        // without a null check.
        if (sContext == nullptr)
            GTEST_SKIP() << sSkipReason;
        driver = std::make_unique<GlGraphicsDriver>(*sContext);
    }

    // A device with a back buffer of width x height and a depth surface of its size.
    void MakeDevice(uint32_t width, uint32_t height)
    {
        // The ASSERT macros only return from this function. Callers wrap it in
        // ASSERT_NO_FATAL_FAILURE, or the test would go on without a device.
        GraphicsPresentParams params;
        params.width = width;
        params.height = height;
        params.format = GFMT_A8R8G8B8;
        ASSERT_EQ(driver->CreateDevice(0, params), GRAPHICS_OK);
        ASSERT_EQ(driver->CreateDepthStencilSurface(width, height, GFMT_D24X8, 0, 0, &depth), GRAPHICS_OK);
        ASSERT_EQ(driver->SetDepthStencilSurface(depth), GRAPHICS_OK);
        ASSERT_EQ(driver->SetFVF(kScreenFormat), GRAPHICS_OK);
        // Point filtering without mipmaps gives each pixel the value of one texel, which lets the
        // tests compare colours exactly.
        for (uint32_t state : {GSAMP_MINFILTER, GSAMP_MAGFILTER})
            driver->SetSamplerState(0, state, GTEXF_POINT);
        driver->SetSamplerState(0, GSAMP_MIPFILTER, GTEXF_NONE);
        // Every test starts from opaque black and the farthest depth, so a first draw at 0.5 is in
        // front of what the depth surface holds.
        ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), GRAPHICS_OK);
    }

    // A screen rectangle of pixels [x0, x1) x [y0, y1) at depth z, texture corners (0, 0) to (1, 1).
    int32_t DrawRect(float x0, float y0, float x1, float y1, float z, uint32_t colour)
    {
        // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift makes the
        // edges run between pixels. For x0 = 0 and x1 = 4 the quad spans -0.5 to 3.5 and covers
        // centres 0 to 3; with a texture 4 wide, pixel 0 gets u = 0.125, the middle of texel 0.
        const ScreenVertex quad[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1.0f, colour, 0.0f, 0.0f},
                                      {x1 - 0.5f, y0 - 0.5f, z, 1.0f, colour, 1.0f, 0.0f},
                                      {x0 - 0.5f, y1 - 0.5f, z, 1.0f, colour, 0.0f, 1.0f},
                                      {x1 - 0.5f, y1 - 0.5f, z, 1.0f, colour, 1.0f, 1.0f}};
        return driver->DrawPrimitiveUP(GPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    }

    // A square render target of side pixels, drawn into without a depth surface, cleared green.
    void DrawIntoGreenTarget(uint32_t side, GraphicsHandle* target)
    {
        // The new handle goes to the caller, and the target stays set on return. A test that wants
        // the back buffer again has to set target 0 and the depth surface itself.
        ASSERT_EQ(driver->CreateTexture(side, side, 1, GUSAGE_RENDERTARGET, GFMT_A8R8G8B8, GPOOL_DEFAULT, target),
                  GRAPHICS_OK);
        ASSERT_EQ(driver->SetRenderTarget(*target), GRAPHICS_OK);
        // The fixture's depth surface has the back buffer's size, which need not be the target's,
        // so it is taken off before the clear and the draws.
        ASSERT_EQ(driver->SetDepthStencilSurface(0), GRAPHICS_OK);
        ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), GRAPHICS_OK);
    }

    // A green 4 x 4 render target with a red top row drawn into it, read back so.
    void DrawRedRowIntoGreenTarget(GraphicsHandle* target)
    {
        ASSERT_NO_FATAL_FAILURE(DrawIntoGreenTarget(4, target));
        // The rectangle covers row 0 only. The check of index 3 * 4, the first pixel of the bottom
        // row, would fail if the target were drawn or read upside down.
        ASSERT_EQ(DrawRect(0, 0, 4, 1, 0.5f, 0xFFFF0000), GRAPHICS_OK);
        const std::vector<uint32_t> drawn = ReadBack(*target, 4, 4);
        EXPECT_EQ(drawn[0], 0xFFFF0000u);
        EXPECT_EQ(drawn[3 * 4], 0xFF00FF00u);
    }

    // Handle 0 stands for the back buffer. The rows come tightly packed, top row first, so the
    // pixel at column x and row y is at y * width + x.
    std::vector<uint32_t> ReadBack(GraphicsHandle target, uint32_t width, uint32_t height)
    {
        // The fill value makes pixels the driver leaves unwritten stand out in a failed
        // comparison.
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xDEADBEEF);
        // EXPECT, not ASSERT, because the ASSERT macros cannot return from a function that has a
        // result.
        EXPECT_EQ(driver->GetRenderTargetData(target, pixels.data(), width * 4), GRAPHICS_OK);
        return pixels;
    }

    // An occlusion query's count once the device has it; 99 when the device fails it.
    uint32_t QuerySamples(GraphicsHandle query)
    {
        // 99 differs from the counts the tests expect, 4 and 0, so a query that failed cannot pass
        // for one that counted nothing.
        uint32_t samples = 99;
        int32_t result = GRAPHICS_WAS_STILL_DRAWING;
        // The count may come some time after the query's end, so the call is repeated while the
        // device is still drawing; any other result, an error included, ends the loop.
        while (result == GRAPHICS_WAS_STILL_DRAWING)
            result = driver->GetQueryData(query, &samples, true);
        EXPECT_EQ(result, GRAPHICS_OK);
        return result == GRAPHICS_OK ? samples : 99;
    }

    // Owned by the suite; null means that no context could be made and that sSkipReason says why.
    static EglContext* sContext;
    static std::string sSkipReason;
    std::unique_ptr<GlGraphicsDriver> driver;
    // Made and set by MakeDevice, and kept so that a test can set it again after drawing into a
    // target without depth.
    GraphicsHandle depth = 0;
};

EglContext* GlGraphicsDriverTest::sContext = nullptr;
std::string GlGraphicsDriverTest::sSkipReason;

TEST_F(GlGraphicsDriverTest, ClearsTheBackBufferAndReadsItBackTopRowFirst)
{
    ASSERT_NO_FATAL_FAILURE(MakeDevice(8, 6));
    ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0), GRAPHICS_OK);
    // Rows 0 and 1 at full width. OpenGL counts rows from the bottom, so a rectangle or a read
    // that is not turned over would put the green at the other end.
    const GraphicsRect top{0, 0, 8, 2};
    ASSERT_EQ(driver->Clear(&top, GCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), GRAPHICS_OK);
    const std::vector<uint32_t> pixels = ReadBack(0, 8, 6);
    EXPECT_EQ(pixels[0], 0xFF00FF00u);
    // The last pixel of row 1 is the end of the green part, and the first of row 2, checked next,
    // is the start of the part that keeps the first clear's colour.
    EXPECT_EQ(pixels[8 + 7], 0xFF00FF00u);
    EXPECT_EQ(pixels[2 * 8], 0xFF336699u);
    EXPECT_EQ(pixels[5 * 8 + 7], 0xFF336699u);
    EXPECT_EQ(driver->Present(), GRAPHICS_OK);
}

TEST_F(GlGraphicsDriverTest, TexturesReadBackTheirTexels)
{
    ASSERT_NO_FATAL_FAILURE(MakeDevice(4, 4));
    // A8R8G8B8: sixteen different texels.
    GraphicsHandle texture = 0;
    ASSERT_EQ(driver->CreateTexture(4, 4, 1, 0, GFMT_A8R8G8B8, GPOOL_MANAGED, &texture), GRAPHICS_OK);
    void* data = nullptr;
    uint32_t pitch = 0;
    ASSERT_EQ(driver->LockTexture(texture, 0, &data, &pitch, 0), GRAPHICS_OK);
    // Four texels of 4 bytes with no padding between rows; the single copy of 64 bytes below
    // depends on it.
    ASSERT_EQ(pitch, 16u);
    std::vector<uint32_t> texels(16);
    // Each channel changes with i and stays within its 8 bits: i = 1 gives 0xFF10F703 and i = 15
    // gives 0xFFF0872D. Swapped channels, rows or columns therefore all change the result.
    for (uint32_t i = 0; i < 16; ++i)
        texels[i] = 0xFF000000u | (i * 16u << 16) | ((255 - i * 8u) << 8) | (i * 3u);
    std::memcpy(data, texels.data(), 64);
    ASSERT_EQ(driver->UnlockTexture(texture, 0), GRAPHICS_OK);
    ASSERT_EQ(driver->SetTexture(0, GraphicsHandleObject(texture)), GRAPHICS_OK);
    // The white vertex colour leaves the texels as they are, and the quad maps one texel to each
    // pixel, so the back buffer must equal the uploaded array.
    ASSERT_EQ(DrawRect(0, 0, 4, 4, 0.5f, 0xFFFFFFFF), GRAPHICS_OK);
    EXPECT_EQ(ReadBack(0, 4, 4), texels);

    // DXT1: one block, colour 0 pure red, colour 1 pure blue, indices alternating by row.
    GraphicsHandle compressed = 0;
    ASSERT_EQ(driver->CreateTexture(4, 4, 1, 0, GFMT_DXT1, GPOOL_MANAGED, &compressed), GRAPHICS_OK);
    ASSERT_EQ(driver->LockTexture(compressed, 0, &data, &pitch, 0), GRAPHICS_OK);
    // A compressed texture's pitch counts a row of blocks, not of texels: one block of 4 x 4
    // texels takes 8 bytes.
    ASSERT_EQ(pitch, 8u);
    const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0x00, 0x55};
    std::memcpy(data, block, sizeof(block));
    ASSERT_EQ(driver->UnlockTexture(compressed, 0), GRAPHICS_OK);
    ASSERT_EQ(driver->SetTexture(0, GraphicsHandleObject(compressed)), GRAPHICS_OK);
    ASSERT_EQ(DrawRect(0, 0, 4, 4, 0.5f, 0xFFFFFFFF), GRAPHICS_OK);
    const std::vector<uint32_t> decoded = ReadBack(0, 4, 4);
    for (uint32_t row = 0; row < 4; ++row)
    {
        // Rows 0 and 2 are red, rows 1 and 3 blue. Turned upside down, the block would swap the
        // two colours, so this also checks the direction of the rows.
        const uint32_t expected = row % 2 == 0 ? 0xFFFF0000u : 0xFF0000FFu;
        for (uint32_t column = 0; column < 4; ++column)
            EXPECT_EQ(decoded[row * 4 + column], expected) << row << "," << column;
    }
    EXPECT_EQ(driver->ReleaseResource(texture), 0u);
    // This texture is still set on stage 0, yet its count falls to 0: setting a texture adds no
    // reference that the caller would see.
    EXPECT_EQ(driver->ReleaseResource(compressed), 0u);
}

TEST_F(GlGraphicsDriverTest, ARenderTargetReadsWithTheTopAtVZero)
{
    ASSERT_NO_FATAL_FAILURE(MakeDevice(4, 4));
    GraphicsHandle target = 0;
    ASSERT_NO_FATAL_FAILURE(DrawRedRowIntoGreenTarget(&target));

    // Drawn onto the back buffer with v = 0 at the quad's top, the red row stays on top.
    ASSERT_EQ(driver->SetRenderTarget(0), GRAPHICS_OK);
    // The helper left the device without a depth surface, so the back buffer's own is set again
    // before the clear that includes depth.
    ASSERT_EQ(driver->SetDepthStencilSurface(depth), GRAPHICS_OK);
    ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), GRAPHICS_OK);
    // The target is set as a texture only after the back buffer has taken its place; reading a
    // texture while drawing into it gives undefined results.
    ASSERT_EQ(driver->SetTexture(0, GraphicsHandleObject(target)), GRAPHICS_OK);
    ASSERT_EQ(DrawRect(0, 0, 4, 4, 0.5f, 0xFFFFFFFF), GRAPHICS_OK);
    const std::vector<uint32_t> shown = ReadBack(0, 4, 4);
    EXPECT_EQ(shown[0], 0xFFFF0000u);
    // The bottom right pixel has to be green. If the target's rows were sampled in OpenGL's
    // bottom-up order, the red row would show here and the check of pixel 0 would fail too.
    EXPECT_EQ(shown[3 * 4 + 3], 0xFF00FF00u);
}

// A render target loaded from a picture (the cockpit mirror's) takes its pixels top row first
// and reads them back the same way.
TEST_F(GlGraphicsDriverTest, ARenderTargetTakesAPictureThroughItsLock)
{
    ASSERT_NO_FATAL_FAILURE(MakeDevice(4, 4));
    GraphicsHandle target = 0;
    // Wider than high, so that a mix-up of width and height shows in the pitch or the picture.
    ASSERT_EQ(driver->CreateTexture(4, 2, 1, GUSAGE_RENDERTARGET, GFMT_A8R8G8B8, GPOOL_DEFAULT, &target), GRAPHICS_OK);
    void* data = nullptr;
    uint32_t pitch = 0;
    ASSERT_EQ(driver->LockTexture(target, 0, &data, &pitch, 0), GRAPHICS_OK);
    ASSERT_EQ(pitch, 16u);
    // Only two opposite corners differ from the grey: index 0 at the top left and index 7 at the
    // bottom right (row 1, column 3). Turning the picture over either way moves both.
    std::vector<uint32_t> picture(8, 0xFF333333u);
    picture[0] = 0xFFFF0000u;
    picture[7] = 0xFF0000FFu;
    // Two rows of 16 bytes, the eight pixels of the picture.
    std::memcpy(data, picture.data(), 32);
    ASSERT_EQ(driver->UnlockTexture(target, 0), GRAPHICS_OK);
    EXPECT_EQ(ReadBack(target, 4, 2), picture);
    EXPECT_EQ(driver->ReleaseResource(target), 0u);
}

// As with Direct3D, a new target is drawn over whole until a viewport is set: a target larger
// than the back buffer is cleared and drawn to its far corner, and the back buffer again after it.
TEST_F(GlGraphicsDriverTest, ANewRenderTargetTakesAViewportOfItsWholeSize)
{
    ASSERT_NO_FATAL_FAILURE(MakeDevice(4, 4));
    GraphicsHandle target = 0;
    // The target has twice the back buffer's side. With a viewport still at 4 x 4, the clear and
    // the draw would not reach the pixels checked below.
    ASSERT_NO_FATAL_FAILURE(DrawIntoGreenTarget(8, &target));
    ASSERT_EQ(DrawRect(6, 6, 8, 8, 0.5f, 0xFFFF0000), GRAPHICS_OK);
    const std::vector<uint32_t> drawn = ReadBack(target, 8, 8);
    // Row 5, column 7 lies just above the red square, which covers rows and columns 6 and 7; it
    // shows that the clear came this far while the draw kept to its rectangle.
    EXPECT_EQ(drawn[5 * 8 + 7], 0xFF00FF00u);
    EXPECT_EQ(drawn[7 * 8 + 7], 0xFFFF0000u);

    ASSERT_EQ(driver->SetRenderTarget(0), GRAPHICS_OK);
    ASSERT_EQ(driver->SetDepthStencilSurface(depth), GRAPHICS_OK);
    ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0), GRAPHICS_OK);
    const std::vector<uint32_t> shown = ReadBack(0, 4, 4);
    // The far corner of the 4 x 4 back buffer shows that going back to it also brings back a
    // viewport that covers it.
    EXPECT_EQ(shown[3 * 4 + 3], 0xFF0000FFu);
}

TEST_F(GlGraphicsDriverTest, AnOcclusionQueryCountsAVisibleMarkerAndNothingBehindAWall)
{
    ASSERT_NO_FATAL_FAILURE(MakeDevice(8, 8));
    ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), GRAPHICS_OK);
    // The wall covers the left half, near the viewer.
    ASSERT_EQ(DrawRect(0, 0, 4, 8, 0.2f, 0xFF808080), GRAPHICS_OK);
    GraphicsHandle query = 0;
    ASSERT_EQ(driver->CreateQuery(GQUERY_OCCLUSION, &query), GRAPHICS_OK);
    // The left edge of a marker of 2 x 2 pixels, and the samples that should pass the depth test
    // there.
    struct Case
    {
        float x;
        uint32_t samples;
    };
    // The marker at 5 covers columns 5 and 6 and rows 3 and 4, clear of the wall: 4 samples. The
    // one at 1 covers columns 1 and 2, where the wall's depth of 0.2 is nearer than its 0.5: 0
    // samples.
    for (const Case& marker : {Case{5.0f, 4u}, Case{1.0f, 0u}})
    {
        // Both markers use the same query, so the second count also shows that a new begin starts
        // again from zero and does not keep the earlier 4.
        ASSERT_EQ(driver->IssueQuery(query, GISSUE_BEGIN), GRAPHICS_OK);
        ASSERT_EQ(DrawRect(marker.x, 3, marker.x + 2, 5, 0.5f, 0xFFFFFF00), GRAPHICS_OK);
        ASSERT_EQ(driver->IssueQuery(query, GISSUE_END), GRAPHICS_OK);
        EXPECT_EQ(QuerySamples(query), marker.samples) << marker.x;
    }
}

TEST_F(GlGraphicsDriverTest, CullingFollowsTheWindingOnScreen)
{
    ASSERT_NO_FATAL_FAILURE(MakeDevice(4, 4));
    // Clockwise on screen (y down): top-left, top-right, bottom-left.
    const ScreenVertex clockwise[3] = {{-0.5f, -0.5f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0},
                                       {3.5f, -0.5f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0},
                                       {-0.5f, 3.5f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0}};
    // A cull mode and the colour that pixel 0 should have: white where the triangle is drawn, the
    // clear's black where it is culled.
    struct Case
    {
        uint32_t cull;
        uint32_t expected;
    };
    // The mode names the winding that is dropped, so the clockwise triangle survives GCULL_CCW and
    // vanishes under GCULL_CW. OpenGL's y axis points up, which turns the winding round, and the
    // driver has to allow for that.
    for (const Case& c : {Case{GCULL_CCW, 0xFFFFFFFFu}, Case{GCULL_CW, 0xFF000000u}, Case{GCULL_NONE, 0xFFFFFFFFu}})
    {
        // Cleared for each mode, or the white triangle of the first would still be there when the
        // second is expected to draw nothing.
        ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), GRAPHICS_OK);
        ASSERT_EQ(driver->SetRenderState(GRS_CULLMODE, c.cull), GRAPHICS_OK);
        ASSERT_EQ(driver->DrawPrimitiveUP(GPT_TRIANGLELIST, 1, clockwise, sizeof(ScreenVertex)), GRAPHICS_OK);
        EXPECT_EQ(ReadBack(0, 4, 4)[0], c.expected) << c.cull;
    }
}

TEST_F(GlGraphicsDriverTest, TheHeadlessAdapterOffersItsModesAscending)
{
    ASSERT_EQ(driver->GetAdapterCount(), 1u);
    GraphicsAdapterIdentifier identifier;
    ASSERT_EQ(driver->GetAdapterIdentifier(0, &identifier), GRAPHICS_OK);
    EXPECT_EQ(identifier.vendorId, 0u);
    EXPECT_NE(std::string(identifier.description).find("Headless display ("), std::string::npos);
    // Seven modes have the indices 0 to 6. The calls below read both ends of that range and expect
    // index 7 to be refused.
    ASSERT_EQ(driver->GetAdapterModeCount(0, GFMT_X8R8G8B8), 7u);
    GraphicsDisplayMode first;
    GraphicsDisplayMode last;
    ASSERT_EQ(driver->EnumAdapterModes(0, GFMT_X8R8G8B8, 0, &first), GRAPHICS_OK);
    ASSERT_EQ(driver->EnumAdapterModes(0, GFMT_X8R8G8B8, 6, &last), GRAPHICS_OK);
    EXPECT_EQ(first.width, 640u);
    EXPECT_EQ(last.width, 1920u);
    EXPECT_EQ(driver->EnumAdapterModes(0, GFMT_X8R8G8B8, 7, &last), GRAPHICS_INVALID_CALL);
    GraphicsDisplayMode desktop;
    ASSERT_EQ(driver->GetAdapterDisplayMode(0, &desktop), GRAPHICS_OK);
    // The desktop mode is a size of its own, neither the first nor the last of the list.
    EXPECT_EQ(desktop.width, 1024u);
    EXPECT_EQ(desktop.height, 768u);
    // Asking for one sample is refused, while four samples are offered.
    EXPECT_EQ(driver->CheckDeviceMultiSampleType(0, GFMT_A8R8G8B8, false, 1, nullptr), GRAPHICS_NOT_AVAILABLE);
    EXPECT_EQ(driver->CheckDeviceMultiSampleType(0, GFMT_A8R8G8B8, false, 4, nullptr), GRAPHICS_OK);
    // DXT1 is refused here as a render target, and DXT2 below even as a plain texture.
    EXPECT_EQ(driver->CheckDeviceFormat(0, GFMT_X8R8G8B8, GUSAGE_RENDERTARGET, GRTYPE_TEXTURE, GFMT_DXT1),
              GRAPHICS_NOT_AVAILABLE);
    EXPECT_EQ(driver->CheckDeviceFormat(0, GFMT_X8R8G8B8, 0, GRTYPE_TEXTURE, GFMT_DXT2), GRAPHICS_NOT_AVAILABLE);
}


// Shader texts on the prologue's terms: position and colour at their fixed locations, the
// registers vc and pc, and the alpha-test uniforms the driver sets.
const char kTestVertexText[] = R"(#version 330 core
layout(location = 0) in vec3 zelkPosition;
layout(location = 2) in vec4 zelkColor0;
uniform vec4 vc[256];
out vec4 vColour;
void main()
{
    gl_Position = vec4(zelkPosition.xy * vc[0].x, 0.5, 1.0);
    vColour = zelkColor0 * vc[1];
}
)";
// Adds pc[0] to the vertex colour and does the alpha test itself, as core OpenGL has no fixed one.
// Function 5 is the value of GCMP_GREATER. Both alphas are rounded to steps of 1/255 before they
// are compared, so equal bytes count as equal and the pixel is discarded.
const char kTestPixelText[] = R"(#version 330 core
uniform vec4 pc[32];
uniform int zelkAlphaTest;
uniform int zelkAlphaFunc;
uniform float zelkAlphaRef;
in vec4 vColour;
out vec4 colour;
void main()
{
    vec4 c = vColour + pc[0];
    if (zelkAlphaTest != 0 && zelkAlphaFunc == 5 && !(floor(c.a * 255.0 + 0.5) > floor(zelkAlphaRef * 255.0 + 0.5)))
        discard;
    colour = c;
}
)";

// A text as the create calls take it: whole words, NUL-terminated within them.
std::vector<uint32_t> ShaderCode(const char* text)
{
    // The division rounds down and one word is added, so at least one zero byte follows the text:
    // 7 characters take 2 words with one zero byte left, 8 characters take 3 words with four.
    std::vector<uint32_t> words(std::strlen(text) / 4 + 1, 0);
    std::memcpy(words.data(), text, std::strlen(text));
    return words;
}

// The test shaders and a declaration of ShaderVertex, made and set, with registers that pass
// positions and colours through unchanged.
struct TestShaders
{
    // The handles belong to the test that asked for them, which releases them itself.
    GraphicsHandle vertex = 0;
    GraphicsHandle pixel = 0;
    GraphicsHandle declaration = 0;
};

// 16 bytes, with the colour at offset 12. The element list in MakeTestShaders repeats these
// offsets and has to follow a change here.
struct ShaderVertex
{
    float x, y, z;
    uint32_t colour;
};

void MakeTestShaders(GlGraphicsDriver& driver, TestShaders* made)
{
    const std::vector<uint32_t> vertexCode = ShaderCode(kTestVertexText);
    const std::vector<uint32_t> pixelCode = ShaderCode(kTestPixelText);
    // The size is given in 32-bit words, not in bytes.
    ASSERT_EQ(driver.CreateVertexShader(vertexCode.data(), static_cast<uint32_t>(vertexCode.size()), &made->vertex),
              GRAPHICS_OK);
    ASSERT_EQ(driver.CreatePixelShader(pixelCode.data(), static_cast<uint32_t>(pixelCode.size()), &made->pixel),
              GRAPHICS_OK);
    // Position at offset 0 and colour at 12, both from stream 0. The entry with stream 0xFF closes
    // the list, which is how the driver finds its length without being given a count.
    const GraphicsVertexElement elements[] = {{0, 0, GDECLTYPE_FLOAT3, 0, GDECLUSAGE_POSITION, 0},
                                              {0, 12, GDECLTYPE_D3DCOLOR, 0, GDECLUSAGE_COLOR, 0},
                                              {0xFF, 0, GDECLTYPE_UNUSED, 0, 0, 0}};
    ASSERT_EQ(driver.CreateVertexDeclaration(elements, &made->declaration), GRAPHICS_OK);
    ASSERT_EQ(driver.SetVertexDeclaration(made->declaration), GRAPHICS_OK);
    ASSERT_EQ(driver.SetVertexShader(made->vertex), GRAPHICS_OK);
    ASSERT_EQ(driver.SetPixelShader(made->pixel), GRAPHICS_OK);
    // The tests give their quads in clip space, where y points up: (-1, -1), (1, -1), (-1, 1) runs
    // counter-clockwise on screen, and GCULL_CCW would drop it.
    ASSERT_EQ(driver.SetRenderState(GRS_CULLMODE, GCULL_NONE), GRAPHICS_OK);
    // The vertex shader multiplies x and y by the first component alone, so the other three do not
    // matter.
    const float scale[4] = {1, 0, 0, 0};
    const float white[4] = {1, 1, 1, 1};
    const float none[4] = {0, 0, 0, 0};
    ASSERT_EQ(driver.SetVertexShaderConstantF(0, scale, 1), GRAPHICS_OK);
    ASSERT_EQ(driver.SetVertexShaderConstantF(1, white, 1), GRAPHICS_OK);
    ASSERT_EQ(driver.SetPixelShaderConstantF(0, none, 1), GRAPHICS_OK);
}

TEST_F(GlGraphicsDriverTest, ShadersDrawThroughADeclarationWithTheirRegistersAndAlphaTest)
{
    ASSERT_NO_FATAL_FAILURE(MakeDevice(4, 4));
    // Zeroed first, so that a first character other than NUL proves that the failed compile wrote
    // a message.
    char log[512] = {};
    EXPECT_EQ(driver->CompileShader("void main() { nonsense }", GSHADER_VERTEX, 0x400, log, sizeof(log)),
              GRAPHICS_INVALID_CALL);
    EXPECT_NE(log[0], '\0');
    ASSERT_EQ(driver->CompileShader(kTestPixelText, GSHADER_PIXEL, 0x400, log, sizeof(log)), GRAPHICS_OK) << log;

    TestShaders shaders;
    ASSERT_NO_FATAL_FAILURE(MakeTestShaders(*driver, &shaders));
    const GraphicsHandle vertexShader = shaders.vertex;
    const GraphicsHandle pixelShader = shaders.pixel;
    const GraphicsHandle declaration = shaders.declaration;
    // A vertex shader is no pixel shader.
    EXPECT_EQ(driver->SetPixelShader(vertexShader), GRAPHICS_INVALID_CALL);
    // The second reference is why the releases at the end of the test return 1 and then 0.
    EXPECT_EQ(driver->AddDeclarationReference(declaration), 2u);
    GraphicsVertexElement read[4] = {};
    uint32_t count = 0;
    ASSERT_EQ(driver->GetDeclarationElements(declaration, read, 4, &count), GRAPHICS_OK);
    // The closing entry counts as an element: position, colour and end make three, which fit the
    // four places offered.
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(read[1].offset, 12u);

    // Four corners of clip space, so the strip covers the whole target whatever its size. The
    // vector is a temporary that lives until the end of the draw call's statement, so the pointer
    // from data() is good for that call only.
    const auto quad = [](uint32_t colour)
    {
        return std::vector<ShaderVertex>{
            {-1, -1, 0, colour}, {1, -1, 0, colour}, {-1, 1, 0, colour}, {1, 1, 0, colour}};
    };
    const float blue[4] = {0, 0, 1, 0};
    const float none[4] = {0, 0, 0, 0};
    ASSERT_EQ(driver->SetPixelShaderConstantF(0, blue, 1), GRAPHICS_OK);
    // The pixel shader's registers are pc[0] to pc[31], so 32 is the first one past the end.
    EXPECT_EQ(driver->SetPixelShaderConstantF(32, blue, 1), GRAPHICS_INVALID_CALL);
    ASSERT_EQ(driver->DrawPrimitiveUP(GPT_TRIANGLESTRIP, 2, quad(0xFFFF0000).data(), sizeof(ShaderVertex)),
              GRAPHICS_OK);
    // Red from the vertices plus blue from pc[0] gives magenta. Index 5 is row 1, column 1.
    EXPECT_EQ(ReadBack(0, 4, 4)[5], 0xFFFF00FFu);

    // Registers changed after the first draw reach the same program.
    ASSERT_EQ(driver->SetPixelShaderConstantF(0, none, 1), GRAPHICS_OK);
    ASSERT_EQ(driver->DrawPrimitiveUP(GPT_TRIANGLESTRIP, 2, quad(0xFF00FF00).data(), sizeof(ShaderVertex)),
              GRAPHICS_OK);
    EXPECT_EQ(ReadBack(0, 4, 4)[5], 0xFF00FF00u);

    // Alpha 0x40 is not greater than 0x80: the pixels keep their colour; 0xC0 is.
    ASSERT_EQ(driver->SetRenderState(GRS_ALPHATESTENABLE, 1), GRAPHICS_OK);
    ASSERT_EQ(driver->SetRenderState(GRS_ALPHAFUNC, GCMP_GREATER), GRAPHICS_OK);
    ASSERT_EQ(driver->SetRenderState(GRS_ALPHAREF, 0x80), GRAPHICS_OK);
    ASSERT_EQ(driver->DrawPrimitiveUP(GPT_TRIANGLESTRIP, 2, quad(0x400000FF).data(), sizeof(ShaderVertex)),
              GRAPHICS_OK);
    // There is no clear between these draws, so the green left by the draw before shows that the
    // pixels were discarded.
    EXPECT_EQ(ReadBack(0, 4, 4)[5], 0xFF00FF00u);
    ASSERT_EQ(driver->DrawPrimitiveUP(GPT_TRIANGLESTRIP, 2, quad(0xC00000FF).data(), sizeof(ShaderVertex)),
              GRAPHICS_OK);
    EXPECT_EQ(ReadBack(0, 4, 4)[5], 0xC00000FFu);

    // Without a declaration a shader has nothing to read.
    ASSERT_EQ(driver->SetFVF(kScreenFormat), GRAPHICS_OK);
    EXPECT_EQ(driver->DrawPrimitiveUP(GPT_TRIANGLESTRIP, 2, quad(0xFF0000FF).data(), sizeof(ShaderVertex)),
              GRAPHICS_INVALID_CALL);

    // Released objects are gone, and a released current shader is no longer set.
    EXPECT_EQ(driver->ReleaseVertexDeclaration(declaration), 1u);
    EXPECT_EQ(driver->ReleaseVertexDeclaration(declaration), 0u);
    EXPECT_EQ(driver->GetDeclarationElements(declaration, read, 4, &count), GRAPHICS_INVALID_CALL);
    EXPECT_EQ(driver->ReleaseShader(vertexShader), 0u);
    // The handle of a released shader is not accepted again.
    EXPECT_EQ(driver->SetVertexShader(vertexShader), GRAPHICS_INVALID_CALL);
    EXPECT_EQ(driver->ReleaseShader(pixelShader), 0u);
}

// A buffer of the driver's holding bytes: vertices, or indices of an index format.
GraphicsHandle FilledBuffer(GlGraphicsDriver& driver, const void* data, uint32_t bytes, uint32_t indexFormat = 0)
{
    GraphicsHandle buffer = 0;
    void* locked = nullptr;
    // A format of 0 marks vertex data. The new buffer stays the caller's to release.
    if (indexFormat != 0)
    {
        EXPECT_EQ(driver.CreateIndexBuffer(bytes, 0, indexFormat, GPOOL_DEFAULT, &buffer), GRAPHICS_OK);
        EXPECT_EQ(driver.LockIndexBuffer(buffer, 0, 0, &locked, 0), GRAPHICS_OK);
    }
    else
    {
        EXPECT_EQ(driver.CreateVertexBuffer(bytes, 0, 0, GPOOL_DEFAULT, &buffer), GRAPHICS_OK);
        EXPECT_EQ(driver.LockVertexBuffer(buffer, 0, 0, &locked, 0), GRAPHICS_OK);
    }
    // The EXPECT macros above let the function go on after a failure, so a lock that gave no
    // memory has to be caught here.
    if (locked != nullptr)
        std::memcpy(locked, data, bytes);
    EXPECT_EQ(indexFormat != 0 ? driver.UnlockIndexBuffer(buffer) : driver.UnlockVertexBuffer(buffer), GRAPHICS_OK);
    return buffer;
}

// Twice the same quad's indices as a triangle list, in 16 or 32 bits.
template <typename Index>
GraphicsHandle QuadIndices(GlGraphicsDriver& driver, uint32_t format)
{
    // The second six repeat the first, so a draw that starts at index 6 gives the same shape and
    // differs only by its base vertex. The array takes 24 bytes with 16-bit indices and 48 with
    // 32-bit ones.
    const Index indices[12] = {0, 1, 2, 2, 1, 3, 0, 1, 2, 2, 1, 3};
    return FilledBuffer(driver, indices, sizeof(indices), format);
}

TEST_F(GlGraphicsDriverTest, BuffersDrawQuadsFromTheirStartsAndBaseVertices)
{
    ASSERT_NO_FATAL_FAILURE(MakeDevice(8, 8));
    // A red quad over pixels [2, 6) x [2, 6), then a green one over [0, 2) x [6, 8).
    const ScreenVertex vertices[8] = {
        {1.5f, 1.5f, 0.5f, 1, 0xFFFF0000, 0, 0}, {5.5f, 1.5f, 0.5f, 1, 0xFFFF0000, 0, 0},
        {1.5f, 5.5f, 0.5f, 1, 0xFFFF0000, 0, 0}, {5.5f, 5.5f, 0.5f, 1, 0xFFFF0000, 0, 0},
        {-0.5f, 5.5f, 0.5f, 1, 0xFF00FF00, 0, 0}, {1.5f, 5.5f, 0.5f, 1, 0xFF00FF00, 0, 0},
        {-0.5f, 7.5f, 0.5f, 1, 0xFF00FF00, 0, 0}, {1.5f, 7.5f, 0.5f, 1, 0xFF00FF00, 0, 0}};
    const GraphicsHandle stream = FilledBuffer(*driver, vertices, sizeof(vertices));
    ASSERT_EQ(driver->SetStreamSource(0, stream, 0, sizeof(ScreenVertex)), GRAPHICS_OK);
    for (const uint32_t format : {GFMT_INDEX16, GFMT_INDEX32})
    {
        // The template's type has to match the format, as the driver reads the bytes by the format
        // alone.
        const GraphicsHandle indices = format == GFMT_INDEX16 ? QuadIndices<uint16_t>(*driver, format)
                                                              : QuadIndices<uint32_t>(*driver, format);
        ASSERT_EQ(driver->SetIndices(indices), GRAPHICS_OK);
        ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), GRAPHICS_OK);
        // Base vertex 0 and start index 0 with two triangles: the first six indices on the first
        // four vertices. The checks take both inner corners of the red quad, the pixel just
        // outside it, and one of the green quad, which has to stay black.
        ASSERT_EQ(driver->DrawIndexedPrimitive(GPT_TRIANGLELIST, 0, 0, 4, 0, 2), GRAPHICS_OK);
        std::vector<uint32_t> pixels = ReadBack(0, 8, 8);
        EXPECT_EQ(pixels[2 * 8 + 2], 0xFFFF0000u) << format;
        EXPECT_EQ(pixels[5 * 8 + 5], 0xFFFF0000u) << format;
        EXPECT_EQ(pixels[1 * 8 + 1], 0xFF000000u) << format;
        EXPECT_EQ(pixels[7 * 8 + 0], 0xFF000000u) << format;

        // The second six indices on the second four vertices.
        ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), GRAPHICS_OK);
        // Base vertex 4 turns the indices 0 to 3 into vertices 4 to 7, the green quad.
        ASSERT_EQ(driver->DrawIndexedPrimitive(GPT_TRIANGLELIST, 4, 0, 4, 6, 2), GRAPHICS_OK);
        pixels = ReadBack(0, 8, 8);
        EXPECT_EQ(pixels[7 * 8 + 0], 0xFF00FF00u) << format;
        EXPECT_EQ(pixels[6 * 8 + 1], 0xFF00FF00u) << format;
        EXPECT_EQ(pixels[3 * 8 + 3], 0xFF000000u) << format;

        // Indices or vertices past the buffers' ends draw nothing.
        EXPECT_EQ(driver->DrawIndexedPrimitive(GPT_TRIANGLELIST, 0, 0, 4, 8, 2), GRAPHICS_INVALID_CALL);
        // Base 5 plus four vertices needs 9 where the buffer has 8. In the call before, start 8
        // plus six indices needs 14 of 12.
        EXPECT_EQ(driver->DrawIndexedPrimitive(GPT_TRIANGLELIST, 5, 0, 4, 0, 2), GRAPHICS_INVALID_CALL);
        EXPECT_EQ(driver->ReleaseBuffer(indices), 0u);
    }
    // Released, the index buffer is no longer set.
    EXPECT_EQ(driver->DrawIndexedPrimitive(GPT_TRIANGLELIST, 0, 0, 4, 0, 2), GRAPHICS_INVALID_CALL);

    // Unindexed, from a start vertex: the green quad as a strip.
    ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), GRAPHICS_OK);
    // Two triangles of a strip take four vertices, here 4 to 7, the last in the buffer.
    ASSERT_EQ(driver->DrawPrimitive(GPT_TRIANGLESTRIP, 4, 2), GRAPHICS_OK);
    const std::vector<uint32_t> strip = ReadBack(0, 8, 8);
    EXPECT_EQ(strip[7 * 8 + 1], 0xFF00FF00u);
    EXPECT_EQ(strip[2 * 8 + 2], 0xFF000000u);
    // From vertex 6 the strip would need vertices 6 to 9, two past the end.
    EXPECT_EQ(driver->DrawPrimitive(GPT_TRIANGLESTRIP, 6, 2), GRAPHICS_INVALID_CALL);
    // Stream 0 is the one that the tests draw from; the driver turns stream 1 down.
    EXPECT_EQ(driver->SetStreamSource(1, stream, 0, sizeof(ScreenVertex)), GRAPHICS_NOT_AVAILABLE);
    EXPECT_EQ(driver->ReleaseBuffer(stream), 0u);
}

TEST_F(GlGraphicsDriverTest, BuffersDrawnWhileLockedShowWhatWasWrittenBeforeTheFrame)
{
    ASSERT_NO_FATAL_FAILURE(MakeDevice(8, 8));
    GraphicsHandle stream = 0;
    GraphicsHandle indices = 0;
    ASSERT_EQ(driver->CreateVertexBuffer(4 * sizeof(ScreenVertex), 0, 0, GPOOL_DEFAULT, &stream), GRAPHICS_OK);
    ASSERT_EQ(driver->CreateIndexBuffer(6 * sizeof(uint16_t), 0, GFMT_INDEX16, GPOOL_DEFAULT, &indices), GRAPHICS_OK);
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    // Both stay locked, as the engine keeps the pools of moving meshes.
    ASSERT_EQ(driver->LockVertexBuffer(stream, 0, 0, &vertexMemory, 0), GRAPHICS_OK);
    ASSERT_EQ(driver->LockIndexBuffer(indices, 0, 0, &indexMemory, 0), GRAPHICS_OK);
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(indexMemory, quad, sizeof(quad));
    // Writes through the pointer got from the one lock above, which therefore has to stay good
    // across draws and Present.
    const auto writeQuad = [vertexMemory](uint32_t colour)
    {
        const ScreenVertex vertices[4] = {{-0.5f, -0.5f, 0.5f, 1, colour, 0, 0},
                                          {7.5f, -0.5f, 0.5f, 1, colour, 0, 0},
                                          {-0.5f, 7.5f, 0.5f, 1, colour, 0, 0},
                                          {7.5f, 7.5f, 0.5f, 1, colour, 0, 0}};
        std::memcpy(vertexMemory, vertices, sizeof(vertices));
    };
    ASSERT_EQ(driver->SetStreamSource(0, stream, 0, sizeof(ScreenVertex)), GRAPHICS_OK);
    ASSERT_EQ(driver->SetIndices(indices), GRAPHICS_OK);
    // Each frame's first draw takes what the memory held then.
    for (const uint32_t colour : {0xFFFF0000u, 0xFF00FF00u})
    {
        // The second colour is written with no new lock or unlock, so the driver has to look at
        // the locked memory again in the new frame; a copy kept from the first would still draw
        // red.
        writeQuad(colour);
        ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), GRAPHICS_OK);
        ASSERT_EQ(driver->DrawIndexedPrimitive(GPT_TRIANGLELIST, 0, 0, 4, 0, 2), GRAPHICS_OK);
        EXPECT_EQ(ReadBack(0, 8, 8)[3 * 8 + 3], colour);
        // Ends the frame, which makes the next pass's draw the first of a new one.
        ASSERT_EQ(driver->Present(), GRAPHICS_OK);
    }
    EXPECT_EQ(driver->UnlockVertexBuffer(stream), GRAPHICS_OK);
    EXPECT_EQ(driver->UnlockIndexBuffer(indices), GRAPHICS_OK);
    EXPECT_EQ(driver->ReleaseBuffer(stream), 0u);
    EXPECT_EQ(driver->ReleaseBuffer(indices), 0u);
}

TEST_F(GlGraphicsDriverTest, BuffersDrawThroughAShaderAtTheStreamOffset)
{
    ASSERT_NO_FATAL_FAILURE(MakeDevice(8, 8));
    TestShaders shaders;
    ASSERT_NO_FATAL_FAILURE(MakeTestShaders(*driver, &shaders));

    // One vertex of padding the stream's offset skips, then a blue quad over the right half.
    const ShaderVertex vertices[5] = {
        {-1, -1, 0, 0xFFFFFFFF}, {0, -1, 0, 0xFF0000FF}, {1, -1, 0, 0xFF0000FF}, {0, 1, 0, 0xFF0000FF},
        {1, 1, 0, 0xFF0000FF}};
    const GraphicsHandle stream = FilledBuffer(*driver, vertices, sizeof(vertices));
    const GraphicsHandle indices = QuadIndices<uint16_t>(*driver, GFMT_INDEX16);
    // The offset is in bytes and is one whole vertex here, so index 0 means vertices[1], the first
    // blue one.
    ASSERT_EQ(driver->SetStreamSource(0, stream, sizeof(ShaderVertex), sizeof(ShaderVertex)), GRAPHICS_OK);
    ASSERT_EQ(driver->SetIndices(indices), GRAPHICS_OK);
    ASSERT_EQ(driver->DrawIndexedPrimitive(GPT_TRIANGLELIST, 0, 0, 4, 0, 2), GRAPHICS_OK);
    const std::vector<uint32_t> pixels = ReadBack(0, 8, 8);
    // Clip x from 0 to 1 is columns 4 to 7: column 6 has to be blue, and column 1 in the same row
    // has to keep the clear's black.
    EXPECT_EQ(pixels[3 * 8 + 6], 0xFF0000FFu);
    EXPECT_EQ(pixels[7 * 8 + 7], 0xFF0000FFu);
    EXPECT_EQ(pixels[3 * 8 + 1], 0xFF000000u);
    // With the offset, a fifth vertex lies past the end.
    EXPECT_EQ(driver->DrawIndexedPrimitive(GPT_TRIANGLELIST, 1, 0, 4, 0, 2), GRAPHICS_INVALID_CALL);
    EXPECT_EQ(driver->ReleaseBuffer(stream), 0u);
    EXPECT_EQ(driver->ReleaseBuffer(indices), 0u);
    // A single release is enough, because this test took no second reference.
    EXPECT_EQ(driver->ReleaseVertexDeclaration(shaders.declaration), 0u);
    EXPECT_EQ(driver->ReleaseShader(shaders.vertex), 0u);
    EXPECT_EQ(driver->ReleaseShader(shaders.pixel), 0u);
}

} // namespace

// A held screen keeps the back buffer's picture: its clears and draws are left out, while a
// render target is drawn into and an occlusion query counts as ever; released, the back buffer
// is drawn again.
TEST_F(GlGraphicsDriverTest, AHeldScreenKeepsItsPictureWhileTargetsAndQueriesGoOn)
{
    ASSERT_NO_FATAL_FAILURE(MakeDevice(8, 8));
    ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0), GRAPHICS_OK);
    ASSERT_EQ(DrawRect(2, 2, 6, 6, 0.5f, 0xFFFF0000), GRAPHICS_OK);
    // Taken before the hold as the picture to compare with, and checked for the red square so that
    // the later comparison is not one of two empty screens.
    const std::vector<uint32_t> picture = ReadBack(0, 8, 8);
    ASSERT_EQ(picture[3 * 8 + 3], 0xFFFF0000u);
    ASSERT_EQ(driver->Present(), GRAPHICS_OK);

    driver->HoldScreen(true);
    // Clears and draws still report success while the screen is held, so a caller need not know
    // about the hold.
    ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), GRAPHICS_OK);
    ASSERT_EQ(DrawRect(0, 0, 8, 8, 0.5f, 0xFF00FF00), GRAPHICS_OK);
    EXPECT_EQ(ReadBack(0, 8, 8), picture);

    GraphicsHandle target = 0;
    ASSERT_NO_FATAL_FAILURE(DrawRedRowIntoGreenTarget(&target));

    // The back buffer is set again for the query, so the samples counted below come from a draw
    // whose colours are held back.
    ASSERT_EQ(driver->SetRenderTarget(0), GRAPHICS_OK);
    ASSERT_EQ(driver->SetDepthStencilSurface(depth), GRAPHICS_OK);
    GraphicsHandle query = 0;
    ASSERT_EQ(driver->CreateQuery(GQUERY_OCCLUSION, &query), GRAPHICS_OK);
    ASSERT_EQ(driver->IssueQuery(query, GISSUE_BEGIN), GRAPHICS_OK);
    // Covers 2 x 2 pixels, hence 4 samples. Its depth of 0.1 is nearer than the 0.5 of the draws
    // before, so it passes whether or not the held draw wrote depth.
    ASSERT_EQ(DrawRect(0, 0, 2, 2, 0.1f, 0xFFFFFF00), GRAPHICS_OK);
    ASSERT_EQ(driver->IssueQuery(query, GISSUE_END), GRAPHICS_OK);
    EXPECT_EQ(QuerySamples(query), 4u);
    EXPECT_EQ(driver->Present(), GRAPHICS_OK);

    driver->HoldScreen(false);
    ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), GRAPHICS_OK);
    // Only the top half is drawn, so the green corner shows that draws work again and the black
    // one in row 7 that the clear does too.
    ASSERT_EQ(DrawRect(0, 0, 8, 4, 0.5f, 0xFF00FF00), GRAPHICS_OK);
    const std::vector<uint32_t> again = ReadBack(0, 8, 8);
    EXPECT_EQ(again[0], 0xFF00FF00u);
    EXPECT_EQ(again[7 * 8 + 7], 0xFF000000u);
}
