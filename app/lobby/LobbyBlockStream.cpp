/*
 * Frames payloads into padded, checksummed blocks and rebuilds them from a byte stream that may
 * split or join them anywhere. Send and Receive mirror each other, so length, checksum and padding
 * must be computed alike in both. Receive keeps its place in m_fill between calls, and results
 * leave through the handler given at construction.
 */
#include "app/lobby/LobbyBlockStream.h"

#include "framework/DialogAssert.h"
#include "framework/FletcherChecksum.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qorv
{

// The 8 extra bytes make room for the largest block: with a limit of 1024 the longest payload is
// 1023, and 6 + 1023 rounds up to 1032.
LobbyBlockStream::LobbyBlockStream(LobbyBlockHandler* handler, uint32_t maxBlockSize)
    : m_callbackHandler(handler), m_maxBlockSize(maxBlockSize),
      m_receiveBuffer(new uint8_t[maxBlockSize + kCipherBlock]()), m_cipher(std::make_unique<BlowFish>())
{
    DIALOG_ASSERT(m_callbackHandler);
    DIALOG_ASSERT((m_maxBlockSize % 8) == 0);
}

// To be called between blocks: with 8 or more bytes of a clear block held, the rest of that block
// would be deciphered.
void LobbyBlockStream::SetKey(const unsigned char* key, int32_t length)
{
    m_cipher->SetKey(key, length);
    m_keyed = true;
}

uint32_t LobbyBlockStream::BlockSize(uint32_t payloadLength)
{
    // A payload of 2 bytes gives 8; one of 3 gives 10, then 16.
    const uint32_t even = (kHeaderSize + payloadLength + 1) & ~1u;
    return (even + kCipherBlock - 1) / kCipherBlock * kCipherBlock;
}

bool LobbyBlockStream::Send(const void* payload, uint32_t length)
{
    if (length >= m_maxBlockSize)
        return false;
    const uint32_t size = BlockSize(length);
    std::vector<uint8_t> block(size, 0);
    if (length > 0)
        std::memcpy(block.data() + kHeaderSize, payload, length);
    // Taken before the block is enciphered and over the zero pad byte too, because Receive checks
    // it after deciphering and over the same even length.
    const uint32_t checksum = FletcherChecksum::computeUnchecked(block.data() + kHeaderSize, (length + 1) & ~1u);
    block[0] = static_cast<uint8_t>(length >> 8);
    block[1] = static_cast<uint8_t>(length);
    for (int i = 0; i < 4; ++i)
        block[2 + i] = static_cast<uint8_t>(checksum >> (24 - 8 * i));
    if (m_keyed)
        m_cipher->EncryptBuffer(block.data(), block.data(), size);
    m_callbackHandler->WriteBlock(block.data(), size);
    return true;
}

bool LobbyBlockStream::Receive(const uint8_t* bytes, uint32_t count)
{
    uint8_t* buffer = m_receiveBuffer.get();
    // Fills the block up to want bytes; true once they are all there.
    auto fillTo = [&](uint32_t want) {
        const uint32_t take = std::min(count, want - m_fill);
        std::memcpy(buffer + m_fill, bytes, take);
        m_fill += take;
        bytes += take;
        count -= take;
        return m_fill == want;
    };
    while (count > 0)
    {
        // With 8 or more bytes held, an earlier call has already deciphered the first 8, and a
        // second pass would garble them.
        if (m_fill < kCipherBlock)
        {
            if (!fillTo(kCipherBlock))
                return true;
            if (m_keyed)
                m_cipher->DecryptBuffer(buffer, buffer, kCipherBlock);
        }
        const uint32_t length = static_cast<uint32_t>(buffer[0]) << 8 | buffer[1];
        // Checked before more is filled in, because this length decides how much is copied into
        // the buffer.
        if (length >= m_maxBlockSize)
        {
            m_fill = 0;
            return false;
        }
        const uint32_t size = BlockSize(length);
        if (!fillTo(size))
            return true;
        if (m_keyed && size > kCipherBlock)
            m_cipher->DecryptBuffer(buffer + kCipherBlock, buffer + kCipherBlock, size - kCipherBlock);
        // Cleared ahead of the check, so the next block starts at the front whether this one
        // passes or not. The next block overwrites the payload, so the handler must copy what it
        // keeps.
        m_fill = 0;
        const uint32_t even = (length + 1) & ~1u;
        const uint32_t sent = static_cast<uint32_t>(buffer[2]) << 24 | static_cast<uint32_t>(buffer[3]) << 16 |
                              static_cast<uint32_t>(buffer[4]) << 8 | buffer[5];
        if (FletcherChecksum::computeUnchecked(buffer + kHeaderSize, even) != sent)
            return false;
        m_callbackHandler->DeliverPayload(buffer + kHeaderSize, even);
    }
    return true;
}

} // namespace qorv
