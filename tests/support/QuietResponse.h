// A response object that keeps nothing and admits every join: what a test that only drives the
// transport needs, with no growing record. A test overrides what it must answer or count.
#pragma once

#include "engine/network/ConnectionResponse.h"

namespace test
{

class QuietResponse : public ConnectionResponse
{
public:
    void OnConnectionCreated() override {}
    void OnConnectionDestroyed() override {}
    bool OnGetSyncData(NODEID, double&, uint8_t*, int32_t&) override { return false; }
    void OnQueryResponse(int32_t, const char*, const SessionDescription&) override {}
    void OnJoinResult(bool, const char*) override {}
    void OnConnectionClosed(const char*, const char*) override {}
    void OnSystemMessage(const char*, int32_t) override {}
    void OnTrafficMessage(const char*) override {}
    void OnSessionQuery(const char*) override {}
    void OnJoinRequest(const char*) override {}
    void OnNodeAdd(const char*, const char*) override {}
    void OnSessionUpdate(const SessionDescription&) override {}
    void OnNodeRemove(const char*, NODEID, int32_t) override {}
    void OnSendFailure(uint32_t, int32_t, const uint8_t*) override {}
    void OnGetNodeData(int32_t, NODEID, int32_t, int32_t, const uint8_t*, int32_t) override {}
    void OnBufferFull(NODEID) override {}
    bool CanAcceptJoin() override { return true; }
};

} // namespace test
