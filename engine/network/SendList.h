// The destinations of one message: every node, explicit addresses, node identities. Every
// message of the transport carries one from the send-list pool; the sockets' implementation
// keeps the addresses, and this interface is what the rest of the transport reads and writes.
#pragma once

#include "engine/network/NodeId.h"

#include <cstdint>

class SendList
{
public:
    virtual ~SendList() = default;

    // Not to all, no addresses, no node identities.
    virtual void Reset() = 0;
    // Takes the identity out when present; true.
    virtual bool RemoveNode(NODEID node) = 0;
    // True, changing nothing, when the identity is already there; else adds it and gives false.
    virtual bool AddNode(NODEID node) = 0;
    // True when the list goes to all or holds the identity.
    virtual bool ContainsNode(NODEID node) const = 0;
    virtual int32_t NodeCount() const = 0;
    // The identity at a 0-based index; -1 outside the list.
    virtual NODEID NodeAt(int32_t index) const = 0;
    virtual int32_t AddressCount() const = 0;
    // Becomes a copy of other: its all flag, its addresses and its identities. A null other is
    // a fault of the caller (reported, false).
    virtual bool CopyFrom(const SendList* other) = 0;

    void SetToAll(bool all) { mAll = all; }
    bool IsToAll() const { return mAll; }

protected:
    bool mAll = false;
};
