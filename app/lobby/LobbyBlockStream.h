// The lobby's byte stream cut into payloads and back. Each payload travels in one block: a
// big-endian header (16-bit payload length, 32-bit Fletcher checksum over the payload padded
// to even length), the payload, zero bytes up to a multiple of 8. Once keyed, whole blocks,
// header included, are Blowfish-enciphered. The key is built into both peers, so the cipher
// hides nothing from anyone who has the program: the channel is unencrypted in effect.
#pragma once

#include "framework/BlowFish.h"

#include <cstdint>
#include <memory>

namespace qorv
{

// The stream's user: writes finished blocks, takes checked payloads.
class LobbyBlockHandler
{
public:
    virtual ~LobbyBlockHandler() = default;
    virtual void WriteBlock(const uint8_t* block, uint32_t size) = 0;
    // size is the payload's length rounded up to even (the pad byte included).
    virtual void DeliverPayload(const uint8_t* payload, uint32_t size) = 0;
};

class LobbyBlockStream
{
public:
    static constexpr uint32_t kHeaderSize = 6;
    static constexpr uint32_t kCipherBlock = 8;

    // maxBlockSize must be a multiple of 8; every payload is shorter than it.
    LobbyBlockStream(LobbyBlockHandler* handler, uint32_t maxBlockSize);

    void SetKey(const unsigned char* key, int32_t length);
    void SetCipherOff() { m_keyed = false; }
    bool IsKeyed() const { return m_keyed; }

    // False, with nothing written, when the payload is not shorter than the block limit.
    bool Send(const void* payload, uint32_t length);
    // Delivers every complete valid block of bytes, keeping a partial one for the next call.
    // False on a block whose length reaches the limit or whose checksum fails: the rest of the
    // call's bytes are dropped and the stream starts over at a block boundary, but the peer's
    // stream cannot be trusted past that point, so the caller ends the connection.
    bool Receive(const uint8_t* bytes, uint32_t count);
    // Forgets a partial block (a new connection starts at a block boundary).
    void Reset() { m_fill = 0; }

    // 6 + length rounded up to even, then to a multiple of 8.
    static uint32_t BlockSize(uint32_t payloadLength);

private:
    LobbyBlockHandler* m_callbackHandler;
    uint32_t m_maxBlockSize;
    uint32_t m_fill = 0;
    std::unique_ptr<uint8_t[]> m_receiveBuffer; // m_maxBlockSize + 8
    bool m_keyed = false;
    std::unique_ptr<BlowFish> m_cipher;
};

} // namespace qorv
