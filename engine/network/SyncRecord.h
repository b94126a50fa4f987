// A client's estimate of the server application's clock: the number of the latest sync
// request and when it went out, and the answer accepted for it with the application data it
// carried. Only an answer to the latest request that arrives within 2 s counts; the estimate
// takes the answer to have needed half the round trip. Times are connection-clock seconds.
#pragma once

#include <cstdint>

class SyncRecord
{
public:
    // The most application data an answer leaves here.
    static constexpr int32_t kMaxData = 254;

    // A new request made at now: its number. Every earlier answer is stale from here on.
    uint32_t StartRequest(double now);
    // An answer to request, carrying the answering application's time and length bytes of
    // data, arriving at now. False, changing nothing, unless it answers the latest request
    // less than 2 s after it went out; data of 1 to 254 bytes is kept, any other count keeps none.
    bool AcceptAnswer(uint32_t request, double applicationTime, const uint8_t* data, int32_t length, double now);
    // Consumes the accepted answer: the answering application's time at now, and its data
    // copied into data (room for kMaxData bytes) with its count. False while none waits.
    bool TakeResult(double now, double& applicationTime, uint8_t* data, int32_t& length);

    uint32_t GetRequestNumber() const { return mRequestNumber; }

private:
    uint32_t mRequestNumber = 0;
    double mSentTime = 0.0;
    bool mAnswerReady = false;
    double mArrivalTime = 0.0;
    double mEstimatedTime = 0.0;
    uint8_t mData[kMaxData] = {};
    int32_t mDataLength = 0;
};
