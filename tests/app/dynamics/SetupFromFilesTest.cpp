// The detailed model set up the way the game does it: the slot's car from the vehicle list,
// its definition and the slot's setup file read by the vehicle file reader.
#include "app/dynamics/HDVehicle.h"
#include "app/player/VehMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/DetailedCarData.h"
#include "app/support/SampleCarFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using qorv::gHDVehicle;

class DetailedSetupFromFiles : public test::SampleCarFixture
{
protected:
    void SetUp() override
    {
        SampleCarFixture::SetUp();
        Write("shared/Standard.HED",
              test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/shared/Standard.HED"));
        mCar = CarFile("AW_34.car");
        const char* paths[] = {mCar.c_str()};
        ASSERT_EQ(1, qorv::gVehMan.LoadVehicles(paths, 1));
        mSlot.mVehicleIndex = 0;
        mSlot.mSetupFile[0] = '\0';
        test::PlaceWheels(mSlot.mVehicle, test::kWheelX, test::kWheelX, test::kWheelZ);
    }
    void TearDown() override
    {
        gHDVehicle.Clear();
        mSlot.mVehicleIndex = -1;
        mSlot.mSetupFile[0] = '\0';
        qorv::gVehMan.LoadVehicles(nullptr, 0);
        SampleCarFixture::TearDown();
    }

    qorv::Slot& mSlot = qorv::gSlots[0];
    std::string mCar;
};

TEST_F(DetailedSetupFromFiles, TheCarsDefinitionBuildsTheModel)
{
    ASSERT_EQ(0, gHDVehicle.Setup(mSlot));
    ASSERT_TRUE(gHDVehicle.IsSetUp());
    EXPECT_STREQ("KESTREL", gHDVehicle.mTireBrand->GetName());
    EXPECT_EQ(6, gHDVehicle.mNumGears);
    EXPECT_EQ(2, gHDVehicle.mDriveType); // front-driven
    // "FrontWheelTrack" 1.44 and "LeftWheelBase" 2.5 place the wheels.
    const Vector3d& fl = gHDVehicle.mWheel[qorv::W_FL].mWheel->mPos;
    const Vector3d& fr = gHDVehicle.mWheel[qorv::W_FR].mWheel->mPos;
    const Vector3d& rl = gHDVehicle.mWheel[qorv::W_RL].mWheel->mPos;
    EXPECT_NEAR(1.44, fl.x - fr.x, 1e-9);
    EXPECT_NEAR(2.5, rl.z - fl.z, 1e-9);
    // The front ride height setting 5 of (0.05, 0.002): 6 cm under the front corner.
    EXPECT_NEAR(0.06, gHDVehicle.mUndertrayBaseClearance[qorv::W_FL], 1e-12);
    // The offset to the graphical origin reaches the per-slot vehicle.
    EXPECT_FLOAT_EQ(static_cast<float>(gHDVehicle.mGraphicsOffset.z),
                    mSlot.mVehicle.mDetailedGraphicsOffset.z);
    EXPECT_TRUE(gHDVehicle.mRearWingPresent);
    EXPECT_GT(gHDVehicle.mBodyDragBase, 0.46);
}

TEST_F(DetailedSetupFromFiles, TheSlotsSetupFileIsReadOverTheDefinition)
{
    const std::string setup = Write("Setups/Low.svm", "[FRONTLEFT]\nRideHeightSetting=10\n");
    std::strcpy(mSlot.mSetupFile, setup.c_str());
    ASSERT_EQ(0, gHDVehicle.Setup(mSlot));
    EXPECT_NEAR(0.07, gHDVehicle.mUndertrayBaseClearance[qorv::W_FL], 1e-12);
    EXPECT_NEAR(0.06, gHDVehicle.mUndertrayBaseClearance[qorv::W_FR], 1e-12);
}

TEST_F(DetailedSetupFromFiles, ACarWithoutADefinitionLeavesTheModelEmpty)
{
    mSlot.mVehicleIndex = -1;
    EXPECT_EQ(-1, gHDVehicle.Setup(mSlot));
    EXPECT_FALSE(gHDVehicle.IsSetUp());
}

TEST_F(DetailedSetupFromFiles, AHeadFileWithAValueNoHeadHasRefusesTheSetUp)
{
    const std::string standard =
        test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/shared/Standard.HED");
    for (const char* value : {"HeadMass=1e-12", "HeadMass=1e300", "HeadInertia=(0.02,1e300,0.02)"})
    {
        SCOPED_TRACE(value);
        Write("shared/Standard.HED", standard + value + "\n");
        EXPECT_EQ(-1, gHDVehicle.Setup(mSlot));
        EXPECT_FALSE(gHDVehicle.IsSetUp());
    }
    // A heavy helmet is a head.
    Write("shared/Standard.HED", standard + "HeadMass=7.5\n");
    ASSERT_EQ(0, gHDVehicle.Setup(mSlot));
    EXPECT_TRUE(gHDVehicle.IsSetUp());
}

// The player's car's own load hands the detailed model the definition and setup it has read:
// the model comes out as it does from the files read again, the slot's setup file over the
// definition included, and a definition that cannot be read still leaves it empty.
TEST_F(DetailedSetupFromFiles, ThePlayersCarsLoadBuildsTheModelFromWhatItRead)
{
    const std::string lowFront = Write("Setups/Low.svm", "[FRONTLEFT]\nRideHeightSetting=10\n");
    const struct
    {
        const char* name;
        int32_t vehicleIndex;
        const char* setupFile;
        bool setUp;
        double frontLeftClearance;
    } cases[] = {
        {"the definition alone", 0, "", true, 0.06},
        {"the setup file over it", 0, lowFront.c_str(), true, 0.07},
        {"no definition", -1, "", false, 0.0},
    };
    const bool wasLocal = qorv::gDynMan.mLocalPlayer;
    qorv::gDynMan.mLocalPlayer = true;
    ASSERT_EQ(&mSlot, qorv::gDynMan.PPlayerOrNull());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mSlot.mVehicleIndex = c.vehicleIndex;
        std::strcpy(mSlot.mSetupFile, c.setupFile);
        gHDVehicle.Clear();
        mSlot.mVehicle.SetControl(qorv::CONTROL_PLAYER, false);
        EXPECT_EQ(0, mSlot.mVehicle.Load());
        EXPECT_EQ(c.setUp, gHDVehicle.IsSetUp());
        if (!c.setUp)
            continue;
        EXPECT_NEAR(c.frontLeftClearance, gHDVehicle.mUndertrayBaseClearance[qorv::W_FL], 1e-12);
        EXPECT_NEAR(0.06, gHDVehicle.mUndertrayBaseClearance[qorv::W_FR], 1e-12);
        EXPECT_EQ(6, gHDVehicle.mNumGears);
        const double fromLoad = gHDVehicle.mBodyDragBase;
        ASSERT_EQ(0, gHDVehicle.Setup(mSlot));
        EXPECT_EQ(fromLoad, gHDVehicle.mBodyDragBase);
        EXPECT_NEAR(c.frontLeftClearance, gHDVehicle.mUndertrayBaseClearance[qorv::W_FL], 1e-12);
    }
    mSlot.mVehicle.SetControl(qorv::CONTROL_AI, false);
    qorv::gDynMan.mLocalPlayer = wasLocal;
}

} // namespace
