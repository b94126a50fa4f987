/*
 * Edits a line of text in place through mText, which points at the box's own array or at a
 * caller's buffer. OnClick takes the focus and starts editing; OnKeys first looks for tab, copy
 * and paste, then hands each code to TypeCode, which filters it, appends it and keeps the
 * terminator. Update ends editing when the focus has gone elsewhere. Drawing works on a copy from
 * GetShownText, so stars, caret and trimming never touch the stored text.
 */
#include "app/ui/Options_InputBox.h"

#include "app/input/HWInput.h"
#include "app/input/HWKeyboard.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_ClipboardText.h"
#include "app/ui/Options_Frame.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

constexpr uint16_t kTabKey = 15;
constexpr uint16_t kEscapeKey = 1;
constexpr uint16_t kEnterKey = 28;
constexpr uint16_t kBackspaceKey = 14;
constexpr uint16_t kPadStarKey = 55;
constexpr uint16_t kPadMinusKey = 74;
constexpr uint16_t kPadPlusKey = 78;

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool InputFilterAccepts(int32_t filter, unsigned char c, int32_t place)
{
    // The vertical bar splits menu texts into lines; 0xFD..0xFF and control characters are never
    // text.
    if (c < 0x20 || c == '|' || c > 0xFC)
        return false;
    switch (filter)
    {
    case INPUT_FILTER_FILE_NAME:
        // A space is refused only as the first character: "a b" passes, " a" does not.
        return c != '.' && c != '/' && c != ':' && c != '\\' && !(c == ' ' && place == 0);
    case INPUT_FILTER_ADDRESS:
        return IsLetter(c) || IsDigit(c) || c == '.' || c == ':';
    case INPUT_FILTER_CODE:
        return (c >= 'A' && c <= 'Z') || IsDigit(c);
    default:
        return true;
    }
}

Options_InputBox::Options_InputBox(char* buffer, const char* defaultText, int32_t maxLength, bool password,
                                   int32_t filter, bool keepFocusOnEnter)
    : mPassword(password ? 1 : 0), mKeepFocusOnEnter(keepFocusOnEnter ? 1 : 0), mFilter(filter)
{
    if (buffer != nullptr)
        mText = buffer;
    // The default of 256 lies outside this range and is not taken; the member's own starting
    // value, also 256, stands.
    if (maxLength >= 1 && maxLength <= 255)
        mMaxLength = maxLength;
    // A default text that does not fit with its terminator is ignored whole, not cut: with a limit
    // of 8, seven characters are taken and eight are not. One that fits replaces what a caller's
    // buffer held.
    if (defaultText != nullptr && static_cast<int32_t>(std::strlen(defaultText)) < mMaxLength)
    {
        CopyOut(mDefaultText, sizeof mDefaultText, defaultText);
        CopyOut(mText, static_cast<size_t>(mMaxLength), defaultText);
    }
}

// Stops at the first refused character and keeps what came before it: with the file name filter
// "save.dat" becomes "save". If the first character is refused the text ends up empty.
int32_t Options_InputBox::SetText(const char* text)
{
    if (text == nullptr || std::strcmp(text, mText) == 0)
        return -1;
    int32_t length = 0;
    const int32_t limit = std::min(mMaxLength, kBufferSize) - 1;
    while (length < limit && text[length] != '\0' &&
           InputFilterAccepts(mFilter, static_cast<unsigned char>(text[length]), length))
    {
        mText[length] = text[length];
        ++length;
    }
    mText[length] = '\0';
    return 0;
}

int32_t Options_InputBox::SetTextIfChanged(const char* text)
{
    if (text == nullptr || std::strcmp(text, mText) == 0)
        return -1;
    CopyOut(mText, static_cast<size_t>(std::min(mMaxLength, kBufferSize)), text);
    return 0;
}

// The buffer stays the caller's, must hold the accepted length and must outlive its use here.
// Pointer and length are set before the reset, which already writes into the new buffer.
void Options_InputBox::SetBuffer(char* buffer, int32_t maxLength)
{
    if (buffer == nullptr || maxLength <= 0)
        return;
    mText = buffer;
    mMaxLength = std::min(maxLength, kBufferSize);
    ResetText(true);
}

void Options_InputBox::SetMaxLength(int32_t n)
{
    if (n >= 1 && n <= 255)
        mMaxLength = n;
}

// With mClearOnActivate at 0 this does nothing, and the text survives a click, a layout update and
// a change of buffer. Otherwise the default text, if there is one, returns through the filter.
void Options_InputBox::ResetText(bool clear)
{
    if (clear && mClearOnActivate != 0)
    {
        mText[0] = '\0';
        if (mDefaultText[0] != '\0')
            SetText(mDefaultText);
    }
}

Options_Gizmo* Options_InputBox::Friend(int32_t index) const
{
    const char* name = GetFriendName(index);
    return name != nullptr && mParentOptionsScreens != nullptr ? mParentOptionsScreens->FindGizmo(name)
                                                               : nullptr;
}

bool Options_InputBox::OnKeys(const uint16_t* keys, int32_t count)
{
    if (keys == nullptr)
        return false;
    // Tab, copy and paste are looked for in the whole batch first and end the call, so other keys
    // that came with them are not typed. They work even while mKeysEnabled is 0.
    for (int32_t i = 0; i < count; ++i)
    {
        if (keys[i] == kTabKey)
        {
            if (GetFriendName(1) != nullptr)
            {
                if (Options_Gizmo* next = Friend(1))
                    next->OnClick();
            }
            return true;
        }
        if (keys[i] == kCopyKey)
            return true;
        if (keys[i] == kPasteKey)
        {
            // The text is reset only once there is something to paste; without clipboard text it
            // stays as it was.
            if (const char* pasted = Options_GetClipboardText())
            {
                ResetText(true);
                SetText(pasted);
            }
            return true;
        }
    }
    bool used = false;
    // TypeCode stands left of the "or" so that a used key does not keep later ones from being
    // typed. mKeysEnabled is tested again for each key, since ending an edit runs other gizmos'
    // handlers.
    for (int32_t i = 0; i < count && mKeysEnabled != 0; ++i)
        used = TypeCode(keys[i]) || used;
    return used;
}

bool Options_InputBox::TypeCode(uint16_t code)
{
    if (code == kEscapeKey)
        mText[0] = '\0';
    if (code == kEscapeKey || code == kEnterKey)
    {
        if (mKeepFocusOnEnter == 0)
        {
            // Cleared before the focus is given up, so Update does not take the lost focus for
            // another end of editing.
            mEditing = 0;
            OnEditEnd();
            if (mParentOptionsScreens != nullptr)
                mParentOptionsScreens->ClearFocusGizmo();
            if (Options_Gizmo* target = Friend(0))
            {
                // The friend gets both halves of a press, click and then release.
                target->OnClick();
                target->OnRelease();
            }
        }
        OnEditEnd();
        return true;
    }
    size_t length = std::strlen(mText);
    if (code == kBackspaceKey)
    {
        if (length > 0)
            mText[length - 1] = '\0';
        return true;
    }
    // These keypad keys are left unused and never reach the translation to a character.
    if (code == kPadStarKey || code == kPadMinusKey || code == kPadPlusKey)
        return false;
    unsigned char c = static_cast<unsigned char>(HWInput::KeyCharFromScanCode(code));
    // Raised before the filter, which takes only upper-case letters for codes: a typed "k" is
    // stored as "K".
    if (mFilter == INPUT_FILTER_CODE && c >= 'a' && c <= 'z')
        c = static_cast<unsigned char>(c - 'a' + 'A');
    if (c == 0 || !InputFilterAccepts(mFilter, c, static_cast<int32_t>(length)))
        return false;
    // A full box still uses up the key: with a limit of 8 and seven characters present, the next
    // one is swallowed and the text stays.
    if (static_cast<int32_t>(length) >= mMaxLength - 1)
        return true;
    mText[length] = static_cast<char>(c);
    mText[length + 1] = '\0';
    if (mWidthLimitText != nullptr && GetFrame() != nullptr && mParentOptionsScreens != nullptr)
    {
        // The character is already in the text, so the whole new line is measured against the
        // sample in the same font, and the character is taken off again if the line is wider.
        mParentOptionsScreens->SetFont(GetFontName());
        int32_t width = 0;
        int32_t limit = 0;
        mParentOptionsScreens->GetCurrentTextExtent(mText, &width, nullptr);
        mParentOptionsScreens->GetCurrentTextExtent(mWidthLimitText, &limit, nullptr);
        if (width > limit)
            mText[length] = '\0';
    }
    return true;
}

int32_t Options_InputBox::OnClick()
{
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->SetFocusGizmo(this);
    mEditing = 1;
    return PreClick();
}

int32_t Options_InputBox::PreClick()
{
    ResetText(true);
    return 0;
}

void Options_InputBox::UpdateLayout()
{
    ResetText(true);
}

void Options_InputBox::Update()
{
    const bool focused =
        mParentOptionsScreens != nullptr && mParentOptionsScreens->GetKeyFocusGizmo() == this;
    // The focus went elsewhere without Enter or Escape. The text typed so far is kept.
    if (!focused && mEditing != 0 && mCaretEnabled != 0)
    {
        mEditing = 0;
        OnEditEnd();
    }
    RefreshValue();
}

void Options_InputBox::GetShownText(char* out, int32_t size) const
{
    if (out == nullptr || size < 1)
        return;
    if (mPassword != 0)
    {
        // The stars are limited by the text, by kMaxStars and by the room in out, with one place
        // left for the terminator.
        const int32_t stars = std::min({static_cast<int32_t>(std::strlen(mText)), kMaxStars, size - 1});
        std::memset(out, '*', static_cast<size_t>(stars));
        out[stars] = '\0';
    }
    else
    {
        CopyOut(out, static_cast<size_t>(size), mText);
    }
    const float time = mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetTotalTime() : 0.0f;
    // The caret shows in every second half period: at 0.7 seconds the quotient's floor is 1 and it
    // is on, at 1.2 it is 2 and it is off.
    const bool caretOn = static_cast<int64_t>(std::floor(time / kCaretHalfPeriod)) % 2 == 1;
    const size_t length = std::strlen(out);
    // The caret needs a place for itself and one for the terminator; without both it is left out.
    if (mEditing != 0 && mCaretEnabled != 0 && caretOn && length + 1 < static_cast<size_t>(size))
    {
        out[length] = '_';
        out[length + 1] = '\0';
    }
}

int32_t Options_InputBox::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    OptionsScreens* menus = mParentOptionsScreens;
    if (menus == nullptr)
        return 0;
    // The font is set first because the extents below are measured in the current font.
    if (GetFrame() != nullptr)
        menus->SetFont(GetFontName());
    DrawFrameElementAt(0, mLeft, mTop, 0, 0);
    // Room for 255 characters, the caret and the terminator.
    char shown[kBufferSize + 2];
    GetShownText(shown, sizeof shown);
    const int32_t x0 = GetPointX(0);
    const int32_t y0 = GetPointY(0);
    const int32_t x1 = GetPointX(1);
    const int32_t y1 = GetPointY(1);
    const char* start = shown;
    int32_t width = 0;
    int32_t height = 0;
    menus->GetCurrentTextExtent(start, &width, &height);
    // The end stays visible: characters go from the front until the text fits.
    while (*start != '\0' && width > x1 - x0)
    {
        // Only the start pointer moves. If not even one character fits, the loop ends at the
        // terminator with an empty text.
        ++start;
        menus->GetCurrentTextExtent(start, &width, &height);
    }
    menus->DrawTextCentered(start, y0, y1, x0);
    // The reported bounds are the area between points 0 and 1, not the extent of the text.
    top = y0;
    bottom = y1;
    left = x0;
    right = x1;
    return 0;
}

} // namespace qorv
