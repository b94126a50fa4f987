// The player's stop filmed: the pit-side camera for the side of the pits, and the camera the
// player had back when the stop's filming ends.
#include "app/support/CameraFixture.h"

#include "app/camera/CamMan.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitModel.h"
#include "app/track/AIDatabase.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

class PitCinematicTest : public test::CameraFixture
{
protected:
    void TearDown() override
    {
        gAIDatabase.mLeftHandedPits = false;
        gPlrFile.GAMEOPT_locked_pit_cam.Set(0);
        CameraFixture::TearDown();
    }
};

TEST_F(PitCinematicTest, WithoutAScriptTheStopIsFilmedFromThePitSide)
{
    gCamMan.SelectCamera(VCAM_SWINGMAN, 0);
    PitModel pit;
    for (bool left : {true, false})
    {
        gAIDatabase.mLeftHandedPits = left;
        pit.LoadPitStopCinematic();
        EXPECT_EQ(pit.mCinematicOn, 1) << left;
        EXPECT_EQ(gCamMan.GetActiveType(), left ? 10 : 9) << left;
        pit.EndPitStopCinematic();
        EXPECT_EQ(pit.mCinematicOn, 0) << left;
        EXPECT_EQ(gCamMan.GetActiveType(), VCAM_SWINGMAN) << left;
    }

    // A locked pit camera keeps the player's camera; a reset pit model films nothing.
    gPlrFile.GAMEOPT_locked_pit_cam.Set(1);
    pit.LoadPitStopCinematic();
    EXPECT_EQ(gCamMan.GetActiveType(), VCAM_SWINGMAN);
    pit.Reset();
    EXPECT_EQ(pit.mCinematicOn, 0);
}

} // namespace
} // namespace qorv
