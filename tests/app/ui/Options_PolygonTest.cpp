// Menu polygons on the recording device: the quad made untextured in opaque white, menu units
// to pixels and back at two display sizes, the size and extents that keep the rest, a surface of
// its own named after its power-of-two size, the texture bound at the first draw and again after
// its surface was unloaded, and the own surface never made.
#include "app/ui/Options_Polygon.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_SourceSurface.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkTexture.h"
#include "support/BoxProbe.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// These tests build a polygon on the fixture's manager, change it through its setters, and judge
// it by the engine polygon's corners or by the calls the device logged. Create has to come before
// anything that reads corners, because until then there is no engine polygon behind the object.
// Setters work in menu units, while the corners hold display pixels, so expected values depend on
// the display size in force. The surface is looked up by name, and its texture is bound during
// Draw, which is why load, unload and removal in the manager show up only at the next query or
// draw.
class OptionsPolygonTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        Write("UIData/Picture.tga", ZelkWriteTGA(test::MakePlainImage(200, 100, 0xFF00FF00), false));
        Scan();
    }
    struct Vertex
    {
        float x = 0, y = 0, z = 0, u = 0, v = 0;
        uint32_t colour = 0;
    };
    // The engine pointer is used unchecked, so the polygon must be created and not yet released.
    // Corners run 0 top left, 1 bottom left, 2 bottom right, 3 top right; 0 and 2 are therefore
    // enough to read the whole rectangle.
    static Vertex At(const Options_Polygon& polygon, int32_t n)
    {
        Vertex vertex;
        polygon.GetEnginePolygon()->GetVertex(n, &vertex.x, &vertex.y, &vertex.z, &vertex.u, &vertex.v,
                                              &vertex.colour);
        return vertex;
    }
};

TEST_F(OptionsPolygonTest, AQuadStartsUntexturedInWhiteShowingTheWholeTexture)
{
    Options_Polygon polygon(mMenus.get());
    int32_t x = -1;
    EXPECT_FALSE(polygon.GetPosition(&x, nullptr)) << "no engine polygon yet";
    EXPECT_FALSE(polygon.Draw());
    ASSERT_TRUE(polygon.Create(true));
    const zelkPolygon* quad = polygon.GetEnginePolygon();
    EXPECT_EQ(quad->GetVertexType(), ZELK_POLYGON_SCREEN);
    EXPECT_EQ(quad->GetTexture(), nullptr);
    EXPECT_EQ(quad->GetVertexCount(), 4);
    const float u[] = {0, 0, 1, 1};
    const float v[] = {0, 1, 1, 0};
    for (int32_t n = 0; n < 4; ++n)
    {
        const Vertex vertex = At(polygon, n);
        // Plain zero, without the half pixel offset: that comes in only with SetPosition, which
        // puts menu 0 at -0.5.
        EXPECT_EQ(vertex.x, 0.0f);
        EXPECT_EQ(vertex.z, 1.0f);
        EXPECT_EQ(vertex.colour, 0xFFFFFFFFu);
        EXPECT_EQ(vertex.u, u[n]) << n;
        EXPECT_EQ(vertex.v, v[n]) << n;
    }
    // An empty surface name is a picture without texture: current, and drawn.
    EXPECT_TRUE(polygon.IsTextureCurrent());
    // The log is shared by everything that draws, so it is emptied to leave exactly one call to
    // compare.
    test::RecordingDevice::Calls().clear();
    EXPECT_TRUE(polygon.Draw());
    EXPECT_EQ(CallsNamed("DrawBuffers"), std::vector<std::string>{"DrawBuffers(0,4,L0SCREENT0,null,0x30,0xc40,3,2)"});
    // Having nothing to bind is a false answer here, yet Draw above succeeded, so Draw must not
    // treat an empty name as a failed bind.
    EXPECT_FALSE(polygon.BindTexture());

    // Create's flag shows only in the fifth logged argument, 0x30 for true and 0x10 for false.
    Options_Polygon opaque(mMenus.get());
    ASSERT_TRUE(opaque.Create(false));
    test::RecordingDevice::Calls().clear();
    opaque.Draw();
    EXPECT_EQ(CallsNamed("DrawBuffers"), std::vector<std::string>{"DrawBuffers(0,4,L0SCREENT0,null,0x10,0xc40,3,2)"});
}

TEST_F(OptionsPolygonTest, MenuUnitsBecomePixelsOfTheDisplayAndComeBackRounded)
{
    struct Case
    {
        int32_t displayWidth, displayHeight;
        int32_t x, y;
        float pixelX, pixelY;
        int32_t backX, backY;
        int32_t width, height;
        float pixelWidth, pixelHeight;
    };
    // A pixel is the menu unit times display / 1024 (or / 768 down), less 0.5: at 800 wide, 100
    // gives 78.125 - 0.5 = 77.625. The way back scales first, then adds 0.5 and truncates, so -0.5
    // at 640 wide gives -0.8 + 0.5 = -0.3, which becomes 0. Sizes are scaled without the half
    // pixel and so return exactly.
    const Case cases[] = {
        {1024, 768, 100, 50, 99.5f, 49.5f, 100, 50, 200, 100, 200.0f, 100.0f},
        // 77.625 reads back as the truncation of 99.86, 38.5625 as that of 49.86.
        {800, 600, 100, 50, 77.625f, 38.5625f, 99, 49, 200, 100, 156.25f, 78.125f},
        {640, 480, 0, 0, -0.5f, -0.5f, 0, 0, 1024, 768, 640.0f, 480.0f},
    };
    for (const Case& c : cases)
    {
        // The display size must be set before the setters run, as they turn menu units into pixels
        // with it.
        SetScreen(c.displayWidth, c.displayHeight);
        Options_Polygon polygon(mMenus.get());
        ASSERT_TRUE(polygon.Create(true));
        // Sized before it is placed, so the differences checked below prove that SetPosition
        // carries all four corners along.
        polygon.SetSize(c.width, c.height);
        polygon.SetPosition(c.x, c.y);
        const Vertex corner = At(polygon, 0);
        EXPECT_FLOAT_EQ(corner.x, c.pixelX) << c.displayWidth;
        EXPECT_FLOAT_EQ(corner.y, c.pixelY) << c.displayWidth;
        const Vertex far = At(polygon, 2);
        EXPECT_FLOAT_EQ(far.x - corner.x, c.pixelWidth) << "the size is kept";
        EXPECT_FLOAT_EQ(far.y - corner.y, c.pixelHeight);
        EXPECT_FLOAT_EQ(At(polygon, 1).y, far.y);
        EXPECT_FLOAT_EQ(At(polygon, 3).x, far.x);
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        EXPECT_TRUE(polygon.GetPosition(&x, &y));
        EXPECT_TRUE(polygon.GetSize(&width, &height));
        EXPECT_EQ(x, c.backX) << c.displayWidth;
        EXPECT_EQ(y, c.backY) << c.displayWidth;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST_F(OptionsPolygonTest, ExtentsAndColourKeepThePlaceAndEveryChangeKeepsDepthColourAndExtents)
{
    Options_Polygon polygon(mMenus.get());
    ASSERT_TRUE(polygon.Create(true));
    polygon.SetPosition(10, 20);
    polygon.SetSize(30, 40);
    polygon.SetTextureExtent(0.25f, 0.5f);
    polygon.SetColour(0x80FF0000);
    const Vertex before = At(polygon, 2);
    // 10 - 0.5 + 30: SetSize grows the quad from corner 0, and the later extent and colour calls
    // leave the coordinates alone. The extent's u goes to corners 2 and 3, its v to corners 1 and
    // 2.
    EXPECT_FLOAT_EQ(before.x, 39.5f);
    EXPECT_FLOAT_EQ(before.u, 0.25f);
    EXPECT_FLOAT_EQ(At(polygon, 1).v, 0.5f);
    EXPECT_FLOAT_EQ(At(polygon, 3).u, 0.25f);
    EXPECT_EQ(At(polygon, 0).colour, 0x80FF0000u);
    // Now the place and size change after the extent and colour, the reverse of the order above,
    // to show that neither setter resets the other fields of a vertex.
    polygon.SetPosition(500, 300);
    polygon.SetSize(64, 32);
    for (int32_t n = 0; n < 4; ++n)
    {
        EXPECT_EQ(At(polygon, n).colour, 0x80FF0000u) << n;
        EXPECT_EQ(At(polygon, n).z, 1.0f);
    }
    EXPECT_FLOAT_EQ(At(polygon, 2).u, 0.25f);
    EXPECT_FLOAT_EQ(At(polygon, 2).v, 0.5f);
    EXPECT_FLOAT_EQ(At(polygon, 0).x, 499.5f);
    EXPECT_FLOAT_EQ(At(polygon, 2).x, 563.5f);
}

TEST_F(OptionsPolygonTest, APolygonWithASurfaceOfItsOwnNamesItBySizeAndHasTheManagerMakeIt)
{
    Options_Polygon polygon(mMenus.get());
    ASSERT_TRUE(polygon.Create(false));
    // Each side goes up to the next power of two on its own: 300 becomes 512, while 1 already is
    // one and stays. The size is set before the surface is asked for because it becomes part of
    // the name.
    polygon.SetOwnSurfaceSize(300, 1);
    EXPECT_EQ(polygon.GetOwnSurfaceWidth(), 512);
    EXPECT_EQ(polygon.GetOwnSurfaceHeight(), 1);
    EXPECT_EQ(polygon.GetSurface(), nullptr) << "not its own yet";
    polygon.SetOwnSurface(true, "");
    EXPECT_EQ(polygon.GetSurface(), nullptr) << "no base name";
    polygon.SetOwnSurface(true, "binkASurf");
    // Asking is what makes the surface. Later calls get the same one through its name, which the
    // manager matches without regard to case.
    Options_SourceSurface* own = polygon.GetSurface();
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->mName.c_str(), "binkASurf_512_1");
    EXPECT_STREQ(polygon.GetSurfaceName(), "binkASurf_512_1");
    EXPECT_EQ(own->mCreatedBlank, 1);
    EXPECT_EQ(mMenus->FindSurface("BINKASURF_512_1"), own);
    EXPECT_EQ(polygon.GetSurface(), own) << "found again";
    EXPECT_TRUE(polygon.Draw());
    EXPECT_EQ(polygon.GetEnginePolygon()->GetTexture(), own->mTexture);
}

TEST_F(OptionsPolygonTest, AnOwnSurfaceNeverMadeIsAProgrammingErrorAndIsNotDrawn)
{
    Options_Polygon polygon(mMenus.get());
    ASSERT_TRUE(polygon.Create(false));
    polygon.SetOwnSurface(true, "video");
    // Naming the surface directly skips GetSurface, the call that would have made it, so Draw
    // finds an own surface that does not exist.
    polygon.SetSurfaceName("video_1_1");
    // Answered "continue".
    test::BoxProbe boxes(platform::BOX_RESULT_YES);
    EXPECT_FALSE(polygon.Draw());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.LastText().find("Options_Polygon was set up to create it's own surface, but it was never forced "
                                    "to do so before drawing"),
              std::string::npos);
}

TEST_F(OptionsPolygonTest, TheSurfacesTextureIsBoundAtTheFirstDrawAndAgainAfterAnUnload)
{
    Options_SourceSurface* picture = mMenus->LoadSurface("Picture.tga", true, false, true, 0, 0, 0, 0);
    ASSERT_NE(picture, nullptr);
    Options_Polygon polygon(mMenus.get());
    ASSERT_TRUE(polygon.Create(true));
    polygon.SetSurfaceName("PICTURE.TGA");
    // With nothing bound yet, the answer comes without loading: the picture's texture is still
    // null on the next line. After an unload further down, the same question does load one.
    EXPECT_FALSE(polygon.IsTextureCurrent());
    EXPECT_EQ(picture->mTexture, nullptr);
    test::RecordingDevice::Calls().clear();
    ASSERT_TRUE(polygon.Draw());
    ASSERT_NE(picture->mTexture, nullptr) << "loaded for the draw";
    EXPECT_EQ(polygon.GetEnginePolygon()->GetTexture(), picture->mTexture);
    EXPECT_EQ(CallsNamed("DrawBuffers").size(), 1u);
    int32_t width = 0;
    int32_t height = 0;
    polygon.GetSize(&width, &height);
    EXPECT_EQ(width, 200) << "sized to the surface";
    EXPECT_EQ(height, 100);
    // The 200 x 100 picture lies in a 256 x 128 texture, so the far corner stops at 0.78125 both
    // ways and the padding stays out of view.
    EXPECT_FLOAT_EQ(At(polygon, 2).u, 200.0f / 256.0f);
    EXPECT_FLOAT_EQ(At(polygon, 2).v, 100.0f / 128.0f);
    EXPECT_TRUE(polygon.IsTextureCurrent());

    // Unloaded, the surface loads a texture of its own again and the polygon takes it.
    mMenus->UnloadSurface("Picture.tga");
    polygon.SetSize(20, 10);
    // The surface has a new texture by the end of this call, but the polygon still has to take it,
    // hence false until the next Draw.
    EXPECT_FALSE(polygon.IsTextureCurrent());
    EXPECT_NE(picture->mTexture, nullptr) << "asking loads it";
    EXPECT_TRUE(polygon.Draw());
    EXPECT_EQ(polygon.GetEnginePolygon()->GetTexture(), picture->mTexture);
    // Only the engine polygon lets go; the surface name stays, so the polygon counts as out of
    // date rather than as untextured.
    polygon.ClearTexture();
    EXPECT_EQ(polygon.GetEnginePolygon()->GetTexture(), nullptr);
    EXPECT_FALSE(polygon.IsTextureCurrent());

    // A surface gone from the manager leaves nothing to bind.
    mMenus->RemoveSurface("Picture.tga");
    EXPECT_FALSE(polygon.Draw());
    // Release forgets the name along with the engine polygon, so At must not be used from here on.
    polygon.Release();
    EXPECT_EQ(polygon.GetEnginePolygon(), nullptr);
    EXPECT_STREQ(polygon.GetSurfaceName(), "");
}

} // namespace
} // namespace qorv
