// The garage as a test found it, put back when the test ends however it ends: the auto-load
// table (the current setup's name among it) and the setup model (its changed mark among it),
// so that a later test of the same batch never reads what this one set.
#pragma once

#include "app/vehicle/GarageAutoLoad.h"
#include "app/vehicle/VehicleSetup.h"

namespace test
{

class KeptGarage
{
public:
    KeptGarage() : mTable(qorv::gGarageAutoLoadData), mSetup(qorv::gSetupModel) {}
    ~KeptGarage()
    {
        qorv::gGarageAutoLoadData = mTable;
        qorv::gSetupModel = mSetup;
    }
    KeptGarage(const KeptGarage&) = delete;
    KeptGarage& operator=(const KeptGarage&) = delete;

private:
    qorv::GarageAutoLoadTable mTable;
    qorv::VehicleSetup mSetup;
};

} // namespace test
