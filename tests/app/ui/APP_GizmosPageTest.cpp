// A vehicle page built in code and drawn headless on the recording device: two-line buttons in
// their four looks (normal, down, focused, disabled), a driver-duel information box and the
// make display over the sample content's vehicle list. Every caption and picture lands where
// the gizmos laid it out.
#include "app/player/PlayerFile.h"
#include "app/player/VehMan.h"
#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/APP_MakeDisplay.h"
#include "app/ui/APP_TextValue_DriverDuelInfo.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_Polygon.h"
#include "app/ui/StartMenus.h"
#include "engine/graphics/zelkPolygon.h"
#include "support/CopyFolder.h"
#include "support/DrawnTexts.h"
#include "support/GizmoFixture.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qorv
{
namespace
{

using Corner = std::pair<int32_t, int32_t>; // x, y

class AppGizmosPageTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        // The cars and the files they share, copied.
        for (const char* folder : {"Teams", "shared"})
        {
            std::error_code failed;
            std::filesystem::create_directories(mFolder.Path() + "/GameData", failed);
            test::CopyFolderKeepingTimes(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/" + folder,
                                         mFolder.Path() + "/GameData/" + folder, failed);
            ASSERT_FALSE(failed) << folder << ": " << failed.message();
        }
        ASSERT_GT(gVehMan.LoadVehicles(), 0);
        mVehicleFile = gPlrFile.DRIVER_vehicle_file.Get().c_str();
        gPlrFile.DRIVER_vehicle_file.Set(VehMan::FirstVehicleFile());
        mResult = gMenuFlowState;
        gMenuFlowState = MENU_STAY;
    }
    void TearDown() override
    {
        gMenuFlowState = mResult;
        gPlrFile.DRIVER_vehicle_file.Set(mVehicleFile.c_str());
        gVehMan.LoadVehicles(nullptr, 0);
        GizmoFixture::TearDown();
    }
    // The top-left corner of every text drawn since the batches were cleared.
    std::set<Corner> TextCorners()
    {
        std::set<Corner> corners;
        for (const test::DrawnText& text : test::DrawnTexts(Device().drawnPrimitiveBatches))
            corners.insert({text.x, text.y});
        return corners;
    }
    // The gizmo's picture as last drawn: its corner and size in menu units.
    static std::vector<int32_t> Picture(const Options_Gizmo& gizmo)
    {
        EXPECT_EQ(gizmo.GetPolygonCount(), 1);
        if (gizmo.GetPolygonCount() != 1)
            return {};
        float x0 = 0, y0 = 0, x2 = 0, y2 = 0;
        gizmo.GetPolygon(0)->GetEnginePolygon()->GetVertex(0, &x0, &y0, nullptr, nullptr, nullptr, nullptr);
        gizmo.GetPolygon(0)->GetEnginePolygon()->GetVertex(2, &x2, &y2, nullptr, nullptr, nullptr, nullptr);
        return {static_cast<int32_t>(x0 + 0.5f), static_cast<int32_t>(y0 + 0.5f),
                static_cast<int32_t>(x2 - x0), static_cast<int32_t>(y2 - y0)};
    }

    std::string mVehicleFile;
    int32_t mResult = 0;
};

TEST_F(AppGizmosPageTest, APageOfApplicationGizmosDrawsEveryCaptionAndPictureAtItsPlace)
{
    // The button frame's picture of each look is a size of its own: 0 normal, 1 down,
    // 2 focused, 3 focused and down, 4 disabled.
    for (int32_t state = 0; state <= 4; ++state)
        ASSERT_NE(
            mFrame->AddSurfaceFrame(0, 40 - 2 * state, 0, 60 - 4 * state, "Parts.tga", false, true, nullptr),
            nullptr);
    auto* modelFrame = new Options_Frame(mMenus.get());
    modelFrame->SetName("MODEL BUTTON");
    modelFrame->SetFont1("FTSAMPLE");
    modelFrame->SetSize(200, 30);
    ASSERT_NE(modelFrame->AddSurfaceFrame(0, 30, 0, 50, "Parts.tga", false, true, nullptr), nullptr);
    mMenus->GetFrames().Append(modelFrame);

    Options_Layer* layer = test::AddMenuLayer(*mMenus, "MAIN");
    Options_Page* page = test::AddMenuPage(*layer, "VEHICLES");
    const int32_t looks[] = {GIZMO_NORMAL, GIZMO_DOWN, GIZMO_FOCUSED, GIZMO_DISABLED_LOOK};
    std::vector<APP_Button_Multiline*> buttons;
    for (int32_t i = 0; i < 4; ++i)
    {
        auto* button = new APP_Button_Multiline();
        button->SetRect(100 + 60 * i, 140 + 60 * i, 100, 300);
        mMenus->AddGizmoToPage(button, layer, page);
        button->AttachFrame(mFrame);
        button->SetCaption1("GO");
        button->SetCaption2("Second");
        buttons.push_back(button);
    }
    auto* info = new APP_TextValue_DriverDuelInfo();
    info->SetRect(100, 420, 400, 600);
    mMenus->AddGizmoToPage(info, layer, page);
    info->AttachFrame(mFrame);
    info->SetCaptionIfChanged("DRIVER");
    info->SetCaption2("TRACK");
    info->SetCaption3("CAR");
    info->mLabel4.SetText("BEST");
    info->mLabel5.SetText("GAP");
    info->mLabel6.SetText("WINS");
    for (String& value : info->mValues)
        value = "-";
    info->mValue5 = "-";
    info->mValue6 = "-";
    auto* display = new APP_MakeDisplay();
    display->SetRect(100, 400, 700, 1000);
    mMenus->AddGizmoToPage(display, layer, page);
    display->SetCaption2("MODEL BUTTON");

    mMenus->GoToPage(page, false, false);
    display->OnPageEnter();
    // The sample list holds three models of the first car's make the player may drive (and the
    // safety car's, which is no player's).
    ASSERT_EQ(display->GetButtonCount(), 3);
    for (int32_t i = 0; i < 4; ++i)
    {
        if (looks[i] == GIZMO_DISABLED_LOOK)
            buttons[i]->SetDisabled(true);
        else
            buttons[i]->SetVisualState(looks[i]);
    }

    Device().drawnPrimitiveBatches.clear();
    ASSERT_EQ(mMenus->Draw(), 0);
    const std::set<Corner> texts = TextCorners();

    for (int32_t i = 0; i < 4; ++i)
    {
        const int32_t top = 100 + 60 * i;
        // "GO" is 14 wide and "Second" 42; gaps of (40 - 20) / 3 = 6.
        EXPECT_TRUE(texts.count({193, top + 6})) << "look " << looks[i];
        EXPECT_TRUE(texts.count({179, top + 22})) << "look " << looks[i];
        const int32_t state = looks[i];
        EXPECT_EQ(Picture(*buttons[i]), (std::vector<int32_t>{100, top, 60 - 4 * state, 40 - 2 * state}))
            << "look " << looks[i];
    }
    for (int32_t row = 0; row < 6; ++row)
    {
        EXPECT_TRUE(texts.count({400, 100 + 50 * row})) << "label " << row + 1;
        EXPECT_TRUE(texts.count({400, 124 + 50 * row})) << "value " << row + 1;
    }
    for (int32_t i = 0; i < display->GetButtonCount(); ++i)
    {
        const Options_Gizmo& button = *display->GetButton(i);
        EXPECT_EQ(button.mTop, 100 + 36 * i);
        EXPECT_EQ(button.mLeft, 700);
        int32_t w = 0;
        mMenus->GetTextExtent("FTSAMPLE", button.GetCaptionText(), &w, nullptr);
        EXPECT_TRUE(texts.count({700 + (200 - w) / 2, button.mTop + 10})) << button.GetCaptionText();
        EXPECT_EQ(Picture(button), (std::vector<int32_t>{700, button.mTop, 50, 30}))
            << button.GetCaptionText();
    }
    // Four two-line buttons, six rows of two texts, one caption a model button.
    EXPECT_EQ(texts.size(), 8u + 12u + 3u);
}

} // namespace
} // namespace qorv
