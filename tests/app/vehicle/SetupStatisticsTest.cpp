#include "app/player/PlayerFile.h"
#include "app/support/DataFolderFixture.h"
#include "app/vehicle/TireManager.h"
#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/VehicleSetup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace qorv
{
namespace
{

// A brand "STAT" whose front tyres have a radius of 0.30 m and rear tyres 0.32 m, and a
// rear-driven car of 1000 kg on it with one gear of overall ratio 12.
class SetupStatisticsTest : public test::DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        Write("Teams/Stat.tyr", "[SLIPCURVE]\nName=\"Lat\"\nStep=0.01\nData:\n0 0.5 1\n\n"
                                "[COMPOUND]\nName=\"Dry\"\nALL:\nDryLatLong=(1.4,1.2) Radius=0.30 "
                                "LoadSens=(-0.00001,0.5,40000)\nREAR:\nRadius=0.32\n");
        gTireMan.LoadBrands();
        mSavedDefs = std::make_unique<VehicleLoadData>(gVehicleDefs);
        mSavedSpeedUnits = gPlrFile.GAMEOPT_speed_units.Get();
        MakeCar();
    }

    void MakeCar()
    {
        gVehicleDefs = VehicleLoadData();
        gVehicleDefs.mass = 1000.0;
        gVehicleDefs.cgHeight = 0.3;
        gVehicleDefs.driveType = 0;
        std::snprintf(gVehicleDefs.tireBrand, sizeof(gVehicleDefs.tireBrand), "%s", "STAT");
        gVehicleDefs.idleRPMLogic[1] = 100.0;
        Torque({{0.0, 200.0}, {4000.0, 200.0}});

        mSetup = std::make_unique<VehicleSetup>();
        Value(VM_CG_REAR, 0.5);
        Value(VM_REV_LIMIT, 3000.0);
        GearRatioTable& table = mSetup->mGearTable;
        table.mGear = {{10, 30}, {10, 20}};
        table.mFinal = {{10, 40}};
        table.bevel = {10, 10};
        mSetup->mVehicleMod[VM_GEAR_1].avail = true;
        mSetup->mVehicleMod[VM_GEAR_1].number = 2;
    }

    void TearDown() override
    {
        gVehicleDefs = *mSavedDefs;
        gPlrFile.GAMEOPT_speed_units.Set(mSavedSpeedUnits);
        gTireMan.Clear();
        DataFolderFixture::TearDown();
    }

    static void Torque(std::initializer_list<std::pair<double, double>> points)
    {
        gVehicleDefs.numEnginePoints = 0;
        for (const auto& [rps, torque] : points)
            gVehicleDefs.engine[gVehicleDefs.numEnginePoints++] = EnginePoint{rps, 0.0, torque};
    }

    void Value(int32_t index, double value)
    {
        Modification& mod = mSetup->mVehicleMod[index];
        mod.base = value;
        mod.number = 1;
    }

    std::string Text(int32_t i) const { return mSetup->mStatText[i]; }

    static std::string Seconds(double t)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.2f s", t);
        return text;
    }

    std::unique_ptr<VehicleSetup> mSetup;
    std::unique_ptr<VehicleLoadData> mSavedDefs;
    uint8_t mSavedSpeedUnits = 1;
};

TEST_F(SetupStatisticsTest, TheDrivenRadiusFollowsTheDriveLayout)
{
    const struct
    {
        int32_t driveType;
        double radius;
    } cases[] = {
        {0, 0.32 * 0.9604}, // rear: 0.98 twice
        {1, 0.31 * 0.98},   // four-wheel: the mean
        {2, 0.30 * 0.98},   // front
    };
    for (const auto& c : cases)
    {
        gVehicleDefs.driveType = c.driveType;
        EXPECT_NEAR(mSetup->TopSpeedInGear(0), 3000.0 / 12.0 * c.radius, 1e-9) << c.driveType;
    }
}

TEST_F(SetupStatisticsTest, SpeedUnitsChooseTheReferenceSpeed)
{
    // Traction-limited in its one gear up to far beyond either reference: constant
    // acceleration, so the time is the reference speed over it.
    const double a = mSetup->EstimateForwardAccel(0.0);
    ASSERT_GT(a, 0.0);
    ASSERT_NEAR(a, mSetup->EstimateForwardAccel(40.0), 1e-9);

    gPlrFile.GAMEOPT_speed_units.Set(1);
    mSetup->UpdateStatisticsText();
    EXPECT_EQ("ACCELERATION: 0-150 kph / ", Text(0));
    EXPECT_EQ(Seconds(41.66666666666667 / a), Text(3));
    EXPECT_EQ("TOP SPEED:", Text(1));
    EXPECT_EQ("MAXIMUM CORNERING FORCE:", Text(2));

    gPlrFile.GAMEOPT_speed_units.Set(0);
    mSetup->UpdateStatisticsText();
    EXPECT_EQ("ACCELERATION: 0-100 mph / ", Text(0));
    EXPECT_EQ(Seconds(44.704 / a), Text(3));
    // Without drag the car runs to the rev limit: 3000 / 12 x 0.307328 m/s.
    EXPECT_EQ("172 mph", Text(4));
}

TEST_F(SetupStatisticsTest, TheLaunchTakesTheBestTorqueUpToATenthAboveIdle)
{
    // Idle 100, rev limit 3000: the launch window ends at 390 rad/s, where the curve
    // climbing from 380 to 400 gives 255 Nm; the 500 Nm beyond it do not count.
    Torque({{0.0, 10.0}, {380.0, 10.0}, {400.0, 500.0}, {4000.0, 500.0}});
    Write("Teams/Grippy.tyr", "[SLIPCURVE]\nName=\"Lat\"\nStep=0.01\nData:\n0 0.5 1\n\n"
                              "[COMPOUND]\nName=\"Dry\"\nALL:\nDryLatLong=(40,40) Radius=0.30\n");
    gTireMan.LoadBrands();
    std::snprintf(gVehicleDefs.tireBrand, sizeof(gVehicleDefs.tireBrand), "%s", "GRIPPY");
    const double r = 0.30 * 0.9604;
    EXPECT_NEAR(mSetup->EstimateForwardAccel(0.0), 255.0 * 12.0 / r / 1000.0, 1e-6);
}

TEST_F(SetupStatisticsTest, MissingInputsFallBackToNotAvailable)
{
    const struct
    {
        const char* what;
        void (*spoil)(VehicleSetup&);
        const char* topSpeed;
    } cases[] = {
        {"no tyre brand", [](VehicleSetup&) { std::snprintf(gVehicleDefs.tireBrand, 8, "%s", "NONE"); },
         "0 kph"},
        {"no compound", [](VehicleSetup& s) { s.mVehicleMod[VM_REAR_TIRE_COMPOUND].setting = 3; }, "0 kph"},
        {"no gear", [](VehicleSetup& s) { s.mVehicleMod[VM_GEAR_1].avail = false; }, "0 kph"},
        {"no torque", [](VehicleSetup&) { gVehicleDefs.numEnginePoints = 0; }, "0 kph"},
    };
    gPlrFile.GAMEOPT_speed_units.Set(1);
    for (const auto& c : cases)
    {
        MakeCar();
        c.spoil(*mSetup);
        mSetup->UpdateStatisticsText();
        EXPECT_EQ("N/A", Text(3)) << c.what;
        EXPECT_EQ(c.topSpeed, Text(4)) << c.what;
        if (std::string(c.what) == "no tyre brand")
        {
            EXPECT_EQ("0.00 g", Text(5));
            EXPECT_EQ(0.0, mSetup->TopSpeedInGear(0));
        }
    }
}

TEST_F(SetupStatisticsTest, ACarThatNeverReachesTheReferenceSpeedKeepsNotAvailable)
{
    // Drag holds the car below 30 m/s, short of either reference speed: the run ends and
    // the top speed is where the drag wins.
    const double force = mSetup->EstimateForwardAccel(0.0) * 1000.0;
    gVehicleDefs.bodyDragBase = force / (30.0 * 30.0);
    gPlrFile.GAMEOPT_speed_units.Set(1);
    mSetup->UpdateStatisticsText();
    EXPECT_EQ("N/A", Text(3));
    EXPECT_EQ("108 kph", Text(4));
    EXPECT_NE("0.00 g", Text(5));
}

} // namespace
} // namespace qorv
