#include "app/replay/ReplaySlotTable.h"

#include "app/effects/TerrainMaterial.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/HTreePoly.h"
#include "app/vehicle/WheelIndex.h"

namespace qorv
{
namespace
{

class GameSlots : public ReplaySlotTable
{
public:
    int32_t FirstSlotID() override { return gDynMan.FirstSlotID(); }
    int32_t NextSlotID() override { return gDynMan.NextSlotID(); }
    int32_t GetPlayerSlotID() const override { return gDynMan.GetPlayerSlotID(); }
    // The recorder asks after every slot each frame: a slot not built yet is answered for as
    // a new slot (no car, no names), not built by asking.
    bool IsPlayer(int32_t slotID) const override { return Slot::IsPlayerSlot(slotID); }
    int32_t GetControl(int32_t slotID) const override
    {
        return gSlots.IsBuilt(slotID) ? gSlots[slotID].mVehicle.GetControl() : CONTROL_NONE;
    }
    void MakeLocationEvent(int32_t slotID, Event& out, float time) override
    {
        gSlots[slotID].MakeLocationEvent(out, time);
    }
    SlotIdentity GetIdentity(int32_t slotID) const override
    {
        SlotIdentity identity;
        if (!gSlots.IsBuilt(slotID))
            return identity;
        const Slot& slot = gSlots[slotID];
        identity.mVehicleFile = slot.mVehicleFile;
        // The setup file is the slot's other file path; a replay hands it back unchanged.
        identity.mSecondFile = slot.mSetupFile;
        identity.mDriverNames[0] = slot.mDriverInfo[0].mName;
        identity.mDriverNames[1] = slot.mDriverInfo[1].mName;
        identity.mCurrentDriver = slot.mCurrentDriver == 1 ? 1 : 0;
        identity.mGhost = CarriesGhostMarker(slot);
        identity.mVehicleName = slot.mVehicleName;
        identity.mNumberText = slot.mNumberText;
        identity.mTeamName = slot.mTeamName;
        return identity;
    }
    SlotMotion GetMotion(int32_t slotID) const override
    {
        const Vehicle& car = gSlots[slotID].mVehicle;
        SlotMotion motion;
        motion.mPosition = car.mPosition;
        motion.mVelocity = car.mVelocity;
        motion.mSpeed = car.GetSpeed();
        motion.mYaw = car.mAngles.y;
        motion.mBrake = car.mBrake;
        motion.mThrottle = car.mThrottle;
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            const VehicleWheel& wheel = car.mWheel[w];
            if (wheel.mOnGround != 0 && wheel.mGroundPoly != nullptr && wheel.mGroundPoly->mTerrain != nullptr &&
                wheel.mGroundPoly->mTerrain->mLegal == 0)
                motion.mOffLegalSurface = true;
        }
        return motion;
    }
};

} // namespace

bool CarriesGhostMarker(const Slot& slot)
{
    // A time-trial car is the ghost of a recorded lap.
    return slot.mVehicle.GetControl() == CONTROL_TIMETRIAL;
}

ReplaySlotTable& GameSlotTable()
{
    static GameSlots table;
    return table;
}

} // namespace qorv
