/*
 * Fetches clipboard text from an installed clipboard object when there is one, else from SDL. One
 * process-wide pointer, kept without a lock, selects the source anew at each read. Only SDL's text
 * passes through the UTF-8 conversion; an installed clipboard's bytes are handed on as they are.
 */
#include "platform/Clipboard.h"

#include "platform/SdlLibrary.h"

#include <cstdint>

namespace platform
{

namespace
{

Clipboard*& InstalledClipboard()
{
    static Clipboard* sInstalled = nullptr;
    return sInstalled;
}

bool SdlClipboardText(std::string* text)
{
    const SdlCalls* sdl = SdlWithVideo();
    if (sdl == nullptr || sdl->SDL_HasClipboardText() != SDL_TRUE)
        return false;
    char* utf8 = sdl->SDL_GetClipboardText();
    if (utf8 == nullptr)
        return false;
    *text = ClipboardBytesFromUtf8(utf8);
    // SDL allocated the string, so SDL's own free must release it, and only after the copy above
    // is made.
    sdl->SDL_free(utf8);
    return true;
}

} // namespace

bool MemoryClipboard::GetText(std::string* text)
{
    if (mBusy || !mHasText || text == nullptr)
        return false;
    *text = mText;
    return true;
}

Clipboard* SetClipboard(Clipboard* clipboard)
{
    Clipboard* previous = InstalledClipboard();
    InstalledClipboard() = clipboard;
    return previous;
}

bool GetClipboardText(std::string* text)
{
    if (text == nullptr)
        return false;
    if (Clipboard* installed = InstalledClipboard())
        return installed->GetText(text);
    return SdlClipboardText(text);
}

std::string ClipboardBytesFromUtf8(const std::string& utf8)
{
    std::string bytes;
    bytes.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
    {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                            : (lead & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > utf8.size())
        {
            bytes += '?';
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: for length 2 the mask is 0x7F >> 2 = 0x1F, so 0xC3
        // gives 3.
        uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        bool valid = true;
        for (size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<uint8_t>(utf8[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3Fu);
        }
        if (!valid)
        {
            // Only the lead byte is given up, so the byte after it is tried as a new start: C3 41
            // becomes "?A".
            bytes += '?';
            ++i;
            continue;
        }
        // C3 A9 gives 3 << 6 | 0x29 = 0xE9, stored as that byte; E2 82 AC gives 0x20AC, a single
        // '?' for all three bytes.
        bytes += code <= 0xFF ? static_cast<char>(code) : '?';
        i += length;
    }
    return bytes;
}

} // namespace platform
