// Fuzz target for the clipboard's text: any bytes as UTF-8 become at most as many one-byte
// characters; text of plain ASCII comes through unchanged, and every character of the result
// spelled again in UTF-8 and read once more gives the same result.
#include "platform/Clipboard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

std::string ClipboardFuzzUtf8(const std::string& bytes)
{
    std::string utf8;
    for (const char c : bytes)
    {
        const auto code = static_cast<uint8_t>(c);
        if (code < 0x80)
            utf8 += c;
        else
        {
            utf8 += static_cast<char>(0xC0 | code >> 6);
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string bytes = platform::ClipboardBytesFromUtf8(input);
    if (bytes.size() > input.size())
        std::abort();
    bool ascii = true;
    for (const char c : input)
        ascii = ascii && static_cast<uint8_t>(c) < 0x80;
    if (ascii && bytes != input)
        std::abort();
    if (platform::ClipboardBytesFromUtf8(ClipboardFuzzUtf8(bytes)) != bytes)
        std::abort();
    return 0;
}
