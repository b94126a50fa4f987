// A connection's response object that records what the transport tells it, from any thread,
// for tests to read; it admits joins and has no sync data unless told otherwise.
#pragma once

#include "engine/network/ConnectionResponse.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace test
{

struct LoggedLine
{
    std::string text;
    int32_t level = 0;
};

struct NodeDataCall
{
    int32_t index = 0;
    NODEID node = NODEID_UNKNOWN;
    int32_t kind = 0;
    int32_t local = 0;
    std::vector<uint8_t> data;
};

// A connection the transport dropped, as the response object heard it.
struct ClosedConnection
{
    std::string address;
    std::string reason;
};

struct SendFailureCall
{
    uint32_t type = 0;
    int32_t size = 0;
};

struct QueryResponseCall
{
    int32_t index = 0;
    std::string address;
    std::string name;
    float latency = 0.0f;
};

struct JoinResultCall
{
    bool accepted = false;
    std::string address;
};

struct NodeRemoveCall
{
    std::string address;
    NODEID node = NODEID_UNKNOWN;
    int32_t index = 0;
};

class RecordingResponse : public ConnectionResponse
{
public:
    void OnConnectionCreated() override;
    void OnConnectionDestroyed() override;
    bool OnGetSyncData(NODEID sender, double& applicationTime, uint8_t* data, int32_t& length) override;
    void OnQueryResponse(int32_t index, const char* address, const SessionDescription& session) override;
    void OnJoinResult(bool accepted, const char* address) override;
    void OnConnectionClosed(const char* address, const char* reason) override;
    void OnSystemMessage(const char* text, int32_t level) override;
    void OnTrafficMessage(const char* text) override;
    void OnSessionQuery(const char* address) override;
    void OnJoinRequest(const char* address) override;
    void OnNodeAdd(const char* address, const char* name) override;
    void OnSessionUpdate(const SessionDescription& session) override;
    void OnNodeRemove(const char* address, NODEID node, int32_t index) override;
    void OnSendFailure(uint32_t type, int32_t size, const uint8_t* body) override;
    void OnGetNodeData(int32_t index, NODEID node, int32_t kind, int32_t local, const uint8_t* data,
                       int32_t size) override;
    void OnBufferFull(NODEID node) override;
    bool CanAcceptJoin() override;

    int32_t Created() const;
    int32_t Destroyed() const;
    std::vector<LoggedLine> SystemLines() const;
    // The logged lines that start with prefix.
    std::vector<LoggedLine> LinesStartingWith(const std::string& prefix) const;
    std::vector<NodeDataCall> NodeData() const;
    std::vector<ClosedConnection> Closed() const;
    std::vector<SendFailureCall> SendFailures() const;
    std::vector<NodeRemoveCall> NodeRemovals() const;
    std::vector<QueryResponseCall> QueryResponses() const;
    std::vector<JoinResultCall> JoinResults() const;
    // What CanAcceptJoin answers (true unless told).
    void SetAcceptJoins(bool accept);
    // Sync requests are answered with this time and data (count bytes of it, which may exceed
    // what a sync answer carries); none while not told.
    void SetSyncData(double time, const std::vector<uint8_t>& data, int32_t count);
    // The traffic lines, in order (not among the other calls); kept unless told otherwise, as a
    // test of allocations keeps none.
    std::vector<std::string> TrafficLines() const;
    void KeepTraffic(bool keep);
    // Every other call, by name, in order.
    std::vector<std::string> OtherCalls() const;
    // A step run at each OnConnectionClosed, after it is recorded: what a test looks at the
    // moment a connection goes.
    void OnEachClose(std::function<void()> step);

private:
    void Note(const std::string& call);

    mutable std::mutex mMutex;
    int32_t mCreated = 0;
    int32_t mDestroyed = 0;
    std::vector<LoggedLine> mLines;
    std::vector<NodeDataCall> mNodeData;
    std::vector<ClosedConnection> mClosed;
    std::vector<SendFailureCall> mSendFailures;
    std::vector<NodeRemoveCall> mNodeRemovals;
    std::vector<QueryResponseCall> mQueryResponses;
    std::vector<JoinResultCall> mJoinResults;
    bool mAcceptJoins = true;
    bool mSyncAnswers = false;
    double mSyncTime = 0.0;
    std::vector<uint8_t> mSyncData;
    int32_t mSyncCount = 0;
    std::vector<std::string> mTraffic;
    bool mKeepTraffic = true;
    std::vector<std::string> mOther;
    std::function<void()> mOnClose;
};

} // namespace test
