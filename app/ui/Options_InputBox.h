// The one-line text field of the menus (Generic_Text_InputBox): a press takes the keyboard, typed
// keys pass a character filter into the text (the box's own buffer or a caller's) up to its
// length, a caret blinks while editing, and a password shows stars. Tab clicks the gizmo of the
// second friend name, Enter ends editing and clicks the first's, Escape empties the text first.
#pragma once

#include "app/ui/Options_Gizmo.h"

#include <cstdint>

namespace qorv
{

enum InputFilter : int32_t
{
    INPUT_FILTER_ANY = 0,
    INPUT_FILTER_FILE_NAME = 1,
    INPUT_FILTER_ADDRESS = 2,
    INPUT_FILTER_CODE = 3,
};

// Whether the filter takes c as the character at place (0 the first); filter 3 is given
// upper-case letters.
bool InputFilterAccepts(int32_t filter, unsigned char c, int32_t place);

class Options_InputBox : public Options_Gizmo
{
public:
    static constexpr int32_t kBufferSize = 256;
    static constexpr int32_t kMaxStars = 254;
    static constexpr float kCaretHalfPeriod = 0.5f;
    static constexpr uint16_t kCopyKey = 0x102E;
    static constexpr uint16_t kPasteKey = 0x102F;

    // buffer null edits the box's own; maxLength (terminator included) is taken when 1..255.
    Options_InputBox(char* buffer = nullptr, const char* defaultText = nullptr,
                     int32_t maxLength = kBufferSize, bool password = false,
                     int32_t filter = INPUT_FILTER_ANY, bool keepFocusOnEnter = false);

    // -1 for null or the text shown; else at most mMaxLength - 1 characters up to the first the
    // filter refuses. 0.
    int32_t SetText(const char* text);
    // SetText without the filter: a text the game made (a setting's value, a file name) shows
    // whole, at most mMaxLength - 1 characters. -1 for null or the text shown, else 0.
    int32_t SetTextIfChanged(const char* text);
    const char* GetText() const { return mText; }
    void SetBuffer(char* buffer, int32_t maxLength);
    // Taken when 1..255: a limit of 0 would leave the copy unbounded.
    void SetMaxLength(int32_t n);
    int32_t GetMaxLength() const { return mMaxLength; }
    void SetWidthLimitText(const char* sample) { mWidthLimitText = sample; }
    virtual void ResetText(bool clear);
    virtual void OnEditEnd() {}
    // The text as drawn: stars for a password, the caret while it shows.
    void GetShownText(char* out, int32_t size) const;

    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    bool OnKeys(const uint16_t* keys, int32_t count) override;
    int32_t OnClick() override;
    int32_t OnRelease() override { return PreRelease(); }
    int32_t OnHold() override { return 0; }
    int32_t PreClick() override;
    int32_t PreRelease() override { return 0; }
    void UpdateLayout() override;
    void Update() override;
    bool CanFocus() const override { return true; }
    // The application's per-frame step.
    virtual void RefreshValue() {}

    uint8_t mEditing = 0;
    uint8_t mCaretEnabled = 1;
    uint8_t mPassword = 0;
    uint8_t mClearOnActivate = 1;
    uint8_t mKeepFocusOnEnter = 0;
    char mOwnText[kBufferSize] = {};
    char mDefaultText[kBufferSize] = {};
    int32_t mFilter = INPUT_FILTER_ANY;
    uint8_t mKeysEnabled = 1;

protected:
    // One typed code; whether it was used.
    bool TypeCode(uint16_t code);
    // The friend's gizmo by name through the manager; null without it.
    Options_Gizmo* Friend(int32_t index) const;

    char* mText = mOwnText;
    int32_t mMaxLength = kBufferSize;
    const char* mWidthLimitText = nullptr;
};

} // namespace qorv
