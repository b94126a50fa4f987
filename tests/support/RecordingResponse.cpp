/*
 * Turns the transport's callbacks into lists that a test can read while other threads are still
 * reporting. Callbacks append under mMutex, and the getters copy the lists out under the same
 * mutex. Most callbacks first leave their name through Note, which locks for itself, and then lock
 * again to store the details. Between those two steps a reader can find a name in OtherCalls whose
 * details are not yet in their own list. The setters change under the same lock how later
 * callbacks answer.
 */
#include "support/RecordingResponse.h"

#include "engine/network/SessionDescription.h"

#include <algorithm>
#include <cstring>

namespace test
{

// Counted only: creation and destruction leave no name in OtherCalls, and neither do system and
// traffic messages.
void RecordingResponse::OnConnectionCreated()
{
    std::lock_guard<std::mutex> lock(mMutex);
    ++mCreated;
}

void RecordingResponse::OnConnectionDestroyed()
{
    std::lock_guard<std::mutex> lock(mMutex);
    ++mDestroyed;
}

bool RecordingResponse::OnGetSyncData(NODEID, double& applicationTime, uint8_t* data, int32_t& length)
{
    Note("OnGetSyncData");
    std::lock_guard<std::mutex> lock(mMutex);
    // Cleared before the early return, so a refusal reports no bytes; the time and the data buffer
    // are then left as the caller had them.
    length = 0;
    if (!mSyncAnswers)
        return false;
    applicationTime = mSyncTime;
    // The copy stops at kSyncDataCapacity or at the end of the stored data, whichever comes first,
    // while the reported length is mSyncCount and is not tied to the bytes copied. With 4 bytes
    // stored and a count of 10, 4 bytes are written and length says 10.
    std::copy_n(mSyncData.begin(), std::min<size_t>(mSyncData.size(), kSyncDataCapacity), data);
    length = mSyncCount;
    return true;
}

void RecordingResponse::SetSyncData(double time, const std::vector<uint8_t>& data, int32_t count)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mSyncAnswers = true;
    mSyncTime = time;
    mSyncData = data;
    mSyncCount = count;
}

void RecordingResponse::OnQueryResponse(int32_t index, const char* address, const SessionDescription& session)
{
    // Note comes before the lock here and in the other callbacks because std::mutex cannot be
    // taken twice by one thread; calling it under the lock would hang.
    Note("OnQueryResponse");
    std::lock_guard<std::mutex> lock(mMutex);
    // A null address is stored as an empty string, since a std::string must not be built from a
    // null pointer. The session's request time goes into the record's latency field.
    mQueryResponses.push_back(
        {index, address != nullptr ? address : "", session.GetSessionName(), session.GetRequestTime()});
}

void RecordingResponse::OnJoinResult(bool accepted, const char* address)
{
    Note("OnJoinResult");
    std::lock_guard<std::mutex> lock(mMutex);
    mJoinResults.push_back({accepted, address != nullptr ? address : ""});
}

void RecordingResponse::OnConnectionClosed(const char* address, const char* reason)
{
    Note("OnConnectionClosed");
    std::function<void()> step;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mClosed.push_back({address != nullptr ? address : "", reason != nullptr ? reason : ""});
        // The step is copied under the lock and run after it is released, so it may call the
        // getters, Closed included, without deadlock. Replacing it through OnEachClose meanwhile
        // does not disturb the copy being run.
        step = mOnClose;
    }
    // Calling an empty std::function throws, so no step set means nothing to run.
    if (step)
        step();
}

void RecordingResponse::OnEachClose(std::function<void()> step)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mOnClose = std::move(step);
}

void RecordingResponse::OnSystemMessage(const char* text, int32_t level)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mLines.push_back({text != nullptr ? text : "", level});
}

void RecordingResponse::OnTrafficMessage(const char* text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mKeepTraffic)
        mTraffic.emplace_back(text != nullptr ? text : "");
}

void RecordingResponse::KeepTraffic(bool keep)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Affects later messages only; lines already kept stay in the list.
    mKeepTraffic = keep;
}

void RecordingResponse::OnSessionQuery(const char*)
{
    Note("OnSessionQuery");
}

void RecordingResponse::OnJoinRequest(const char*)
{
    Note("OnJoinRequest");
}

void RecordingResponse::OnNodeAdd(const char*, const char*)
{
    Note("OnNodeAdd");
}

void RecordingResponse::OnSessionUpdate(const SessionDescription&)
{
    Note("OnSessionUpdate");
}

void RecordingResponse::OnNodeRemove(const char* address, NODEID node, int32_t index)
{
    Note("OnNodeRemove");
    std::lock_guard<std::mutex> lock(mMutex);
    mNodeRemovals.push_back({address != nullptr ? address : "", node, index});
}

// The body is not kept, only its type and size.
void RecordingResponse::OnSendFailure(uint32_t type, int32_t size, const uint8_t*)
{
    Note("OnSendFailure");
    std::lock_guard<std::mutex> lock(mMutex);
    mSendFailures.push_back({type, size});
}

void RecordingResponse::OnGetNodeData(int32_t index, NODEID node, int32_t kind, int32_t local,
                                      const uint8_t* data, int32_t size)
{
    NodeDataCall call{index, node, kind, local, {}};
    // The bytes are copied because the record outlives the callback. A null pointer or a size of
    // zero or less is recorded as a call with empty data.
    if (data != nullptr && size > 0)
        call.data.assign(data, data + size);
    std::lock_guard<std::mutex> lock(mMutex);
    mNodeData.push_back(std::move(call));
}

void RecordingResponse::OnBufferFull(NODEID)
{
    Note("OnBufferFull");
}

bool RecordingResponse::CanAcceptJoin()
{
    Note("CanAcceptJoin");
    std::lock_guard<std::mutex> lock(mMutex);
    return mAcceptJoins;
}

void RecordingResponse::SetAcceptJoins(bool accept)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mAcceptJoins = accept;
}

// As in the other getters, the returned copy is made before the lock is released, so it is a
// consistent snapshot that later callbacks do not change.
std::vector<QueryResponseCall> RecordingResponse::QueryResponses() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mQueryResponses;
}

std::vector<JoinResultCall> RecordingResponse::JoinResults() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mJoinResults;
}

int32_t RecordingResponse::Created() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mCreated;
}

int32_t RecordingResponse::Destroyed() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mDestroyed;
}

std::vector<LoggedLine> RecordingResponse::SystemLines() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLines;
}

std::vector<LoggedLine> RecordingResponse::LinesStartingWith(const std::string& prefix) const
{
    std::vector<LoggedLine> found;
    std::lock_guard<std::mutex> lock(mMutex);
    for (const LoggedLine& line : mLines)
    {
        // compare clamps the range to the line's length, so a line shorter than the prefix simply
        // differs: "Jo" against "Join" is no match. An empty prefix matches every line.
        if (line.text.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    }
    return found;
}

std::vector<NodeDataCall> RecordingResponse::NodeData() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mNodeData;
}

std::vector<ClosedConnection> RecordingResponse::Closed() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mClosed;
}

std::vector<SendFailureCall> RecordingResponse::SendFailures() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mSendFailures;
}

std::vector<NodeRemoveCall> RecordingResponse::NodeRemovals() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mNodeRemovals;
}

std::vector<std::string> RecordingResponse::TrafficLines() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mTraffic;
}

std::vector<std::string> RecordingResponse::OtherCalls() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mOther;
}

// Takes mMutex itself, so it must not be called by code that already holds it.
void RecordingResponse::Note(const std::string& call)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mOther.push_back(call);
}

} // namespace test
