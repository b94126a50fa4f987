/*
 * Checks which sounds a car requests and how loud they are, from its wheels, speed, brakes,
 * weather and view. The fixture links wheels to ground polygons and those to materials, whose
 * sound numbers decide which request a wheel feeds. Tests change a few inputs, call UpdateSounds
 * or one of its narrower methods, and read the requests back from mSound. The car lives in the
 * global slots, so its state outlasts a test and has to be put back.
 */
#include "app/effects/TerrainMaterial.h"
#include "app/effects/Weather.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/HTreePoly.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qorv;

namespace
{

// Builds a computer-driven car with four loaded, sliding wheels on asphalt. A grip usage of 1
// keeps them from skidding until a test lowers it.
class VehicleSoundsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Slot 0 is the viewed car.
        gDynMan.SetNumVehicles(1);
        gDynMan.SetCurrentSlot(0);
        asphalt.mSkidSound = VS_SKID_DRY;
        asphalt.mRoadNoiseSound = VS_ROADNOISE_DRY;
        kerb.mSkidSound = VS_SKID_DRY;
        kerb.mRoadNoiseSound = VS_ROADNOISE_RUMBLESTRIP;
        asphaltPoly.mTerrain = &asphalt;
        kerbPoly.mTerrain = &kerb;
        car.mControl = CONTROL_AI;
        const Vector3 corners[W_MAX] = {
            {0.8f, 0.3f, -1.3f}, {-0.8f, 0.3f, -1.3f}, {0.8f, 0.3f, 1.3f}, {-0.8f, 0.3f, 1.3f}};
        for (int32_t i = 0; i < W_MAX; ++i)
        {
            car.mWheel[i].mLocalPos = corners[i];
            car.mWheel[i].mGroundPoly = &asphaltPoly;
            car.mWheel[i].mGripUsage = 1.0f;
            car.mWheel[i].mMaxFriction = 4000.0f;
            car.mWheel[i].mSlideSpeed = 5.0f;
        }
        car.mPosition = {500.0f, 0.0f, 500.0f};
        // Still air, whatever an earlier test's car felt.
        car.mWind = {};
    }
    // View mode and fire level are not restored here; the tests that change them set them back
    // themselves.
    void TearDown() override
    {
        car.mSound = VehSound{};
        car.mControl = CONTROL_NONE;
        car.mVelocity = {};
        car.mBrake = 0.0f;
        for (VehicleWheel& wheel : car.mWheel)
        {
            // The wheels point at polygons owned by this fixture, so those pointers must be
            // dropped before the fixture is destroyed.
            wheel = VehicleWheel{};
        }
        gWeather.mConditions.rain = 0.0f;
    }

    Vehicle& car = gSlots[6].mVehicle;
    TerrainMaterial asphalt;
    TerrainMaterial kerb;
    HTreePoly asphaltPoly;
    HTreePoly kerbPoly;
};

TEST_F(VehicleSoundsTest, FourWheelsOnOneSurfaceMakeOneSkidAndOneRoadNoiseAtTheWeightedPlace)
{
    car.mVelocity = {0.0f, 0.0f, -20.0f};
    // A computer car's skid volume is 0.5 minus the usage, so these two wheels give 0.3 and 0.1
    // and the place lies at z = -0.65. The other two stay at 1 and add nothing.
    car.mWheel[0].mGripUsage = 0.2f;
    car.mWheel[2].mGripUsage = 0.4f;
    car.UpdateSounds(true);
    const SoundRequest& skid = car.mSound.GetRequest(VS_SKID_DRY);
    ASSERT_EQ(skid.mRequested, 1);
    // Volumes 0.3 and 0.1 of the friction: the place leans 3:1 towards the front wheel.
    EXPECT_NEAR(skid.mPosition.z, (-1.3f * 0.3f + 1.3f * 0.1f) / 0.4f, 1e-4f);
    // Places are relative to the car: both skidding wheels sit at x = 0.8, and the car's position
    // of 500 does not enter.
    EXPECT_NEAR(skid.mPosition.x, 0.8f, 1e-4f);
    // The volume follows the loudest wheel, 0.3, not the sum of 0.4, which gives about 0.146.
    EXPECT_NEAR(skid.mVolume, 0.0001220703f * 0.3f * 4000.0f, 1e-6f);
    const SoundRequest& road = car.mSound.GetRequest(VS_ROADNOISE_DRY);
    ASSERT_EQ(road.mRequested, 1);
    // All four wheels weigh the same for road noise, so front and rear cancel out.
    EXPECT_NEAR(road.mPosition.z, 0.0f, 1e-5f);
    EXPECT_NEAR(road.mPitch, 20.0f * 0.00390625f + 0.8f, 1e-5f);
    EXPECT_EQ(car.mSound.GetRequest(VS_SKID_WET).mRequested, 0);
}

// A computer car skids only below a usage of 0.5, with 0.5 itself silent. The player's limit lies
// higher, between 0.5 and 0.83.
TEST_F(VehicleSoundsTest, SkidThresholdsOfComputerAndPlayerCars)
{
    const struct
    {
        int32_t control;
        float usage;
        bool skids;
    } cases[] = {{CONTROL_AI, 0.5f, false},
                 {CONTROL_AI, 0.49f, true},
                 {CONTROL_PLAYER, 0.5f, true},
                 {CONTROL_PLAYER, 0.83f, false}};
    for (const auto& c : cases)
    {
        // Old requests are dropped so that a skid from the previous row cannot count for this one.
        car.mSound = VehSound{};
        car.mControl = c.control;
        for (VehicleWheel& wheel : car.mWheel)
            wheel.mGripUsage = 1.0f;
        car.mWheel[1].mGripUsage = c.usage;
        car.UpdateSkidSound(VS_SKID_DRY);
        EXPECT_EQ(car.mSound.GetRequest(VS_SKID_DRY).mRequested != 0, c.skids) << c.control << " " << c.usage;
    }
}

// The weight falls off in a straight line above the peak: 0.64 is halfway from 0.47 to 0.81 and
// gives 0.5. At full weight the volume is about 0.244.
TEST_F(VehicleSoundsTest, ThePlayersScrubIsLoudestAt047AndSilentAtItsEnds)
{
    car.mControl = CONTROL_PLAYER;
    const struct
    {
        float usage;
        float weight;
    } cases[] = {{0.47f, 1.0f}, {0.81f, 0.0f}, {-0.22f, 0.0f}, {0.64f, 0.5f}};
    for (const auto& c : cases)
    {
        car.mSound = VehSound{};
        for (VehicleWheel& wheel : car.mWheel)
            wheel.mGripUsage = c.usage;
        car.UpdateTireScrubSound();
        const float expected = c.weight * 4000.0f * 6.10352e-05f;
        EXPECT_NEAR(car.mSound.GetRequestedVolume(VS_TIRE_SCRUB), expected > 0.001f ? expected : 0.0f, 1e-3f)
            << c.usage;
    }
}

TEST_F(VehicleSoundsTest, WindRainAndBrakes)
{
    const struct
    {
        float speed;
        // The expected values fit a square that starts at speed 2 and is capped at 1 from 100: 51
        // is halfway, and 0.5 squared is 0.25.
        float wind;
    } winds[] = {{2.0f, 0.0f}, {51.0f, 0.25f}, {100.0f, 1.0f}, {150.0f, 1.0f}};
    for (const auto& w : winds)
    {
        car.mSound = VehSound{};
        car.mVelocity = {w.speed, 0.0f, 0.0f};
        car.UpdateSounds(true);
        EXPECT_NEAR(car.mSound.GetRequestedVolume(VS_WIND_NOISE), w.wind, 1e-5f) << w.speed;
    }

    gWeather.mConditions.rain = 0.2f;
    car.mVelocity = {};
    car.UpdateSounds(true);
    EXPECT_NEAR(car.mSound.GetRequestedVolume(VS_RAIN_NOISE), 0.5f, 1e-6f);

    car.mBrake = 1.0f;
    for (VehicleWheel& wheel : car.mWheel)
        wheel.mSpin = -50.0f;
    car.UpdateSounds(true);
    // Each spinning wheel adds 2 to the argument, and the factor is 2 / pi, so the volume
    // approaches 1 without reaching it: about 0.92 for four wheels.
    EXPECT_NEAR(car.mSound.GetRequestedVolume(VS_BRAKES_LOW), 0.63661975f * std::atan(8.0f), 1e-5f);
    for (int32_t i = 1; i < W_MAX; ++i)
        car.mWheel[i].mSpin = 0.0f;
    // One wheel still spins, giving about 0.70. The requests are not cleared by hand, so the
    // update must replace the louder earlier volume.
    car.UpdateSounds(true);
    EXPECT_NEAR(car.mSound.GetRequestedVolume(VS_BRAKES_LOW), 0.63661975f * std::atan(2.0f), 1e-5f);
}

// Speed and the passed value are the same in both calls, so the ratio of the volumes shows the
// effect of the rumble strip alone.
TEST_F(VehicleSoundsTest, ARumbleStripSoundsAtOneEighth)
{
    car.mVelocity = {0.0f, 0.0f, -20.0f};
    car.UpdateRoadNoise(VS_ROADNOISE_DRY, 10.0f);
    const float plain = car.mSound.GetRequestedVolume(VS_ROADNOISE_DRY);
    for (VehicleWheel& wheel : car.mWheel)
        wheel.mGroundPoly = &kerbPoly;
    car.UpdateRoadNoise(VS_ROADNOISE_RUMBLESTRIP, 10.0f);
    EXPECT_NEAR(car.mSound.GetRequestedVolume(VS_ROADNOISE_RUMBLESTRIP), plain * 0.125f, 1e-6f);

    // Fire for every live car; a car not viewed hears nothing else.
    car.mSound = VehSound{};
    car.mGraphics.mFireLevel = 0.7f;
    car.UpdateSounds(false);
    EXPECT_NEAR(car.mSound.GetRequestedVolume(VS_ON_FIRE), 0.7f, 1e-6f);
    // The wheels still stand on the kerb and the car still moves, so silence here comes from the
    // car not being viewed.
    EXPECT_EQ(car.mSound.GetRequestedVolume(VS_ROADNOISE_RUMBLESTRIP), 0.0f);
    car.mGraphics.mFireLevel = 0.0f;
}

// Only view mode 1 counts as inside. The sounds are kept between steps, so the flag must hold on a
// repeat, clear on leaving and return.
TEST_F(VehicleSoundsTest, TheViewFromWithinTheCarHearsTheInsideSounds)
{
    for (const int32_t mode : {1, 1, 0, 2, 1})
    {
        car.mGraphics.mViewMode = mode;
        car.UpdateSounds(true);
        EXPECT_EQ(car.mSound.mInsideFlag, mode == 1 ? 1 : 0) << mode;
    }
    car.mGraphics.mViewMode = 0;
}

} // namespace
