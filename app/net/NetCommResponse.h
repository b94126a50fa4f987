// What the transport tells the multiplayer layer: the response object handed to the connection
// at its creation. It keeps the player table in step with the node data, answers the room
// check and the sync answer's data, makes room for a joining player by removing a fill-in
// node, and writes every report to the text log "NetCommResponse.txt" in the log folder (only
// at trace level 2 or more; the transport's per-packet traffic lines are dropped).
//
// The operations run on the transport's worker for arriving messages and the worker's own
// work, and on the main thread for the facade's operations; the values of the main thread they
// need come through the implementation's guarded copies.
#pragma once

#include "engine/network/ConnectionResponse.h"
#include "engine/network/SharedResource.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace qorv
{

class NetCommImpl;

class NetCommResponse : public ConnectionResponse
{
public:
    static constexpr const char* kLogName = "NetCommResponse.txt";
    // The longest log line; a longer text is cut.
    static constexpr size_t kMaxLine = 1023;

    NetCommResponse() = default;

    // Where the log goes and the trace level that decides whether it is written; the first
    // line written after this replaces the file.
    void SetLog(const std::string& path, int32_t traceLevel);
    // Formats one line and appends it to the log; a line that cannot get the log within 1 ms
    // is dropped and counted.
    void WriteToLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int32_t GetMissedLogLines() const { return mMissedLines.load(); }
    // "%3.3d:%02.2d:%02.2d.%03.3d" of seconds: hours, minutes, seconds and milliseconds.
    static std::string FormatStamp(double seconds);

    void SetParent(NetCommImpl* parent) { mParentImpl = parent; }
    NetCommImpl* GetParent() const { return mParentImpl; }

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
    // One node's record into the player table at index. An index outside the table or data
    // of another size than a player record is refused before anything is stored, and a client
    // holds no more nodes than the session's node limit.
    void OnGetNodeData(int32_t index, NODEID node, int32_t kind, int32_t local, const uint8_t* data,
                       int32_t size) override;
    void OnBufferFull(NODEID node) override;
    bool CanAcceptJoin() override;

private:
    // The most nodes the player table takes now: "Max MP Players" on a server, the session's
    // node limit on a client, never more than the table holds.
    int32_t NodeLimit() const;

    std::atomic<NetCommImpl*> mParentImpl{nullptr};
    SharedResource<int32_t> mLogLock;
    std::string mLogPath;
    int32_t mTraceLevel = 0;
    // Whether this run has written its first line.
    bool mLogStarted = false;
    std::atomic<int32_t> mMissedLines{0};
};

} // namespace qorv
