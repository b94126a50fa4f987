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
#include "support/EngineOnGl.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;

TEST(TvHudPanelOnGl, ThePenaltyBoxesStartLightsAndRevCounterMatchTheGoldenImage)
{
    test::EngineOnGl gl;
    std::string reason;
    if (!gl.Start(kScreenWidth, kScreenHeight, 0xFF607890, {"UIData/Fonts", "UIData/Hud", "UIData/GAME.DIC"},
                  &reason))
    {
        if (!reason.empty())
            GTEST_SKIP() << reason;
        return;
    }
    gVidMan.SetScreenSize(kScreenWidth, kScreenHeight);
    // The boxes' texts in English.
    gDictionary.Load((gl.mFolder.Path() + "/UIData/").c_str(), "GAME.DIC");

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

    gl.mScene->Render(0);
    gZELK->mGDev->BeginScene();
    gTvOverlayMan.GetPanel()->Draw();
    gZELK->mGDev->EndScene();
    test::ExpectMatchesGolden(gl.Shot(), "app/hud/RacePanel.png", "RacePanel-drawn.png");

    gTvOverlayMan.Release();
    gSteward.mNotices[0] = 0;
}

} // namespace
} // namespace qorv
