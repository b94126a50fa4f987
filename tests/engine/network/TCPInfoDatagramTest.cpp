// The port-information datagrams of joining: their exact bytes, and what a reader takes of
// any datagram.
#include "engine/network/TCPInfoDatagram.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// The explicit size keeps zero bytes in the string. Built from a plain C string, a request would
// end at its first padding byte and the padding would go unchecked.
std::string Bytes(const uint8_t* data, int32_t size)
{
    return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
}

} // namespace

TEST(TCPInfoDatagram, EachDatagramHasItsExactBytes)
{
    struct Case
    {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer, and writers with different arguments fit one table.
        int32_t (*write)(uint8_t* buffer);
        std::string bytes;
    };
    // A request is padded with zeros to 54 bytes: the 12-byte prefix, the 6 of the command and the
    // 13 of the ID make 31, leaving 23 zeros. Answers and denials end with their text. In the
    // longest denial the 36-character ID is cut to 31, which gives 12 + 9 + 33 = 54 bytes, while
    // the longest answer has 47. Denials 3 and 4 leave the ID out.
    const Case cases[] = {
        {"request", [](uint8_t* b) { return TCPInfoDatagram::WriteRequest("Chicane 0.100", b); },
         std::string("<<ChicNet>> TCPReqChicane 0.100") + std::string(54 - 31, '\0')},
        {"request with a 31-character ID",
         [](uint8_t* b) { return TCPInfoDatagram::WriteRequest("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", b); },
         std::string("<<ChicNet>> TCPReqABCDEFGHIJKLMNOPQRSTUVWXYZ01234") + std::string(54 - 49, '\0')},
        {"answer for 10.0.0.7:27393 at listen port 48943",
         [](uint8_t* b) { return TCPInfoDatagram::WriteAnswer(48943, WSAddress(10, 0, 0, 7, 27393), b); },
         "<<ChicNet>> TCPInfo 48943 10.0.0.7:27393"},
        {"the longest answer",
         [](uint8_t* b) { return TCPInfoDatagram::WriteAnswer(65535, WSAddress(255, 255, 255, 255, 65535), b); },
         "<<ChicNet>> TCPInfo 65535 255.255.255.255:65535"},
        {"denial 2", [](uint8_t* b) { return TCPInfoDatagram::WriteDenial(2, "Chicane 0.100", b); },
         "<<ChicNet>> TCPDeny2 (Chicane 0.100)"},
        {"the longest denial",
         [](uint8_t* b) { return TCPInfoDatagram::WriteDenial(2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", b); },
         "<<ChicNet>> TCPDeny2 (ABCDEFGHIJKLMNOPQRSTUVWXYZ01234)"},
        {"denial 3", [](uint8_t* b) { return TCPInfoDatagram::WriteDenial(3, "Chicane 0.100", b); },
         "<<ChicNet>> TCPDeny3"},
        {"denial 4", [](uint8_t* b) { return TCPInfoDatagram::WriteDenial(4, "Chicane 0.100", b); },
         "<<ChicNet>> TCPDeny4"},
    };
    for (const Case& c : cases)
    {
        // The 8 spare bytes keep buffer[size] inside the array even for a datagram of the greatest
        // length.
        uint8_t buffer[TCPInfoDatagram::kLongest + 8];
        std::memset(buffer, 0xEE, sizeof buffer);
        const int32_t size = c.write(buffer);
        EXPECT_EQ(Bytes(buffer, size), c.bytes) << c.name;
        // No answer is longer than a request.
        EXPECT_LE(size, TCPInfoDatagram::kRequestSize) << c.name;
        // The byte just past the returned size still has the fill value, so the writer added no
        // terminator or padding beyond what it reported.
        EXPECT_EQ(buffer[size], 0xEE) << c.name;
    }
}

TEST(TCPInfoDatagram, AReaderTakesTheCommandAndItsNumbersAndLeavesWhatItCannotReadAtZero)
{
    struct Case
    {
        std::string bytes;
        TCPInfoDatagram::Kind kind;
        int32_t listenPort;
        WSAddress seen;
        int32_t reason;
        // Compared for denials only; in the other rows it is just a filler.
        const char* rest;
    };
    const WSAddress none;
    const Case cases[] = {
        {"<<ChicNet>> TCPInfo 48943 10.0.0.7:27393", TCPInfoDatagram::ANSWER, 48943, WSAddress(10, 0, 0, 7, 27393), 0,
         ""},
        {"<<ChicNet>> TCPInfo 48943", TCPInfoDatagram::ANSWER, 48943, WSAddress(0, 0, 0, 0, 0), 0, ""},
        {"<<ChicNet>> TCPInfo 48943 10.0.0.700:1", TCPInfoDatagram::ANSWER, 48943, WSAddress(10, 0, 0, 0, 0), 0, ""},
        {"<<ChicNet>> TCPInfo 99999 10.0.0.7:1", TCPInfoDatagram::ANSWER, 0, WSAddress(0, 0, 0, 0, 0), 0, ""},
        {"<<ChicNet>> TCPInfo x", TCPInfoDatagram::ANSWER, 0, WSAddress(0, 0, 0, 0, 0), 0, ""},
        {"<<ChicNet>> TCPDeny2 (Chicane 0.100)", TCPInfoDatagram::DENIAL, 0, none, 2, "(Chicane 0.100)"},
        {"<<ChicNet>> TCPDeny4", TCPInfoDatagram::DENIAL, 0, none, 4, ""},
        {"<<ChicNet>> TCPDeny", TCPInfoDatagram::DENIAL, 0, none, 0, ""},
        {"<<ChicNet>> TCPDenyx", TCPInfoDatagram::DENIAL, 0, none, 0, "x"},
        {"<<ChicNet>> TCPReqChicane 0.100", TCPInfoDatagram::REQUEST, 0, none, 0, ""},
        {"<<ChicNet>> TCPWhat", TCPInfoDatagram::UNKNOWN_COMMAND, 0, none, 0, ""},
        {"<<ChicNet>> ", TCPInfoDatagram::NOT_TCP_INFO, 0, none, 0, ""},
        {"<<ChicNet>>", TCPInfoDatagram::NOT_TCP_INFO, 0, none, 0, ""},
        {"<<ZNWsock>> TCPReq", TCPInfoDatagram::NOT_TCP_INFO, 0, none, 0, ""},
        {std::string("<<ChicNet>> \0TCPReq", 19), TCPInfoDatagram::UNKNOWN_COMMAND, 0, none, 0, ""},
    };
    for (const Case& c : cases)
    {
        // A new object for each row, so a number read from one datagram cannot pass for a result
        // of the next.
        TCPInfoDatagram datagram;
        const auto kind = datagram.Read(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                        static_cast<int32_t>(c.bytes.size()));
        EXPECT_EQ(kind, c.kind) << c.bytes;
        EXPECT_EQ(datagram.GetListenPort(), c.listenPort) << c.bytes;
        // SameEndpoint ignores the family, so rows may use either none, whose family is 0, or an
        // address built from zeros.
        EXPECT_TRUE(datagram.GetSeen().SameEndpoint(c.seen)) << c.bytes;
        EXPECT_EQ(datagram.GetReason(), c.reason) << c.bytes;
        if (kind == TCPInfoDatagram::DENIAL)
        {
            EXPECT_STREQ(datagram.GetReasonText(), c.rest) << c.bytes;
        }
    }
    // The text stops at 79 characters and at the first zero; a request's ID is what follows
    // its command.
    std::string longer = "<<ChicNet>> TCPReq" + std::string(100, 'a');
    TCPInfoDatagram datagram;
    ASSERT_EQ(datagram.Read(reinterpret_cast<const uint8_t*>(longer.data()), static_cast<int32_t>(longer.size())),
              TCPInfoDatagram::REQUEST);
    // The text starts after the 12-byte prefix, so 106 characters are offered and 79 kept. Without
    // the 6 of the command, 73 remain for the ID.
    EXPECT_EQ(std::string(datagram.GetText()).size(), 79u);
    EXPECT_EQ(std::string(datagram.GetAppID()), std::string(73, 'a'));
    uint8_t padded[TCPInfoDatagram::kLongest];
    const int32_t size = TCPInfoDatagram::WriteRequest("Chicane 0.100", padded);
    // Reads into the object that still holds the long request. The ID ends at the first padding
    // zero and nothing of the earlier text shows behind it.
    ASSERT_EQ(datagram.Read(padded, size), TCPInfoDatagram::REQUEST);
    EXPECT_STREQ(datagram.GetAppID(), "Chicane 0.100");
}
