// The hosting side of the server query: while this machine serves a session, a responder on
// the first free port of the profile's query port range answers searches with the session's
// settings. It starts when a session loads and stops when the session ends (unless the menus
// keep it) and at shut-down. A server announced to the online lobby does not answer.
//
// The responder's thread answers from a copy of the session that the main thread hands in
// (Publish) under the record's own lock; it never reads the game's state itself.
#pragma once

#include "app/net/NetSessionInfo.h"
#include "app/net/ServerQuery.h"
#include "app/net/ServerQueryGlue.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace qorv
{

class LanHostState
{
public:
    // Takes the query port range from the profile ("LAN Search Port Start" and "LAN Search
    // Port End") and the query's sockets' settings. Once, at start-up.
    void Enter(const ServerQuerySettings& settings = ServerQuerySettings::FromSettingsFile());
    // A session loads: on a server the responder starts again on the port range, unless the
    // server is announced to the online lobby; the hosting query object is made with its keys
    // the first time. Whether this machine answers local searches.
    bool Init(bool server, bool announcedToLobby);
    // A session ends: the responder stops unless the menus keep it.
    void Post(bool keepResponder);
    // Shut-down: the responder stops and the query object goes.
    void Exit();

    // What the responder answers with from now on.
    void Publish(const NetSessionInfo& session, const ServerAnswerState& state);

    bool IsResponderRunning() const { return mResponderRunning; }
    // The profile has no switch of its own for this: the session is visible while it answers.
    bool IsVisible() const { return mResponderRunning; }
    uint16_t GetFirstPort() const { return mFirstPort; }
    uint16_t GetEndPort() const { return mEndPort; }
    // Null before the first served session and after Exit.
    ServerQuery* GetQuery() { return mQuery.get(); }

private:
    void StopResponder();

    ServerQuerySettings mSettings;
    std::unique_ptr<ServerQuery> mQuery;
    bool mResponderRunning = false;
    uint16_t mFirstPort = 0;
    uint16_t mEndPort = 0;

    std::mutex mAnswerLock;
    NetSessionInfo mSession;
    ServerAnswerState mAnswer;
};

} // namespace qorv
