// A page of the generic gizmos read from a menu file, on a real OpenGL driver (headless, Mesa's
// software renderer) at 1024 x 768: buttons in their up, down, focused and disabled looks, a
// toggle that is on, a checked check box with its caption and a text of three lines, in the
// sample bitmap font. Compared with its golden image; a picture that differs is kept in the
// temporary folder for a look and the test names it. The same page on the recording device
// draws its pictures and texts in the order of the page's gizmos.
#include "app/render/VidMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/Options_ToggleButton.h"
#include "engine/graphics/zelkEngine.h"
#include "support/CopyFolder.h"
#include "support/EngineOnGl.h"
#include "support/MenuResources.h"
#include "support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

constexpr const char* kGizmoPageFile = "UIData\\GizmoPage.mnu";

// The page read into menus, its buttons put into their looks and the toggle on.
void ReadGizmoPage(OptionsScreens& menus)
{
    menus.SetMenuFile(kGizmoPageFile);
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    menus.PostLoadAll();
    ASSERT_NE(menus.FindGizmo("DOWN"), nullptr);
    EXPECT_EQ(menus.FindGizmo("DOWN")->OnClick(), 0);
    EXPECT_EQ(menus.FindGizmo("FOCUSED")->OnFocus(), 0);
    auto* toggle = dynamic_cast<Options_ToggleButton*>(menus.FindGizmo("TOGGLE"));
    ASSERT_NE(toggle, nullptr);
    toggle->mOwnValue = 1;
}

void CopyMenuFixtures(const std::string& folder)
{
    std::error_code failed;
    test::CopyFolderKeepingTimes(std::string(CHICANE_FIXTURES_DIR) + "/app/ui/menus", folder, failed);
    ASSERT_FALSE(failed) << failed.message();
}

TEST(OptionsGizmosOnGl, APageOfGenericGizmosFromAMenuFileMatchesItsGoldenImage)
{
    test::EngineOnGl gl;
    CopyMenuFixtures(gl.mFolder.Path());
    std::string reason;
    if (!gl.Start(1024, 768, 0xFF000000, {"UIData/FTSAMPLE.TGA"}, &reason))
    {
        if (!reason.empty())
            GTEST_SKIP() << reason;
        return;
    }
    gVidMan.SetScreenSize(1024, 768);
    zelkFileLocator::AddSearchPath("UIData", 0);
    gOptionsCanvas.Create();
    {
        OptionsScreens menus;
        ReadGizmoPage(menus);
        EXPECT_STREQ(menus.GetCurrentPageName(), "GIZMOS");
        // The toggle shows its value from its second frame: the first draws the picture of the
        // look it had, then takes the value.
        for (int32_t frame = 0; frame < 2; ++frame)
        {
            menus.UpdatePages();
            gl.mScene->Render(0);
            gZELK->mGDev->BeginScene();
            EXPECT_EQ(menus.Draw(), 0);
            gZELK->mGDev->EndScene();
        }
        test::ExpectMatchesGolden(gl.Shot(), "app/ui/GizmoPage.png", "GizmoPage-drawn.png");
        menus.FreeAll();
    }
    gOptionsCanvas.Release();
}

class OptionsGizmoPageTest : public test::MenuResources
{
};

TEST_F(OptionsGizmoPageTest, TheSamePageOnTheRecordingDeviceDrawsItsGizmosInOrder)
{
    CopyMenuFixtures(mFolder.Path());
    CopyContent("UIData/FTSAMPLE.TGA");
    OptionsScreens& menus = Scan();
    ReadGizmoPage(menus);
    menus.UpdatePages();
    EXPECT_EQ(menus.Draw(), 0);
    menus.UpdatePages();
    test::RecordingDevice::Calls().clear();
    Device().drawnPrimitiveBatches.clear();
    EXPECT_EQ(menus.Draw(), 0);
    // "P" a picture's polygon; a text as its vertices at its top-left corner.
    std::string drawn;
    size_t batch = 0;
    for (const std::string& call : test::RecordingDevice::Calls())
    {
        if (call.rfind("DrawBuffers(", 0) == 0)
            drawn += "P ";
        else if (call.rfind("DrawUserPrimitives(", 0) == 0 && batch < Device().drawnPrimitiveBatches.size())
        {
            const std::vector<zelkScreenVertex>& vertices = Device().drawnPrimitiveBatches[batch++];
            float left = vertices.empty() ? 0.0f : vertices[0].x;
            float top = vertices.empty() ? 0.0f : vertices[0].y;
            for (const zelkScreenVertex& v : vertices)
            {
                left = std::min(left, v.x);
                top = std::min(top, v.y);
            }
            drawn += std::to_string(vertices.size()) + "@" + std::to_string(static_cast<int>(left + 0.5f)) +
                     "," + std::to_string(static_cast<int>(top + 0.5f)) + " ";
        }
    }
    // UP, DOWN, FOCUSED (left), DISABLED (right), TOGGLE ON, the box and CHECK BOX, and the three
    // lines centred; the frame counter is off and draws nothing.
    EXPECT_EQ(drawn,
              "P 12@173,107 P 24@166,147 P 42@100,187 P 48@204,227 P 54@148,267 P 54@132,300 60@515,105 "
              "66@511,125 60@515,145 ");
}

} // namespace
} // namespace qorv
