/*
 * Translates between the numbered fields of a server's answer and the game's session record. On
 * the hosting side ProvideServerValue adds the field the query currently asks for; on the
 * searching side ReadServerResult turns a stored answer back into a record and decides whether the
 * server is listed. The key numbers are the contract between the two, so a key's meaning has to
 * change in both together. SearchAddressRange turns what was typed as an address into the host and
 * ports for a search.
 */
#include "app/net/ServerQueryGlue.h"

#include "app/net/ServerQuery.h"
#include "framework/network/HostPort.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cstring>

namespace qorv
{
namespace
{

constexpr size_t kMaxGameName = 25;
constexpr size_t kMaxSearchText = 63;

} // namespace

// Returns false for another game, a server in the openstaging state or an empty name. The first
// two leave record and closed untouched, while a missing name is found after the record has been
// filled, so use the outputs only on true.
bool ReadServerResult(const std::string& answer, NetSessionInfo& record, char* trackName, size_t trackNameSize,
                      bool& closed, const ServerPinger& pinger)
{
    const char* text = answer.c_str();
    // Counts the string's own zero, so the field readers find the end of the text.
    const size_t size = answer.size() + 1;
    // Shared by all the text reads below. Each one may overwrite it, so a result is copied into a
    // std::string before the next read.
    char value[kServerValueSize];
    const std::string game = ReadTextField(text, size, 2, "", value);
    // An answer without a game name is let through; only a different name is refused.
    if (!game.empty() && !platform::EqualsNoCase(game, kServerGameName))
        return false;
    // A server that sends no state counts as open. Any state other than the two compared here
    // makes it closed.
    const std::string state = ReadTextField(text, size, 11, "openplaying", value);
    if (platform::EqualsNoCase(state, "openstaging"))
        return false;
    closed = !platform::EqualsNoCase(state, "openplaying");

    // A missing or malformed number reads as 0, so such a field can't be told from a real 0.
    auto number = [&](int32_t key) { return ReadIntField(text, size, key, 0); };
    record.SetFlag(NetSessionInfo::kFlagPassword, number(19) != 0);
    record.SetFlag(NetSessionInfo::kFlagDedicated, number(38) != 0);
    const std::string name = std::string(ReadTextField(text, size, 1, "", value)).substr(0, kMaxGameName);
    record.SetText(NetSessionInfo::kFieldGameName, name.c_str());
    const std::string address = ReadTextField(text, size, kServerAddressKey, "", value);
    // Without a pinger this measures over the network and blocks for up to 3 seconds, so keep it
    // off a thread that must not stall. It stands after the game and state checks, so answers
    // refused there cost no ping.
    record.Set(NetSessionInfo::kFieldPing, pinger ? pinger(address) : ServerQuery::PingAddress(address));
    record.Set(NetSessionInfo::kFieldPort, number(4));
    record.Set(NetSessionInfo::kFieldClientNodes, number(8));
    record.Set(NetSessionInfo::kFieldMaxPlayers, number(10));
    record.Set(NetSessionInfo::kFieldConnectionlessNodes, number(36));
    record.Set(NetSessionInfo::kFieldOpponents, number(37));
    record.Set(NetSessionInfo::kFieldDifficultyType, number(32));
    record.Set(NetSessionInfo::kFieldWeather, number(13));
    record.Set(NetSessionInfo::kFieldConnectionType, number(29));
    record.Set(NetSessionInfo::kFieldRunPractice2, number(27) != 0 ? 1 : 0);
    record.Set(NetSessionInfo::kFieldRunQualify, number(28) != 0 ? 1 : 0);
    record.Set(NetSessionInfo::kFieldDamageMultiplier, number(14));
    record.Set(NetSessionInfo::kFieldFlagRules, number(26));
    record.Set(NetSessionInfo::kFieldRaceMinutes, number(25));
    record.Set(NetSessionInfo::kFieldRaceLaps, number(33));
    record.Set(NetSessionInfo::kFieldSessionType, number(6));
    if (trackName != nullptr && trackNameSize > 0)
    {
        const std::string track = ReadTextField(text, size, 5, "", value);
        // Leaves room for the zero: with a trackNameSize of 8, a 12-character name is cut to 7.
        const size_t length = std::min(track.size(), trackNameSize - 1);
        std::memcpy(trackName, track.data(), length);
        trackName[length] = '\0';
    }
    record.Set(NetSessionInfo::kFieldClassFilterIndex, number(35));
    record.Set(NetSessionInfo::kFieldCarFilterIndex, number(34));
    return !name.empty();
}

// Meant to be called from the query's value provider, once per key. A call appends at most one
// field to the reply being built, and returns false for a key it does not know or a field that no
// longer fits.
bool ProvideServerValue(ServerQuery& query, const NetSessionInfo& session, const ServerAnswerState& state)
{
    const int32_t key = query.GetCurrentKey();
    auto number = [&](NetSessionInfo::Field field) {
        return query.AppendIntField(key, static_cast<int32_t>(session.Get(field)));
    };
    switch (key)
    {
    case 1:
        return query.AppendTextField(key, session.GetText(NetSessionInfo::kFieldGameName).c_str());
    case 2:
        return query.AppendTextField(key, kServerGameName);
    case 3:
        return query.AppendTextField(key, "0.100");
    case 4:
        return number(NetSessionInfo::kFieldPort);
    case 5:
        // A scene the scene list does not hold gives no value.
        return state.trackName.empty() || query.AppendTextField(key, state.trackName.c_str());
    case 6:
        return number(NetSessionInfo::kFieldSessionType);
    case 8:
        // A host that is not dedicated adds one to the count: 5 client nodes are sent as 6, or as
        // 5 when dedicated.
        return query.AppendIntField(
            key, static_cast<int32_t>(session.Get(NetSessionInfo::kFieldClientNodes)) + (state.dedicated ? 0 : 1));
    case 10:
        // The dedicated flag takes one off the maximum, so 16 is sent as 15.
        return query.AppendIntField(key, static_cast<int32_t>(session.Get(NetSessionInfo::kFieldMaxPlayers)) -
                                             (session.TestFlag(NetSessionInfo::kFlagDedicated) ? 1 : 0));
    case 11:
        // These words must match the ones ReadServerResult compares with, where anything but
        // openplaying shows the server as closed.
        return query.AppendTextField(key, state.acceptingJoins ? "openplaying" : "closedplaying");
    case 13:
        return number(NetSessionInfo::kFieldWeather);
    case 14:
        return number(NetSessionInfo::kFieldDamageMultiplier);
    case 19:
        // Tells searchers whether a password is needed; the password itself is not sent.
        return query.AppendIntField(key, state.passwordSet ? 1 : 0);
    case 25:
        return query.AppendIntField(key, state.raceMinutes);
    case 26:
        return number(NetSessionInfo::kFieldFlagRules);
    case 27:
        return number(NetSessionInfo::kFieldRunPractice2);
    case 28:
        return number(NetSessionInfo::kFieldRunQualify);
    case 29:
        return number(NetSessionInfo::kFieldConnectionType);
    case 32:
        return number(NetSessionInfo::kFieldDifficultyType);
    case 33:
        return query.AppendIntField(key, state.raceLaps);
    case 35:
        return number(NetSessionInfo::kFieldClassFilterIndex);
    case 36:
        return number(NetSessionInfo::kFieldConnectionlessNodes);
    case 37:
        return number(NetSessionInfo::kFieldOpponents);
    case 38:
        return query.AppendIntField(key, state.dedicated ? 1 : 0);
    default:
        return false;
    }
}

void SearchAddressRange(const std::string& text, int32_t first, int32_t end, std::string& host,
                        int32_t& searchFirst, int32_t& searchEnd)
{
    const std::string address = text.substr(0, kMaxSearchText);
    uint16_t port = 0;
    if (network::splitHostPort(address, host, port))
    {
        // A given port narrows the search to itself, since the end is exclusive: 7000 gives 7000
        // up to 7001. The sum is made in int, so 65535 gives 65536 and does not wrap to 0.
        searchFirst = port;
        searchEnd = port + 1;
        return;
    }
    // With no usable port the caller's whole range is searched. Anything from the first colon on
    // is dropped; without a colon, find returns npos and substr keeps the full text.
    host = address.substr(0, address.find(':'));
    searchFirst = first;
    searchEnd = end;
}

} // namespace qorv
