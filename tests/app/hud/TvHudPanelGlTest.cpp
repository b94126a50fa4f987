// The race panel on a real OpenGL driver (headless, Mesa's software renderer) with the shipped
// race panel pictures and fonts: the position and lap boxes, the rev counter with its gear,
// speed and icons, the start lights lit, and the penalty boxes with race control's notice, a
// drive-through, a stop-and-go and the pit request, each a flag cap, the middle pieces under
// its text and an end. Compared with its golden image; a picture that differs is kept in the
// temporary folder for a look and the test names it.
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/TvHudPanel.h"
#include "app/hud/TvOverlayMan.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitModel.h"
#include "app/race/Steward.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkView.h"
#include "platform/GlGraphicsDriver.h"
#include "support/CurrentFolder.h"
#include "support/GoldenImage.h"
#include "support/HeadlessGl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace qorv
{
namespace
{

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;

TEST(TvHudPanelOnGl, ThePenaltyBoxesStartLightsAndRevCounterMatchTheGoldenImage)
{
    namespace fs = std::filesystem;
    std::string reason;
    platform::EglContext* context = test::HeadlessGl(&reason);
    if (context == nullptr)
        GTEST_SKIP() << reason;
    test::TempDir folder;
    const std::string content = std::string(CHICANE_SOURCE_DIR) + "/content";
    fs::create_directories(folder / "UIData");
    fs::copy(content + "/UIData/Fonts", folder / "UIData/Fonts", fs::copy_options::recursive);
    fs::copy(content + "/UIData/Hud", folder / "UIData/Hud", fs::copy_options::recursive);
    fs::copy(content + "/Shaders", folder / "Shaders", fs::copy_options::recursive);
    fs::copy(content + "/UIData/GAME.DIC", folder / "GAME.DIC");
    const test::CurrentFolder current(folder.Path());
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    platform::GlGraphicsDriver driver(*context);
    zelkEngineParams params;
    params.Init();
    params.flags = ZELK_STARTUP_SHADER_FILES | ZELK_STARTUP_NO_SYSTEM_INFO;
    params.driver = &driver;
    params.SetShaderDirectory(".\\Shaders\\");
    zelkEngine* engine = nullptr;
    ASSERT_EQ(ZelkCreateEngine(&engine, &params), 0);
    ASSERT_EQ(engine->SetVideoMode(0, kScreenWidth, kScreenHeight, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED, 0, 0), 0);
    // An empty scene whose view clears the picture to a sky grey.
    zelkScene* scene = nullptr;
    ASSERT_EQ(ZelkCreateScene(&scene), 0);
    zelkView* view = nullptr;
    ASSERT_EQ(scene->CreateView(&view, "MAINVIEW", 0), 0);
    view->SetViewport(0.0f, 0.0f, 1.0f, 1.0f, ZELK_VIEW_FRACTIONS);
    view->SetFlags(view->GetFlags() | ZELK_VIEW_CLEAR);
    view->SetClearColor(0xFF607890);
    view->SetActive(1);
    gVidMan.SetScreenSize(kScreenWidth, kScreenHeight);
    // The boxes' texts in English.
    gDictionary.Load((folder.Path() + "/").c_str(), "GAME.DIC");

    // The player's car, first of three, in the countdown's last second, revving in third gear
    // with a notice, a drive-through, a stop-and-go and its pit request on its board.
    for (int32_t id = 0; id < 3; ++id)
    {
        gSlots[id].SetSlotID(id);
        gSlots[id].mVehicle.mControl = id == 0 ? CONTROL_PLAYER : CONTROL_AI;
        gSlots[id].mScore.mPlace = id + 1;
    }
    gDynMan.SetNumVehicles(3);
    gDynMan.SetPlayerSlot(0);
    gDynMan.SetCurrentSlot(0);
    Vehicle& car = gSlots[0].mVehicle;
    car.mMaxEngineSpeed = 1000.0f;
    car.mIdleSpeed = 100.0f;
    car.mEngineSpeed = 900.0f;
    car.mGear = 3;
    car.mPitModel.mState = PITSTATE_REQUESTED;
    gSlots[0].mScore.mDriveThroughPending = 1;
    gSlots[0].mScore.mNumStopGos = 1;
    gSteward.mNotices[0] = Steward::kNoticeShown;
    gGameState.mSession = GSESS_RACE1;
    gGameState.mPhase = GPHASE_COUNTDOWN;
    gSteward.mPhaseStart = 10.0f;
    gSimClock.mTime = 9.5;
    gPlrFile.GAMEOPT_settings_type.Set(3);
    gPlrFile.GRAPHIC_hud.Set(1);
    gTvOverlayMan.Init();
    ASSERT_NE(gTvOverlayMan.GetPanel(), nullptr);

    scene->Render(0);
    gZELK->mGDev->BeginScene();
    gTvOverlayMan.GetPanel()->Draw();
    gZELK->mGDev->EndScene();
    const std::string shot = folder / "shot.bmp";
    EXPECT_EQ(gZELK->mBackBuffer->SaveToFile(0, 0, 0, 0, shot.c_str()), 0);
    test::PngImage drawn;
    EXPECT_TRUE(test::ReadScreenshot(shot, &drawn));
    test::ExpectMatchesGolden(drawn, "app/hud/RacePanel.png", "RacePanel-drawn.png");

    gTvOverlayMan.Release();
    gSteward.mNotices[0] = 0;
    ZelkDestroyScene(scene);
    ZelkDestroyEngine(&engine);
    zelkFileLocator::Reset();
}

} // namespace
} // namespace qorv
