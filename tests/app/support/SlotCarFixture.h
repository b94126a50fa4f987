// The sample car loaded as the vehicle list's only car into slot 0, its wheels placed for the
// detailed model's set-up, the driver's head file in the season folder and the input at rest.
// Tear-down clears the detailed model, the ground (UnloadGround) and the vehicle list.
#pragma once

#include "app/dynamics/HDVehicle.h"
#include "app/player/VehMan.h"
#include "app/slots/Slot.h"
#include "app/support/DetailedCarData.h"
#include "app/support/ReleasedInput.h"
#include "app/support/SampleCarFixture.h"
#include "app/track/HTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace test
{

class SlotCarFixture : public SampleCarFixture
{
protected:
    void SetUp() override
    {
        SampleCarFixture::SetUp();
        Write("shared/Standard.HED",
              TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/shared/Standard.HED"));
        const std::string car = CarFile("AW_34.car");
        const char* paths[] = {car.c_str()};
        ASSERT_EQ(1, qorv::gVehMan.LoadVehicles(paths, 1));
        mSlot.mVehicleIndex = 0;
        mSlot.mSetupFile[0] = '\0';
        PlaceWheels(mSlot.mVehicle, kWheelX, kWheelX, kWheelZ);
        ReleaseInput();
    }
    void TearDown() override
    {
        ReleaseInput();
        qorv::gHDVehicle.Clear();
        UnloadGround();
        mSlot.mVehicle.mSound.StopAllSounds();
        mSlot.mVehicleIndex = -1;
        qorv::gVehMan.LoadVehicles(nullptr, 0);
        SampleCarFixture::TearDown();
    }
    virtual void UnloadGround() { qorv::gHTree.Clear(); }

    qorv::Slot& mSlot = qorv::gSlots[0];
};

} // namespace test
