#include "app/net/NetComm.h"

#include "app/core/CommandLine.h"
#include "app/core/Dictionary.h"
#include "app/core/Trace.h"
#include "app/hud/MessageCenter.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

namespace qorv
{

NetComm gNetComm;
GAME_GLOBAL(gNetComm);

void NetComm::ParseCommandLine(const CommandLine& line)
{
    // The other multiplayer switches ("+dedicated", "+host", "+connect" ...) are read here
    // once the multiplayer layer exists.
    const int32_t name = line.Find("+name");
    if (name >= 0)
    {
        const std::string& text = line.Word(static_cast<size_t>(name) + 1);
        if (!text.empty())
        {
            SetNetworkName(text);
            TRACE_LINE(TRACE_PROGRESS, "NetComm set network name to \"%s\"", mNetworkName.c_str());
        }
    }
}

void NetComm::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered NetComm::Enter()");
}

void NetComm::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered NetComm::Setup()");
}

void NetComm::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered NetComm::Init()");
}

void NetComm::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered NetComm::Restart()");
}

void NetComm::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered NetComm::Post()");
}

void NetComm::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered NetComm::Exit()");
}

void NetComm::ProcessIncoming()
{
}

void NetComm::Update()
{
}

void NetComm::UpdateStatus(float frameTime)
{
    if (mNextSessionTime > 0.0f)
        mNextSessionTime -= frameTime;
    if (mConnectionLost && !mConnectionLostTold)
    {
        gMessageCenter.PostMessage(gDictionary.Translate("Connection lost"), 3, MSG_DEFAULT_COLOUR, 5.0f);
        mConnectionLostTold = true;
    }
}

void NetComm::LateUpdate()
{
}

bool NetComm::IsServerDedicated() const
{
    return mSessionDedicated;
}

bool NetComm::GetSessionInfo(NetSessionInfo&) const
{
    // The session description comes with the network transport; until then none is read.
    return false;
}

bool NetComm::UpdateSlot(int32_t slot, const Event& event, float now)
{
    DIALOG_ASSERT((slot >= 0) && (slot < kSlotCount) && "Invalid slot index for NetComm::UpdateSlot");
    if (slot < 0 || slot >= kSlotCount)
        return false;
    mPolators[slot].TestEvent(now, event);
    return true;
}

bool NetComm::GenerateCurrentEvent(int32_t slot, Event& out, float time)
{
    DIALOG_ASSERT((slot >= 0) && (slot < kSlotCount) &&
                  "Invalid slot index for NetComm::GenerateCurrentEvent");
    if (slot < 0 || slot >= kSlotCount)
        return false;
    return mPolators[slot].Position(time, out, gSlots[slot].mVehicle.mSmoothedRideHeight, true);
}

Event* NetComm::GetNextExtrapolationEvent(int32_t slot)
{
    DIALOG_ASSERT((slot >= 0) && (slot < kSlotCount) &&
                  "Invalid slot index for NetComm::GetNextExtrapolationEvent");
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    return mPolators[slot].GetNextToChange();
}

} // namespace qorv
