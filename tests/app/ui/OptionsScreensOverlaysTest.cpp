// The UI manager's overlays on the recording device: the timed message lines (no repeats, the
// oldest dropped past four, the box and its texts), the tool tip of a hovered gizmo unfolding
// below or above it, the frame-rate counter on Control + F, the drag icon over a target that
// takes the drop or refuses it, the status text, and the screen without a draw stack.
#include "app/ui/OptionsScreens.h"

#include "app/core/GameState.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/shell/Options.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_ScrollBox.h"
#include "app/ui/Options_SourceSurface.h"
#include "engine/graphics/zelkMASWriter.h"
#include "engine/graphics/zelkPolygon.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qorv
{
namespace
{

constexpr int32_t kGlyph = 7;

class OptionsScreensOverlaysTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        CopyContent("UIData/FTSAMPLE.TGA");
        // The tool tip's font and picture in the asset archive.
        zelkMASWriter assets;
        assets.Add("FTTOOLTIP14.TGA", test::TempDir::Read(mFolder / "UIData/FTSAMPLE.TGA"), true);
        assets.Add("ToolTip_bg_01.tga", test::FileBytes(ZelkWriteTGA(test::MakePlainImage(8, 8, 0xFF404040), false)),
                   false);
        ASSERT_TRUE(assets.Write(mFolder / "UIData/UIASSETS.QVF"));
        Write("UIData/CarPicture.bmp", ZelkWriteBMP(test::MakePlainImage(32, 24, 0xFF00FF00)));
        Write("UIData/NoDropIcon0000.bmp", ZelkWriteBMP(test::MakePlainImage(16, 12, 0xFFFF0000)));
        Scan();
        gOptionsCanvas.Create();
        ASSERT_NE(mMenus->GetToolTipFont(), nullptr);
        ASSERT_TRUE(mMenus->LoadFont("FTSAMPLE"));
        mMenus->SetSystemFont("FTSAMPLE");
        mLayer = test::AddMenuLayer(*mMenus, "MAIN");
        mPage = test::AddMenuPage(*mLayer, "PAGE");
        mMenus->GoToPage(mPage, false, false);
        mMessageLevel = gPlrFile.GAMEOPT_message_center_detail.Get();
        gVidMan.SetScreenSize(1024, 768);
        Mouse(1, 1);
    }
    void TearDown() override
    {
        for (int32_t& button : gHWInput.mMouse.mButtons)
            button = 0;
        gHWInput.mMouse.mNormalisedX = 0.0f;
        gHWInput.mMouse.mNormalisedY = 0.0f;
        gHWInput.mKeyboard.mPressedKeys.clear();
        gPlrFile.GAMEOPT_message_center_detail.Set(mMessageLevel);
        gVidMan.SetRealFrameTime(0.0);
        mMenus.reset();
        gOptionsCanvas.Release();
        MenuResources::TearDown();
    }
    static void Mouse(float x, float y, int32_t left = 0)
    {
        gHWInput.mMouse.mNormalisedX = x / 512.0f;
        gHWInput.mMouse.mNormalisedY = y / 384.0f;
        gHWInput.mMouse.mButtons[0] = left;
    }
    // One frame of the menus: the input step, then the drawing.
    void Frame(float seconds)
    {
        gVidMan.SetRealFrameTime(seconds);
        mMenus->Update();
        mMenus->Draw();
    }
    test::ProbeGizmo* AddProbe(const char* name, int32_t top, int32_t bottom, int32_t left, int32_t right)
    {
        auto* probe = new test::ProbeGizmo(name, &mLog);
        probe->SetRect(top, bottom, left, right);
        mMenus->AddGizmoToPage(probe, mLayer, mPage);
        return probe;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> live;
        for (int32_t slot = 0; slot < OptionsScreens::kMessageSlots; ++slot)
        {
            if (mMenus->GetMessage(slot).IsActive())
                live.emplace_back(mMenus->GetMessage(slot).GetText());
        }
        return live;
    }
    float LastTextLeft() const
    {
        float left = 1e9f;
        for (const zelkScreenVertex& v : test::RecordingDevice::Last()->drawnPrimitives)
            left = std::min(left, v.x);
        return left;
    }
    float LastTextTop() const
    {
        float top = 1e9f;
        for (const zelkScreenVertex& v : test::RecordingDevice::Last()->drawnPrimitives)
            top = std::min(top, v.y);
        return top;
    }

    Options_Layer* mLayer = nullptr;
    Options_Page* mPage = nullptr;
    std::vector<std::string> mLog;
    int32_t mMessageLevel = 3;
};

TEST_F(OptionsScreensOverlaysTest, AMessageShowsOnceUntilItAgesOutAndPastFourLinesTheOldestGoes)
{
    mMenus->AddMessage("Lap record");
    mMenus->AddMessage("LAP RECORD");
    mMenus->AddMessage(nullptr);
    Frame(1.0f);
    mMenus->AddMessage("lap record");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Lap record"});
    Frame(1.0f);
    Frame(0.6f);
    EXPECT_TRUE(Messages().empty()) << "2.5 s later";
    mMenus->AddMessage("Lap record");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Lap record"});
    Frame(3.0f);

    // Five between two draws: the four latest.
    for (const char* text : {"One", "Two", "Three", "Four", "Five"})
        mMenus->AddMessage(text);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Two", "Three", "Four", "Five"}));
    Frame(3.0f);
    // With three lines live a fourth takes the free line: the first stays.
    for (const char* text : {"A", "B", "C"})
        mMenus->AddMessage(text);
    Frame(0.1f);
    mMenus->AddMessage("D");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"A", "B", "C", "D"}));
    // Lines that age out leave the others at the top, in order.
    Frame(2.0f);
    mMenus->AddMessage("E");
    Frame(0.45f);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"D", "E"}));
}

TEST_F(OptionsScreensOverlaysTest, TheMessageBoxSitsInTheCornerOrMovesToKeepALongLineOnScreen)
{
    struct Case
    {
        int32_t glyphs;
        const char* frame;
        const char* inside;
        float textLeft;
    };
    // 3 glyphs: 21 x 10, the box 26 x 11 at (2, 2) with a border of 6; 146 glyphs: 1022 wide,
    // the box 1027 wide at x = 1018 - 1027 = -9 (the fills are clipped to the screen) and the
    // text at the border's half past it (-6, drawn from -5.5 rounded up to -5).
    for (const Case& c : {Case{3, "ColorFill(5,2,32,17,0xaaff4444)", "ColorFill(5,5,26,11,0x222222)", 5.0f},
                          Case{146, "ColorFill(0,2,1024,17,0xaaff4444)", "ColorFill(0,5,1021,11,0x222222)", -5.0f}})
    {
        Frame(3.0f);
        mMenus->AddMessage(std::string(static_cast<size_t>(c.glyphs), 'W').c_str());
        gVidMan.SetRealFrameTime(0.1);
        mMenus->Update();
        test::RecordingDevice::Calls().clear();
        Device().drawnPrimitiveBatches.clear();
        mMenus->Draw();
        const std::vector<std::string> fills = CallsNamed("ColorFill");
        ASSERT_GE(fills.size(), 2u);
        EXPECT_EQ(fills[0], c.frame) << c.glyphs;
        EXPECT_EQ(fills[1], c.inside) << c.glyphs;
        // The message alone: the frame counter is off.
        ASSERT_EQ(Device().drawnPrimitiveBatches.size(), 1u);
        // Glyph quads lie half a pixel up and left of their pixels.
        const zelkScreenVertex& first = Device().drawnPrimitiveBatches[0][0];
        EXPECT_FLOAT_EQ(first.x, c.textLeft - 0.5f) << c.glyphs;
        EXPECT_FLOAT_EQ(first.y, 4.5f) << "three below the box's top";
    }
}

TEST_F(OptionsScreensOverlaysTest, AScrollBoxShowsTheToolTipOfTheElementUnderTheMouse)
{
    auto* box = new Options_ScrollBox();
    box->SetRect(300, 400, 100, 300);
    for (const char* tip : {"First car", "Second car"})
    {
        auto* element = new Options_ScrollBoxElement();
        element->mWidth = 60;
        element->mHeight = 60;
        element->mToolTip = tip;
        box->AddElement(element, false);
    }
    mMenus->AddGizmoToPage(box, mLayer, mPage);
    box->UpdateLayout();
    Mouse(190, 330);
    // The frames of the menus' loop: the pages' gizmos step, then the drawing.
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        gVidMan.SetRealFrameTime(0.4f);
        mMenus->Update();
        mMenus->UpdatePagesAndDraw();
    }
    EXPECT_EQ(mMenus->GetToolTipGizmo(), box);
    EXPECT_EQ(mMenus->GetToolTipLines(), 1);
    EXPECT_STREQ(box->GetToolTip().lines[0].c_str(), "Second car");
    // Seven glyphs of 7 and three more, at the tip's scale 1.2.
    EXPECT_NEAR(mMenus->GetToolTipBox().GetWidth(), 10 * kGlyph * 1.2f + 6, 8);
}

TEST_F(OptionsScreensOverlaysTest, TheToolTipUnfoldsBelowItsGizmoOrAboveItAtTheScreensFoot)
{
    test::ProbeGizmo* start = AddProbe("START", 300, 340, 400, 600);
    start->EditToolTip().lines[0].SetText("Start the race");
    start->EditToolTip().lines[2].SetText("now");
    test::ProbeGizmo* foot = AddProbe("FOOT", 700, 760, 10, 60);
    foot->EditToolTip().lines[0].SetText("Back");
    AddProbe("SILENT", 100, 140, 100, 200);

    Mouse(450, 320);
    Frame(0.4f);
    Frame(0.4f);
    EXPECT_EQ(mMenus->GetToolTipGizmo(), nullptr) << "0.4 s is not long enough";
    Frame(0.4f);
    ASSERT_FLOAT_EQ(mMenus->GetHoverTime(), 0.8f);
    EXPECT_EQ(mMenus->GetToolTipGizmo(), start);
    EXPECT_EQ(mMenus->GetToolTipLines(), 3) << "the last line that is not empty";
    EXPECT_NEAR(mMenus->GetToolTipProgress(), 0.04f, 1e-5f);
    // Unfolded: 14 glyphs of 7 at the tip's scale 1.2, three lines of 12 under the gizmo,
    // centred on where the mouse first was.
    Frame(0.4f);
    EXPECT_FLOAT_EQ(mMenus->GetToolTipProgress(), 1.0f);
    const Sprite2DText& box = mMenus->GetToolTipBox();
    EXPECT_NEAR(box.GetY(), 343, 1);
    EXPECT_NEAR(box.GetHeight(), 36, 1);
    // The margin, a quarter of a line's height, is taken of the width as a fraction too.
    const int32_t margins = 2 * 3 * 1024 / 768;
    EXPECT_NEAR(box.GetWidth(), 14 * 8 + margins, 1);
    EXPECT_NEAR(box.GetX() + box.GetWidth() / 2, 451, 1);
    ASSERT_NE(box.GetPolygon(), nullptr);
    EXPECT_NE(box.GetPolygon()->GetTexture(), nullptr) << "its picture from the asset archive";

    // A gizmo at the screen's foot has its tip above it.
    Mouse(12, 730);
    Frame(0.4f);
    Frame(0.4f);
    Frame(0.4f);
    Frame(0.4f);
    EXPECT_EQ(mMenus->GetToolTipGizmo(), foot);
    EXPECT_NEAR(mMenus->GetToolTipBox().GetY() + mMenus->GetToolTipBox().GetHeight(), 697, 1);
    EXPECT_EQ(mMenus->GetToolTipBox().GetX(), 0) << "kept on the screen";

    // No tool tips at message level 0; a gizmo without lines shows none.
    gPlrFile.GAMEOPT_message_center_detail.Set(0);
    Frame(0.4f);
    EXPECT_EQ(mMenus->GetToolTipGizmo(), nullptr);
    gPlrFile.GAMEOPT_message_center_detail.Set(3);
    Mouse(150, 120);
    for (int32_t i = 0; i < 4; ++i)
        Frame(0.4f);
    EXPECT_EQ(mMenus->GetToolTipLines(), 0);
    EXPECT_FLOAT_EQ(mMenus->GetToolTipProgress(), 0.0f);
}

TEST_F(OptionsScreensOverlaysTest, ControlFTurnsTheFrameRateCounterOnAndOff)
{
    gHWInput.mKeyboard.mPressedKeys = {OptionsScreens::kFrameRateKey};
    Frame(0.1f);
    gHWInput.mKeyboard.mPressedKeys.clear();
    EXPECT_TRUE(mMenus->IsFrameRateShown());
    for (int32_t i = 0; i < 5; ++i)
        Frame(0.1f);
    EXPECT_EQ(mMenus->GetFrameRate(), 10) << "six frames in 0.6 s";
    // "10" in the default font is 14 x 10: drawn at (14, 10).
    EXPECT_NEAR(LastTextLeft(), 14.0f, 0.5f);
    EXPECT_NEAR(LastTextTop(), 10.0f, 0.5f);
    gHWInput.mKeyboard.mPressedKeys = {0x21, OptionsScreens::kFrameRateKey};
    Frame(0.1f);
    gHWInput.mKeyboard.mPressedKeys.clear();
    EXPECT_FALSE(mMenus->IsFrameRateShown());
    EXPECT_EQ(mMenus->GetFrameRate(), 0);
    // Off, the counter reads 0 and draws nothing: no "0" left in the corner of every page.
    test::RecordingDevice::Last()->drawnPrimitives.clear();
    Frame(0.1f);
    EXPECT_TRUE(test::RecordingDevice::Last()->drawnPrimitives.empty());
}

TEST_F(OptionsScreensOverlaysTest, TheDragIconTurnsIntoTheNoDropIconOverATargetThatRefuses)
{
    test::ProbeGizmo* target = AddProbe("TARGET", 300, 400, 300, 500);
    Options_SourceSurface* icon = mMenus->LoadSurface("CarPicture.bmp", true, false, true, 0, 0, 0, 0);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(mMenus->LoadSurface(OptionsScreens::kNoDropIcon, true, false, true, 0, 0, 0, 0), nullptr);
    int data = 0;
    Mouse(400, 350, 1);
    Frame(0.1f);
    mMenus->StartDrag("CAR", &data, 7, icon);
    const auto blitWidth = [&]() -> std::string
    {
        const std::vector<std::string> copies = CallsNamed("ReadBackBuffer");
        return copies.empty() ? "" : copies.back();
    };
    test::RecordingDevice::Calls().clear();
    Frame(0.1f);
    EXPECT_EQ(blitWidth(), "") << "held 0.1 s";
    test::RecordingDevice::Calls().clear();
    Frame(0.15f);
    EXPECT_EQ(blitWidth(), "ReadBackBuffer(0,0,0,0,16,12,16,12,1)") << "refused: the no-drop icon";
    float x = 0.0f;
    float y = 0.0f;
    gOptionsCanvas.GetBlitQuad()->GetVertex(0, &x, &y, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(x, 401.0f - 16.0f) << "left of the pointer";
    EXPECT_FLOAT_EQ(y, 351.0f);
    target->dropAnswer = 1;
    test::RecordingDevice::Calls().clear();
    SetScreen(512, 384);
    Frame(0.1f);
    EXPECT_EQ(blitWidth(), "ReadBackBuffer(0,0,0,0,32,24,32,24,1)") << "taken: the drag icon";
    gOptionsCanvas.GetBlitQuad()->GetVertex(0, &x, &y, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(x, 185.0f) << "(401 - 32) / 2, rounded";
    EXPECT_FLOAT_EQ(y, 176.0f) << "351 scaled by the width's scale too";
    EXPECT_NE(std::find(mLog.begin(), mLog.end(), "TARGET.AcceptsDrop(CAR)"), mLog.end());
}

TEST_F(OptionsScreensOverlaysTest, AStatusTextShowsForItsTimeAndTheShellHandsItOn)
{
    EXPECT_FALSE(gOptions.ShowStatusText("Joining")) << "no menus";
    mMenus->SetStatusText("Connecting", 0.25f);
    gVidMan.SetRealFrameTime(0.1);
    mMenus->Update();
    test::RecordingDevice::Last()->drawnPrimitives.clear();
    mMenus->Draw();
    // Ten glyphs, centred at the screen's foot.
    EXPECT_NEAR(LastTextLeft(), (1024 - 70) / 2, 0.5f);
    EXPECT_NEAR(LastTextTop(), 768 - 8 - 10, 0.5f);
    EXPECT_FLOAT_EQ(mMenus->mStatusTime, 0.15f);
    mMenus->Draw();
    mMenus->Draw();
    EXPECT_LE(mMenus->mStatusTime, 0.0f);

    OptionsScreens* const previous = gOptionsObjectPtr;
    const int32_t state = gGameState.GetState();
    gOptionsObjectPtr = mMenus.get();
    gGameState.SetState(GSTATE_DYN);
    EXPECT_FALSE(gOptions.ShowStatusText("Joining")) << "driving, without the menus";
    gGameState.SetState(GSTATE_SETUP);
    EXPECT_TRUE(gOptions.ShowStatusText("Joining"));
    EXPECT_STREQ(mMenus->mStatusText.c_str(), "Joining");
    EXPECT_FLOAT_EQ(mMenus->mStatusTime, OptionsScreens::kStatusTextSeconds);
    gGameState.SetState(state);
    gOptionsObjectPtr = previous;
}

TEST_F(OptionsScreensOverlaysTest, WithoutADrawStackTheScreenSaysSo)
{
    mMenus->RemoveLayerFromStackByName("MAIN");
    test::RecordingDevice::Calls().clear();
    test::RecordingDevice::Last()->drawnPrimitives.clear();
    EXPECT_EQ(mMenus->Draw(), -1);
    EXPECT_EQ(CallsNamed("ColorFill"), std::vector<std::string>{"ColorFill(0,0,1024,768,0xa0402)"});
    EXPECT_FALSE(test::RecordingDevice::Last()->drawnPrimitives.empty()) << "No draw stack available";
    EXPECT_NEAR(LastTextLeft(), 0.0f, 0.5f);
}

} // namespace
} // namespace qorv
