// The screen quad on the recording device: where its corners lie after moving and scaling,
// a colour that stays through a move, and a quad whose image is missing.
#include "app/hud/ScreenQuad.h"

#include "engine/device/zelkImageWriter.h"
#include "engine/graphics/EngineWithImages.h"
#include "engine/graphics/zelkPolygon.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <array>

using namespace qorv;

namespace
{

// Reads the corners of a screen quad back from its polygon, so that moving, scaling and colouring
// are checked as stored vertices and not as pixels. Each test creates its own quad, from a 64 by
// 32 image that the fixture writes or from a name with no image behind it. Corners needs a
// polygon, so it is used just where Create has succeeded.
struct Corner
{
    float x;
    float y;
    uint32_t colour;
};

std::array<Corner, 4> Corners(const ScreenQuad& quad)
{
    std::array<Corner, 4> corners{};
    // Nulls stand for the vertex values not wanted here; position and colour are enough.
    for (int32_t i = 0; i < 4; ++i)
        quad.GetPolygon()->GetVertex(i, &corners[i].x, &corners[i].y, nullptr, nullptr, nullptr,
                                     &corners[i].colour);
    return corners;
}

class ScreenQuadTest : public test::EngineWithImages
{
protected:
    void SetUp() override
    {
        EngineWithImages::SetUp();
        AddFile("Quad.tga", ZelkWriteTGA(test::MakeTestImage(64, 32, ZELK_FORMAT_A8R8G8B8), false));
    }
};

TEST_F(ScreenQuadTest, MovesByItsTopLeftCornerLessHalfAPixelAndScalesFromIt)
{
    ScreenQuad quad;
    quad.Create("Quad.tga");
    ASSERT_NE(quad.GetPolygon(), nullptr);
    std::array<Corner, 4> c = Corners(quad);
    EXPECT_FLOAT_EQ(c[0].x, -0.5f);
    EXPECT_FLOAT_EQ(c[2].x, 63.5f);
    EXPECT_FLOAT_EQ(c[2].y, 31.5f);
    EXPECT_EQ(c[0].colour, 0U) << "no colour until one is set";

    quad.SetPosition(10.0f, 20.0f);
    c = Corners(quad);
    // The corners run top left, bottom left, bottom right, top right. For x, 10 - 0.5 = 9.5 and
    // 9.5 + 64 = 73.5; for y, 20 - 0.5 = 19.5 and 19.5 + 32 = 51.5.
    const float expected[4][2] = {{9.5f, 19.5f}, {9.5f, 51.5f}, {73.5f, 51.5f}, {73.5f, 19.5f}};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(c[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(c[i].y, expected[i][1]) << i;
    }

    quad.SetScale(0.5f, 0.5f);
    c = Corners(quad);
    EXPECT_FLOAT_EQ(c[0].x, 9.5f) << "corner 0 stays";
    EXPECT_FLOAT_EQ(c[0].y, 19.5f);
    // Half of 64 by 32 is 32 by 16, measured from corner 0, which does not move.
    EXPECT_FLOAT_EQ(c[2].x - c[0].x, 32.0f);
    EXPECT_FLOAT_EQ(c[2].y - c[0].y, 16.0f);
}

TEST_F(ScreenQuadTest, AColourSetBeforeAMoveStaysOnEveryCorner)
{
    ScreenQuad quad;
    quad.Create("Quad.tga");
    // The colour is set once, before the two calls that change the corners, so neither may reset
    // it.
    quad.SetColour(0xFFFF0000);
    quad.SetPosition(100.0f, 50.0f);
    quad.SetSize(10.0f, 10.0f);
    for (const Corner& corner : Corners(quad))
        EXPECT_EQ(corner.colour, 0xFFFF0000);
}

TEST_F(ScreenQuadTest, AQuadWithoutItsImageDoesNothing)
{
    ScreenQuad quad;
    quad.Create("Missing.tga");
    EXPECT_EQ(quad.GetPolygon(), nullptr);
    EXPECT_EQ(quad.GetTexture(), nullptr);
    // With no polygon the setters must do nothing, and Draw still returns 1.
    quad.SetPosition(1.0f, 2.0f);
    quad.SetScale(2.0f, 2.0f);
    quad.SetColour(0xFFFFFFFF);
    EXPECT_EQ(quad.Draw(), 1);

    test::BoxProbe probe;
    // A null name raises one message box, counted by the probe, and leaves the quad without a
    // polygon.
    quad.Create(nullptr);
    EXPECT_EQ(probe.Count(), 1U) << "a null name is reported";
    EXPECT_EQ(quad.GetPolygon(), nullptr);
}

} // namespace
