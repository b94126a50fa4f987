/*
 * Converts between UTF-8 bytes and code points by shifting and masking, six payload bits for each
 * continuation byte. A reader takes the length from the lead byte, gathers that many bytes and
 * only then decodes them; encoding needs no such preparation.
 */
#include "framework/io/XmlUtf8.h"

namespace qorv::io
{

int utf8SequenceLength(unsigned char lead)
{
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they fall through to length 1.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

uint32_t decodeUtf8(const unsigned char* bytes, int length)
{
    switch (length)
    {
    case 2:
        return (uint32_t(bytes[0] & 0x1F) << 6) | (bytes[1] & 0x3F);
    case 3:
        return (uint32_t(bytes[0] & 0x0F) << 12) | (uint32_t(bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F);
    case 4:
        return (uint32_t(bytes[0] & 0x07) << 18) | (uint32_t(bytes[1] & 0x3F) << 12) |
               (uint32_t(bytes[2] & 0x3F) << 6) | (bytes[3] & 0x3F);
    default:
        return bytes[0];
    }
}

int encodeUtf8(uint32_t codePoint, unsigned char out[4])
{
    // Replaced before the range tests, so the substitute takes the three-byte branch and comes out
    // as EF BF BD.
    if (codePoint > 0x10FFFF)
        codePoint = 0xFFFD;
    if (codePoint < 0x80)
    {
        out[0] = static_cast<unsigned char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800)
    {
        out[0] = static_cast<unsigned char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    // U+20AC lands here: the top four bits give E2, the middle six 82, the low six AC.
    if (codePoint < 0x10000)
    {
        out[0] = static_cast<unsigned char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
    return 4;
}

} // namespace qorv::io
