// The feel of the wheel on the sample circuit: the player's car lapping with a recorded
// force-feedback wheel (the wheel preset of the options). The steering force follows the
// front tyres' cornering load and pushes against it, and kerbs that are rumble strips rumble.
// The player's frame read no steering load and no surface under the wheels, so the wheel went
// light in every corner and never rumbled.
#include "app/support/SampleRace.h"

#include "app/dynamics/HDVehicle.h"
#include "app/effects/TerrainMaterial.h"
#include "app/input/ForceFeedbackOptions.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/Driver.h"
#include "app/track/HTreePoly.h"
#include "app/track/Waypoint.h"
#include "platform/HapticRecorder.h"
#include "platform/ScriptedInputDevices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

constexpr int32_t kRumbleFeedback = 28;

// The sample's kerbs are part of its road terrain: in the copy they are a terrain of their
// own, driven as the road and sounding "RUMBLE".
void MakeKerbsRumbleStrips(const std::string& folder)
{
    const std::string path = folder + "/GameData/Locations/specialfx.tec";
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::string effects = text.str();
    const std::string roadPatterns = "MATERIALS=\"ASPHALT,KERB,ROAD\"";
    const size_t road = effects.find("[FEEDBACK]\n" + roadPatterns);
    const size_t next = effects.find("[FEEDBACK]", road + 1);
    ASSERT_NE(road, std::string::npos);
    ASSERT_NE(next, std::string::npos);
    std::string kerb = effects.substr(road, next - road);
    kerb.replace(kerb.find(roadPatterns), roadPatterns.size(), "MATERIALS=\"KERB\"");
    const size_t sound = kerb.find("SOUND=DRY");
    ASSERT_NE(sound, std::string::npos);
    kerb.replace(sound, 9, "SOUND=RUMBLE");
    effects.insert(road, kerb);
    std::ofstream(path) << effects;
}

// A wheel of the car stands on a surface that rumbles.
bool OnRumbleStrip(const Vehicle& car)
{
    for (const VehicleWheel& wheel : car.mWheel)
        if (wheel.mGroundPoly != nullptr && wheel.mGroundPoly->mTerrain != nullptr &&
            wheel.mGroundPoly->mTerrain->mRoadNoiseSound == kRumbleFeedback)
            return true;
    return false;
}

// Controller 0 a force-feedback wheel steering on its X axis, for the session under way.
class RecordedWheel
{
public:
    RecordedWheel()
    {
        mDevices.mControllers.resize(1);
        mDevices.mControllers[0].mCaps.mForceFeedback = true;
        mHaptics.mControllers[0] = HapticScript{};
        gHWInput.SetDevices(&mDevices);
        gHWInput.SetHaptics(&mHaptics);
        gHWInput.mJoysticks[0].Setup(mDevices, 0);
        gHWInput.mControls[CF_STEER_LEFT].Bind({1, HWCatalogue::AxisHalfId(0, 0, true)}, 0, gHWInput.mKeyboard,
                                               gHWInput.mCatalogue);
        gPlrFile.FFB_device_type.Set(FFB_DEVICE_WHEEL);
        gPlrFile.ApplyFFBDefaults();
        gPlrFile.FFB_effects_level.Set(4);
        gHWInput.mForceFeedback.Setup();
    }
    ~RecordedWheel()
    {
        gHWInput.mForceFeedback.Release();
        gHWInput.mJoysticks[0].Release();
        gHWInput.SetHaptics(nullptr);
        gHWInput.SetDevices(nullptr);
    }

    HapticRecorder mHaptics;

private:
    ScriptedInputDevices mDevices;
};

TEST(ForceFeedbackOnCircuitTest, TheSteeringWeighsWithTheCorneringLoadAndTheKerbsRumble)
{
    test::TempDir dir;
    test::SampleRace race;
    race.mContentEdits = MakeKerbsRumbleStrips;
    ASSERT_TRUE(race.Start(dir.Path() + "/content", 1)) << race.Error();
    race.RestartAndGoGreen(1);
    RecordedWheel wheel;
    const ForceFeedback& ffb = gHWInput.mForceFeedback;
    ASSERT_GE(ffb.mSlots[FFB_SLOT_STEER].mId, 0);
    ASSERT_GE(ffb.mSlots[FFB_SLOT_RUMBLE].mId, 0);
    const Vehicle& car = gDynMan.PSlot(0)->mVehicle;

    // Each frame's front tyre load with the steering force sent in it; the rumble's calls.
    struct Sample
    {
        double load;
        int32_t force;
    };
    std::vector<Sample> samples;
    bool onKerb = false;
    bool rumbleStarted = false;
    int32_t rumbleMagnitude = 0;
    // Up to the first long corner and its kerb, the sample circuit's first 20 s. The car's
    // computer driver keeps to the driving line, clear of the kerbs at the road's edge: from its
    // sixth second it runs as a player taking the kerb would, its centre on the road's edge
    // nearer the line, until a wheel is on the kerb.
    Driver& driver = gDynMan.PSlot(0)->mDriver;
    for (int32_t frame = 0; frame < 20 * 40; ++frame)
    {
        const size_t before = wheel.mHaptics.mRecords.size();
        if (const Waypoint* w = driver.CurrentWaypoint(); w != nullptr && !onKerb && frame > 5 * 40)
        {
            const float line = Vector3::Dot(w->mPathPoint - w->mPos, w->mPerp);
            driver.mBoxLateral = line < 0.0f ? -w->mWidth[0] - line : w->mWidth[1] - line;
        }
        else
        {
            driver.mBoxLateral = 0.0f;
        }
        race.Run(1.0 / 40.0);
        onKerb = onKerb || OnRumbleStrip(car);
        for (size_t i = before; i < wheel.mHaptics.mRecords.size(); ++i)
        {
            const HapticRecord& r = wheel.mHaptics.mRecords[i];
            if (r.mCall != HCALL_SET_PARAMETERS)
                continue;
            if (r.mEffect == ffb.mSlots[FFB_SLOT_STEER].mId)
                samples.push_back({gHDVehicle.mFrontLateralForce, r.mValues.mPeriodic.mOffset});
            if (r.mEffect == ffb.mSlots[FFB_SLOT_RUMBLE].mId)
            {
                rumbleStarted = rumbleStarted || r.mValue == 1;
                rumbleMagnitude = std::max(rumbleMagnitude, r.mValues.mPeriodic.mMagnitude);
            }
        }
    }

    // Light loads on the straights, heavy ones in the corners: the force grows with the load
    // and pushes against it.
    double lightForce = 0.0;
    double heavyForce = 0.0;
    int32_t light = 0;
    int32_t heavy = 0;
    int32_t against = 0;
    int32_t loaded = 0;
    for (const Sample& s : samples)
    {
        const double load = std::fabs(s.load);
        if (load > 300.0 && load < 1500.0)
        {
            lightForce += std::abs(s.force);
            ++light;
        }
        else if (load > 3000.0)
        {
            heavyForce += std::abs(s.force);
            ++heavy;
        }
        if (load > 1500.0)
        {
            ++loaded;
            against += (s.load > 0.0) == (s.force < 0) ? 1 : 0;
        }
    }
    ASSERT_GT(light, 10);
    ASSERT_GT(heavy, 100) << "the first corner loads the front tyres";
    lightForce /= light;
    heavyForce /= heavy;
    EXPECT_GT(lightForce, 500.0);
    EXPECT_GT(heavyForce, 2.0 * lightForce);
    EXPECT_GT(heavyForce, 5000.0);
    EXPECT_EQ(against, loaded);

    // The kerb of the first corner rumbles.
    ASSERT_TRUE(onKerb) << "the racing line takes the kerb";
    EXPECT_TRUE(rumbleStarted);
    EXPECT_GT(rumbleMagnitude, 0);
}

} // namespace
} // namespace qorv
