/*
 * Stands between the rest of the program and the LobbyClient that speaks the protocol. Calls come
 * in with C strings and signed numbers; they are stripped of commas, cut to range or cast, and
 * passed on to the client. Login, Register, Logout, Disconnect and AnnounceServer also update the
 * flags in gNetComm that tell the multiplayer layer where the lobby stands. After Destroy there is
 * no client, and each call that would use it checks for that first.
 */
#include "app/lobby/OnlineLobby.h"

#include "app/core/Trace.h"
#include "app/net/NetComm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qorv
{

// The write pointer never passes the read pointer, so the text can be rewritten where it stands:
// "a,b,,c" becomes "abc". The text must not be null.
void StripCommas(char* text)
{
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in)
    {
        if (*in != ',')
            *out++ = *in;
    }
    *out = '\0';
}

void StripCommas(std::string& text)
{
    // std::remove only moves the kept characters forward; the erase cuts off what is left behind
    // them.
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
}

namespace
{

// Null becomes an empty text, and the caller's own string is not modified.
std::string LobbyCleanText(const char* text)
{
    std::string clean = text != nullptr ? text : "";
    StripCommas(clean);
    return clean;
}

// An announced setting outside what its field holds is reported and cut to range.
uint32_t LobbyChecked(int32_t value, int32_t low, int32_t high, const char* what)
{
    if (value < low || value > high)
    {
        TRACE_REPORT(TRACE_ERROR, "%s%d", what, value);
        // The field writer would otherwise mask the number: a damage multiplier of 130 in 7 bits
        // would go out as 2, where the clamp sends 100. It also removes negatives before the cast
        // to unsigned.
        value = std::clamp(value, low, high);
    }
    return static_cast<uint32_t>(value);
}

} // namespace

// The client is built from the member, not the parameter, so m_callbacks has to stay declared
// before m_client; members are initialised in declaration order and destroyed in reverse.
OnlineLobby::OnlineLobby(const LobbyCallbacks& callbacks)
    : m_callbacks(callbacks), m_client(std::make_unique<LobbyClient>(m_callbacks))
{
}

OnlineLobby::~OnlineLobby() = default;

void OnlineLobby::SetLoginTimeout(int32_t seconds)
{
    if (m_client)
        m_client->SetLoginTimeout(static_cast<float>(seconds));
}

int32_t OnlineLobby::Login(const char* userName, bool asServer, bool requestChannels, bool requestServers)
{
    const std::string name = LobbyCleanText(userName);
    // Cuts the name to 254 characters plus the terminator. It is stored before the client is
    // checked, so GetUserName gives the latest name even when the login fails.
    std::snprintf(m_userName, sizeof m_userName, "%s", name.c_str());
    if (!m_client)
        return kLobbyLoginNoConnection;
    const int32_t result = m_client->Login(m_userName, asServer);
    gNetComm.mLobbyLoggedIn = result == kLobbyLoginOk;
    if (result != kLobbyLoginOk)
        return result;
    if (requestChannels)
        m_client->RequestChannels();
    if (requestServers)
    {
        // An empty filter replaces whatever an earlier search left, so the first list after a
        // login is not narrowed by it.
        m_client->SetFilter(ServerFilter());
        m_client->RequestServers();
    }
    return result;
}

// Follows the same path as Login, but asks for neither channels nor servers afterwards. The
// password is passed on with its commas, unlike the name and the e-mail.
int32_t OnlineLobby::Register(const char* userName, const char* password, const char* eMail)
{
    const std::string name = LobbyCleanText(userName);
    std::snprintf(m_userName, sizeof m_userName, "%s", name.c_str());
    if (!m_client)
        return kLobbyLoginNoConnection;
    std::string secret = password != nullptr ? password : "";
    const int32_t result = m_client->Register(m_userName, secret, LobbyCleanText(eMail));
    // Clears the local copy before its memory is released. A plain memset here could be dropped by
    // the optimiser, since the string is not read again.
    explicit_bzero(secret.data(), secret.size());
    gNetComm.mLobbyLoggedIn = result == kLobbyLoginOk;
    return result;
}

int32_t OnlineLobby::Logout()
{
    if (m_client)
        m_client->Logout();
    gNetComm.mLobbyAnnounced = false;
    return 0;
}

// The flags are cleared even without a client, so they cannot stay set after Destroy.
int32_t OnlineLobby::Disconnect()
{
    if (m_client)
        m_client->Disconnect();
    gNetComm.mLobbyLoggedIn = false;
    gNetComm.mLobbyAnnounced = false;
    return 0;
}

void OnlineLobby::Update()
{
    if (m_client)
        m_client->Update();
}

int32_t OnlineLobby::JoinChannel(int32_t channelId)
{
    if (m_client)
        m_client->JoinChannel(static_cast<uint32_t>(channelId));
    return 0;
}

bool OnlineLobby::ChannelHasPassword(int32_t channelId) const
{
    return m_client && m_client->ChannelHasPassword(static_cast<uint32_t>(channelId));
}

std::string OnlineLobby::GetChannelName(int32_t channelId) const
{
    return m_client ? m_client->GetChannelName(static_cast<uint32_t>(channelId)) : std::string();
}

void OnlineLobby::StartPrivateChat(int32_t playerId, const char* playerName)
{
    if (m_client)
        m_client->StartPrivateChat(static_cast<uint32_t>(playerId), LobbyCleanText(playerName));
}

// An open private chat takes precedence: while the client has a partner id other than 0, the text
// goes to that player and not to the channel. The result is 0 in every case and does not tell
// whether anything was sent.
int32_t OnlineLobby::SendChat(const char* text)
{
    if (!m_client)
        return 0;
    const std::string clean = LobbyCleanText(text);
    if (m_client->GetPrivatePartner() != 0)
        m_client->SendPrivateChat(clean);
    else
        m_client->SendChannelChat(clean);
    return 0;
}

const LobbyServerRecord* OnlineLobby::GetServer(int32_t serverId) const
{
    return m_client ? m_client->GetServer(static_cast<uint32_t>(serverId)) : nullptr;
}

void OnlineLobby::SetServerFilter(const ServerFilter& filter)
{
    if (!m_client)
        return;
    // The filter comes in as const, so the commas are taken out of a copy.
    ServerFilter clean = filter;
    StripCommas(clean.mName);
    m_client->SetFilter(clean);
}

void OnlineLobby::RequestServers()
{
    if (m_client)
        m_client->RequestServers();
}

int32_t OnlineLobby::SetSessionType(int32_t sessionType)
{
    if (m_client)
        m_client->SetAnnouncedSessionType(sessionType);
    return 0;
}

int32_t OnlineLobby::SetTrackName(const char* trackName)
{
    if (m_client)
        m_client->SetAnnouncedTrack(LobbyCleanText(trackName));
    return 0;
}

// Every number is brought within its field's width, because the writer only masks: 70000 race
// minutes become 65535 here, where masking to 16 bits would give 4464. Settings that go through
// LobbyChecked are also reported when out of range; the plain clamps are silent. The server id,
// address and reserved bit keep their default of 0. Text lengths are not checked here.
LobbyServerRecord OnlineLobby::BuildServerRecord(const LobbyAnnouncement& s)
{
    LobbyServerRecord r;
    r.mName = LobbyCleanText(s.raceName.c_str());
    r.mTrackName = LobbyCleanText(s.trackName.c_str());
    // The sense is turned round: a setting of 0 is sent as 1, and any other value as 0.
    r.mHostKind = s.hostKind == 0 ? 1 : 0;
    r.mRaceMinutes = static_cast<uint32_t>(std::clamp(s.raceMinutes, 0, 0xFFFF));
    r.mRaceLaps = static_cast<uint32_t>(std::clamp(s.raceLaps, 0, 0xFFFF));
    r.mDamageMultiplier = LobbyChecked(s.damageMultiplier, 0, 100, "Damage multiplier out of range: ");
    r.mMaxPlayers = static_cast<uint32_t>(std::clamp(s.maxPlayers, 0, 63));
    r.mPassword = s.password ? 1 : 0;
    r.mPort = static_cast<uint32_t>(std::clamp(s.gamePort, 0, 0xFFFF));
    r.mConnectionType = static_cast<uint32_t>(std::clamp(s.connectionType, 0, 7));
    r.mWeather = static_cast<uint32_t>(std::clamp(s.weather, 0, 3));
    r.mTyreWear = LobbyChecked(s.tyreWear, 0, 1, "Tyre wear higher than normal is not supported: ");
    r.mFuelUse = LobbyChecked(s.fuelUse, 0, 1, "Fuel use higher than normal is not supported: ");
    r.mFlagRules = LobbyChecked(s.flagRules, 0, 2, "Flag rule setting not supported: ");
    r.mMechanicalFailures = s.mechanicalFailures ? 1 : 0;
    r.mVehicleClass = static_cast<uint32_t>(std::clamp(s.vehicleClass, 0, 3));
    r.mDifficulty = LobbyChecked(s.difficulty, 0, 3, "Unsupported difficulty value: ");
    r.mQualifying = s.qualifying ? 1 : 0;
    r.mPractice2 = s.practice2 ? 1 : 0;
    r.mCockpitForced = s.cockpitForced ? 1 : 0;
    // The settings carry no session type, so each announcement starts from 1; later changes go
    // through SetSessionType.
    r.mSessionType = 1;
    return r;
}

int32_t OnlineLobby::AnnounceServer(const LobbyAnnouncement& settings)
{
    if (m_client)
        m_client->Announce(BuildServerRecord(settings));
    // Records that there was a client to announce through, not that the lobby accepted the server.
    gNetComm.mLobbyAnnounced = m_client != nullptr;
    return 0;
}

} // namespace qorv
