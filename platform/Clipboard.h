// The desktop's clipboard text, for pasting into input boxes. With a window open the text
// comes from SDL's clipboard; without one there is none, unless a test has installed a
// clipboard of its own (MemoryClipboard). Text arrives in the game's one-byte character set:
// characters beyond it read as '?'.
#pragma once

#include <string>

namespace platform
{

class Clipboard
{
public:
    virtual ~Clipboard() = default;
    // The clipboard's text; false, *text unchanged, when the clipboard cannot be opened or
    // holds no text.
    virtual bool GetText(std::string* text) = 0;
};

// A clipboard held in memory: the text a test set, or none while it is held by "another
// program".
class MemoryClipboard : public Clipboard
{
public:
    void SetText(const std::string& text)
    {
        mText = text;
        mHasText = true;
    }
    void ClearText() { mHasText = false; }
    void SetBusy(bool busy) { mBusy = busy; }
    bool GetText(std::string* text) override;

private:
    std::string mText;
    bool mHasText = false;
    bool mBusy = false;
};

// Installs a clipboard (null restores the desktop's) and returns the previous one; the caller
// keeps ownership.
Clipboard* SetClipboard(Clipboard* clipboard);
// The text of the installed clipboard, else of SDL's while its video runs.
bool GetClipboardText(std::string* text);

// UTF-8 text in the game's one-byte set: code points up to 0xFF as that byte, others and
// malformed sequences as '?'.
std::string ClipboardBytesFromUtf8(const std::string& utf8);

} // namespace platform
