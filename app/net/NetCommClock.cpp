// Keeping this machine's game clock in step with the server's: the clock syncs a client asks
// for and what their answers do (a jump, or a residual that ClockAdjust works off), and the
// server's latency reports that tell a client when its own estimate has drifted.
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/SessionName.h"
#include "app/core/Trace.h"
#include "app/hud/MessageCenter.h"
#include "app/net/NetCommMessages.h"
#include "app/render/VidMan.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/ui/OptionsScreens.h"
#include "engine/network/Connection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qorv
{

namespace
{

// At most this share of each frame's step goes to a pending correction.
constexpr double kAdjustShare = 0.01;
constexpr float kLatencyReportPeriod = 5.0f;
constexpr float kSessionChangeSyncDelay = 2.0f;
constexpr float kDisagreementSyncDelay = 1.0f;
constexpr float kToleranceWidening = 0.025f;
constexpr float kMinTolerance = 0.01f;
constexpr int32_t kClockMessagePriority = 3;
constexpr float kClockMessageSeconds = 5.0f;

const char* ClientPageForSession(int32_t session)
{
    if (session == GSESS_REPAIR)
        return "REPAIRPAGE_MPCLIENT";
    if (session == GSESS_OVERALLRESULT)
        return "RACE_WEEKEND_RESULTS_MPCLIENT";
    return "MONITOR_MPCLIENT";
}

} // namespace

double NetComm::ClockAdjust(double frameTime)
{
    double& pending = mImpl->mPendingClockCorrection;
    if (pending == 0.0)
        return frameTime;
    const double step = frameTime * kAdjustShare;
    if (pending < 0.0 && step < -pending)
    {
        pending += step;
        return frameTime - step;
    }
    if (pending > 0.0 && step < pending)
    {
        pending -= step;
        return frameTime + step;
    }
    const double finished = frameTime + pending;
    pending = 0.0;
    gMessageCenter.RemoveMessage("Clock Adjust", true);
    return finished;
}

void NetCommImpl::UpdateClock(float frameTime)
{
    if (mParent == nullptr || mpConnection == nullptr)
        return;
    if (mParent->IsServer())
        SendLatencyReports(frameTime);

    mTimeToNextSync -= frameTime;
    if (mTimeToNextSync < 0.0f)
    {
        // The server's clock is the one the others follow: only a client asks for it (the
        // transport refuses a server's request with an assertion).
        if (!mNextTrackPending && !mParent->IsServer())
            mpConnection->SendSyncRequest();
        mTimeToNextSync = mSyncPeriod;
    }

    float serverTime = 0.0f;
    const uint8_t* data = nullptr;
    int32_t length = 0;
    if (mpConnection->GetSyncResult(serverTime, data, length))
        ApplySyncAnswer(serverTime, data, length);

    if (mPendingClockCorrection != 0.0 && mShowClockAdjust)
    {
        char text[64];
        std::snprintf(text, sizeof text, "Clock Adjust:%5.1fms", mPendingClockCorrection * 1000.0);
        gMessageCenter.RemoveMessage("Clock Adjust", true);
        gMessageCenter.PostMessage(text, kClockMessagePriority, MSG_DEFAULT_COLOUR, kClockMessageSeconds);
    }
}

void NetCommImpl::SendLatencyReports(float frameTime)
{
    mLatencyReportTimer += frameTime;
    if (mLatencyReportTimer <= kLatencyReportPeriod)
        return;
    mLatencyReportTimer = 0.0f;
    const NODEID self = GetMyNodeID();
    for (int32_t i = 0; i < mNumPlayers && i < kMaxPlayers; ++i)
    {
        const NODEID node = mPlayerNodeInfo[i].mNodeID;
        if (node == NODEID_UNKNOWN || node == self || (mPlayers[i].GetFlags() & NetPlayer::kFlagReady) == 0)
            continue;
        float latency = 0.0f;
        if (!mStats.GetLatency(node, latency, true))
            continue;
        Event report;
        MakeLatencyReport(report, latency, static_cast<float>(gVidMan.GetRealTime()));
        mParent->SendEvent(report, NET_RELIABILITY_AT_ONCE, node, -1);
    }
}

void NetCommImpl::ApplySyncAnswer(float serverTime, const uint8_t* data, int32_t length)
{
    if (data != nullptr && length == kSyncDataSize)
    {
        const int32_t session = data[0];
        const bool changed = data[1] != 0;
        if ((session != gGameState.mSession || changed) && session < GSESS_MAXIMUM)
            FollowServerSession(session);
    }
    // A sync answer with other data still carries the server's time.
    const double local = gVidMan.GetGameTime();
    TRACE_LINE_OUTSIDE_SESSION(1, "Setting local ET to match estimated server time (server=%.3f, local %.3f)",
                               static_cast<double>(serverTime), local);
    // A time no session's clock reaches (not a number, before the start, past what the tick
    // count holds) moves nothing.
    if (!(serverTime >= 0.0f && serverTime <= DynMan::kLongestTime))
        return;
    const double d = static_cast<double>(serverTime) - local;
    const char* synchronizing = gDictionary.Translate("Synchronizing game");
    if (std::fabs(d) > 1.0)
    {
        gDynMan.SetTickFromTime(serverTime);
        gVidMan.SetGameTime(serverTime);
        mPendingClockCorrection = 0.0;
        gMessageCenter.PostMessage(synchronizing, kClockMessagePriority, MSG_DEFAULT_COLOUR, kClockMessageSeconds);
    }
    else if (std::fabs(d) > 0.5)
    {
        const double half = d > 0.0 ? 0.5 : -0.5;
        gVidMan.SetGameTime(static_cast<float>(serverTime - half));
        mPendingClockCorrection = half;
        char text[128];
        std::snprintf(text, sizeof text, "%s (%d ms)", synchronizing,
                      static_cast<int32_t>(std::lround((d - half) * 1000.0)));
        gMessageCenter.PostMessage(text, kClockMessagePriority, MSG_DEFAULT_COLOUR, kClockMessageSeconds);
    }
    else
    {
        mPendingClockCorrection = d;
    }
}

void NetCommImpl::FollowServerSession(int32_t session)
{
    TRACE_LINE_OUTSIDE_SESSION(1, "Changing session to match servers (server=%s, local=%s)", GetSessionName(session, false, true),
               GetSessionName(gGameState.mSession, false, true));
    RequestResyncFlag();
    // Leaving the drive for the monitor comes with the session flow's network steps.
    gGame.SetSession(session);
    gOptions.ShowMonitorPage();
    if (mParent != nullptr && !mParent->IsServer() && gOptionsObjectPtr != nullptr)
        gOptionsObjectPtr->GoToPageByName(ClientPageForSession(session), 0);
    mTimeToNextSync = kSessionChangeSyncDelay;
}

void NetCommImpl::HandleLatencyReport(const Event& event)
{
    float reported = 0.0f;
    if (!ReadLatencyReport(event, reported))
        return;
    for (int32_t i = 0; i < mNumPlayers && i < kMaxPlayers; ++i)
    {
        if ((mPlayers[i].GetFlags() & NetPlayer::kFlagServer) == 0)
            continue;
        float own = 0.0f;
        if (!mStats.GetLatency(mPlayerNodeInfo[i].mNodeID, own, true))
            continue;
        if (std::fabs(reported - own) > mClockTolerance || reported < 0.0f || own < 0.0f)
        {
            mTimeToNextSync = kDisagreementSyncDelay;
            mClockTolerance += kToleranceWidening;
        }
        else
        {
            mClockTolerance -= std::clamp(mClockTolerance * 0.05f, 0.0005f, 0.01f);
            mClockTolerance = std::max(mClockTolerance, kMinTolerance);
        }
    }
}

} // namespace qorv
