// The destinations of one message: every node, explicit addresses, node identities. Every
// message of the transport carries one from the send-list pool. An explicit address reaches
// whoever listens there, node or not; a node identity reaches that node through its connection.
//
// The lists have fixed room, so that a pooled list never allocates: the node identities of a
// whole node table, and a few addresses (the transport's own messages name one each).
#pragma once

#include "engine/network/NodeId.h"
#include "engine/network/WSAddress.h"

#include <cstdint>

class SendList
{
public:
    static constexpr int32_t kMostNodes = 256;
    static constexpr int32_t kMostAddresses = 16;

    virtual ~SendList() = default;

    // Not to all, no addresses, no node identities.
    virtual void Reset();
    // Takes the identity out when present; true.
    virtual bool RemoveNode(NODEID node);
    // True, changing nothing, when the identity is already there; else adds it and gives false
    // (a full list is a fault of its caller: reported, nothing added).
    virtual bool AddNode(NODEID node);
    // True when the list goes to all or holds the identity.
    virtual bool ContainsNode(NODEID node) const;
    virtual int32_t NodeCount() const { return mNodeCount; }
    // The identity at a 0-based index; -1 outside the list.
    virtual NODEID NodeAt(int32_t index) const;
    virtual int32_t AddressCount() const { return mAddressCount; }
    // Becomes a copy of other: its all flag, its addresses and its identities. A null other is
    // a fault of the caller (reported, false).
    virtual bool CopyFrom(const SendList* other);

    // No longer to all; the address appended (a full list is reported and keeps its addresses).
    bool AddAddress(const WSAddress& address);
    // The address at a 0-based index; null outside the list.
    const WSAddress* AddressAt(int32_t index) const;
    // Takes the address at index out; the later ones move up.
    void RemoveAddressAt(int32_t index);

    void SetToAll(bool all) { mAll = all; }
    bool IsToAll() const { return mAll; }

private:
    bool mAll = false;
    int32_t mAddressCount = 0;
    int32_t mNodeCount = 0;
    WSAddress mAddresses[kMostAddresses];
    NODEID mNodes[kMostNodes] = {};
};
