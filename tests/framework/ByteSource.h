// Byte images for input tests: a little-endian writer and an in-memory input buffer
// that may hand out its bytes in small pieces, as a slow source would.
#pragma once

#include "framework/InBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace inputtest
{

class Bytes
{
public:
    Bytes& u8(uint8_t value)
    {
        m_bytes.push_back(static_cast<char>(value));
        return *this;
    }
    // Appends the low byte first: le(0x1234, 2) adds 0x34, then 0x12. The width may be at most 8,
    // since a shift by 64 bits or more is undefined.
    Bytes& le(uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            u8(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes& u16(uint16_t value) { return le(value, 2); }
    Bytes& u32(uint32_t value) { return le(value, 4); }
    Bytes& u64(uint64_t value) { return le(value, 8); }
    Bytes& f32(float value)
    {
        // Copying the bits and writing them as an integer gives little-endian order whatever the
        // host's own order is.
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return u32(bits);
    }
    Bytes& f64(double value)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, 8);
        return u64(bits);
    }
    Bytes& raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    // A string as stored: a 32-bit count, then the text.
    Bytes& str(const std::string& text)
    {
        // For "ab" this gives the bytes 2, 0, 0, 0, 'a', 'b'; no terminating zero is added.
        u32(static_cast<uint32_t>(text.size()));
        return raw(text);
    }

    const std::string& get() const { return m_bytes; }

private:
    std::string m_bytes;
};

class ByteSource : public qorv::InBuffer
{
public:
    // The default piece sets no limit, so a read is then cut short only by the end of the bytes.
    explicit ByteSource(std::string bytes, uint64_t piece = UINT64_MAX)
        : m_bytes(std::move(bytes)), m_piece(piece)
    {
    }

    using InBuffer::read;
    bool isAtEnd() override { return m_position >= m_bytes.size(); }
    uint64_t read(void* destination, uint64_t count) override
    {
        // A skip may have moved the position past the end; the min keeps the subtraction from
        // wrapping. With 5 bytes and position 8, left is 5 - 5 = 0.
        const uint64_t left = m_bytes.size() - std::min<uint64_t>(m_position, m_bytes.size());
        // With 4 bytes left and a piece of 3, a read of 10 delivers 3 and the next one delivers 1.
        const uint64_t delivered = std::min({count, left, m_piece});
        if (delivered > 0)
            std::memcpy(destination, m_bytes.data() + m_position, delivered);
        m_position += delivered;
        return delivered;
    }
    bool skip(uint64_t count) override
    {
        // Skipping past the end succeeds as well; later reads then deliver 0 and isAtEnd is true.
        m_position += count;
        return true;
    }

    uint64_t position() const { return m_position; }

private:
    std::string m_bytes;
    uint64_t m_piece;
    uint64_t m_position = 0;
};

} // namespace inputtest
