// The grid check: how closely a car must stand on its grid spot, and at the start what a car
// off its spot costs.
#include "app/support/QueuedOutput.h"
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/hud/MessageCenter.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qorv
{
namespace
{

// The pole spot, its nose along (-sin 0.5, 0, -cos 0.5).
const Vector3 kSpot{10.0f, 0.0f, 20.0f};
// The yaw of 0.5 rad keeps the spot's axis off world x and z, so distances measured along world
// axes would come out different from those along the spot.
const Vector3 kSpotAngles{0.0f, 0.5f, 0.0f};

// The tests here stand one car at a chosen offset from grid spot 0 and ask its score whether it is
// lined up. Called with (false, true), CheckLinedUp answers through the message centre; called
// with (true, false), it answers through the event queue with penalties. The spots, the queue and
// the messages are globals, so TearDown empties them.
class ScoreLinedUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gAIDatabase.mGridSpots.assign(2, TrackSpot{});
        gAIDatabase.mGridSpots[0].mPos = kSpot;
        gAIDatabase.mGridSpots[0].mOri = kSpotAngles;
        gDynMan.SetPlayerSlot(0);
        gGameState.mSession = GSESS_RACE1;
        gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Set(2);
    }
    void TearDown() override
    {
        gAIDatabase = AIDatabase{};
        gMainQueue.Clear();
        gMessageCenter.Clear();
    }

    // Puts the car ahead metres along the spot's axis and aside across it, turned by yaw
    // (radians) from the spot's heading, moving at speed.
    static void Stand(Slot& car, float ahead, float aside, float yaw, float speed)
    {
        // Both are unit vectors at right angles: forward is about (-0.479, 0, -0.878) and across
        // (0.878, 0, -0.479). A car 1.3 m ahead of the spot at (10, 0, 20) therefore stands near
        // (9.377, 0, 18.859).
        const Vector3 forward{-std::sin(kSpotAngles.y), 0.0f, -std::cos(kSpotAngles.y)};
        const Vector3 across{std::cos(kSpotAngles.y), 0.0f, -std::sin(kSpotAngles.y)};
        car.mVehicle.PlaceAt(kSpot + forward * ahead + across * aside,
                             kSpotAngles + Vector3{0.0f, yaw, 0.0f});
        // Velocity follows the spot's axis whatever the yaw, and is written on each call, so a
        // speed of 0 stops a car that rolled in the case before.
        car.mVehicle.mVelocity = forward * speed;
    }

    test::RaceField mField{1};
};

// The cases bracket the limits of the close check: between 1.2 and 1.3 m ahead, 1.7 and 1.8 m
// back, and 30 and 35 degrees of turn.
TEST_F(ScoreLinedUpTest, OnTheGridACarStandsWithinItsSpotAndPointsAlongIt)
{
    struct Case
    {
        const char* name;
        float ahead, aside, yaw, speed;
        bool linedUp;
        bool told;
    };
    const Case cases[] = {
        {"on the spot", 0.0f, 0.0f, 0.0f, 0.0f, true, false},
        {"1.2 m ahead", 1.2f, 0.0f, 0.0f, 0.0f, true, false},
        {"1.3 m ahead", 1.3f, 0.0f, 0.0f, 0.0f, false, true},
        {"1.7 m back", -1.7f, 0.0f, 0.0f, 0.0f, true, false},
        {"1.8 m back", -1.8f, 0.0f, 0.0f, 0.0f, false, true},
        {"1.8 m aside", 0.0f, 1.8f, 0.0f, 0.0f, false, true},
        {"turned 30 degrees", 0.0f, 0.0f, 0.5236f, 0.0f, true, false},
        {"turned 35 degrees", 0.0f, 0.0f, 0.6109f, 0.0f, false, true},
        {"rolling at 1.5 m/s", 0.0f, 0.0f, 0.0f, 1.5f, false, false},
        {"25 m away", -25.0f, 0.0f, 0.0f, 0.0f, false, false},
    };
    Slot& car = *gDynMan.PSlot(0);
    // The player's detailed model answers its speed: the rolling case needs a car driven by
    // the AI.
    car.mVehicle.SetControl(CONTROL_AI, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gMessageCenter.Clear();
        gMessageCenter.PostMessage("Not Lined Up Properly", 2, MSG_DEFAULT_COLOUR, 5.0f);
        Stand(car, c.ahead, c.aside, c.yaw, c.speed);
        EXPECT_EQ(car.mScore.CheckLinedUp(false, true), c.linedUp);
        // Lined up, the message goes; otherwise it stays.
        EXPECT_EQ(test::LiveMessages().empty(), c.linedUp);
        // The second call starts from an empty message centre, which tells posting from leaving
        // alone. The rolling car and the one 25 m away keep an old message but get no new one.
        gMessageCenter.Clear();
        car.mScore.CheckLinedUp(false, true);
        EXPECT_EQ(test::LiveMessages().size(), c.told ? 1u : 0u);
        EXPECT_TRUE(test::TakeQueuedTypes().empty());
    }
}

TEST_F(ScoreLinedUpTest, AtTheStartACarOffItsSpotIsPenalisedAndFarOffDisqualified)
{
    struct Case
    {
        const char* name;
        int32_t control;
        int32_t flagRules;
        int32_t finishStatus;
        float ahead, speed;
        bool clean;
        std::vector<int32_t> events;
    };
    // The start allows more than the close check: 1.4 m ahead passes here, though 1.3 m fails
    // above. Between 14 and 16 m the stop/go turns into a disqualification. A finished car is held
    // to the close limit again, so its 1.4 m fails, but without an event.
    const Case cases[] = {
        {"1.4 m ahead", CONTROL_PLAYER, 2, FINISH_RUNNING, 1.4f, 0.0f, true, {}},
        {"2 m ahead", CONTROL_PLAYER, 2, FINISH_RUNNING, 2.0f, 0.0f, false, {ETYPE_STOPGO}},
        {"14 m ahead", CONTROL_PLAYER, 1, FINISH_RUNNING, 14.0f, 0.0f, false, {ETYPE_STOPGO}},
        {"16 m ahead", CONTROL_PLAYER, 2, FINISH_RUNNING, 16.0f, 0.0f, false, {ETYPE_DISQUALIFY}},
        {"rolling at 1.5 m/s", CONTROL_REMOTE, 2, FINISH_RUNNING, 0.0f, 1.5f, false, {ETYPE_STOPGO}},
        {"driven by the AI", CONTROL_AI, 2, FINISH_RUNNING, 16.0f, 0.0f, false, {}},
        {"without rules", CONTROL_PLAYER, 0, FINISH_RUNNING, 16.0f, 0.0f, false, {}},
        {"finished: the close check", CONTROL_PLAYER, 2, FINISH_FINISHED, 1.4f, 0.0f, false, {}},
    };
    Slot& car = *gDynMan.PSlot(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        car.mVehicle.SetControl(c.control, false);
        gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Set(c.flagRules);
        car.mScore.mFinishStatus = c.finishStatus;
        Stand(car, c.ahead, 0.0f, 0.0f, c.speed);
        EXPECT_EQ(car.mScore.CheckLinedUp(true, false), c.clean);
        EXPECT_EQ(test::TakeQueuedTypes(), c.events);
        gMainQueue.Clear();
    }
}

} // namespace
} // namespace qorv
