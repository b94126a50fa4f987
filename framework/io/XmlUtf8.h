// UTF-8 as the XML tokenizer reads and writes it: lenient on input (continuation bytes are
// not checked, stray bytes stand for the code point of their own value), and anything
// beyond U+10FFFF written as U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv::io
{

// Bytes of the sequence that the lead byte starts (1 to 4).
int utf8SequenceLength(unsigned char lead);

// bytes holds exactly utf8SequenceLength(bytes[0]) bytes.
uint32_t decodeUtf8(const unsigned char* bytes, int length);

// Writes 1 to 4 bytes to out and returns their number.
int encodeUtf8(uint32_t codePoint, unsigned char out[4]);

} // namespace qorv::io
