// Where the message being handled came from, as the receive path found it: by a peer's stream
// or as a datagram, whether a connection record matches its source, and whether that is the
// stream this node opened to the server it joined. A datagram's source can be forged; a
// stream's peer cannot be taken over by one, so whatever only the server may say is believed
// only from the server's stream.
#pragma once

#include <cstdint>

struct Arrival
{
    // Over a peer's stream rather than as a datagram.
    bool stream = false;
    // A connection record matches the source.
    bool connected = false;
    // The stream of this node's own connection to the server it joined.
    bool fromServer = false;
    // The bytes of the datagram or stream packet that carried the message.
    int32_t size = 0;
};
