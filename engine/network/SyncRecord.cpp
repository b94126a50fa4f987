/*
 * Matches a sync answer to the latest request by number, turns it into a clock estimate and holds
 * that until TakeResult hands it out once.
 */
#include "engine/network/SyncRecord.h"

#include <cstring>

namespace
{

constexpr double kLongestRoundTrip = 2.0;

} // namespace

uint32_t SyncRecord::StartRequest(double now)
{
    ++mRequestNumber;
    mSentTime = now;
    return mRequestNumber;
}

bool SyncRecord::AcceptAnswer(uint32_t request, double applicationTime, const uint8_t* data, int32_t length,
                              double now)
{
    if (request != mRequestNumber)
        return false;
    const double roundTrip = now - mSentTime;
    // Written as a negation so that a NaN round trip is refused too.
    if (!(roundTrip < kLongestRoundTrip))
        return false;
    mAnswerReady = true;
    mEstimatedTime = roundTrip * 0.5 + applicationTime;
    mArrivalTime = now;
    mDataLength = data != nullptr && length >= 1 && length <= kMaxData ? length : 0;
    if (mDataLength > 0)
        std::memcpy(mData, data, static_cast<size_t>(mDataLength));
    return true;
}

bool SyncRecord::TakeResult(double now, double& applicationTime, uint8_t* data, int32_t& length)
{
    if (!mAnswerReady)
        return false;
    mAnswerReady = false;
    // Sent at 10.0 and answered at 10.4 with time 50.0, the estimate is 50.2; taken at 11.4 it
    // gives 51.2.
    applicationTime = now - mArrivalTime + mEstimatedTime;
    length = mDataLength;
    if (mDataLength > 0)
        std::memcpy(data, mData, static_cast<size_t>(mDataLength));
    return true;
}
