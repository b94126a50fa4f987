// The first pictures on a real OpenGL driver (headless, Mesa's software renderer): a lit,
// textured box through the shipped diffuse shaders and a coloured triangle through the
// fixed function; and the sample track loaded as a session loads it and rendered through the
// scene render from a fixed view over the start line, saved as a screenshot. Each is compared
// with its golden image; a picture that differs is kept in the temporary folder for a look and
// the test names it.
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkLastError.h"
#include "engine/device/zelkShader.h"
#include "engine/device/zelkVertexDecl.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkPolygon.h"
#include "platform/GlGraphicsDriver.h"
#include "support/GoldenImage.h"
#include "support/HeadlessGl.h"
#include "support/PngImage.h"
#include "support/SampleTrackOnGl.h"

#include "ShippedShaders.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using namespace platform;
using Matrix = std::array<float, 16>;

constexpr uint32_t kPictureWidth = 160;
constexpr uint32_t kPictureHeight = 120;

// Row vectors times row-major matrices, as the engine keeps them.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix product{};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            for (int k = 0; k < 4; ++k)
                product[row * 4 + column] += a[row * 4 + k] * b[k * 4 + column];
        }
    }
    return product;
}

Matrix RotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
}

Matrix RotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
}

// Left-handed perspective with depth 0 at the near plane and 1 at the far one.
Matrix Perspective(float fovY, float aspect, float zNear, float zFar)
{
    const float y = 1.0f / std::tan(fovY / 2.0f);
    const float q = zFar / (zFar - zNear);
    return {y / aspect, 0, 0, 0, 0, y, 0, 0, 0, 0, q, 1, 0, 0, -q * zNear, 0};
}

// The engine's standard mesh vertex (NSHADEDECL, 64 bytes).
struct MeshVertex
{
    float position[3];
    float normal[3];
    uint32_t diffuse;
    uint32_t specular;
    float texture[4][2];
};
static_assert(sizeof(MeshVertex) == 64);

// A box of side 2 around the origin: six faces of two triangles, each face the whole texture.
std::vector<MeshVertex> Box()
{
    std::vector<MeshVertex> vertices;
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float side : {-1.0f, 1.0f})
        {
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
            for (const auto& corner : corners)
            {
                MeshVertex vertex{};
                vertex.position[axis] = side;
                vertex.position[u] = corner[0];
                vertex.position[v] = corner[1];
                vertex.normal[axis] = side;
                vertex.diffuse = 0xFFFFFFFF;
                vertex.texture[0][0] = (corner[0] + 1.0f) / 2.0f;
                vertex.texture[0][1] = (1.0f - corner[1]) / 2.0f;
                vertices.push_back(vertex);
            }
        }
    }
    return vertices;
}

struct ScreenVertex
{
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// An 8 x 8 checker of 2 x 2 cells, orange and cream.
GraphicsHandle CheckerTexture(GlGraphicsDriver& driver)
{
    GraphicsHandle texture = 0;
    EXPECT_EQ(driver.CreateTexture(8, 8, 1, 0, GFMT_A8R8G8B8, GPOOL_MANAGED, &texture), GRAPHICS_OK);
    void* data = nullptr;
    uint32_t pitch = 0;
    EXPECT_EQ(driver.LockTexture(texture, 0, &data, &pitch, 0), GRAPHICS_OK);
    for (uint32_t y = 0; y < 8; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data) + y * pitch);
        for (uint32_t x = 0; x < 8; ++x)
            row[x] = ((x / 2 + y / 2) % 2) == 0 ? 0xFFE07020u : 0xFFF0E8D0u;
    }
    EXPECT_EQ(driver.UnlockTexture(texture, 0), GRAPHICS_OK);
    return texture;
}

void SetRegister(GlGraphicsDriver& driver, uint32_t index, float x, float y, float z, float w)
{
    const float value[4] = {x, y, z, w};
    ASSERT_EQ(driver.SetVertexShaderConstantF(index, value, 1), GRAPHICS_OK);
}

TEST(FirstPictureOnGl, ALitTexturedBoxAndAColouredTriangleMatchTheGoldenImage)
{
    std::string reason;
    EglContext* context = test::HeadlessGl(&reason);
    if (context == nullptr)
        GTEST_SKIP() << reason;
    GlGraphicsDriver driver(*context);
    GraphicsPresentParams params;
    params.width = kPictureWidth;
    params.height = kPictureHeight;
    params.format = GFMT_X8R8G8B8;
    ASSERT_EQ(driver.CreateDevice(0, params), GRAPHICS_OK);
    GraphicsHandle depth = 0;
    ASSERT_EQ(driver.CreateDepthStencilSurface(kPictureWidth, kPictureHeight, GFMT_D24X8, 0, 0, &depth),
              GRAPHICS_OK);
    ASSERT_EQ(driver.SetDepthStencilSurface(depth), GRAPHICS_OK);

    zelkDirectX device(&driver);
    test::ShaderFilesInMemory files;
    ASSERT_NO_FATAL_FAILURE(test::StartShippedShaders(device, files, 8, 1024));
    const zelkShader* diffuse = device.FindShader("L1DIFFUSET0", 0);
    ASSERT_NE(diffuse, nullptr);
    const zelkVertexShader* vertexShader = diffuse->VertexShader(ZELKSV_BASE, 0);
    const zelkPixelShader* pixelShader = diffuse->PixelShader(0);
    ASSERT_TRUE(vertexShader != nullptr && pixelShader != nullptr && vertexShader->mDeclaration != nullptr);

    ASSERT_EQ(driver.BeginScene(), GRAPHICS_OK);
    ASSERT_EQ(driver.Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0), GRAPHICS_OK);

    // The box, turned towards the viewer five units in front of it, lit from the upper left.
    const Matrix world = Multiply(RotationY(0.6f), RotationX(-0.45f));
    const Matrix view = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
    const Matrix projection = Perspective(
        1.0f, static_cast<float>(kPictureWidth) / static_cast<float>(kPictureHeight), 1.0f, 20.0f);
    const Matrix worldViewProjection = Multiply(Multiply(world, view), projection);
    ASSERT_EQ(driver.SetVertexShaderConstantF(0, worldViewProjection.data(), 4), GRAPHICS_OK);
    ASSERT_EQ(driver.SetVertexShaderConstantF(4, world.data(), 4), GRAPHICS_OK);
    SetRegister(driver, 8, 0.0f, 0.0f, -5.0f, 1.0f);
    SetRegister(driver, 9, 0.0f, 1.0f, 0.0f, 0.0f);
    // The material's lighting block: ambient (with its alpha), diffuse, the light direction.
    SetRegister(driver, 12, 0.2f, 0.2f, 0.25f, 1.0f);
    SetRegister(driver, 13, 0.85f, 0.85f, 0.85f, 0.0f);
    const float light[3] = {-0.5f, 0.7f, -0.5f};
    const float length = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
    SetRegister(driver, 14, light[0] / length, light[1] / length, light[2] / length, 0.0f);
    const GraphicsHandle texture = CheckerTexture(driver);
    ASSERT_EQ(driver.SetTexture(0, GraphicsHandleObject(texture)), GRAPHICS_OK);
    ASSERT_EQ(driver.SetSamplerState(0, GSAMP_MINFILTER, GTEXF_POINT), GRAPHICS_OK);
    ASSERT_EQ(driver.SetSamplerState(0, GSAMP_MAGFILTER, GTEXF_POINT), GRAPHICS_OK);
    ASSERT_EQ(driver.SetSamplerState(0, GSAMP_MIPFILTER, GTEXF_NONE), GRAPHICS_OK);
    ASSERT_EQ(driver.SetRenderState(GRS_CULLMODE, GCULL_NONE), GRAPHICS_OK);
    ASSERT_EQ(driver.SetVertexDeclaration(
                  static_cast<const zelkVertexDeclaration*>(vertexShader->mDeclaration)->handle),
              GRAPHICS_OK);
    ASSERT_EQ(driver.SetVertexShader(vertexShader->mHandle), GRAPHICS_OK);
    ASSERT_EQ(driver.SetPixelShader(pixelShader->mHandle), GRAPHICS_OK);
    const std::vector<MeshVertex> box = Box();
    ASSERT_EQ(driver.DrawPrimitiveUP(GPT_TRIANGLELIST, static_cast<uint32_t>(box.size() / 3), box.data(),
                                     sizeof(MeshVertex)),
              GRAPHICS_OK);

    // The triangle in the lower left corner, in front of everything, without a texture.
    ASSERT_EQ(driver.SetVertexShader(0), GRAPHICS_OK);
    ASSERT_EQ(driver.SetPixelShader(0), GRAPHICS_OK);
    ASSERT_EQ(driver.SetFVF(0x144), GRAPHICS_OK);
    ASSERT_EQ(driver.SetTexture(0, nullptr), GRAPHICS_OK);
    const ScreenVertex triangle[3] = {{8, 112, 0.1f, 1, 0xFFFF2020, 0, 0},
                                      {36, 70, 0.1f, 1, 0xFF20FF20, 0, 0},
                                      {64, 112, 0.1f, 1, 0xFF2020FF, 0, 0}};
    ASSERT_EQ(driver.DrawPrimitiveUP(GPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)), GRAPHICS_OK);
    ASSERT_EQ(driver.EndScene(), GRAPHICS_OK);

    test::PngImage drawn;
    drawn.width = kPictureWidth;
    drawn.height = kPictureHeight;
    drawn.pixels.assign(size_t{kPictureWidth} * kPictureHeight, 0);
    ASSERT_EQ(driver.GetRenderTargetData(0, drawn.pixels.data(), kPictureWidth * 4), GRAPHICS_OK);
    for (uint32_t& pixel : drawn.pixels)
        pixel |= 0xFF000000u;

    test::PngImage golden;
    const std::string goldenPath = std::string(CHICANE_FIXTURES_DIR) + "/engine/device/FirstPicture.png";
    ASSERT_TRUE(test::ReadPng(goldenPath, &golden)) << goldenPath;
    // Within 8 a channel on 99.5 % of the pixels: renderers differ in the last bits.
    const double matching = test::ShareOfMatchingPixels(drawn, golden, 8);
    if (matching < 0.995)
    {
        const std::string kept = ::testing::TempDir() + "FirstPicture-drawn.png";
        EXPECT_TRUE(test::WritePng(kept, drawn)) << kept;
        ADD_FAILURE() << "only " << matching << " of the pixels match; the picture drawn is " << kept;
    }

    ASSERT_EQ(driver.Present(), GRAPHICS_OK);
    device.ReleaseShaders();
    driver.ReleaseResource(texture);
}

TEST(FirstPictureOnGl, TheSampleTrackFromAboveTheStartLineMatchesTheGoldenImage)
{
    std::string reason;
    test::SampleTrackOnGl track;
    if (!track.Start(&reason))
    {
        if (!reason.empty())
            GTEST_SKIP() << reason;
        return;
    }
    // 20 m up beside the pit wall, behind the line, looking down the straight past it.
    track.LookFrom({40.0f, 20.0f, -40.0f}, {110.0f, 0.0f, 0.0f});
    test::PngImage drawn;
    ASSERT_TRUE(track.Shot(&drawn));
    test::ExpectMatchesGolden(drawn, "engine/device/SampleTrack.png", "SampleTrack-drawn.png");
}

// A frame with a screen polygon (as the race panel draws its boxes) between two pictures of the
// track: the view decides what is culled, not what was drawn before it, so the ground is drawn
// the same after it as before.
TEST(FirstPictureOnGl, TheSampleTrackAfterAScreenPolygonMatchesTheGoldenImage)
{
    std::string reason;
    test::SampleTrackOnGl track;
    if (!track.Start(&reason))
    {
        if (!reason.empty())
            GTEST_SKIP() << reason;
        return;
    }
    track.LookFrom({40.0f, 20.0f, -40.0f}, {110.0f, 0.0f, 0.0f});
    test::PngImage before;
    ASSERT_TRUE(track.Shot(&before));
    test::ExpectMatchesGolden(before, "engine/device/SampleTrack.png", "SampleTrack-before-drawn.png");

    zelkPolygon* panel = nullptr;
    ASSERT_EQ(CreatePolygon(nullptr, &panel, ZELK_POLYGON_SCREEN, nullptr, 0, 0), 0);
    const float corners[4][2] = {{10.0f, 10.0f}, {60.0f, 10.0f}, {60.0f, 30.0f}, {10.0f, 30.0f}};
    for (int32_t i = 0; i < 4; ++i)
        ASSERT_EQ(panel->SetScreenVertex(i, corners[i][0], corners[i][1], 0.0f, 0.0f, 0.0f, 0xC0000000u), 0);
    zelkGraphicsDevice& device = *gZELK->mGDev;
    ASSERT_EQ(device.BeginScene(), 0);
    EXPECT_EQ(panel->Draw(nullptr, nullptr), 0);
    ASSERT_EQ(device.EndScene(), 0);

    test::PngImage after;
    ASSERT_TRUE(track.Shot(&after));
    test::ExpectMatchesGolden(after, "engine/device/SampleTrack.png", "SampleTrack-after-panel-drawn.png");
}

} // namespace
