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

bool ReadServerResult(const std::string& answer, NetSessionInfo& record, char* trackName, size_t trackNameSize,
                      bool& closed, const ServerPinger& pinger)
{
    const char* text = answer.c_str();
    const size_t size = answer.size() + 1;
    char value[kServerValueSize];
    const std::string game = ReadTextField(text, size, 2, "", value);
    if (!game.empty() && !platform::EqualsNoCase(game, kServerGameName))
        return false;
    const std::string state = ReadTextField(text, size, 11, "openplaying", value);
    if (platform::EqualsNoCase(state, "openstaging"))
        return false;
    closed = !platform::EqualsNoCase(state, "openplaying");

    auto number = [&](int32_t key) { return ReadIntField(text, size, key, 0); };
    record.SetFlag(NetSessionInfo::kFlagPassword, number(19) != 0);
    record.SetFlag(NetSessionInfo::kFlagDedicated, number(38) != 0);
    const std::string name = std::string(ReadTextField(text, size, 1, "", value)).substr(0, kMaxGameName);
    record.SetText(NetSessionInfo::kFieldGameName, name.c_str());
    const std::string address = ReadTextField(text, size, kServerAddressKey, "", value);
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
        const size_t length = std::min(track.size(), trackNameSize - 1);
        std::memcpy(trackName, track.data(), length);
        trackName[length] = '\0';
    }
    record.Set(NetSessionInfo::kFieldClassFilterIndex, number(35));
    record.Set(NetSessionInfo::kFieldCarFilterIndex, number(34));
    return !name.empty();
}

void SearchAddressRange(const std::string& text, int32_t first, int32_t end, std::string& host,
                        int32_t& searchFirst, int32_t& searchEnd)
{
    const std::string address = text.substr(0, kMaxSearchText);
    uint16_t port = 0;
    if (network::splitHostPort(address, host, port))
    {
        searchFirst = port;
        searchEnd = port + 1;
        return;
    }
    host = address.substr(0, address.find(':'));
    searchFirst = first;
    searchEnd = end;
}

} // namespace qorv
