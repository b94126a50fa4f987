/*
 * Connects the menus' text fields to the global buffers they edit. A constant table gives each
 * kind its buffer, size, filter and flags; UpdateLayout looks the row up by mTypeIndex and binds
 * it, and OnPageEnter then fills in a starting text for the kinds that have one. Chat has no row,
 * so its settings and its sending on OnEditEnd are handled by separate branches.
 */
#include "app/ui/pages/Options_TextInputBox.h"

#include "app/hud/MessageCenter.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "app/ui/pages/TimeTrialFiles.h"
#include "engine/util/StringUtil.h"

#include <cmath>
#include <cstring>
#include <string>

namespace qorv
{

namespace
{

// Values follow the field order of TextInputBinding. A kind without a row gets no buffer, filter
// or password flag from UpdateLayout.
constexpr TextInputBinding kBindings[] = {
    {TEXTINPUT_NEW_PROFILE_NAME, gNewProfileName, kProfileNameSize, INPUT_FILTER_FILE_NAME, true, false},
    {TEXTINPUT_MULTI_GAME_NAME, gMultiGameName, kGameNameSize, INPUT_FILTER_ANY, true, false},
    {TEXTINPUT_MULTI_GAME_PASSWORD, gMultiGamePassword, kPasswordSize, INPUT_FILTER_ANY, true, true},
    {TEXTINPUT_MULTI_CHAT_PASSWORD, gMultiChatPassword, kPasswordSize, INPUT_FILTER_ANY, true, true},
    {TEXTINPUT_HOST_ADDRESS, gHostAddress, kHostAddressSize, INPUT_FILTER_ADDRESS, false, false},
    {TEXTINPUT_RENAME_REPLAY, gReplayRenameText, kFileNameTextSize, INPUT_FILTER_FILE_NAME, true, false},
    {TEXTINPUT_RENAME_SETUP, gSetupRenameText, kSetupNameSize, INPUT_FILTER_FILE_NAME, true, false},
    {TEXTINPUT_SETUP_DESCRIPTION, gSetupDescription, kExchangeTextSize, INPUT_FILTER_ANY, false, false},
    {TEXTINPUT_RATING_COMMENT, gRatingComment, kExchangeTextSize, INPUT_FILTER_ANY, false, false},
    {TEXTINPUT_TIMETRIAL_FILE, gTimeTrialFileName, kFileNameTextSize, INPUT_FILTER_FILE_NAME, true, false},
    {TEXTINPUT_TIMETRIAL_RENAME, gTimeTrialRenameText, kFileNameTextSize, INPUT_FILTER_FILE_NAME, false, false},
    {TEXTINPUT_ONLINE_PASSWORD, gOnlinePassword, kOnlinePasswordSize, INPUT_FILTER_ANY, true, true},
    {TEXTINPUT_ONLINE_CONFIRM_PASSWORD, gOnlineConfirmPassword, kOnlinePasswordSize, INPUT_FILTER_ANY, true, true},
    {TEXTINPUT_ONLINE_EMAIL, gOnlineEMail, kOnlineEMailSize, INPUT_FILTER_ANY, true, false},
};

// The widths of the names that fit where they are shown.
constexpr const char* kProfileNameSample = "WWWWWWWWWWWWWWWWW";
constexpr const char* kGameNameSample = "WWWWWWWWWWWWWWW";
constexpr size_t kProfileNameShown = 64;

// TEXTINPUT_TIMETRIAL_FILE counts too, as its field opens with a suggested name that the player
// may edit.
bool IsRenameKind(int32_t kind)
{
    return kind == TEXTINPUT_RENAME_REPLAY || kind == TEXTINPUT_RENAME_SETUP || kind == TEXTINPUT_TIMETRIAL_FILE ||
           kind == TEXTINPUT_TIMETRIAL_RENAME;
}

std::string ProfileName()
{
    char name[kProfileNameShown] = "";
    gPlrFile.GetProfileName(name, sizeof name);
    return name;
}

} // namespace

const TextInputBinding* FindTextInputBinding(int32_t kind)
{
    for (const TextInputBinding& binding : kBindings)
    {
        if (binding.kind == kind)
            return &binding;
    }
    return nullptr;
}

// The filter passed here is provisional: UpdateLayout replaces it for chat and for each kind in
// the table.
Options_TextInputBox::Options_TextInputBox(int32_t kind)
    : Options_InputBox(nullptr, nullptr, kBufferSize, false, INPUT_FILTER_FILE_NAME, false)
{
    mTypeIndex = kind;
}

void Options_TextInputBox::UpdateLayout()
{
    const TextInputBinding* binding = FindTextInputBinding(mTypeIndex);
    // Laying out starts the entry afresh; a text the kind keeps is put back.
    const bool cleared = binding != nullptr && binding->clearedOnLayout;
    // Copied before the base layout and the wipes below, so that the text outlives both. Kinds
    // without a binding, chat among them, keep what mText holds; cleared kinds go on with an empty
    // string.
    const std::string kept = cleared             ? std::string()
                             : binding != nullptr ? std::string(binding->buffer)
                                                  : std::string(mText);
    Options_InputBox::UpdateLayout();
    if (mTypeIndex == TEXTINPUT_CHAT)
    {
        // 160: the 159 characters a chat event carries and the terminating zero.
        mMaxLength = kChatLength + 1;
        mKeepFocusOnEnter = 1;
        mFilter = INPUT_FILTER_ANY;
    }
    if (binding != nullptr)
    {
        if (cleared)
            WipeText(binding->buffer, binding->size);
        // The rename field keeps its own text, but its layout empties the buffer that
        // TEXTINPUT_TIMETRIAL_FILE edits.
        if (mTypeIndex == TEXTINPUT_TIMETRIAL_RENAME)
            WipeText(gTimeTrialFileName, sizeof gTimeTrialFileName);
        mFilter = binding->filter;
        mPassword = binding->password ? 1 : 0;
        SetBuffer(binding->buffer, static_cast<int32_t>(binding->size));
    }
    // Set only after the buffer is bound, so that the kept text goes into the buffer now in use.
    SetTextIfChanged(kept.c_str());
    if (mTypeIndex == TEXTINPUT_NEW_PROFILE_NAME)
        SetWidthLimitText(kProfileNameSample);
    else if (mTypeIndex == TEXTINPUT_MULTI_GAME_NAME)
        SetWidthLimitText(kGameNameSample);
}

void Options_TextInputBox::ResetText(bool)
{
    // The caller's argument is ignored: the kind alone decides, so the rename kinds pass false and
    // the others true.
    Options_InputBox::ResetText(!IsRenameKind(mTypeIndex));
}

void Options_TextInputBox::OnPageEnter()
{
    switch (mTypeIndex)
    {
    case TEXTINPUT_HOST_ADDRESS:
        SetText(gPlrFile.MULTI_host_ip_address.Get().c_str());
        break;
    case TEXTINPUT_CHAT:
        // The full length comes first, so a limit shortened for an earlier session does not remain
        // when no session is active.
        mMaxLength = kChatLength + 1;
        if (gNetComm.IsActive())
        {
            char prefix[128] = "";
            FormatChatPrefix(ProfileName().c_str(), prefix, sizeof prefix);
            // The sender's prefix shares the 159 characters with the text: a prefix of 5 leaves
            // 154 to type.
            SetMaxLength(kChatLength - static_cast<int32_t>(std::strlen(prefix)));
            OnClick();
        }
        break;
    case TEXTINPUT_TIMETRIAL_FILE:
    {
        const Slot* player = gDynMan.PPlayerOrNull();
        // No lap yet names the file after a lap of nought.
        const float lap = player != nullptr ? player->mScore.GetSectorValue(0) : 0.0f;
        // A lap that is infinite or not a number becomes 0, and the rest is held to 0 to 1,000,000
        // seconds, which keeps the integer conversion below within range.
        const float best = std::isfinite(lap) ? std::fmin(std::fmax(0.0f, lap), 1.0e6f) : 0.0f;
        const int32_t whole = static_cast<int32_t>(best);
        char text[kBufferSize];
        // Minutes, seconds and milliseconds, the last cut off rather than rounded: a lap of 83.25
        // s has whole = 83 and ends the name in "1_23_250".
        FormatOut(text, sizeof text, "%s - %01d_%02d_%03d", ProfileName().c_str(), whole / 60, whole % 60,
                  static_cast<int32_t>((best - static_cast<float>(whole)) * 1000.0f));
        SetText(text);
        break;
    }
    case TEXTINPUT_TIMETRIAL_RENAME:
    {
        // The selected file's name as the player would type it, not the row's columns.
        auto* list = mParentOptionsScreens != nullptr ? dynamic_cast<Options_TimeTrialFileList*>(
                                                            mParentOptionsScreens->GetUniqueGizmo(kTimeTrialFileList))
                                                      : nullptr;
        // Without the list or a selected row the field keeps the text it has.
        if (list != nullptr && list->GetSelectedItem() != nullptr)
            SetText(list->GetSelectedTitle().c_str());
        break;
    }
    default:
        break;
    }
}

void Options_TextInputBox::OnPageLeave()
{
    // mPassword comes from the binding in UpdateLayout, so the wipe covers just the kinds marked
    // as passwords there.
    if (mPassword != 0)
        WipeText(mText, static_cast<size_t>(mMaxLength));
}

void Options_TextInputBox::SendChatLine()
{
    // Sends only while a session is active, there is text, and this box holds the key focus; an
    // edit that ends because the focus went elsewhere therefore sends nothing.
    if (!gNetComm.IsActive() || mText[0] == '\0' || mParentOptionsScreens == nullptr ||
        mParentOptionsScreens->GetKeyFocusGizmo() != this)
        return;
    // The player's own chat list gets the line only after SendChat has accepted it.
    if (!gNetComm.SendChat(mText, false))
        return;
    char line[256];
    if (FormatChatMessage(ProfileName().c_str(), mText, line, sizeof line))
        gOptions.AddChatLine(line);
}

void Options_TextInputBox::OnEditEnd()
{
    if (mTypeIndex != TEXTINPUT_CHAT)
        return;
    // Sending reads mText, so the reset has to come second.
    SendChatLine();
    ResetText(true);
}

} // namespace qorv
