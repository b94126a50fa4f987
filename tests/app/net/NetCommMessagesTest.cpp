// The layer's messages as they travel: one table of every class-4 type's bytes, written by its
// maker and read back by its reader, and the checks of a received body.
#include "app/net/NetCommMessages.h"

#include "app/core/GameState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Checks how events turn into message bodies and back. The first test sends each row of a table
// through its maker, WriteMessageBody, ReadMessageBody and its reader, and compares the bytes on
// the way with a hex text. The others feed hand-made headers, sizes and payloads to the readers
// and expect the broken ones to be refused. A body is 12 bytes of header word, session and time,
// each low byte first, followed by the payload.
std::string Hex(const uint8_t* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i)
    {
        // The high half of a byte comes first, so 0x98 becomes "98".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// The reverse of Hex, two digits to a byte. A single digit left at the end is dropped: "ff0" gives
// one byte, ff.
std::vector<uint8_t> Bytes(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// One message type in the table. The hex text may stop early, so for the 848-byte bodies only the
// start is compared byte by byte and the reader has to vouch for values further back.
struct Row
{
    const char* name;
    std::function<void(Event&)> make;
    // The body's first bytes: header, session 1, time 2.0, then the payload's start.
    const char* hex;
    // The whole body: 12 bytes plus the payload, so 848 stands for a payload of 836.
    size_t size;
    // Reads the received event back; true when it gives what make wrote.
    std::function<bool(const Event&)> read;
};

// The reader for types that are complete with their header; the size it looks at is the one
// decoded from the received header word.
bool NoPayload(const Event& e)
{
    return e.GetSize() == 0;
}

TEST(NetCommMessagesTest, EveryTypeOfTheCatalogueTravelsAsItsBytes)
{
    // The session is part of every body, and the hex texts below expect it as 01000000 from the
    // fifth byte on.
    gGameState.mSession = GSESS_PRACTICE1;
    // 2.0f is 0x40000000 and so appears as 00000040 in the texts.
    const float t = 2.0f;
    // The header word holds the class from bit 29, the send mode from bit 27, the type from bit
    // 18, the size from bit 8 and the owner in the low byte. In the player verify's ff441398, byte
    // 0x13 is shared: its upper six bits give type 4, and its lower two, put before 0x44, give
    // size 0x344, which is 836.
    const Row rows[] = {
        {"sync request", [&](Event& e) { SetSysMessage(e, ETYPE_SYNC_REQUEST, 0, t); }, "ff0000980100000000000040", 12,
         NoPayload},
        {"sync notify, practice",
         [&](Event& e) {
             SyncNotice n;
             n.mSessionType = 1;
             n.mCount = 3; // no order outside the race sessions
             MakeSyncNotify(e, n, t);
         },
         "ff010898010000000000004001", 13,
         [](const Event& e) {
             // The payload is the session type alone, 13 - 12 = 1 byte, so the count of 3 set by
             // the maker's side reads back as 0.
             SyncNotice n;
             return ReadSyncNotify(e, n) && n.mSessionType == 1 && n.mCount == 0;
         }},
        {"sync notify, race",
         [&](Event& e) {
             // In a race the order goes along: type, count and 4 bytes for each node, 2 + 2 * 4 =
             // 10 bytes of payload.
             SyncNotice n;
             n.mSessionType = 6;
             n.mCount = 2;
             n.mOrder[0] = 5;
             n.mOrder[1] = 9;
             MakeSyncNotify(e, n, t);
         },
         "ff0a0898010000000000004006020500000009000000", 22,
         [](const Event& e) {
             SyncNotice n;
             return ReadSyncNotify(e, n) && n.mSessionType == 6 && n.mCount == 2 && n.mOrder[1] == 9;
         }},
        {"player ready", [&](Event& e) { SetSysMessage(e, ETYPE_PLAYER_READY, 0, t); }, "00000c980100000000000040", 12,
         NoPayload},
        {"player verify",
         [&](Event& e) {
             PlayerVerify v;
             v.mSlot = 3;
             v.mBestTimes[0] = -1.0f;
             // The last of 104 times lies far behind the compared prefix, so only the reader shows
             // that it arrived.
             v.mBestTimes[103] = 1.5f;
             MakePlayerVerify(e, v, t);
         },
         "ff44139801000000000000400300000000008" "0bf", 848,
         [](const Event& e) {
             PlayerVerify v;
             return ReadPlayerVerify(e, v) && v.mSlot == 3 && v.mBestTimes[0] == -1.0f && v.mBestTimes[103] == 1.5f;
         }},
        {"next track", [&](Event& e) { SetSysMessage(e, ETYPE_NEXT_TRACK, 0, t); }, "000014980100000000000040", 12,
         NoPayload},
        {"chat", [&](Event& e) { MakeChat(e, "hi", t); }, "0002189801000000000000406869", 14,
         [](const Event& e) {
             // The text travels without a terminator: "hi" adds 2 bytes to the 12, and the reader
             // takes the length from the size field.
             std::string text;
             return ReadChat(e, text) && text == "hi";
         }},
        {"kick", [&](Event& e) { MakeKick(e, KickNotice{0x01020304u, 2}, t); }, "ff05709801000000000000400403020102",
         17,
         [](const Event& e) {
             KickNotice k;
             return ReadKick(e, k) && k.mNode == 0x01020304u && k.mReason == 2;
         }},
        {"checksum seeds", [&](Event& e) { MakeChecksumSeeds(e, 7, 9, t); }, "ff027c980100000000000040" "0709", 14,
         [](const Event& e) {
             uint8_t a = 0, b = 0;
             return ReadChecksumSeeds(e, a, b) && a == 7 && b == 9;
         }},
        {"file agreement",
         [&](Event& e) { MakeFileAgreement(e, FileAgreement{0x1234, 5, 0x11223344, -2, 0xAB}, t); },
         "001480980100000000000040" "0000341205000000000044332211feffffffab00", 32,
         [](const Event& e) {
             // The values are packed without alignment: mSpecialEffects starts at payload byte 10,
             // mTrackDatabase at 14 and mGameDatabase at 18. Copying an aligned struct would not
             // give these bytes.
             FileAgreement f;
             return ReadFileAgreement(e, f) && f.mFiller == 0x1234 && f.mTrackGeometry == 5 &&
                    f.mSpecialEffects == 0x11223344 && f.mTrackDatabase == -2 && f.mGameDatabase == 0xAB;
         }},
        {"track close", [&](Event& e) { SetSysMessage(e, ETYPE_TRACK_CLOSE, 0, t); }, "ff00a8980100000000000040", 12,
         NoPayload},
        {"track open", [&](Event& e) { SetSysMessage(e, ETYPE_TRACK_OPEN, 0, t); }, "ff00ac980100000000000040", 12,
         NoPayload},
        {"latency report", [&](Event& e) { MakeLatencyReport(e, 0.1f, t); }, "ff02bc800100000000000040" "9001", 14,
         [](const Event& e) {
             // The time travels as a count of 0.00025 s steps: 0.1 / 0.00025 = 400 = 0x190, sent
             // as 9001. The comparison uses the stepped value, since 0.1f itself need not come
             // back exactly.
             float s = 0.0f;
             return ReadLatencyReport(e, s) && s == 400 * 0.00025f;
         }},
        {"driver change", [&](Event& e) { MakeDriverChange(e, DriverChange{1, -1}, 12, t); },
         "0c04c4980100000000000040" "0100ffff", 16,
         [](const Event& e) {
             // Each value takes two bytes, and the index has to be read as signed for ffff to come
             // back as -1. The owner 12 travels in the header, as the leading 0c.
             DriverChange d;
             return ReadDriverChange(e, d) && d.mDriver == 1 && d.mPlayerIndex == -1 && e.GetOwner() == 12;
         }},
        {"penalty sync",
         [&](Event& e) {
             // One byte names the highest slot and one byte follows for each slot from 0 to it, so
             // highest slot 2 gives 02 00 05 0a.
             PenaltySync p;
             p.mHighestSlot = 2;
             p.mPenalty[1] = 5;
             p.mPenalty[2] = 10;
             MakePenaltySync(e, p, t);
         },
         "0004c8980100000000000040" "0200050a", 16,
         [](const Event& e) {
             PenaltySync p;
             return ReadPenaltySync(e, p) && p.mHighestSlot == 2 && p.mPenalty[2] == 10;
         }},
        {"best time sync", [&](Event& e) { SetSysMessage(e, ETYPE_BESTTIMESYNC, 0, t, 7); },
         "0700cc980100000000000040", 12, NoPayload},
        {"best times",
         [&](Event& e) {
             // The payload opens with 4 zero bytes; 1.5f, sent as 0000c03f, comes after them. With
             // two arrays of 104 floats that makes 4 + 832 = 836 bytes.
             BestTimes b;
             b.mFirst[0] = 1.5f;
             b.mSecond[0] = -1.0f;
             MakeBestTimes(e, b, t);
         },
         "ff44d3980100000000000040" "000000000000c03f", 848,
         [](const Event& e) {
             BestTimes b;
             return ReadBestTimes(e, b) && b.mFirst[0] == 1.5f && b.mSecond[0] == -1.0f;
         }},
        {"server not ready", [&](Event& e) { SetSysMessage(e, ETYPE_SERVER_NOT_READY, 836, t); },
         "ff44d7980100000000000040", 848, [](const Event& e) { return e.GetSize() == 836; }},
        {"player ready retry", [&](Event& e) { SetSysMessage(e, ETYPE_PLAYER_READY_RETRY, 0, t); },
         "0000d8980100000000000040", 12, NoPayload},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Event event;
        row.make(event);
        uint8_t body[Event::kHeaderSize + Event::kMaxPayload];
        const size_t size = WriteMessageBody(event, body);
        ASSERT_EQ(size, row.size);
        const std::string expected = row.hex;
        EXPECT_EQ(Hex(body, size).substr(0, expected.size()), expected);
        Event received;
        ASSERT_EQ(ReadMessageBody(body, size, 33, received), NetBodyResult::Accepted);
        // The sender's node is not in the body; it comes from the 33 handed to ReadMessageBody.
        EXPECT_EQ(received.mNode, 33u);
        EXPECT_TRUE(row.read(received));
        // The table's entry is the one the maker used.
        const NetSysMessage* entry = FindSysMessage(received.GetType());
        ASSERT_NE(entry, nullptr);
        // The send mode read from the header bits must agree with the type's entry in the message
        // table.
        EXPECT_EQ(received.GetSendMode(), entry->sendMode);
    }
}

TEST(NetCommMessagesTest, AReceivedBodyIsCheckedBeforeItIsUsed)
{
    // Header words: class, type, size and owner as they travel.
    const auto header = [](uint32_t cls, uint32_t type, uint32_t size) {
        // Puts the word together by hand, so that sizes no maker would write can be tried. A chat
        // of 159 gives 0x98189fff.
        return (cls << 29) | (3u << 27) | (type << 18) | (size << 8) | 255u;
    };
    // The body size is set apart from the size in the header, because the two must agree exactly:
    // a payload of 20 needs 32 bytes, and both 30 and 40 are refused.
    const struct
    {
        const char* name;
        uint32_t header;
        size_t bodySize;
        NetBodyResult result;
    } cases[] = {
        {"compressed location", header(1, 0, 40), 52, NetBodyResult::Accepted},
        {"expanded location", header(1, 0, 52), 64, NetBodyResult::Invalid},
        {"simple location", header(1, 7, 14), 26, NetBodyResult::Accepted},
        {"empty chat", header(4, 6, 0), 12, NetBodyResult::Ignored},
        {"longest chat", header(4, 6, 159), 171, NetBodyResult::Accepted},
        {"chat of 160", header(4, 6, 160), 172, NetBodyResult::Invalid},
        {"size beyond the body", header(3, 0, 20), 30, NetBodyResult::Invalid},
        {"body beyond the size", header(3, 0, 20), 40, NetBodyResult::Invalid},
        {"payload beyond the record", header(2, 0, 900), 912, NetBodyResult::Invalid},
        {"class 0", header(0, 0, 0), 12, NetBodyResult::Invalid},
        {"class 7", header(7, 0, 0), 12, NetBodyResult::Invalid},
        {"short header", header(2, 0, 0), 11, NetBodyResult::Invalid},
        {"race control event", header(4, 21, 8), 20, NetBodyResult::Accepted},
    };
    uint32_t dropped = 0;
    uint32_t invalid = 0;
    for (const auto& c : cases)
    {
        // The drop counter runs on over the rows and counts Invalid results only. The empty chat
        // is Ignored, so the count stays at the 1 it had before.
        invalid += c.result == NetBodyResult::Invalid ? 1 : 0;
        // Session and time are filled with 'x' too; the accepted rows show that ReadMessageBody
        // does not judge them.
        std::vector<uint8_t> body(c.bodySize, 'x');
        if (c.bodySize >= 4)
            for (int i = 0; i < 4; ++i)
                body[static_cast<size_t>(i)] = static_cast<uint8_t>(c.header >> (8 * i));
        Event out;
        // A marker that must survive each result other than Accepted, so a refused body leaves the
        // caller's event header alone.
        out.mHeader = 0x12345678u;
        EXPECT_EQ(ReadMessageBody(body.data(), body.size(), 4, out, &dropped), c.result) << c.name;
        EXPECT_EQ(dropped, invalid) << c.name;
        if (c.result != NetBodyResult::Accepted)
        {
            EXPECT_EQ(out.mHeader, 0x12345678u) << c.name;
        }
        else if (out.GetClass() == ECLASS_LOC && out.GetType() == ETYPE_ZIPLOC)
        {
            // The compressed form is unpacked while it is read, so the event's size is no longer
            // the 40 that travelled.
            EXPECT_EQ(out.GetSize(), Event::kExpandedZipLocSize) << c.name;
        }
    }
}

TEST(NetCommMessagesTest, AChatTextIsReadUpToItsSizeAndNoFurther)
{
    // The header gives the size as 3 and the type as chat; the three characters are appended
    // below.
    std::vector<uint8_t> body = Bytes("000318980100000000000040");
    body.push_back('a');
    body.push_back('\0');
    body.push_back('b');
    Event event;
    // Filling the payload with 'z' makes a read past the third character visible in the text.
    std::memset(event.mPayload, 'z', sizeof event.mPayload);
    ASSERT_EQ(ReadMessageBody(body.data(), body.size(), 4, event), NetBodyResult::Accepted);
    std::string text;
    ASSERT_TRUE(ReadChat(event, text));
    // The length is given because the text holds a zero byte; without it the expected string would
    // end after "a".
    EXPECT_EQ(text, std::string("a\0b", 3));
    // The sender cuts a text to 159 characters.
    const std::string longer(300, 'c');
    MakeChat(event, longer.c_str(), 1.0f);
    EXPECT_EQ(event.GetSize(), 159);
}

TEST(NetCommMessagesTest, PayloadsThatBreakTheirLayoutAreRefused)
{
    Event event;
    SyncNotice notice;
    SetSysMessage(event, ETYPE_SYNC_NOTIFY, 6, 0.0f);
    event.mPayload[0] = 6;
    event.mPayload[1] = 2; // would need 10 bytes
    EXPECT_FALSE(ReadSyncNotify(event, notice));
    PenaltySync penalties;
    // Highest slot 200 would need 201 penalty bytes after the first, and the payload has room for
    // 4.
    SetSysMessage(event, ETYPE_PENALTY_SYNC, 5, 0.0f);
    event.mPayload[0] = 200;
    EXPECT_FALSE(ReadPenaltySync(event, penalties));
    PlayerVerify verify;
    // A verify is refused unless it has its full length; 4 bytes would hold the slot and no times.
    SetSysMessage(event, ETYPE_PLAYER_VERIFY, 4, 0.0f);
    EXPECT_FALSE(ReadPlayerVerify(event, verify));
    KickNotice kick;
    SetSysMessage(event, ETYPE_CHAT, 5, 0.0f);
    EXPECT_FALSE(ReadKick(event, kick)); // another type
    // A reason without a text of its own gets the general one.
    EXPECT_STREQ(KickReasonText(9), "You have been booted");
    EXPECT_STREQ(KickReasonText(4), "Car not present on server.");
}

} // namespace
} // namespace qorv
