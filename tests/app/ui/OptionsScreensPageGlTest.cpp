// A menu page on a real OpenGL driver (headless, Mesa's software renderer) at 1024 x 768 and at
// 640 x 480: the page's background picture centred in its layer, a gizmo framed by a background
// and a surface picture with a line of text in the sample bitmap font, and the gizmo's tool tip
// unfolded under it in the shipped outlined font and picture, with the messages' box above
// them. Compared with its golden image at each size; a picture that differs
// is kept in the temporary folder for a look and the test names it.
#include "app/input/HWInput.h"
#include "app/render/VidMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Frame.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/graphics/zelkEngine.h"
#include "support/EngineOnGl.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// A probe that writes its caption in the frame's first font, centred in its rectangle.
class CaptionGizmo : public test::ProbeGizmo
{
public:
    using ProbeGizmo::ProbeGizmo;
    int32_t DrawContents(int32_t&, int32_t&, int32_t&, int32_t&) override
    {
        mParentOptionsScreens->SetFont(GetFontName());
        int32_t width = 0;
        mParentOptionsScreens->GetCurrentTextExtent(GetCaptionText(), &width, nullptr);
        mParentOptionsScreens->DrawTextCentered(GetCaptionText(), mTop, mBottom, mLeft + (mRight - mLeft - width) / 2);
        return 0;
    }
};

// A picture of width x height: a vertical shade from top to bottom inside a one-pixel border.
zelkImage ShadedPicture(int32_t width, int32_t height, uint32_t top, uint32_t bottom, uint32_t border)
{
    zelkImage image = test::MakePlainImage(width, height, border);
    for (int32_t y = 1; y + 1 < height; ++y)
    {
        uint32_t pixel = 0xFF000000u;
        for (int32_t shift = 0; shift < 24; shift += 8)
        {
            const int32_t a = static_cast<int32_t>((top >> shift) & 0xFF);
            const int32_t b = static_cast<int32_t>((bottom >> shift) & 0xFF);
            pixel |= static_cast<uint32_t>(a + (b - a) * y / (height - 1)) << shift;
        }
        for (int32_t x = 1; x + 1 < width; ++x)
            std::memcpy(&image.pixels[static_cast<size_t>(y * width + x) * 4], &pixel, 4);
    }
    return image;
}

void DrawMenuPage(int32_t width, int32_t height, const char* golden, const char* kept)
{
    test::EngineOnGl gl;
    gl.mFolder.Write("UIData/PageBack.tga",
                     test::FileBytes(ZelkWriteTGA(ShadedPicture(512, 384, 0xFF28405A, 0xFF101820, 0xFF8090A0),
                                                  false)));
    gl.mFolder.Write("UIData/ButtonBack.tga",
                     test::FileBytes(ZelkWriteTGA(ShadedPicture(240, 60, 0xFFD08020, 0xFF603010, 0xFFFFE0A0),
                                                  false)));
    gl.mFolder.Write("UIData/ButtonLit.tga",
                     test::FileBytes(ZelkWriteTGA(ShadedPicture(240, 60, 0xFFF0B040, 0xFF905020, 0xFFFFFFFF),
                                                  false)));
    // The surface pictures, a lamp in the button's corner, dark and lit: 16 x 16 of the lamp's
    // images, which the polygon shows whole.
    gl.mFolder.Write("UIData/LampDark.bmp",
                     test::FileBytes(ZelkWriteBMP(ShadedPicture(32, 16, 0xFF306030, 0xFF103010, 0xFF000000))));
    gl.mFolder.Write("UIData/LampLit.bmp",
                     test::FileBytes(ZelkWriteBMP(ShadedPicture(32, 16, 0xFFA0FFA0, 0xFF20C020, 0xFF000000))));
    std::string reason;
    if (!gl.Start(width, height, 0xFF000000, {"UIData/FTSAMPLE.TGA", "UIData/UIASSETS.QVF"}, &reason))
    {
        if (!reason.empty())
            GTEST_SKIP() << reason;
        return;
    }
    gVidMan.SetScreenSize(width, height);
    zelkFileLocator::AddSearchPath("UIData", 0);
    gOptionsCanvas.Create();
    {
        OptionsScreens menus;
        ASSERT_NE(menus.GetToolTipFont(), nullptr);
        ASSERT_TRUE(menus.LoadFont("FTSAMPLE"));
        menus.SetSystemFont("FTSAMPLE");
        Options_Layer* layer = test::AddMenuLayer(menus, "MAIN");
        Options_Page* page = test::AddMenuPage(*layer, "PAGE");
        page->SetBackground(menus.LoadSurface("PageBack.tga", true, false, true, 0, 0, 0, 0), true);
        menus.GoToPage(page, false, false);

        auto* frame = new Options_Frame(&menus);
        frame->SetName("BUTTON");
        frame->SetFont1("FTSAMPLE");
        // States 0 normal, 1 down, 2 focused: the mouse on the button focuses it.
        for (const char* lamp : {"LampDark.bmp", "LampDark.bmp", "LampLit.bmp"})
            ASSERT_NE(frame->AddSurfaceFrame(22, 38, 12, 28, lamp, false, true, nullptr), nullptr);
        for (const char* back : {"ButtonBack.tga", "ButtonBack.tga", "ButtonLit.tga"})
            ASSERT_NE(frame->AddBackgroundFrame(0, 0, 0, 0, back, true, true, nullptr), nullptr);
        menus.GetFrames().Append(frame);
        auto* button = new CaptionGizmo("START");
        button->SetRect(120, 180, 136, 376);
        button->AttachFrame(frame);
        button->SetCaptionIfChanged("START THE RACE");
        button->EditToolTip().lines[0].SetText("Drive the session now");
        button->EditToolTip().lines[1].SetText("Esc leaves it");
        // A light box, so that the outlined text shows its ring.
        button->EditToolTip().backColour = 0xFFB8C4D8;
        menus.AddGizmoToPage(button, layer, page);
        menus.AddMessage("Lap record: 1:23.456");

        // The mouse rests on the button until its tool tip has unfolded.
        gHWInput.mMouse.mNormalisedX = (page->mLeft + 200) / 512.0f;
        gHWInput.mMouse.mNormalisedY = (page->mTop + 150) / 384.0f;
        for (int32_t i = 0; i < 4; ++i)
        {
            gVidMan.SetRealFrameTime(0.4);
            menus.Update();
        }
        gl.mScene->Render(0);
        gZELK->mGDev->BeginScene();
        EXPECT_EQ(menus.Draw(), 0);
        gZELK->mGDev->EndScene();
        EXPECT_FLOAT_EQ(menus.GetToolTipProgress(), 1.0f);
        test::ExpectMatchesGolden(gl.Shot(), golden, kept);
    }
    gHWInput.mMouse.mNormalisedX = 0.0f;
    gHWInput.mMouse.mNormalisedY = 0.0f;
    gVidMan.SetRealFrameTime(0.0);
    gOptionsCanvas.Release();
}

TEST(OptionsScreensOnGl, AMenuPageWithAFramedPictureTextAndToolTipMatchesItsGoldenImageAt1024x768)
{
    DrawMenuPage(1024, 768, "app/ui/MenuPage1024x768.png", "MenuPage1024x768-drawn.png");
}

TEST(OptionsScreensOnGl, AMenuPageWithAFramedPictureTextAndToolTipMatchesItsGoldenImageAt640x480)
{
    DrawMenuPage(640, 480, "app/ui/MenuPage640x480.png", "MenuPage640x480-drawn.png");
}

} // namespace
} // namespace qorv
