/*
 * Measures how late each node's events arrive and shifts event times by the result.
 * OnMessageReceived stores a lateness sample in the node's ring of 16 and drops its cached
 * estimate; GetLatency rebuilds that estimate and with it the pending delay, which
 * OnMessageReceived applies to later events. Resets aside, the delay therefore changes when
 * GetLatency is called, not when a message comes in. Update has to be called regularly, since the
 * timers it advances decide when the next sample is due.
 */
#include "app/net/NetCommStats.h"

#include "app/net/NetCommImpl.h"
#include "app/player/PlayerFile.h"
#include "app/slots/Event.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Seconds as whole milliseconds, rounded, held within lowest..highest.
int32_t Milliseconds(float seconds, int32_t lowest, int32_t highest)
{
    const float ms = std::floor(seconds * 999.99994f + 0.5f);
    // Negated so that NaN also gives lowest. Both limits come before the cast, because converting
    // a float outside the range of int32_t is undefined.
    if (!(ms > static_cast<float>(lowest)))
        return lowest;
    if (ms > static_cast<float>(highest))
        return highest;
    return static_cast<int32_t>(ms);
}

} // namespace

void NetCommStats::Reset(bool full)
{
    mRateTime = 0.0f;
    if (full)
    {
        mBytes = 0;
        mMessages = 0;
        mBytesPerSecond = 0.0f;
        mMessagesPerSecond = 0.0f;
    }
    SetLatencyWindow();
    for (int32_t i = 0; i < kNodes; ++i)
        ResetIndex(i);
}

void NetCommStats::ResetIndex(int32_t index)
{
    mSinceMessage[index] = 0.0f;
    mSinceSample[index] = 0.0f;
    mSampleCount[index] = 0;
    mSamplePos[index] = 0;
    std::fill(mSamples[index], mSamples[index] + kSamples, uint16_t{0});
    // Below 0 marks the estimate as not computed; GetLatency reuses a value above 0.
    mEstimate[index] = -1.0f;
    mPendingDelay[index] = 0;
}

void NetCommStats::ResetNode(NODEID node)
{
    const int32_t index = IndexOf(node);
    if (index >= 0)
        ResetIndex(index);
}

void NetCommStats::SetLatencyWindow()
{
    if (mLatencyWindow < 0.0f)
        mLatencyWindow = 0.35f;
    else
        mLatencyWindow =
            std::max(gPlrFile.MULTI_collision_threshold.Get(), gPlrFile.MULTI_acceptable_latency.Get());
}

int32_t NetCommStats::IndexOf(NODEID node) const
{
    if (mParentImpl == nullptr)
        return -1;
    const int32_t index = mParentImpl->FindPlayerIndex(node);
    return index >= 0 && index < kNodes ? index : -1;
}

void NetCommStats::Update(float frameTime)
{
    mRateTime += frameTime;
    if (mRateTime > 1.0f)
    {
        // Divided by the time that really passed, not by 1 s: 3000 bytes over 1.2 s give 2500 per
        // second.
        mBytesPerSecond = static_cast<float>(mBytes) / mRateTime;
        mMessagesPerSecond = static_cast<float>(mMessages) / mRateTime;
        mRateTime = 0.0f;
        mBytes = 0;
        mMessages = 0;
    }
    for (int32_t i = 0; i < kNodes; ++i)
    {
        mSinceMessage[i] += frameTime;
        mSinceSample[i] += frameTime;
    }
}

void NetCommStats::OnMessageReceived(Event& event, float now)
{
    const int32_t index = IndexOf(static_cast<NODEID>(event.mNode));
    if (index < 0)
        return;
    mSinceMessage[index] = 0.0f;
    // ResetIndex starts this timer at 0, so a full set of 16 samples takes at least 8 s of Update
    // time.
    if (mSinceSample[index] > 0.5f)
    {
        mEstimate[index] = -1.0f;
        // A sample saturates at what its 16 bits hold; an event from the future is 0 late.
        mSamples[index][mSamplePos[index]] = static_cast<uint16_t>(Milliseconds(now - event.mTime, 0, 65535));
        mSampleCount[index] = static_cast<uint8_t>(std::min(mSampleCount[index] + 1, kSamples));
        mSamplePos[index] = static_cast<uint8_t>((mSamplePos[index] + 1) % kSamples);
        mSinceSample[index] = 0.0f;
    }
    // Applied after the sample is taken, so the correction does not feed back into the measured
    // lateness. The delay is 0 or negative, so subtracting it moves the time forward: with -0.15
    // s, an event 0.5 s old becomes 0.35 s old.
    float delay = 0.0f;
    if (GetPendingDelay(static_cast<NODEID>(event.mNode), delay))
        event.mTime -= delay;
    const float oldest = now - (mLatencyWindow + 1.0f);
    // NaN fails this comparison too and becomes now.
    if (!(event.mTime <= now))
        event.mTime = now;
    else if (event.mTime < oldest)
        event.mTime = oldest;
    mBytes += static_cast<uint32_t>(event.GetSize()) + static_cast<uint32_t>(Event::kHeaderSize);
    mMessages += 1;
}

bool NetCommStats::GetLatency(NODEID node, float& seconds, bool needFull)
{
    DIALOG_ASSERT_TEXT(mParentImpl != nullptr, "NetCommStats parent is NULL");
    if (mParentImpl == nullptr)
    {
        seconds = kNoLatency;
        return false;
    }
    const int32_t slot = mParentImpl->GetSlotForNode(node);
    if (slot >= kMaxRaceVehicles)
    {
        if (node == mParentImpl->GetMyNodeID())
        {
            seconds = 0.0f;
            return true;
        }
    }
    else if (gSlots[slot].RVehicle().GetControl() != CONTROL_REMOTE)
    {
        seconds = 0.0f;
        return true;
    }
    const int32_t index = IndexOf(node);
    if (index < 0 || mSampleCount[index] == 0)
    {
        seconds = kNoLatency;
        return false;
    }
    if (mEstimate[index] > 0.0f)
    {
        seconds = mEstimate[index];
        return true;
    }
    const int32_t n = mSampleCount[index];
    if (needFull && n < kSamples)
    {
        seconds = kNoLatency;
        return false;
    }
    uint16_t sorted[kSamples];
    std::copy(mSamples[index], mSamples[index] + n, sorted);
    std::sort(sorted, sorted + n);
    // Averages the middle third of the sorted samples, so a few very early or late ones do not
    // count: 16 samples give k = 5 and first = 5, thus sorted[5] to sorted[9]; 2 samples give k =
    // 1 and first = 0.
    const int32_t k = std::max(1, static_cast<int32_t>(static_cast<float>(n) * 0.334f));
    const int32_t first = (n - k) / 2;
    uint32_t sum = 0;
    for (int32_t i = first; i < first + k; ++i)
        sum += sorted[i];
    seconds = static_cast<float>(sum) / static_cast<float>(k) * 0.001f;
    // A partial set leaves its average in seconds, but the result is false and neither estimate
    // nor delay is stored.
    if (n < kSamples)
        return false;
    mEstimate[index] = seconds;
    // Held within the signed 16 bits it is kept in.
    mPendingDelay[index] =
        mLatencyWindow >= seconds ? int16_t{0}
                                  : static_cast<int16_t>(Milliseconds(mLatencyWindow - seconds, -32768, 32767));
    return true;
}

bool NetCommStats::GetPendingDelay(NODEID node, float& seconds) const
{
    const int32_t index = IndexOf(node);
    seconds = index >= 0 ? static_cast<float>(mPendingDelay[index]) * 0.001f : 0.0f;
    return seconds != 0.0f;
}

float NetCommStats::GetTimeSinceLastMessage(NODEID node) const
{
    const int32_t index = IndexOf(node);
    return index >= 0 ? mSinceMessage[index] : 0.0f;
}

} // namespace qorv
