// The lobby protocol's messages in both directions: one bit string per payload, fields most
// significant bit first, the 8-bit id first; a text is an 8-bit length and its characters.
// Each message's fields are listed once (WalkRequest, WalkEvent) and that list is walked by
// the writer and the reader alike.
#pragma once

#include "app/lobby/ServerFilter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

// Client to server.
enum LobbyRequestId : uint8_t
{
    LOBBYREQ_KEY_ACK = 1,
    LOBBYREQ_LOGIN_USER = 2,
    LOBBYREQ_LOGIN_SERVER = 3,
    LOBBYREQ_CHANNEL_CHAT = 4,
    LOBBYREQ_PRIVATE_CHAT = 5,
    LOBBYREQ_JOIN_CHANNEL = 7,
    LOBBYREQ_CHANNEL_LIST = 8,
    LOBBYREQ_SERVER_LIST = 9,
    LOBBYREQ_BYE = 11,
    LOBBYREQ_LOGOUT = 13,
    LOBBYREQ_ANNOUNCE = 14,
    LOBBYREQ_WITHDRAW = 15,
    LOBBYREQ_STATUS = 16,
    // A new account, sent in place of the login when the server asks for it: user name,
    // password, e-mail. The server answers as it answers a login: LOGIN_OK logs the new
    // account in, LOGIN_REFUSED refuses it (the name is taken).
    LOBBYREQ_REGISTER = 17,
};

// Server to client.
enum LobbyEventId : uint8_t
{
    LOBBYEVT_KEY_OFFER = 0,
    LOBBYEVT_ERROR = 1,
    LOBBYEVT_DISCONNECT = 2,
    LOBBYEVT_SHUTTING_DOWN = 3,
    LOBBYEVT_LOGGED_IN_ELSEWHERE = 4,
    LOBBYEVT_HANDSHAKE_OK = 6,
    LOBBYEVT_LOGIN_REQUEST = 7,
    LOBBYEVT_LOGIN_REFUSED = 8,
    LOBBYEVT_LOGIN_OK = 9,
    LOBBYEVT_CHANNEL_CHAT = 10,
    LOBBYEVT_TEXT = 11,
    LOBBYEVT_PRIVATE_CHAT = 12,
    LOBBYEVT_PRIVATE_CHAT_FAILED = 13,
    LOBBYEVT_PLAYERS_RESET = 14,
    LOBBYEVT_PLAYER_JOINED = 15,
    LOBBYEVT_PLAYER_LEFT = 16,
    LOBBYEVT_CHANNEL = 17,
    LOBBYEVT_CHANNEL_FULL = 18,
    LOBBYEVT_NO_SUCH_CHANNEL = 19,
    LOBBYEVT_SERVER_LIST_BEGIN = 20,
    LOBBYEVT_SERVER = 21,
    LOBBYEVT_SERVER_LIST_END = 22,
    LOBBYEVT_OWN_PLAYER_ID = 23,
    LOBBYEVT_PLAYER_SESSION_KEY = 25,
    LOBBYEVT_SERVER_SESSION_KEY = 26,
    LOBBYEVT_STATUS_POLL = 27,
};

inline constexpr uint16_t kLobbyDefaultPort = 807;
// The fixed 24-character text whose characters 6 to 23 key the cipher, unless the setting
// "LobbySessionKey" gives another of 24; both peers must hold the same. Built into the
// program, it keeps out no one.
inline constexpr const char* kLobbySessionKeyText = "CHCNE-lobby-cipher-key-1";
inline constexpr size_t kLobbyKeyOffset = 6;
inline constexpr size_t kLobbyKeyLength = 18;

// Writer capacities: the chat messages have room for 254 (channel) and 250 (private)
// characters, every other message for 1024 bits.
inline constexpr uint32_t kLobbyMessageBits = 1024;
inline constexpr uint32_t kLobbyChatMessageBits = 2048;
inline constexpr size_t kLobbyMaxText = 255;
// The fixed part of a server record, id included; its two texts share the rest of 1024 bits.
inline constexpr uint32_t kLobbyServerRecordFixedBits = 182;

// A game server as announced and listed; numbers already cut to their field widths.
struct LobbyServerRecord
{
    uint32_t mServerId = 0;
    std::string mName;
    uint32_t mAddress = 0; // IPv4, first octet in the top 8 bits
    uint32_t mPort = 0;
    std::string mTrackName;
    uint32_t mMaxPlayers = 0;
    uint32_t mHostKind = 0;
    uint32_t mReserved = 0;
    uint32_t mVehicleClass = 0;
    uint32_t mSessionType = 0;
    uint32_t mQualifying = 0;
    uint32_t mPractice2 = 0;
    uint32_t mRaceMinutes = 0;
    uint32_t mRaceLaps = 0;
    uint32_t mDifficulty = 0;
    uint32_t mCockpitForced = 0;
    uint32_t mTyreWear = 0;
    uint32_t mFuelUse = 0;
    uint32_t mMechanicalFailures = 0;
    uint32_t mDamageMultiplier = 0;
    uint32_t mFlagRules = 0;
    uint32_t mConnectionType = 0;
    uint32_t mWeather = 0;
    uint32_t mPassword = 0;
};

// A serving program's answer to a status poll.
struct LobbyServerStatus
{
    std::string mTrackName;
    uint32_t mPlayerCount = 0; // 6 bits
    uint32_t mSessionType = 0; // the low 8 bits of the game's session type
};

// One message from a client, as decoded; only the fields of its id mean anything.
struct LobbyRequest
{
    uint32_t mId = 0;
    uint32_t mValue = 0;   // key ack's byte, partner player id, channel id
    std::string mText;     // user name, chat text
    std::string mPassword; // a registration's
    std::string mEMail;    // a registration's
    ServerFilter mFilter; // the server list's
    LobbyServerRecord mRecord;
    LobbyServerStatus mStatus;
};

// One message from the server, as decoded; only the fields of its id mean anything.
struct LobbyEvent
{
    uint32_t mId = 0;
    uint32_t mValue = 0; // player, channel or own id
    std::string mText;   // chat text, player or channel name
    std::string mPassword;
    uint32_t mFlag = 0;
    uint32_t mKeyCount = 0; // session keys: up to seven words, read and dropped
    std::array<uint32_t, 7> mKeys{};
    LobbyServerRecord mRecord;
};

// The payload of one message; empty when it does not fit its writer (texts over 255
// characters included).
std::vector<uint8_t> EncodeLobbyRequest(const LobbyRequest& request);
std::vector<uint8_t> EncodeLobbyEvent(const LobbyEvent& event);
// False when the payload is shorter than the message's fields (the reader's overflow);
// unknown ids decode as the id alone.
bool DecodeLobbyRequest(const uint8_t* payload, uint32_t size, LobbyRequest& request);
bool DecodeLobbyEvent(const uint8_t* payload, uint32_t size, LobbyEvent& event);

} // namespace qorv
