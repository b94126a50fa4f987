// A network session seen from one machine over the loopback transport: the nodes of the
// session put into the connection's table with their published records, so that the layer's
// rebuild of its player table finds them, bodies arriving from any node, and the cars of the
// race slots set and put back.
#pragma once

#include "app/core/GameState.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetCommMessages.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/support/NetCommOnLoopback.h"
#include "engine/network/Message.h"

#include <vector>

namespace test
{

class NetSessionOnLoopback : public NetCommOnLoopback
{
protected:
    static constexpr NODEID kServerNode = 1;

    void SetUp() override
    {
        NetCommOnLoopback::SetUp();
        mNumVehicles = qorv::gDynMan.NumVehicles();
        mGameMode = qorv::gGameState.mMode;
        qorv::gIncomingQueue.Clear();
        qorv::gMainQueue.Clear();
        Impl().SetSleeper([this](uint32_t ms) { mSlept += ms; });
    }
    void TearDown() override
    {
        qorv::gIncomingQueue.Clear();
        qorv::gMainQueue.Clear();
        for (int32_t slot = 0; slot < qorv::kMaxRaceVehicles; ++slot)
        {
            qorv::Slot& car = qorv::gSlots[slot];
            car.RVehicle().SetControl(qorv::CONTROL_NONE, false);
            car.RVehicle().SetWeightPenalty(0.0f);
            car.PScore()->SetSectorTime(0, -1.0f);
            car.mVehicleFile[0] = '\0';
            car.mVehicleIndex = -1;
            car.mNetJoined = car.mNetArrivalShown = car.mNetLoading = false;
        }
        qorv::gDynMan.SetNumVehicles(mNumVehicles);
        qorv::gGameState.mMode = mGameMode;
        NetCommOnLoopback::TearDown();
    }
    qorv::NetCommImpl& Impl() { return mNet.Impl(); }

    // This machine is node self in mode (server or client); the connection reports it.
    void Be(NODEID self, int32_t mode)
    {
        mNet.SetMode(mode);
        Loopback().SetMyNodeID(self);
        Loopback().SetConnectionStatus(mode == qorv::NETCOMM_MODE_CLIENT ? CON_STATUS_CLIENT : CON_STATUS_SERVER);
        mSelf = self;
    }
    // A node of the session with its published record (the server's node is of kind 2).
    void Node(NODEID node, const qorv::NetPlayer& record)
    {
        if (std::find(mNodes.begin(), mNodes.end(), node) == mNodes.end())
        {
            Loopback().PutNode(node, node == kServerNode ? 2 : 1);
            mNodes.push_back(node);
        }
        Loopback().SetNodeData(node, record.Bytes(), static_cast<int32_t>(qorv::NetPlayer::kSize));
        if (node == mSelf)
            Loopback().SetMyNodeFromTable(node);
    }
    static qorv::NetPlayer Record(uint32_t type, int32_t slot, uint8_t flags, const char* name = "",
                                  const char* vehicle = "")
    {
        qorv::NetPlayer record;
        record.SetPlayerType(type);
        record.SetPlayerStatus(type == qorv::NETCOMM_PLAYER_PARTICIPANT ? qorv::NETPLAYER_STATUS_IN_CONTROL
                                                                        : qorv::NETPLAYER_STATUS_NOT_IN_CONTROL);
        record.SetSlot(slot);
        record.SetFlags(flags);
        record.SetText(qorv::NetPlayer::kName, name);
        record.SetText(qorv::NetPlayer::kVehicleFileName, vehicle);
        return record;
    }
    void Refresh() { Impl().RefreshPlayers(true); }

    // A car in slot (AI-driven unless told) among the session's cars.
    void Car(int32_t slot, float penalty = 0.0f, int32_t control = qorv::CONTROL_AI)
    {
        qorv::gSlots[slot].RVehicle().SetControl(control, false);
        qorv::gSlots[slot].RVehicle().SetWeightPenalty(penalty);
        int32_t cars = 0;
        for (int32_t s = 0; s < qorv::kMaxRaceVehicles; ++s)
            if (qorv::gSlots[s].RVehicle().GetControl() != qorv::CONTROL_NONE)
                ++cars;
        qorv::gDynMan.SetNumVehicles(cars);
    }

    // A body as the transport hands it over from sender, then the frame's receiving.
    void Arrives(const qorv::Event& event, NODEID sender)
    {
        uint8_t body[qorv::Event::kHeaderSize + qorv::Event::kMaxPayload];
        const int32_t size = static_cast<int32_t>(qorv::WriteMessageBody(event, body));
        Message* message = Loopback().CheckOutMessage();
        message->SetHeader(MSG_CLASS_APPLICATION, 0, false, 1, 0);
        message->SetBody(body, size);
        message->SetSender(sender);
        Loopback().DispatchIncoming(message);
        Impl().ReceiveMessages();
    }
    static qorv::Event Sys(int32_t type, int32_t size = 0, int32_t owner = 0)
    {
        qorv::Event event;
        qorv::SetSysMessage(event, type, size, 1.0f, owner);
        event.mSession = static_cast<uint32_t>(qorv::gGameState.mSession);
        return event;
    }

    NODEID mSelf = NODEID_UNKNOWN;
    std::vector<NODEID> mNodes;
    uint32_t mSlept = 0;
    int32_t mNumVehicles = 0;
    int32_t mGameMode = 0;
};

} // namespace test
