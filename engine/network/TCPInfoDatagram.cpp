/*
 * Builds and parses the marker-led text datagrams by which a joiner learns a server's stream port.
 * The three writers format into a local text and pass it to Finish, which copies it without its
 * terminator. Read clears the results of the datagram before, checks the marker, keeps the text
 * behind it and picks the kind by the command's prefix. The getters then describe the last
 * datagram read.
 */
#include "engine/network/TCPInfoDatagram.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

constexpr char kRequest[] = "TCPReq";
constexpr char kAnswer[] = "TCPInfo";
constexpr char kDenial[] = "TCPDeny";

// Only the prefix is compared, so whatever follows the command does not affect the match. None of
// the three commands begins another, so the order in which Read tests them does not matter.
bool StartsWith(const char* text, const char* command)
{
    return std::strncmp(text, command, std::strlen(command)) == 0;
}

// A decimal number of at most `limit` at text, moving text past its digits: false, leaving
// text where it was, when there is no digit or the number passes the limit.
bool ReadNumber(const char*& text, int32_t limit, int32_t& value)
{
    const char* at = text;
    int64_t number = 0;
    while (*at >= '0' && *at <= '9')
    {
        number = number * 10 + (*at - '0');
        // Testing after each digit keeps the 64-bit number from overflowing on a long run of
        // digits: with a limit of 65535, "65536" is refused at its fifth digit.
        if (number > limit)
            return false;
        ++at;
    }
    if (at == text)
        return false;
    value = static_cast<int32_t>(number);
    text = at;
    return true;
}

// Skips one expected character; false when another stands there.
bool Skip(const char*& text, char expected)
{
    if (*text != expected)
        return false;
    ++text;
    return true;
}

int32_t Finish(const char* text, uint8_t* buffer)
{
    const auto length = static_cast<int32_t>(std::strlen(text));
    std::memcpy(buffer, text, static_cast<size_t>(length));
    return length;
}

// At most 31 characters of an application ID.
void CutAppID(const char* appID, char (&cut)[TCPInfoDatagram::kAppIDLength + 1])
{
    // strncpy writes no terminator when the ID has 31 or more characters; the zeroed last byte
    // supplies it.
    std::memset(cut, 0, sizeof cut);
    if (appID != nullptr)
        std::strncpy(cut, appID, TCPInfoDatagram::kAppIDLength);
}

} // namespace

int32_t TCPInfoDatagram::WriteRequest(const char* appID, uint8_t* buffer)
{
    char id[kAppIDLength + 1];
    CutAppID(appID, id);
    char text[kLongest + 1];
    std::snprintf(text, sizeof text, "%s%s%s", kMarker, kRequest, id);
    // The text has at most 12 + 6 + 31 = 49 characters, so at least 5 of the 54 bytes stay zero
    // and end the ID for the reader.
    std::memset(buffer, 0, kRequestSize);
    Finish(text, buffer);
    return kRequestSize;
}

int32_t TCPInfoDatagram::WriteAnswer(int32_t listenPort, const WSAddress& seen, uint8_t* buffer)
{
    char text[kLongest + 1];
    std::snprintf(text, sizeof text, "%s%s %d %d.%d.%d.%d:%d", kMarker, kAnswer, listenPort & 0xFFFF,
                  seen.address[0], seen.address[1], seen.address[2], seen.address[3], seen.port);
    return Finish(text, buffer);
}

int32_t TCPInfoDatagram::WriteDenial(int32_t reason, const char* serverAppID, uint8_t* buffer)
{
    char text[kLongest + 1];
    // The clamp keeps the reason to one digit, so this part has 12 + 7 + 1 = 20 characters. The
    // suffix below adds at most 34, which gives exactly the 54 that kLongest allows.
    const int32_t written = std::snprintf(text, sizeof text, "%s%s%d", kMarker, kDenial, std::clamp(reason, 0, 9));
    if (reason == 2)
    {
        char id[kAppIDLength + 1];
        CutAppID(serverAppID, id);
        std::snprintf(text + written, sizeof text - static_cast<size_t>(written), " (%s)", id);
    }
    return Finish(text, buffer);
}

TCPInfoDatagram::Kind TCPInfoDatagram::Read(const uint8_t* data, int32_t length)
{
    mKind = NOT_TCP_INFO;
    std::memset(mText, 0, sizeof mText);
    mListenPort = 0;
    mSeen = WSAddress();
    mReason = 0;
    mReasonOffset = 0;
    // A marker with nothing behind it is also refused here, so rest below is at least 1.
    if (data == nullptr || length <= kMarkerLength || std::memcmp(data, kMarker, kMarkerLength) != 0)
        return mKind;
    const int32_t rest = std::min(length - kMarkerLength, kTextLength);
    std::memcpy(mText, data + kMarkerLength, static_cast<size_t>(rest));
    mText[rest] = '\0';

    if (StartsWith(mText, kRequest))
    {
        mKind = REQUEST;
    }
    else if (StartsWith(mText, kAnswer))
    {
        mKind = ANSWER;
        const char* at = mText + std::strlen(kAnswer);
        int32_t bytes[4] = {};
        int32_t port = 0;
        // Each number in turn; the first that cannot be read leaves it and the rest at 0.
        const bool read = Skip(at, ' ') && ReadNumber(at, 0xFFFF, mListenPort) && Skip(at, ' ') &&
                          ReadNumber(at, 255, bytes[0]) && Skip(at, '.') && ReadNumber(at, 255, bytes[1]) &&
                          Skip(at, '.') && ReadNumber(at, 255, bytes[2]) && Skip(at, '.') &&
                          ReadNumber(at, 255, bytes[3]) && Skip(at, ':') && ReadNumber(at, 0xFFFF, port);
        static_cast<void>(read);
        mSeen = WSAddress(static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]),
                          static_cast<uint8_t>(bytes[2]), static_cast<uint8_t>(bytes[3]), static_cast<uint16_t>(port));
    }
    else if (StartsWith(mText, kDenial))
    {
        mKind = DENIAL;
        const char* at = mText + std::strlen(kDenial);
        // When no number can be read, the cursor stays put and the reason text starts right after
        // the command. "TCPDeny2 (abc)" gives reason 2 and the text "(abc)".
        ReadNumber(at, 9999, mReason);
        while (*at == ' ')
            ++at;
        mReasonOffset = static_cast<int32_t>(at - mText);
    }
    else
    {
        mKind = UNKNOWN_COMMAND;
    }
    return mKind;
}

const char* TCPInfoDatagram::GetAppID() const
{
    return mKind == REQUEST ? mText + std::strlen(kRequest) : "";
}
