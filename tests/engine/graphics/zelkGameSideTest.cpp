/*
 * Checks helpers that work on scene objects: a reflection shader looked up by key and put on a
 * section, sections gathered by material name, a view placed ahead of an older one, and screen
 * lines clipped before they reach the device. The fixture's device records its draw calls, and the
 * clipping results are read from there. A reflection shader can be found only once the device
 * knows its set, so the two tests that need one check the refusal first and then register the set,
 * unless it is already there.
 */
#include "engine/graphics/zelkGameSide.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkSurface.h"
#include "support/EngineOnDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using test::RecordingDevice;

class zelkGameSideTest : public test::EngineOnDevice
{
protected:
    // Colour and u differ at the two ends, 0xFF000000 with 0 against 0xFF0000FF with 1, so a
    // clipped end shows how far along the line it was cut.
    static zelkScreenLine Line(float x0, float y0, float x1, float y1)
    {
        zelkScreenLine line;
        line.v[0].x = x0;
        line.v[0].y = y0;
        line.v[0].colour = 0xFF000000;
        line.v[0].u = 0.0f;
        line.v[1].x = x1;
        line.v[1].y = y1;
        line.v[1].colour = 0xFF0000FF;
        line.v[1].u = 1.0f;
        return line;
    }
};

TEST_F(zelkGameSideTest, ReflectionShadersByKey)
{
    // Key 3 is row 2 of the table and key 5 is row 4, whose shader set is null, so a row alone is
    // not enough to be found.
    EXPECT_EQ(ZelkFindReflectionShader(5), nullptr);
    EXPECT_EQ(ZelkGetReflectionShaderTable()[4].shaderSet, nullptr);
    if (Device().FindShader("L2DiffuseT0T1Reflect", 0) == nullptr)
    {
        EXPECT_EQ(ZelkFindReflectionShader(3), nullptr);
        // The set refers to both shaders by name, so they are added before it is created.
        Device().AddVertexShader(new zelkVertexShader("vs20_diffuseT0T1Reflect", "", 2, 0, 0));
        Device().AddPixelShader(new zelkPixelShader("ps20_diffuseT0T1Reflect", "", 2, 0), 2);
        Device().CreateShaderSet("L2DiffuseT0T1Reflect", 2, "", "vs20_diffuseT0T1Reflect",
                                 "ps20_diffuseT0T1Reflect", "", false);
    }
    EXPECT_EQ(ZelkFindReflectionShader(3), &ZelkGetReflectionShaderTable()[2]);
    EXPECT_EQ(ZelkFindReflectionShader(0), nullptr);
}

TEST_F(zelkGameSideTest, AReflectiveSectionTakesTheShaderOfItsStageCountOrHidesItsMesh)
{
    zelkMaterial* glass = gMaterialLibrary.GetMaterial("RREFLECT_GLASS");
    // Three stages from stage 0 on lead to key 3, whose set is registered further down.
    glass->AllocateStages(3);
    glass->SetFirstStage(ZELK_CURRENT_LEVEL, 0);
    glass->SetStageCount(ZELK_CURRENT_LEVEL, 3);
    zelkMesh* body = Create("CAR")->AddMesh(std::make_unique<zelkMesh>());
    zelkMeshSection* section = body->AddSection(glass);

    // The device does not know the set of key 3 yet.
    if (Device().FindShader("L2DiffuseT0T1Reflect", 0) == nullptr)
    {
        ZelkAssignReflectionShader(section);
        EXPECT_TRUE(body->HasFlag(ZELK_MESH_HIDDEN));
        EXPECT_EQ(section->shader, nullptr);
        // Takes back the hiding of the failed attempt, so the check after the second call speaks
        // for that call alone.
        body->SetFlags(0);
        Device().AddVertexShader(new zelkVertexShader("vs20_diffuseT0T1Reflect", "", 2, 0, 0));
        Device().AddPixelShader(new zelkPixelShader("ps20_diffuseT0T1Reflect", "", 2, 0), 2);
        Device().CreateShaderSet("L2DiffuseT0T1Reflect", 2, "", "vs20_diffuseT0T1Reflect",
                                 "ps20_diffuseT0T1Reflect", "", false);
    }
    ZelkAssignReflectionShader(section);
    EXPECT_FALSE(body->HasFlag(ZELK_MESH_HIDDEN));
    EXPECT_EQ(section->shader, Device().FindShader("L2DiffuseT0T1Reflect", 0));
    EXPECT_EQ(glass->mSrcBlend, ZELK_BLEND_SRCALPHA);
    EXPECT_EQ(glass->mDstBlend, ZELK_BLEND_ONE);
    // The factors take effect: blending is on.
    EXPECT_NE(glass->GetLevelShader(0) & 0x800, 0);
    EXPECT_EQ(section->renderClass, 3);

    // Without an instance in a scene nothing happens.
    zelkMesh loose;
    // The same glass with its three stages and a known set, so the missing instance is the only
    // reason this section stays without a shader.
    zelkMeshSection* alone = loose.AddSection(glass);
    ZelkAssignReflectionShader(alone);
    ZelkAssignReflectionShader(nullptr);
    EXPECT_EQ(alone->shader, nullptr);
    EXPECT_FALSE(loose.HasFlag(ZELK_MESH_HIDDEN));
}

TEST_F(zelkGameSideTest, FindSectionsStopsAtTheMaximumOrEndsWithNull)
{
    const zelkMaterial* glass = gMaterialLibrary.GetMaterial("RREFLECT_GLASS");
    const zelkMaterial* paint = gMaterialLibrary.GetMaterial("PAINT");
    zelkInstance* car = Create("CAR");
    zelkMesh* body = car->AddMesh(std::make_unique<zelkMesh>());
    zelkMesh* windows = car->AddMesh(std::make_unique<zelkMesh>());
    zelkMeshSection* first = body->AddSection(glass);
    body->AddSection(paint);
    body->AddSection(nullptr);
    zelkMeshSection* second = windows->AddSection(glass);
    windows->AddSection(glass);

    zelkMeshSection* found[4] = {};
    // An address that belongs to no section and is only compared, which shows whether the call
    // wrote to an element.
    zelkMeshSection* const marker = reinterpret_cast<zelkMeshSection*>(&found);
    found[2] = marker;
    EXPECT_EQ(ZelkFindSections("RREFLECT", car, found, 2), 2);
    EXPECT_EQ(found[0], first);
    EXPECT_EQ(found[1], second);
    // With the array full at the maximum of 2, no closing null is written and the next element
    // keeps the marker.
    EXPECT_EQ(found[2], marker);

    found[3] = marker;
    EXPECT_EQ(ZelkFindSections("RREFLECT", car, found, 4), 2);
    EXPECT_EQ(found[3], nullptr);
    EXPECT_EQ(ZelkFindSections(nullptr, car, found, 4), 4);

    zelkInstance* bare = Create("BARE");
    found[0] = marker;
    // With no sections the null goes into the first element, while a maximum of 0 leaves no room
    // even for that.
    EXPECT_EQ(ZelkFindSections("RREFLECT", bare, found, 4), 0);
    EXPECT_EQ(found[0], nullptr);
    found[0] = marker;
    EXPECT_EQ(ZelkFindSections("RREFLECT", bare, found, 0), 0);
    EXPECT_EQ(found[0], marker);
}

TEST_F(zelkGameSideTest, ViewAtFront)
{
    zelkView* main = nullptr;
    mScene->CreateView(&main, "MAIN", 0);
    zelkView* front = ZelkCreateViewAtFront(mScene, "FRONT", ZELK_VIEW_ACTIVE);
    ASSERT_NE(front, nullptr);
    // MAIN was created earlier, yet the new view is the first one the scene returns.
    EXPECT_EQ(mScene->GetView(0, 0), front);
    EXPECT_NE(front->GetFlags() & ZELK_VIEW_ACTIVE, 0u);
    EXPECT_EQ(ZelkCreateViewAtFront(nullptr, "X", 0), nullptr);
    EXPECT_EQ(ZelkCreateViewAtFront(mScene, nullptr, 0), nullptr);
}

TEST_F(zelkGameSideTest, ScreenLinesAreClippedToTheBackBuffer)
{
    Device().mBackBufferWidth = 640;
    Device().mBackBufferHeight = 480;
    zelkSurface screen;
    screen.mFlags = ZELK_SURFACE_RENDER_TARGET | ZELK_SURFACE_UP_TO_DATE;
    const zelkScreenLine lines[] = {
        Line(-20, 10, -5, 100),  // wholly left: dropped
        Line(-100, 0, 100, 0),   // crosses the left edge at its middle
        Line(0, 0, 640, 480),    // on the edges: inside
        Line(320, 240, 320, 960) // crosses the bottom edge at a third
    };
    EXPECT_EQ(ZelkDrawScreenLines(&screen, lines, 7, 4), 3);
    EXPECT_EQ(RecordingDevice::Calls().back(), "DrawScreenLines(7,3)");
    EXPECT_EQ(screen.mFlags & ZELK_SURFACE_UP_TO_DATE, 0u);
    const std::vector<zelkScreenLine>& drawn = Device().drawnLines;
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].v[0].x, 0.0f);
    // From x -100 to 100 the edge at 0 is halfway, so u is 0.5 and the low colour byte is half of
    // 0xFF, 127.5, rounded to 0x80.
    EXPECT_FLOAT_EQ(drawn[0].v[0].u, 0.5f);
    EXPECT_EQ(drawn[0].v[0].colour, 0xFF000080u);
    EXPECT_EQ(drawn[1].v[1].x, 640.0f);
    EXPECT_EQ(drawn[2].v[1].y, 480.0f);
    // The line runs 720 down, from y 240 to 960, and meets the edge at 480 after 240 of them.
    EXPECT_NEAR(drawn[2].v[1].u, 1.0f / 3.0f, 1e-6f);

    // Nothing left, or a surface that is not drawable: the device draws nothing.
    RecordingDevice::Calls().clear();
    // A count of 1 passes in just the line that lies left of the screen.
    EXPECT_EQ(ZelkDrawScreenLines(&screen, lines, 7, 1), 0);
    screen.mFlags = 0;
    EXPECT_EQ(ZelkDrawScreenLines(&screen, lines, 7, 4), 0);
    EXPECT_TRUE(RecordingDevice::Calls().empty());
}

} // namespace
