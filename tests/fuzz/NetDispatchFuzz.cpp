// Fuzz target for the multiplayer layer's receiving: the first byte picks the role of this
// machine (bit 0: server) and the transport's sender (bits 1-2: the server's node, client A,
// client B or a node of no player); the rest is one received body of any class, type, owner
// and size, its length free to disagree with its size. Every layer handler is reached, chat
// and the agreement messages included. What ends in the incoming queue must be what the
// sender's role may send: on a server stamped with the sender's slot, a car's event only from
// a node that drives a car; on a client never a client's message. It all runs as during a
// session, the game's dispatcher applying what was taken, and shows no box.
//
// The app tests include this file and run it over tests/fuzz/seeds/netdispatch and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/core/GameState.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetRelayRules.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static qorv::NetComm net;
    qorv::NetCommImpl& impl = net.Impl();
    impl.SetSleeper([](uint32_t) {});
    const bool server = (data[0] & 1) != 0;
    const NODEID nodes[] = {1, 41, 42, 99};
    const NODEID sender = nodes[(data[0] >> 1) & 3];
    net.SetMode(server ? qorv::NETCOMM_MODE_SERVER : qorv::NETCOMM_MODE_CLIENT);
    const int32_t gameMode = qorv::gGameState.mMode;
    qorv::gGameState.mMode = server ? 1 : 0;
    // The server's record, then client A (slot 5) and a passenger riding in it.
    impl.ResetPlayers();
    impl.ClearSlotsUsed();
    impl.mNumPlayers = 3;
    const uint8_t flags[] = {qorv::NetPlayer::kFlagServer | qorv::NetPlayer::kFlagReady,
                             qorv::NetPlayer::kFlagReady, qorv::NetPlayer::kFlagReady};
    for (int32_t i = 0; i < 3; ++i)
    {
        impl.mPlayerNodeInfo[i].mNodeID = nodes[i];
        impl.mNodeIDToIndexMap[static_cast<uint32_t>(nodes[i])] = static_cast<uint8_t>(i);
        impl.mPlayers[i].SetPlayerType(i == 2 ? qorv::NETCOMM_PLAYER_PASSENGER
                                              : qorv::NETCOMM_PLAYER_PARTICIPANT);
        impl.mPlayers[i].SetSlot(i == 0 ? 0 : 5);
        impl.mPlayers[i].SetFlags(flags[i]);
    }
    impl.mSlotsUsed[0] = impl.mSlotNodes[0] = nodes[0];
    impl.mSlotsUsed[5] = impl.mSlotNodes[5] = nodes[1];
    impl.mNextTrackPending = false;
    qorv::gIncomingQueue.Clear();

    // A driver change hands the slot on: the stamp is the slot before.
    const int32_t slot = impl.GetSlotForNode(sender);
    // Received while the session runs, as a peer's messages are: no handler may trace then.
    const int32_t state = qorv::gGameState.GetState();
    qorv::gGameState.SetState(qorv::GSTATE_DYN);
    impl.ReceiveBody(data + 1, static_cast<int32_t>(size - 1), sender);

    qorv::Event queued;
    qorv::gIncomingQueue.RewindIteration();
    while (qorv::gIncomingQueue.NextEvent(queued) != 0)
    {
        if (!queued.IsValid())
            std::abort();
        if (server)
        {
            if (!qorv::IsAllowedFromClient(queued) || queued.GetOwner() != slot ||
                (queued.GetClass() == qorv::ECLASS_LOC && slot >= qorv::kMaxRaceVehicles))
                std::abort();
        }
        else if (qorv::IsClientOnlyMessage(queued) ||
                 (queued.GetClass() == qorv::ECLASS_LOC && queued.GetOwner() >= qorv::kSlotCount))
        {
            std::abort();
        }
    }
    // What was taken is applied by the game's dispatcher, as the frame does.
    qorv::gIncomingQueue.Process();
    qorv::gGameState.SetState(state);
    qorv::gIncomingQueue.Clear();
    for (int32_t slot = 0; slot < qorv::kMaxRaceVehicles; ++slot)
        qorv::gSlots[slot].RVehicle().SetWeightPenalty(0.0f);
    impl.mChatQueue.clear();
    qorv::gGameState.mMode = gameMode;
    net.SetMode(qorv::NETCOMM_MODE_NONE);
    return 0;
}
