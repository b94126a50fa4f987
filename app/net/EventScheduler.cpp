#include "app/net/EventScheduler.h"

#include <algorithm>

namespace qorv
{

EventScheduler gEventScheduler;

namespace
{

// Bytes a scheduled event costs beyond its payload.
constexpr int32_t kEventOverhead = static_cast<int32_t>(Event::kHeaderSize);
// Below this budget no location event is worth starting.
constexpr int32_t kLocationCost = 48;

// Seconds between location updates for a budget of bytes per second.
float IntervalForBudget(int32_t budget)
{
    if (budget <= 1487)
        return 1.0f / 6.0f;
    if (budget <= 2975)
        return 1.0f / 8.0f;
    if (budget <= 7200)
        return 1.0f / 12.0f;
    if (budget <= 28800)
        return 1.0f / 16.0f;
    return 1.0f / 64.0f;
}

int32_t Cost(const Event& event)
{
    return event.GetSize() + kEventOverhead;
}

} // namespace

int32_t EventScheduler::RateForConnectionType(int32_t type)
{
    static constexpr int32_t kRates[] = {1487, 2975, 7200, 28800, 625000};
    return type >= 0 && type <= 4 ? kRates[type] : kRates[0];
}

int32_t EventScheduler::UpdatesForDataRate(int32_t rate, int32_t hostMaximum)
{
    const int32_t d = std::min(hostMaximum, std::max(rate, 4));
    switch (d)
    {
    case 8:
        return 8;
    case 12:
    case 14:
        return 10;
    case 32:
        return 20;
    default:
        return 6;
    }
}

void EventScheduler::Reset(int32_t connectionType)
{
    // Room for a frame of a full field without growing, made when a hosted session starts: a
    // machine that never hosts keeps none. Clearing keeps it from session to session.
    mGeneral.reserve(256);
    mLocations.reserve(256);
    mResult.reserve(512);
    mConnectionType = connectionType;
    // The option is read again right after: a host who set it back to -1 gets the connection
    // type's rate, not the last session's override.
    mUpstreamOverride = -1;
    mAcceptableThrottle = 1.0f;
    mUpdateDelta = 0.0f;
    mGeneral.clear();
    mLocations.clear();
    mNodes.clear();
    mNodeCount = 0;
    mResult.clear();
    mCursor = 0;
}

void EventScheduler::SetUpstreamOverride(int32_t kbps)
{
    if (kbps > 0)
        mUpstreamOverride = static_cast<int32_t>(static_cast<int64_t>(kbps) * 1000 / 8);
}

void EventScheduler::BeginUpdate(const std::map<uint32_t, uint8_t>& known, float dt)
{
    mUpdateDelta = std::clamp(dt, 0.001f, 1.0f);
    mGeneral.clear();
    mLocations.clear();
    mResult.clear();
    mCursor = 0;
    for (auto& [node, info] : mNodes)
        info.mPresent = false;
    for (auto it = mNodes.begin(); it != mNodes.end(); ++it)
    {
        if (known.find(static_cast<uint32_t>(it->first)) == known.end())
        {
            mNodes.erase(it);
            break;
        }
    }
    mNodeCount = 0;
}

void EventScheduler::AddNode(NODEID node)
{
    mNodes[node].mPresent = true;
    ++mNodeCount;
}

void EventScheduler::SetNodeConnectionType(NODEID node, int32_t type)
{
    const auto it = mNodes.find(node);
    if (it != mNodes.end())
        it->second.mDataRate = RateForConnectionType(type);
}

void EventScheduler::QueueEvent(const Event& event)
{
    const bool location = event.GetClass() == ECLASS_LOC && event.GetSendMode() <= 1;
    (location ? mLocations : mGeneral).push_back(event);
}

const EventScheduler::NodeInfo* EventScheduler::FindNode(NODEID node) const
{
    const auto it = mNodes.find(node);
    return it != mNodes.end() ? &it->second : nullptr;
}

int32_t EventScheduler::GetNodeBudget(NODEID node) const
{
    const NodeInfo* info = FindNode(node);
    if (info == nullptr)
        return 0;
    const int32_t up = mUpstreamOverride > 0 ? mUpstreamOverride : RateForConnectionType(mConnectionType);
    const int32_t share = up / std::max(mNodeCount - 1, 1);
    return std::min(share, info->mDataRate);
}

void EventScheduler::Schedule(int32_t, NODEID destination)
{
    mResult.clear();
    mCursor = 0;
    const int32_t budget = GetNodeBudget(destination);
    int32_t bytes = static_cast<int32_t>(mAcceptableThrottle * mUpdateDelta * static_cast<float>(budget));
    const auto it = mNodes.find(destination);
    NodeInfo* info = it != mNodes.end() ? &it->second : nullptr;
    if (info != nullptr)
    {
        bytes += info->mCarry;
        info->mCarry = 0;
    }
    // Important events go whatever the budget; nothing returns to the node that made it.
    for (const Event& event : mGeneral)
    {
        if (static_cast<NODEID>(event.mNode) == destination)
            continue;
        mResult.push_back(&event);
        bytes -= Cost(event);
    }
    const float interval = IntervalForBudget(budget);
    if (info == nullptr)
        return;
    info->mInterval += mUpdateDelta;
    if (info->mInterval >= interval && bytes > 0)
    {
        info->mInterval = std::clamp(info->mInterval - interval, 0.0f, interval);
        if (bytes / kLocationCost >= 1)
        {
            for (const Event& event : mLocations)
            {
                if (bytes <= 0)
                    break;
                if (static_cast<NODEID>(event.mNode) == destination)
                    continue;
                mResult.push_back(&event);
                bytes -= Cost(event);
            }
        }
    }
    if (bytes > 0)
    {
        // At most one interval's worth is kept.
        const int32_t most = std::max(0, static_cast<int32_t>(static_cast<float>(budget) * interval));
        info->mCarry = static_cast<uint16_t>(std::min({most, bytes, 65535}));
    }
}

bool EventScheduler::NextScheduled(const Event*& out)
{
    if (mCursor >= mResult.size())
        return false;
    out = mResult[mCursor++];
    return true;
}

} // namespace qorv
