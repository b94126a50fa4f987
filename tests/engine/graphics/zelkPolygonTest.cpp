/*
 * Checks polygons through their public calls and through what they send to a recording device.
 * Vertices go in by index, Draw copies them into a dynamic vertex buffer, and the device keeps a
 * text line for calls such as buffer creation, cull mode and render target. Tests clear that
 * shared list just before the step they examine, then compare it with an expected sequence, so
 * order matters as much as content. Draw needs the device's in-scene flag, which the tests set by
 * hand.
 */
#include "engine/graphics/zelkPolygon.h"

#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkView.h"
#include "support/BoxProbe.h"
#include "EngineWithImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using test::EngineWithImages;
using test::RecordingDevice;

namespace
{

class zelkPolygonTest : public EngineWithImages
{
protected:
    // The two numbers passed at creation, 0x20 and 0xC40, come back in the recorded DrawBuffers
    // text, which is how the draw tests see that they reach the device. Flags are applied before
    // any vertex is written.
    zelkPolygon* NewPolygon(int32_t type, uint32_t flags = 0)
    {
        zelkPolygon* polygon = nullptr;
        EXPECT_EQ(CreatePolygon(nullptr, &polygon, type, nullptr, 0x20, 0xC40), 0);
        polygon->SetFlags(flags);
        return polygon;
    }
    // Screen vertex i at (i, 10 i).
    static void FillScreen(zelkPolygon& polygon, int32_t count)
    {
        // Each vertex gets its own colour, so vertex 3 carries 0xFF00FF03 and a mixed-up index
        // shows. A failed ASSERT leaves only this helper; the calling test carries on.
        for (int32_t i = 0; i < count; ++i)
            ASSERT_EQ(polygon.SetScreenVertex(i, static_cast<float>(i), 10.0f * static_cast<float>(i), 0.5f, 0.25f,
                                              0.75f, 0xFF00FF00u + static_cast<uint32_t>(i)),
                      0);
    }
    std::vector<std::string> CallsFrom(const std::string& first)
    {
        std::vector<std::string> calls = RecordingDevice::Calls();
        for (size_t i = 0; i < calls.size(); ++i)
        {
            if (calls[i].rfind(first, 0) == 0)
                return {calls.begin() + static_cast<std::ptrdiff_t>(i), calls.end()};
        }
        return {};
    }
};

TEST_F(zelkPolygonTest, VerticesOfScreenAndWorldPolygons)
{
    zelkPolygon* screen = NewPolygon(ZELK_POLYGON_SCREEN);
    EXPECT_EQ(screen->GetCapacity(), 4);
    EXPECT_STREQ(screen->GetShader()->GetName(), "L0SCREENT0");
    FillScreen(*screen, 4);
    // Index 9 lies beyond the capacity of 4, so the write itself must grow the storage. Count and
    // capacity both become 10, the highest index plus one, although vertices 4 to 8 were never
    // set. The loop below then proves that growing kept vertices 0 to 3.
    ASSERT_EQ(screen->SetScreenVertex(9, 90.0f, 1.0f, 2.0f, 3.0f, 4.0f, 0x12345678u), 0);
    EXPECT_EQ(screen->GetVertexCount(), 10);
    EXPECT_EQ(screen->GetCapacity(), 10);
    for (int32_t i = 0; i < 4; ++i)
    {
        float x = -1.0f;
        float y = -1.0f;
        uint32_t colour = 0;
        ASSERT_EQ(screen->GetVertex(i, &x, &y, nullptr, nullptr, nullptr, &colour), 0);
        EXPECT_EQ(x, static_cast<float>(i));
        EXPECT_EQ(y, 10.0f * static_cast<float>(i));
        EXPECT_EQ(colour, 0xFF00FF00u + static_cast<uint32_t>(i));
    }
    float u = 0.0f;
    // Outputs passed as null are skipped, so a caller can ask for one value. The fourth output
    // matches the fourth value given to SetScreenVertex after the index, here 3.
    EXPECT_EQ(screen->GetVertex(9, nullptr, nullptr, nullptr, &u, nullptr, nullptr), 0);
    EXPECT_EQ(u, 3.0f);

    // Reads are limited by capacity, not by the number of vertices set: nothing has been written
    // here, yet index 3 succeeds and index 4 fails.
    zelkPolygon* fresh = NewPolygon(ZELK_POLYGON_SCREEN);
    EXPECT_EQ(fresh->GetVertex(3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(fresh->GetVertex(4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(LastError(), "Polygon vertex index out of range");
    EXPECT_EQ(fresh->GetVertex(-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(fresh->SetScreenVertex(-1, 0, 0, 0, 0, 0, 0), -1);

    // A world polygon refuses the screen accessors for reading and writing alike, with the same
    // error text, so its type has to be known before they are used.
    zelkPolygon* world = NewPolygon(ZELK_POLYGON_WORLD);
    EXPECT_STREQ(world->GetShader()->GetName(), "L0NOLIGHTING");
    EXPECT_EQ(world->GetVertex(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(LastError(), "Wrong vertex type -  should be screen vertex");
    EXPECT_EQ(world->SetScreenVertex(0, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(LastError(), "Wrong vertex type -  should be screen vertex");

    zelkPolygon* none = NewPolygon(ZELK_POLYGON_NO_VERTICES);
    EXPECT_EQ(none->GetCapacity(), 0);
    EXPECT_EQ(none->GetShader(), nullptr);

    EXPECT_EQ(CreatePolygon(nullptr, nullptr, ZELK_POLYGON_SCREEN, nullptr, 0, 0), -1);
    EXPECT_EQ(LastError(), "Invalid pointer address for CreatePolygon");
    EXPECT_EQ(DestroyPolygon(nullptr, nullptr), -1);
    EXPECT_EQ(LastError(), "Invalid pointer for DestroyPolygon");
    // The second destroy of the same pointer must report -1, so callers can tell that the polygon
    // was already gone.
    EXPECT_EQ(DestroyPolygon(nullptr, fresh), 0);
    EXPECT_EQ(DestroyPolygon(nullptr, fresh), -1);
}

TEST_F(zelkPolygonTest, SetColorReachesEveryVertexInUse)
{
    zelkPolygon* screen = NewPolygon(ZELK_POLYGON_SCREEN);
    FillScreen(*screen, 3);
    // Only the three vertices in use are recoloured. The fourth slot exists in the capacity but
    // must still read 0. Starting the local colour at 1, which matches neither expected value,
    // exposes a read that leaves its output unwritten.
    screen->SetColor(0x80FFFFFFu);
    for (int32_t i = 0; i < 4; ++i)
    {
        uint32_t colour = 1;
        screen->GetVertex(i, nullptr, nullptr, nullptr, nullptr, nullptr, &colour);
        EXPECT_EQ(colour, i < 3 ? 0x80FFFFFFu : 0u) << i;
    }
    EXPECT_NE(screen->GetFlags() & ZELK_POLYGON_CHANGED, 0u);
}

struct PolygonDrawCase
{
    uint32_t flags;
    int32_t vertices;
    const char* draw;
};

TEST_F(zelkPolygonTest, DrawsFansAndListsThroughTheDevice)
{
    // Both cases draw two triangles, a fan from 4 vertices and a list from 6. The second number in
    // the text is the vertex count; the last one changes from 2 to 0 when the triangle list flag
    // is set.
    const PolygonDrawCase cases[] = {
        {0, 4, "DrawBuffers(0,4,L0SCREENT0,null,0x20,0xc40,3,2)"},
        {ZELK_POLYGON_TRIANGLE_LIST, 6, "DrawBuffers(0,6,L0SCREENT0,null,0x20,0xc40,3,0)"},
    };
    Device().mInScene = true;
    for (const PolygonDrawCase& c : cases)
    {
        zelkPolygon* polygon = NewPolygon(ZELK_POLYGON_SCREEN, c.flags);
        FillScreen(*polygon, c.vertices);
        // Drops whatever creating and filling the polygon recorded, since the whole list is
        // compared below.
        RecordingDevice::Calls().clear();
        ASSERT_EQ(polygon->Draw(nullptr, nullptr), 0);
        // A screen vertex takes 28 bytes, so the buffer is 112 bytes for 4 vertices and 168 for 6.
        // The cull mode is set before the draw and put back to 2 after it; the two lines look
        // alike here because the polygon's own mode is 2 as well. Restoring the target and view
        // constants comes last.
        const std::vector<std::string> expected = {
            "SetViewConstants(0)",
            "CreateDynamicVertexBuffer(" + std::to_string(28 * c.vertices) + ",8192)",
            "UnlockVertexBuffer()",
            "SetCullMode(2)",
            c.draw,
            "SetCullMode(2)",
            "SetRenderTarget(surface)",
            "SetViewConstants(0)",
        };
        EXPECT_EQ(RecordingDevice::Calls(), expected);
        ASSERT_EQ(Device().drawnBuffer.size(), static_cast<size_t>(28 * c.vertices));
        zelkScreenVertex last;
        // The last vertex starts 28 * (count - 1) bytes in, which is 84 for four vertices. Copying
        // the bytes out avoids reading a struct from a possibly misaligned address. The rhw of 1
        // was not passed to SetScreenVertex; the polygon supplies it.
        std::memcpy(&last, Device().drawnBuffer.data() + 28 * (c.vertices - 1), sizeof(last));
        EXPECT_EQ(last.x, static_cast<float>(c.vertices - 1));
        EXPECT_EQ(last.rhw, 1.0f);
        EXPECT_EQ(polygon->GetFlags() & (ZELK_POLYGON_BUFFER_VALID | ZELK_POLYGON_CHANGED), ZELK_POLYGON_BUFFER_VALID);
    }
}

TEST_F(zelkPolygonTest, DrawIntoAnotherSurfaceAndBack)
{
    Device().mInScene = true;
    zelkSurface* target = nullptr;
    ASSERT_EQ(ZelkCreateBlankSurface(nullptr, &target, 64, 32, 0), 0);
    zelkPolygon* screen = NewPolygon(ZELK_POLYGON_SCREEN);
    screen->SetCullMode(1);
    FillScreen(*screen, 4);
    RecordingDevice::Calls().clear();
    ASSERT_EQ(screen->Draw(target, nullptr), 0);
    // With a target given, the render target and viewport are set before the view constants. The
    // polygon's cull mode 1 is then visibly replaced by 2 after the draw, and the closing calls
    // bring back the back buffer.
    const std::vector<std::string> expected = {
        "SetRenderTarget(surface)", "SetViewport()",  "SetViewConstants(0)",
        "CreateDynamicVertexBuffer(112,8192)", "UnlockVertexBuffer()", "SetCullMode(1)",
        "DrawBuffers(0,4,L0SCREENT0,null,0x20,0xc40,3,2)", "SetCullMode(2)", "SetRenderTarget(surface)",
        "SetViewConstants(0)",
    };
    EXPECT_EQ(RecordingDevice::Calls(), expected);
    EXPECT_EQ(Device().mCurrentView->GetRenderTarget(), gZELK->mBackBuffer);

    // A caller's view is applied whole and stays as it is.
    zelkView view;
    view.Reset("CALLER", nullptr);
    view.SetRenderTarget(target);
    RecordingDevice::Calls().clear();
    // With a caller's view the last call is the cull mode reset: no target is restored afterwards,
    // unlike the draw above without a view.
    ASSERT_EQ(screen->Draw(target, &view), 0);
    EXPECT_EQ(RecordingDevice::Calls().front(), "SetRenderTarget(surface)");
    EXPECT_EQ(RecordingDevice::Names()[1], "SetViewport");
    EXPECT_EQ(RecordingDevice::Calls().back(), "SetCullMode(2)");
    EXPECT_EQ(view.GetRenderTarget(), target);
    // The view is a local object, so the device's current view pointer is cleared before that
    // object goes out of scope and cannot be followed during teardown.
    Device().mCurrentView = nullptr;
}

TEST_F(zelkPolygonTest, NothingToDrawNoBufferAndOutsideTheScene)
{
    zelkPolygon* polygon = NewPolygon(ZELK_POLYGON_SCREEN);
    Device().mInScene = true;
    // A polygon without vertices counts as drawn: Draw returns 0 and makes no device call at all.
    RecordingDevice::Calls().clear();
    EXPECT_EQ(polygon->Draw(nullptr, nullptr), 0);
    EXPECT_TRUE(RecordingDevice::Calls().empty());

    FillScreen(*polygon, 4);
    // When the device cannot supply a buffer, Draw returns -1 and never reaches DrawBuffers, but
    // it still ends by setting the view constants. The valid flag must stay clear, or a later draw
    // could rely on a buffer that does not exist.
    Device().dynamicBuffers = false;
    EXPECT_EQ(polygon->Draw(nullptr, nullptr), -1);
    const std::vector<std::string> names = RecordingDevice::Names();
    EXPECT_EQ(names.back(), "SetViewConstants");
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string("DrawBuffers")), 0);
    EXPECT_EQ(polygon->GetFlags() & ZELK_POLYGON_BUFFER_VALID, 0u);

    // The polygon has four vertices by now, so the 0 returned here is not the early exit for empty
    // polygons. Being outside the scene raises one assertion box, and Draw still reports success.
    Device().dynamicBuffers = true;
    Device().mInScene = false;
    test::BoxProbe probe;
    EXPECT_EQ(polygon->Draw(nullptr, nullptr), 0);
    ASSERT_EQ(probe.Count(), 1u);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("mGDev->InScene()"));
}

TEST_F(zelkPolygonTest, ReleaseBufferDropsTheUseAndTheEngineFreesWhatIsLeft)
{
    Device().mInScene = true;
    zelkPolygon* polygon = NewPolygon(ZELK_POLYGON_SCREEN);
    FillScreen(*polygon, 4);
    ASSERT_EQ(polygon->Draw(nullptr, nullptr), 0);
    RecordingDevice::Calls().clear();
    // Releasing swaps the two flags, valid off and changed on, so the next Draw has to fill a
    // buffer again. A second release finds nothing to give back, and the recorded call count stays
    // at 1.
    polygon->ReleaseBuffer();
    EXPECT_EQ(RecordingDevice::Calls(), std::vector<std::string>{"ReleaseVertexBuffer()"});
    EXPECT_EQ(polygon->GetFlags() & (ZELK_POLYGON_BUFFER_VALID | ZELK_POLYGON_CHANGED), ZELK_POLYGON_CHANGED);
    polygon->ReleaseBuffer();
    EXPECT_EQ(RecordingDevice::Calls().size(), 1u);
    // Drawn again, the polygon holds a buffer that the engine's release gives back.
    ASSERT_EQ(polygon->Draw(nullptr, nullptr), 0);
    RecordingDevice::Calls().clear();
    Restart(0);
}

TEST_F(zelkPolygonTest, TheNullDeviceGivesNoBuffer)
{
    Restart(ZELK_STARTUP_NULL_DEVICE);
    // The flag is set through the engine pointer after the restart, so it lands on the new device.
    // Outside a scene Draw returns 0, so the -1 below can only come from the missing buffer.
    gZELK->mGDev->mInScene = true;
    zelkPolygon* polygon = NewPolygon(ZELK_POLYGON_SCREEN);
    FillScreen(*polygon, 4);
    EXPECT_EQ(polygon->Draw(nullptr, nullptr), -1);
}

} // namespace
