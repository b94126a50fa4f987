// The texts of the server query on the wire: the search datagram a searching game sends, and
// the reply a hosting game answers with, its settings as numbered fields. A field is
// 0xFF, '1' (integer) or '2' (text), 0xFE, the key in decimal, 0xFE, the value, 0xFF. Every
// writer and reader here is bounded by the buffer it is given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

// The reply and a stored answer, their zero included.
inline constexpr size_t kServerAnswerSize = 512;
// A text value read back, its zero included.
inline constexpr size_t kServerValueSize = 256;
inline constexpr const char* kServerReplyTag = "Chicane_Response";
inline constexpr const char* kServerSearchText = "Chicane_ServerSearch";
// The key of the text field a searcher adds to each answer: the server's dotted address.
inline constexpr int32_t kServerAddressKey = 30;

// Appends one field to the zero-terminated text in target (capacity bytes in all). False, with
// target unchanged, when the field does not fit with its zero or target holds no zero.
bool AppendIntField(char* target, size_t capacity, int32_t key, int32_t value);
bool AppendTextField(char* target, size_t capacity, int32_t key, const char* text);

// The value of the first field of that kind and exactly that key in answer (read up to its
// zero or size bytes). The integer's default when the field is absent, not closed by 0xFF,
// not a decimal number or outside 32 bits.
int32_t ReadIntField(const char* answer, size_t size, int32_t key, int32_t defaultValue);
// The text is copied into out, cut at kServerValueSize - 1 characters, and out returned;
// defaultValue itself where the integer reader would give its default.
const char* ReadTextField(const char* answer, size_t size, int32_t key, const char* defaultValue,
                          char (&out)[kServerValueSize]);

// A search datagram: the search text and its zero at the start of data.
bool IsSearchRequest(const uint8_t* data, size_t size);

// Takes a received reply into answer: false unless it begins with the reply tag. The text is
// copied up to its zero, cut to kServerAnswerSize - 1 bytes when it has none, and the server's
// dotted address (host) appended as the address field when that fits.
bool StoreServerAnswer(const uint8_t* data, size_t size, const char* host, char (&answer)[kServerAnswerSize]);

} // namespace qorv
