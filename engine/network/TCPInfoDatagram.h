// The plain-text datagrams of a join's first step, by which a joiner asks a server over UDP for
// the port of its stream listener. Each starts with the marker "<<ChicNet>> " and a command,
// without a terminating zero or other framing:
//
//   request  marker "TCPReq" <joiner's application ID>, zero bytes to kRequestSize
//   answer   marker "TCPInfo" " <listen port> <a>.<b>.<c>.<d>:<port>" (the joiner as the server
//            saw it; ports in decimal, host order)
//   denial   marker "TCPDeny" <reason 2, 3 or 4>, for 2 followed by " (<server's ID>)"
//
// A request is padded to the longest answer a server may give, so that no answer to an
// unauthenticated request is larger than the request. A reader takes what follows the marker
// as a text of at most 79 characters that ends at the first zero.
#pragma once

#include "engine/network/WSAddress.h"

#include <cstdint>

class TCPInfoDatagram
{
public:
    static constexpr char kMarker[] = "<<ChicNet>> ";
    static constexpr int32_t kMarkerLength = 12;
    // The text kept after the marker.
    static constexpr int32_t kTextLength = 79;
    // An application ID: at most 31 characters.
    static constexpr int32_t kAppIDLength = 31;
    // The longest answer: a reason-2 denial with a 31-character ID; every request is this long.
    static constexpr int32_t kRequestSize = kMarkerLength + 7 + 1 + 2 + kAppIDLength + 1;
    // Room for any datagram written here.
    static constexpr int32_t kLongest = kRequestSize;

    enum Kind
    {
        // No marker, or nothing after it: a packet, not one of these.
        NOT_TCP_INFO,
        REQUEST,
        ANSWER,
        DENIAL,
        // The marker and a command this transport does not know.
        UNKNOWN_COMMAND,
    };

    // The datagram's bytes into buffer (kLongest bytes): the bytes written. The application ID
    // is cut to 31 characters.
    static int32_t WriteRequest(const char* appID, uint8_t* buffer);
    static int32_t WriteAnswer(int32_t listenPort, const WSAddress& seen, uint8_t* buffer);
    static int32_t WriteDenial(int32_t reason, const char* serverAppID, uint8_t* buffer);

    // Reads length received bytes. A number of an answer that cannot be read (or lies outside
    // its range) stays 0; so does a denial's reason.
    Kind Read(const uint8_t* data, int32_t length);

    Kind GetKind() const { return mKind; }
    // The text after the marker, and the parts of each kind.
    const char* GetText() const { return mText; }
    // A request's application ID.
    const char* GetAppID() const;
    int32_t GetListenPort() const { return mListenPort; }
    const WSAddress& GetSeen() const { return mSeen; }
    int32_t GetReason() const { return mReason; }
    // A denial's text after its reason and the blanks behind it.
    const char* GetReasonText() const { return mText + mReasonOffset; }

private:
    Kind mKind = NOT_TCP_INFO;
    char mText[kTextLength + 1] = {};
    int32_t mListenPort = 0;
    WSAddress mSeen;
    int32_t mReason = 0;
    int32_t mReasonOffset = 0;
};
