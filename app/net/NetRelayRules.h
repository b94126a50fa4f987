// Which received events a machine takes, by class, type and the role of the machine that sent
// them, and why the ones it does not take were dropped. A server takes from a client only what
// that client's machine knows of its own car (its locations, the checkpoint crossings, its
// retirement and served stop-go, its pit, sound and effect events) and the client's part of the
// layer's exchange (chat, ready and retry, file agreement, the best-time request, a driver
// change of its slot); race control, penalties, the qualifying order, track open and close and
// the layer's server-only messages come only from the server.
#pragma once

#include "app/slots/Event.h"

#include <array>
#include <cstdint>

namespace qorv
{

enum class NetDropReason : int32_t
{
    Malformed = 0,  // the body or payload breaks its layout
    NotFromClient,  // a client may not send it
    WrongRole,      // a message of the other role's (a server's at a server, a client's at a client)
    NotFromServer,  // a server-only message whose transport sender is not the server's node
    NoSlot,         // a car's event from a node that drives no car
    ScenePending,   // unguaranteed while the next track loads
    OtherSession,   // unguaranteed of another session
    QueueRefused,   // the incoming queue's own checks refused it
    Count,
};

struct NetDropCounts
{
    std::array<uint32_t, static_cast<size_t>(NetDropReason::Count)> mCounts{};
    void Add(NetDropReason reason) { ++mCounts[static_cast<size_t>(reason)]; }
    uint32_t Get(NetDropReason reason) const { return mCounts[static_cast<size_t>(reason)]; }
    uint32_t Total() const;
};

// The layer's messages (class 4) that only a server sends, and those only a client sends.
bool IsServerOnlyMessage(const Event& event);
bool IsClientOnlyMessage(const Event& event);
// Whether a server takes the event from a client (after it was stamped with the client's slot).
bool IsAllowedFromClient(const Event& event);

} // namespace qorv
