/*
 * Keeps one query object from the first served session until Exit and starts and stops its
 * responder around the sessions. Enter has to come first, because Init builds the query from the
 * settings and ports stored there. Publish and the answer callback meet in mSession and mAnswer,
 * which mAnswerLock guards.
 */
#include "app/net/LanHostState.h"

#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"

namespace qorv
{

void LanHostState::Enter(const ServerQuerySettings& settings)
{
    mFirstPort = gPlrFile.MULTI_lan_search_port_start.Get();
    mEndPort = gPlrFile.MULTI_lan_search_port_end.Get();
    mSettings = settings;
}

bool LanHostState::Init(bool server, bool announcedToLobby)
{
    if (!server)
        return IsVisible();
    // Later sessions reuse this object with its callback and keys; after Exit it is built anew.
    if (mQuery == nullptr)
    {
        mQuery = std::make_unique<ServerQuery>(
            [this](ServerQuery& query) {
                std::lock_guard<std::mutex> lock(mAnswerLock);
                ProvideServerValue(query, mSession, mAnswer);
            },
            nullptr, mSettings);
        for (const int32_t key : kServerQueryKeys)
            mQuery->AddKey(key);
    }
    StopResponder();
    if (!announcedToLobby)
    {
        mResponderRunning = mQuery->StartResponder(mFirstPort, mEndPort);
        // The end port itself lies outside the range, so the line names the one before it as the
        // last.
        if (!mResponderRunning)
            TRACE_LINE(TRACE_ERROR, "No port of %d..%d answers local server searches", mFirstPort, mEndPort - 1);
    }
    return IsVisible();
}

void LanHostState::Post(bool keepResponder)
{
    if (!keepResponder)
        StopResponder();
}

void LanHostState::Exit()
{
    StopResponder();
    mQuery.reset();
}

void LanHostState::Publish(const NetSessionInfo& session, const ServerAnswerState& state)
{
    std::lock_guard<std::mutex> lock(mAnswerLock);
    mSession = session;
    mAnswer = state;
}

void LanHostState::StopResponder()
{
    if (mResponderRunning && mQuery != nullptr)
        mQuery->StopResponder();
    mResponderRunning = false;
}

} // namespace qorv
