// A page of the picture-like gizmos on a real OpenGL driver (headless, Mesa's software
// renderer) at 1024 x 768: a static picture, a 3D gizmo showing the menu scene (one view, one
// instance of a box turned to show three faces, its texture-less material drawn white) and a
// movie gizmo showing frame 25 of the sample movie stretched over its 256 x 256 rectangle.
// Compared with its golden image; a picture that differs is kept in the temporary folder for a
// look and the test names it.
#include "app/render/VidMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_3DObjectGizmo.h"
#include "app/ui/Options_BinkAnimation.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_StaticPicture.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkHVXWriter.h"
#include "engine/graphics/zelkVideo.h"
#include "support/EngineOnGl.h"
#include "support/HVXSamples.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qorv
{
namespace
{

// A box of side 2 about its origin, each face two triangles with vertex colours of its own.
std::vector<uint8_t> ColouredBoxFile()
{
    zelkMesh mesh;
    mesh.SetName("BOX");
    mesh.SetFlags(ZELK_MESH_TRIANGLE_LIST);
    zelkMeshSection* section = mesh.AddSection(nullptr);
    const std::array<uint32_t, 6> colours = {0xFFE04030, 0xFF30C050, 0xFF3060E0,
                                             0xFFE0C030, 0xFFC040C0, 0xFF40C0C0};
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        for (const float side : {-1.0f, 1.0f})
        {
            const int32_t u = (axis + 1) % 3;
            const int32_t v = (axis + 2) % 3;
            const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
            const uint32_t colour = colours[static_cast<size_t>(axis * 2 + (side > 0.0f ? 1 : 0))];
            const int32_t first = mesh.GetVertexCount();
            for (int32_t c = 0; c < 6; ++c)
            {
                // Wound clockwise seen from outside on either side.
                const auto& corner = corners[side > 0.0f ? c : 5 - c];
                float position[3] = {};
                position[axis] = side;
                position[u] = corner[0];
                position[v] = corner[1];
                const int32_t index = mesh.AddVertex(position[0], position[1], position[2]);
                mesh.SetVertexColorAt(index, colour);
                section->indices.push_back(static_cast<uint16_t>(index));
            }
            mesh.AddTriangle(first, first + 1, first + 2, nullptr);
            mesh.AddTriangle(first + 3, first + 4, first + 5, nullptr);
        }
    }
    section->indexCount = static_cast<int32_t>(section->indices.size());
    mesh.ComputeOrientedBox(true);
    const std::unique_ptr<zelkMaterial> material = test::MakeHVXMaterial("BOX");
    return ZelkWriteHVX(mesh, {material.get()});
}

TEST(OptionsPicturesOnGl, APageWithAPictureA3DViewAndAMovieFrameMatchesItsGoldenImage)
{
    test::EngineOnGl gl;
    gl.mFolder.Write("box.hvx", test::FileBytes(ColouredBoxFile()));
    gl.mFolder.Write("menu.scn", "VIEW=CAM\n{\nFOV=(0,50)\n}\n"
                                 "INSTANCE=BOX\n{\nMESHFILE=box.hvx\nPOS=(0,0,6)\nORIENT=(30,40,0)\n}\n");
    // The picture: 200 x 100 of a 256 x 128 image with a lighter band across its middle.
    zelkImage picture = test::MakePlainImage(256, 128, 0xFF8040A0);
    for (int32_t y = 50; y < 78; ++y)
    {
        for (int32_t x = 0; x < 256; ++x)
            std::memset(&picture.pixels[static_cast<size_t>(y * 256 + x) * 4], 0xE0, 3);
    }
    gl.mFolder.Write("UIData/Band.tga", test::FileBytes(ZelkWriteTGA(picture, false)));
    std::string reason;
    if (!gl.Start(1024, 768, 0xFF182028, {"MovieFiles"}, &reason))
    {
        if (!reason.empty())
            GTEST_SKIP() << reason;
        return;
    }
    std::filesystem::create_directories(gl.mFolder / "UIData/Movies");
    std::filesystem::copy(gl.mFolder / "MovieFiles/PreRace.bik", gl.mFolder / "UIData/Movies/PreRace.bik");
    gVidMan.SetScreenSize(1024, 768);
    zelkFileLocator::AddSearchPath("UIData", 0);
    gOptionsCanvas.Create();
    {
        OptionsScreens menus;
        Options_Layer* layer = test::AddMenuLayer(menus, "MAIN");
        Options_Page* page = test::AddMenuPage(*layer, "PAGE");
        menus.GoToPage(page, false, false);

        auto* view = new Options_3DObjectGizmo;
        view->SetRect(80, 400, 400, 940);
        menus.AddGizmoToPage(view, layer, page);
        view->SetCaption2("menu.scn");

        auto* frame = new Options_Frame(&menus);
        frame->SetName("PICTURE");
        menus.GetFrames().Append(frame);
        ASSERT_NE(frame->AddSurfaceFrame(20, 120, 10, 210, "Band.tga", false, true, nullptr), nullptr);
        auto* still = new Options_StaticPicture;
        still->SetRect(80, 120, 80, 120);
        still->AttachFrame(frame);
        menus.AddGizmoToPage(still, layer, page);

        auto* movie = new Options_BinkAnimation;
        movie->SetRect(450, 705, 80, 335);
        menus.AddGizmoToPage(movie, layer, page);
        movie->SetCaption1("PreRace.bik");

        menus.UpdatePages();
        ASSERT_NE(movie->GetVideo(), nullptr);
        movie->GetVideo()->GoToFrame(nullptr, 25, 0, 0, 0);
        ASSERT_NE(gMenuScene, nullptr);
        // The screen's own view clears it once; the menus draw over it.
        gl.mScene->Render(0);
        gl.mScene->GetView(0, 0)->SetActive(0);
        gZELK->mGDev->BeginScene();
        EXPECT_EQ(menus.Draw(), 0);
        gZELK->mGDev->EndScene();
        test::ExpectMatchesGolden(gl.Shot(), "app/ui/PicturePage.png", "PicturePage-drawn.png");
        movie->OnPageLeave();
        menus.FreeAll();
    }
    gOptionsCanvas.Release();
    gMenuSceneFile = "";
}

// A movie gizmo whose sides are no powers of two (192 x 144, the movie 64 x 48) shows the movie
// over its own rectangle and nothing beyond it: the polygon took the size of the texture behind
// it (256 x 256), black past the movie's right and bottom edges.
TEST(OptionsPicturesOnGl, AMovieFillsItsOwnRectangleWhateverItsSize)
{
    test::EngineOnGl gl;
    std::string reason;
    if (!gl.Start(1024, 768, 0xFF182028, {"MovieFiles"}, &reason))
    {
        if (!reason.empty())
            GTEST_SKIP() << reason;
        return;
    }
    std::filesystem::create_directories(gl.mFolder / "UIData/Movies");
    std::filesystem::copy(gl.mFolder / "MovieFiles/PreRace.bik", gl.mFolder / "UIData/Movies/PreRace.bik");
    gVidMan.SetScreenSize(1024, 768);
    zelkFileLocator::AddSearchPath("UIData", 0);
    gOptionsCanvas.Create();
    {
        OptionsScreens menus;
        Options_Layer* layer = test::AddMenuLayer(menus, "MAIN");
        Options_Page* page = test::AddMenuPage(*layer, "PAGE");
        menus.GoToPage(page, false, false);
        auto* movie = new Options_BinkAnimation;
        movie->SetRect(100, 243, 600, 791);
        menus.AddGizmoToPage(movie, layer, page);
        movie->SetCaption1("PreRace.bik");
        menus.UpdatePages();
        ASSERT_NE(movie->GetVideo(), nullptr);
        gl.mScene->Render(0);
        gl.mScene->GetView(0, 0)->SetActive(0);
        gZELK->mGDev->BeginScene();
        EXPECT_EQ(menus.Draw(), 0);
        gZELK->mGDev->EndScene();
        const test::PngImage shot = gl.Shot();
        const auto at = [&shot](uint32_t x, uint32_t y) { return shot.pixels[y * shot.width + x]; };
        const uint32_t clear = at(1000, 700);
        // The frame's own colour in its corners (its number stands in the middle).
        EXPECT_EQ(at(786, 238), at(604, 104)) << "the movie reaches the rectangle's bottom right";
        EXPECT_NE(at(604, 104), clear);
        for (const auto& [x, y] : {std::pair{800u, 120u}, std::pair{650u, 252u}, std::pair{800u, 252u}})
            EXPECT_EQ(at(x, y), clear) << "nothing drawn at " << x << "," << y << ", past the rectangle";
        movie->OnPageLeave();
        menus.FreeAll();
    }
    gOptionsCanvas.Release();
}

} // namespace
} // namespace qorv
