/*
 * Pins down the encoding of lobby requests and events: messages are encoded, compared with known
 * bytes or sizes where the layout matters, and decoded back into a fresh object. Small builders
 * make the messages, and the round-trip loops compare them field by field, with records compared
 * by their encoded form. The remaining tests probe the limits: an encoder answers text that does
 * not fit with an empty payload, and a decoder answers truncated fields with false but accepts an
 * unknown id.
 */
#include "app/lobby/LobbyMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qorv;

namespace
{

// Some neighbouring yes/no fields differ, such as mQualifying 1 beside mPractice2 0 and mTyreWear
// 1 beside mFuelUse 0, so a decoder that mixes them up yields a record that encodes differently.
LobbyServerRecord SampleRecord()
{
    LobbyServerRecord r;
    r.mServerId = 0xDEADBEEF;
    r.mName = "Sunday Cup";
    r.mAddress = 0x7F000001;
    r.mPort = 27393;
    r.mTrackName = "Ring";
    r.mMaxPlayers = 63;
    r.mHostKind = 5;
    r.mReserved = 1;
    r.mVehicleClass = 2;
    r.mSessionType = 254;
    r.mQualifying = 1;
    r.mPractice2 = 0;
    r.mRaceMinutes = 45;
    r.mRaceLaps = 65535;
    r.mDifficulty = 3;
    r.mCockpitForced = 1;
    r.mTyreWear = 1;
    r.mFuelUse = 0;
    r.mMechanicalFailures = 1;
    r.mDamageMultiplier = 100;
    r.mFlagRules = 2;
    r.mConnectionType = 7;
    r.mWeather = 3;
    r.mPassword = 1;
    return r;
}

LobbyRequest Req(uint32_t id, uint32_t value = 0, const std::string& text = "")
{
    LobbyRequest r;
    r.mId = id;
    r.mValue = value;
    r.mText = text;
    return r;
}

LobbyEvent Evt(uint32_t id, uint32_t value = 0, const std::string& text = "")
{
    LobbyEvent e;
    e.mId = id;
    e.mValue = value;
    e.mText = text;
    return e;
}

LobbyEvent ServerEvent(const LobbyServerRecord& record)
{
    LobbyEvent e = Evt(LOBBYEVT_SERVER);
    e.mRecord = record;
    return e;
}

// Compares the encoded bytes of both records instead of listing fields, so a field counts exactly
// as far as the server event carries it. A new field needs no change here once the encoder writes
// it.
bool SameRecord(const LobbyServerRecord& a, const LobbyServerRecord& b)
{
    return EncodeLobbyEvent(ServerEvent(a)) == EncodeLobbyEvent(ServerEvent(b));
}

} // namespace

TEST(LobbyMessages, EveryRequestRoundTrips)
{
    std::vector<LobbyRequest> requests;
    requests.push_back(Req(LOBBYREQ_KEY_ACK));
    requests.push_back(Req(LOBBYREQ_LOGIN_USER, 0, "driver"));
    requests.push_back(Req(LOBBYREQ_LOGIN_SERVER));
    requests.push_back(Req(LOBBYREQ_CHANNEL_CHAT, 0, "hello all"));
    requests.push_back(Req(LOBBYREQ_PRIVATE_CHAT, 77, "hi"));
    // The first and the last of the 32 bits are set, so a value that loses either end comes back
    // changed.
    requests.push_back(Req(LOBBYREQ_JOIN_CHANNEL, 0x80000001));
    requests.push_back(Req(LOBBYREQ_CHANNEL_LIST));
    LobbyRequest list = Req(LOBBYREQ_SERVER_LIST);
    for (int32_t bit = 0; bit < SERVER_FILTER_KIND_MAX; ++bit)
        list.mFilter.SetMaskBit(bit, true);
    list.mFilter.SetValue(SERVER_FILTER_SESSION, 9);
    list.mFilter.SetValue(SERVER_FILTER_NUMBER_A, 63);
    list.mFilter.SetFlag(SERVER_FILTER_FLAG_B, 1);
    list.mFilter.SetName("cup");
    requests.push_back(list);
    requests.push_back(Req(LOBBYREQ_BYE));
    requests.push_back(Req(LOBBYREQ_LOGOUT));
    LobbyRequest announce = Req(LOBBYREQ_ANNOUNCE);
    announce.mRecord = SampleRecord();
    requests.push_back(announce);
    requests.push_back(Req(LOBBYREQ_WITHDRAW));
    LobbyRequest status = Req(LOBBYREQ_STATUS);
    status.mStatus = {"Ring", 5, 254};
    requests.push_back(status);
    LobbyRequest account = Req(LOBBYREQ_REGISTER, 0, "driver");
    account.mPassword = "secret12";
    account.mEMail = "driver@example.org";
    requests.push_back(account);
    for (const LobbyRequest& sent : requests)
    {
        const std::vector<uint8_t> payload = EncodeLobbyRequest(sent);
        ASSERT_FALSE(payload.empty()) << sent.mId;
        EXPECT_EQ(sent.mId, payload[0]);
        LobbyRequest got;
        ASSERT_TRUE(DecodeLobbyRequest(payload.data(), static_cast<uint32_t>(payload.size()), got)) << sent.mId;
        EXPECT_EQ(sent.mId, got.mId);
        EXPECT_EQ(sent.mValue, got.mValue) << sent.mId;
        EXPECT_EQ(sent.mText, got.mText) << sent.mId;
        EXPECT_EQ(sent.mPassword, got.mPassword) << sent.mId;
        EXPECT_EQ(sent.mEMail, got.mEMail) << sent.mId;
        EXPECT_EQ(sent.mFilter.mMask, got.mFilter.mMask);
        EXPECT_EQ(sent.mFilter.mValues[2], got.mFilter.mValues[2]);
        EXPECT_EQ(sent.mFilter.mValues[3], got.mFilter.mValues[3]);
        EXPECT_EQ(sent.mFilter.mFlags[1], got.mFilter.mFlags[1]);
        EXPECT_STREQ(sent.mFilter.mName, got.mFilter.mName);
        EXPECT_TRUE(SameRecord(sent.mRecord, got.mRecord)) << sent.mId;
        EXPECT_EQ(sent.mStatus.mTrackName, got.mStatus.mTrackName);
        EXPECT_EQ(sent.mStatus.mPlayerCount, got.mStatus.mPlayerCount);
        EXPECT_EQ(sent.mStatus.mSessionType, got.mStatus.mSessionType);
        // One byte short of its fields, every message but the id-only ones is dropped.
        if (payload.size() > 1)
        {
            // Padding is less than eight bits, so the last byte holds at least one bit of a field
            // and dropping it must leave the decoder short.
            LobbyRequest cut;
            EXPECT_FALSE(DecodeLobbyRequest(payload.data(), static_cast<uint32_t>(payload.size() - 1), cut)) << sent.mId;
        }
    }
}

TEST(LobbyMessages, EveryEventRoundTrips)
{
    std::vector<LobbyEvent> events;
    for (const uint32_t id : {0u, 1u, 2u, 3u, 4u, 6u, 7u, 8u, 9u, 14u, 19u, 20u, 22u, 27u})
        events.push_back(Evt(id));
    events.push_back(Evt(LOBBYEVT_CHANNEL_CHAT, 12, "hi there"));
    events.push_back(Evt(LOBBYEVT_TEXT, 0, "Welcome"));
    events.push_back(Evt(LOBBYEVT_PRIVATE_CHAT, 13, "psst"));
    events.push_back(Evt(LOBBYEVT_PRIVATE_CHAT_FAILED, 14));
    events.push_back(Evt(LOBBYEVT_PLAYER_JOINED, 15, "Anna"));
    events.push_back(Evt(LOBBYEVT_PLAYER_LEFT, 16));
    LobbyEvent channel = Evt(LOBBYEVT_CHANNEL, 17, "Main");
    channel.mPassword = "*";
    channel.mFlag = 1;
    events.push_back(channel);
    events.push_back(Evt(LOBBYEVT_CHANNEL_FULL, 18));
    events.push_back(ServerEvent(SampleRecord()));
    events.push_back(Evt(LOBBYEVT_OWN_PLAYER_ID, 0xFFFFFFFF));
    LobbyEvent keys = Evt(LOBBYEVT_PLAYER_SESSION_KEY);
    // Seven is the most a three-bit count can hold, and the distinct keys make a change of order
    // visible.
    keys.mKeyCount = 7;
    keys.mKeys = {1, 2, 3, 4, 5, 6, 7};
    events.push_back(keys);
    events.push_back(Evt(LOBBYEVT_SERVER_SESSION_KEY, 9));
    for (const LobbyEvent& sent : events)
    {
        const std::vector<uint8_t> payload = EncodeLobbyEvent(sent);
        ASSERT_FALSE(payload.empty()) << sent.mId;
        // New for each message, so a field that the message does not carry must still hold its
        // default and nothing leaks in from the one before.
        LobbyEvent got;
        ASSERT_TRUE(DecodeLobbyEvent(payload.data(), static_cast<uint32_t>(payload.size()), got)) << sent.mId;
        EXPECT_EQ(sent.mId, got.mId);
        EXPECT_EQ(sent.mValue, got.mValue) << sent.mId;
        EXPECT_EQ(sent.mText, got.mText) << sent.mId;
        EXPECT_EQ(sent.mPassword, got.mPassword);
        EXPECT_EQ(sent.mFlag, got.mFlag);
        EXPECT_EQ(sent.mKeyCount, got.mKeyCount);
        EXPECT_EQ(sent.mKeys, got.mKeys);
        EXPECT_TRUE(SameRecord(sent.mRecord, got.mRecord)) << sent.mId;
    }
}

TEST(LobbyMessages, FixedLayouts)
{
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0x00}), EncodeLobbyRequest(Req(LOBBYREQ_KEY_ACK)));
    EXPECT_EQ((std::vector<uint8_t>{0x03}), EncodeLobbyRequest(Req(LOBBYREQ_LOGIN_SERVER)));
    // Only bit 8: the 9-bit mask 1 0000 0000, the text "A" (length 1, 0x41), zero bits to a byte.
    LobbyRequest filter = Req(LOBBYREQ_SERVER_LIST);
    filter.mFilter.SetMaskBit(SERVER_FILTER_NAME, true);
    filter.mFilter.SetName("A");
    // After the id 0x09, the mask fills 0x80 and the top bit of the next byte. The length 1
    // straddles two bytes: seven zero bits complete 0x00, and its last bit opens 0xA0, followed by
    // 0100000 from 0x41. The final 1 of 0x41 then starts the padded 0x80.
    EXPECT_EQ((std::vector<uint8_t>{0x09, 0x80, 0x00, 0xA0, 0x80}), EncodeLobbyRequest(filter));
    // The empty filter is 9 zero bits.
    EXPECT_EQ((std::vector<uint8_t>{0x09, 0x00, 0x00}), EncodeLobbyRequest(Req(LOBBYREQ_SERVER_LIST)));
    // The record's fixed part with the id is 182 bits; its two texts share 105 characters.
    LobbyRequest announce = Req(LOBBYREQ_ANNOUNCE);
    // 182 bits take 22.75 bytes, rounded up to 23. With 105 characters it is 182 + 840 = 1022
    // bits, inside the 1024 bits of 128 bytes; one more character makes 1030 and nothing is
    // encoded.
    EXPECT_EQ(23u, EncodeLobbyRequest(announce).size());
    announce.mRecord.mName = std::string(100, 'n');
    announce.mRecord.mTrackName = std::string(5, 't');
    EXPECT_EQ(128u, EncodeLobbyRequest(announce).size());
    announce.mRecord.mTrackName = std::string(6, 't');
    EXPECT_TRUE(EncodeLobbyRequest(announce).empty());
    // Status: track text, 6-bit count, 8-bit session type.
    LobbyRequest status = Req(LOBBYREQ_STATUS);
    status.mStatus = {"", 0, 254};
    // The empty track is the 0x00 length. Six zero bits for the count and 11111110 for 254 then
    // run together, padded with two zero bits, as 0x03 0xF8.
    EXPECT_EQ((std::vector<uint8_t>{0x10, 0x00, 0x03, 0xF8}), EncodeLobbyRequest(status));
    // A registration: the user name, the password and the e-mail, each a text; the three share
    // the 1016 bits after the id, their three length bytes included.
    LobbyRequest account = Req(LOBBYREQ_REGISTER, 0, "A");
    account.mPassword = "pw";
    account.mEMail = "";
    EXPECT_EQ((std::vector<uint8_t>{0x11, 0x01, 'A', 0x02, 'p', 'w', 0x00}), EncodeLobbyRequest(account));
    // 1016 bits are 127 bytes, and the three lengths leave 124 for characters. "A" and "pw" use
    // three of them, so 121 remain. The payload is then 1 + 3 + 124 = 128 bytes.
    account.mEMail = std::string(124 - 3, 'e');
    EXPECT_EQ(128u, EncodeLobbyRequest(account).size());
    account.mEMail.push_back('e');
    EXPECT_TRUE(EncodeLobbyRequest(account).empty()) << "one that does not fit is not written";
}

TEST(LobbyMessages, ChatTextsFitTheirWritersUpToTheirLimits)
{
    struct Case
    {
        uint32_t id;
        size_t length;
        bool sent;
    };
    // A login name of 126 characters with its id and length bytes makes 128 bytes, and a channel
    // text of 254 makes 256. Private chat stops four characters earlier, at 250, as it also
    // carries mValue. A length of 300 is past what one length byte can hold: it must be refused,
    // not sent as 300 - 256 = 44.
    for (const Case c : {Case{LOBBYREQ_CHANNEL_CHAT, 254, true}, Case{LOBBYREQ_CHANNEL_CHAT, 255, false},
                         Case{LOBBYREQ_CHANNEL_CHAT, 300, false}, Case{LOBBYREQ_PRIVATE_CHAT, 250, true},
                         Case{LOBBYREQ_PRIVATE_CHAT, 251, false}, Case{LOBBYREQ_LOGIN_USER, 126, true},
                         Case{LOBBYREQ_LOGIN_USER, 127, false}})
    {
        const LobbyRequest request = Req(c.id, 1, std::string(c.length, 'x'));
        EXPECT_EQ(c.sent, !EncodeLobbyRequest(request).empty()) << c.id << " " << c.length;
    }
}

TEST(LobbyMessages, ShortAndUnknownPayloads)
{
    LobbyEvent event;
    EXPECT_FALSE(DecodeLobbyEvent(nullptr, 0, event));
    // A text whose length runs past the payload is dropped with nothing of it kept.
    const uint8_t textPastEnd[] = {LOBBYEVT_TEXT, 200, 'a', 'b'};
    EXPECT_FALSE(DecodeLobbyEvent(textPastEnd, sizeof textPastEnd, event));
    EXPECT_TRUE(event.mText.empty());
    // A key count of 7 with fewer words than that.
    const uint8_t shortKeys[] = {LOBBYEVT_PLAYER_SESSION_KEY, 0xE0, 0, 0, 0};
    EXPECT_FALSE(DecodeLobbyEvent(shortKeys, sizeof shortKeys, event));
    // Unknown ids decode as the id alone.
    for (const uint8_t id : {5, 24, 28, 34, 35, 200, 255})
    {
        const uint8_t payload[] = {id, 1, 2, 3};
        // True means readable here, not known: the three bytes after the id are ignored. A caller
        // therefore has to look at mId as well as at the return value.
        EXPECT_TRUE(DecodeLobbyEvent(payload, sizeof payload, event)) << int(id);
        EXPECT_EQ(id, event.mId);
    }
}
