#include "app/slots/DynMan.h"

#include "app/shell/Trace.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"

namespace qorv
{

DynMan gDynMan;
int32_t gNumVehicles = 0;
int32_t gGenerateTelemetry = 0;

DynMan::DynMan()
{
    // The local player's slot is slot 0 outside seasons. Only addresses are taken here:
    // the slots may be constructed after the manager.
    mPlayerSlot = &gSlots[0];
    for (int32_t index = 0; index < kSlotCount; ++index)
        mSlotMap[index] = &gSlots[index];
}

void DynMan::MapSlots()
{
    int32_t mapped = 0;
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        for (int32_t id = 0; id < kMaxRaceVehicles; ++id)
        {
            Slot& slot = gSlots[id];
            const bool inUse = slot.mVehicle.GetControl() != CONTROL_NONE;
            if (inUse == (pass == 0))
            {
                if (&slot == mPlayerSlot)
                    mPlayerIndex = mapped;
                mSlotMap[mapped++] = &slot;
            }
        }
    }
    mSlotMap[kMaxRaceVehicles] = &gSlots[kMaxRaceVehicles];
}

Slot* DynMan::PSlot(int32_t index) const
{
    DIALOG_ASSERT(((index >= 0) && (index < ((104) + TAVRIK_MAX_AUX_VEHICLES))) &&
                  "index not within valid range");
    if (index < 0 || index >= kSlotCount)
        return &gSlots[kMaxRaceVehicles];
    return mSlotMap[index];
}

Slot* DynMan::PPlayerOrNull() const
{
    return mLocalPlayer ? mPlayerSlot : nullptr;
}

void DynMan::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Enter()");
}

void DynMan::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Setup()");
}

void DynMan::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Init()");
}

void DynMan::Restart(int32_t)
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Restart()");
}

void DynMan::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Post()");
}

void DynMan::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Exit()");
}

void DynMan::Update()
{
}

void DynMan::SetNumVehicles(int32_t num)
{
    DIALOG_ASSERT(num <= (104));
    gNumVehicles = num > kMaxRaceVehicles ? kMaxRaceVehicles : (num < 0 ? 0 : num);
    MapSlots();
}

} // namespace qorv
