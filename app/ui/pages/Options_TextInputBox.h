// The menus' free-text fields: each kind (its type index) edits one of the game's text buffers in
// place, through its own character filter: profile and game names, passwords (drawn as stars,
// wiped when their page is left), the host address, file names and exchange texts, and the chat
// line, which sends what is typed to every player of the network session on Enter, shows it in
// the chat list as "name: text" and empties itself for the next line.
#pragma once

#include "app/ui/Options_InputBox.h"

#include <cstddef>
#include <cstdint>

namespace qorv
{

enum TextInputKind : int32_t
{
    TEXTINPUT_NEW_PROFILE_NAME = 485,
    TEXTINPUT_MULTI_GAME_NAME = 486,
    TEXTINPUT_MULTI_GAME_PASSWORD = 487,
    TEXTINPUT_MULTI_CHAT_PASSWORD = 488,
    TEXTINPUT_HOST_ADDRESS = 489,
    TEXTINPUT_CHAT = 490,
    TEXTINPUT_RENAME_REPLAY = 492,
    TEXTINPUT_RENAME_SETUP = 493,
    TEXTINPUT_SETUP_DESCRIPTION = 494,
    TEXTINPUT_RATING_COMMENT = 495,
    TEXTINPUT_TIMETRIAL_FILE = 496,
    TEXTINPUT_TIMETRIAL_RENAME = 497,
    TEXTINPUT_ONLINE_PASSWORD = 513,
    TEXTINPUT_ONLINE_CONFIRM_PASSWORD = 514,
    TEXTINPUT_ONLINE_EMAIL = 515,
};

// What a kind edits: its buffer and size, its filter, whether laying the box out empties the
// buffer, and whether it is a password.
struct TextInputBinding
{
    int32_t kind;
    char* buffer;
    size_t size;
    int32_t filter;
    bool clearedOnLayout;
    bool password;
};

// The binding of a kind; null for the chat line (its own buffer) and for other kinds.
const TextInputBinding* FindTextInputBinding(int32_t kind);

class Options_TextInputBox : public Options_InputBox
{
public:
    // A chat event carries at most this many characters.
    static constexpr int32_t kChatLength = 159;
    // The unique time-trial file list whose selected name the rename box starts from.
    static constexpr int32_t kTimeTrialFileList = 58;

    // kind, the factory's type index of the row, is kept as the gizmo's type index.
    explicit Options_TextInputBox(int32_t kind);

    // The kind's buffer bound (emptied where the kind says), its filter and sample width.
    void UpdateLayout() override;
    // The rename kinds keep their text to edit it; every other kind starts empty.
    void ResetText(bool clear) override;
    void OnPageEnter() override;
    // A password is wiped.
    void OnPageLeave() override;
    // The chat line is sent on Enter.
    void OnEditEnd() override;

private:
    void SendChatLine();
};

} // namespace qorv
