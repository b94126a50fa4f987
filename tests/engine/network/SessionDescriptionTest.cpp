// Session descriptions in both packed forms, what a received body must hold to be taken, and
// the application identity.
#include "engine/network/SessionDescription.h"
#include "engine/network/ApplicationIdentity.h"

#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Checks that a session description survives packing and unpacking in a base form and in a longer
// transport form that adds six bytes for port and address, and that refused input changes nothing.
// Several tests start from one filled-in description whose application data size is the parameter,
// so packed sizes can be worked out: 41 bytes plus the data, or 47 plus the data. A second helper
// compares two descriptions field by field. The last test covers the application identity.
WSSessionDescription Described(int32_t dataSize)
{
    WSSessionDescription d;
    d.SetRequestTime(12.5f);
    d.SetSessionName("Sunday club race");
    d.SetStatus(3);
    d.SetExtra(0, 4);
    d.SetExtra(1, 1);
    d.SetMaxNodes(24);
    std::vector<uint8_t> data(static_cast<size_t>(dataSize));
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 1);
    d.SetAppData(data.data(), dataSize);
    d.SetAddress({{192, 168, 1, 20}, 8080});
    return d;
}

// Compares through the getters, so it needs no knowledge of the packed layout. The address flag is
// false where one side came from the base form, which carries neither port nor address.
void ExpectSameFields(const WSSessionDescription& a, const WSSessionDescription& b, bool address)
{
    EXPECT_EQ(a.GetRequestTime(), b.GetRequestTime());
    EXPECT_STREQ(a.GetSessionName(), b.GetSessionName());
    EXPECT_EQ(a.GetStatus(), b.GetStatus());
    EXPECT_EQ(a.GetExtra(0), b.GetExtra(0));
    EXPECT_EQ(a.GetExtra(1), b.GetExtra(1));
    EXPECT_EQ(a.GetMaxNodes(), b.GetMaxNodes());
    // A fatal check leaves this helper but not the test that called it. It has to come before the
    // memcmp, which uses one size for both buffers: the second GetAppData overwrites the size from
    // the first.
    ASSERT_EQ(a.GetAppDataSize(), b.GetAppDataSize());
    uint8_t dataA[255];
    uint8_t dataB[255];
    int32_t size = 0;
    a.GetAppData(dataA, size);
    b.GetAppData(dataB, size);
    EXPECT_EQ(std::memcmp(dataA, dataB, static_cast<size_t>(size)), 0);
    if (address)
    {
        EXPECT_EQ(a.GetPort(), b.GetPort());
        EXPECT_EQ(a.GetAddress().address, b.GetAddress().address);
    }
}

TEST(SessionDescription, ASessionsDescriptionPacksInBothFormsAndBack)
{
    const WSSessionDescription sent = Described(196);
    uint8_t buffer[400] = {};
    int32_t size = 0;
    // The qualified name picks the base form; a plain Pack on this type gives the transport form.
    // With 196 data bytes that is 41 + 196 = 237 here and 47 + 196 = 243 below.
    ASSERT_TRUE(sent.SessionDescription::Pack(buffer, sizeof buffer, size));
    EXPECT_EQ(size, 237);
    EXPECT_EQ(sent.SessionDescription::GetPackedSize(), 237);
    WSSessionDescription base;
    int32_t consumed = 0;
    ASSERT_TRUE(base.SessionDescription::Unpack(buffer, size, consumed));
    EXPECT_EQ(consumed, 237);
    ExpectSameFields(base, sent, false);
    EXPECT_EQ(base.GetPort(), 0);

    ASSERT_TRUE(sent.Pack(buffer, sizeof buffer, size));
    EXPECT_EQ(size, 243);
    EXPECT_EQ(sent.GetPackedSize(), 243);
    // The port and the address travel in network order.
    EXPECT_EQ(std::vector<uint8_t>(buffer + 237, buffer + 243),
              (std::vector<uint8_t>{0x1F, 0x90, 192, 168, 1, 20}));
    WSSessionDescription received;
    ASSERT_TRUE(received.Unpack(buffer, size, consumed));
    EXPECT_EQ(consumed, 243);
    ExpectSameFields(received, sent, true);
    EXPECT_EQ(received.GetPort(), 8080);
}

TEST(SessionDescription, AResetDescriptionPacksToFortyOneBytes)
{
    WSSessionDescription d = Described(10);
    d.Reset();
    uint8_t buffer[64];
    // The filler shows where packing stopped: byte 41, the first one behind the description, must
    // still be 0xEE.
    std::memset(buffer, 0xEE, sizeof buffer);
    int32_t size = 0;
    ASSERT_TRUE(d.SessionDescription::Pack(buffer, sizeof buffer, size));
    ASSERT_EQ(size, 41);
    std::vector<uint8_t> expected(36, 0);
    expected.insert(expected.end(), {0x01, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 41), expected);
    EXPECT_EQ(buffer[41], 0xEE);
    EXPECT_EQ(d.GetPort(), 0);
}

TEST(SessionDescription, ApplicationDataTakesUpTo255Bytes)
{
    WSSessionDescription d;
    std::vector<uint8_t> data(256, 9);
    EXPECT_TRUE(d.SetAppData(data.data(), 255));
    EXPECT_EQ(d.GetPackedSize(), 47 + 255);
    test::BoxProbe probe;
    EXPECT_FALSE(d.SetAppData(data.data(), 256));
    EXPECT_EQ(probe.LastText(),
              test::AssertBoxText("( size <= APP_SESSION_INFO_MAX_SIZE ) && \"Trying to set an "
                                  "application data size that is too big\""));
    EXPECT_EQ(d.GetAppDataSize(), 255);
}

TEST(SessionDescription, AReceivedBodyIsTakenOnlyWhenItHoldsTheDescription)
{
    const WSSessionDescription sent = Described(10);
    uint8_t packed[1100] = {};
    int32_t size = 0;
    ASSERT_TRUE(sent.Pack(packed, sizeof packed, size));
    ASSERT_EQ(size, 57);

    struct Case
    {
        std::string what;
        int32_t size;
        bool transportForm;
    };
    // With 10 data bytes the base form needs 51 bytes and the transport form 57, so 50 and 56 are
    // each one short. 40 is one below the smallest base form, and 1025 one above the most that is
    // taken.
    const Case refused[] = {
        {"empty", 0, false},
        {"below the base size", 40, false},
        {"data past the end", 50, false},
        {"over 1024 bytes", 1025, false},
        {"no room for the address", 56, true},
        {"over 1024 bytes", 1025, true},
    };
    for (const Case& c : refused)
    {
        // Holds 3 data bytes where the packed one holds 10, so application data taken from a
        // refused body would show in the comparison. The 7 in consumed must likewise become 0.
        WSSessionDescription d = Described(3);
        const WSSessionDescription before = d;
        int32_t consumed = 7;
        const bool taken = c.transportForm ? d.Unpack(packed, c.size, consumed)
                                           : d.SessionDescription::Unpack(packed, c.size, consumed);
        EXPECT_FALSE(taken) << c.what;
        EXPECT_EQ(consumed, 0) << c.what;
        ExpectSameFields(d, before, true);
    }

    // Bytes behind the description are the caller's to judge: it is given the bytes taken.
    WSSessionDescription d;
    int32_t consumed = 0;
    ASSERT_TRUE(d.Unpack(packed, 1024, consumed));
    EXPECT_EQ(consumed, 57);
}

TEST(SessionDescription, ANameWithoutItsZeroIsCut)
{
    WSSessionDescription sent = Described(0);
    uint8_t packed[64] = {};
    int32_t size = 0;
    ASSERT_TRUE(sent.Pack(packed, sizeof packed, size));
    // Fills the whole 32-byte name field, offsets 4 to 35, leaving no zero in it. The reader must
    // end the name itself, which leaves 31 characters.
    std::memset(packed + 4, 'A', 32);
    WSSessionDescription d;
    int32_t consumed = 0;
    ASSERT_TRUE(d.Unpack(packed, size, consumed));
    EXPECT_EQ(std::string(d.GetSessionName()), std::string(31, 'A'));
    // Stored port bytes 1F 90 are port 8080.
    EXPECT_EQ(packed[41], 0x1F);
    EXPECT_EQ(packed[42], 0x90);
    EXPECT_EQ(d.GetPort(), 8080);
}

TEST(SessionDescription, PackingIntoTooSmallABufferWritesNothing)
{
    const WSSessionDescription d = Described(20);
    // One byte short for the transport form, 47 + 20 = 67, yet enough for the base form's 61, so
    // the same buffer fails one call and serves the other.
    uint8_t buffer[66];
    std::memset(buffer, 0xEE, sizeof buffer);
    int32_t size = 5;
    test::BoxProbe probe;
    EXPECT_FALSE(d.Pack(buffer, 66, size));
    EXPECT_EQ(probe.LastText(),
              test::AssertBoxText("( GetSendSize() <= bufSize ) && \"transport Session Description "
                                  "Pack buffer not large enough\""));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_TRUE(d.SessionDescription::Pack(buffer, 66, size));
    EXPECT_EQ(size, 61);
}

// The name and version share one 16-byte key, and the code word starts at byte 16 with a zero
// behind it. The first key byte, for example, is 'C' (0x43) ORed with 0xCD, which gives 0xCF.
TEST(ApplicationIdentity, NameVersionAndCodeWordLieWhereServersCompareThem)
{
    const ApplicationIdentity identity = MakeApplicationIdentity("Chicane", "TCRS", 0.100f);
    // "Chic" ORed with the float bits of 0.1 (CD CC CC 3D), then "ane" and zeros to byte 15.
    const std::vector<uint8_t> key = {0xCF, 0xEC, 0xED, 0x7F, 'a', 'n', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(identity.bytes.begin(), identity.bytes.begin() + 16), key);
    EXPECT_EQ(std::vector<uint8_t>(identity.bytes.begin() + 16, identity.bytes.begin() + 21),
              (std::vector<uint8_t>{'T', 'C', 'R', 'S', 0}));
    EXPECT_EQ(identity.bytes[47], 0);
    EXPECT_EQ(DefaultApplicationIdentity().bytes, identity.bytes);
    EXPECT_TRUE(identity.SameKey(key.data()));

    // A name past 9 characters is cut; another version is another key.
    const ApplicationIdentity longer = MakeApplicationIdentity("Chicane Touring", "TCRS", 0.100f);
    EXPECT_EQ(longer.bytes[8], 'T');
    EXPECT_EQ(longer.bytes[9], 0);
    // 0.101f has other low bits than 0.100f, so the first three key bytes change though the name
    // is the same.
    EXPECT_FALSE(MakeApplicationIdentity("Chicane", "TCRS", 0.101f).SameKey(key.data()));
}

} // namespace
