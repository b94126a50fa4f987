// Chat between the machines of a network game: a line sent to every node (and, with echo,
// shown here at once), and the time since the last one, which paces the quick chat.
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/hud/MessageCenter.h"
#include "app/input/HWInput.h"
#include "app/net/DedicatedServer.h"
#include "app/net/NetCommMessages.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/shell/Options.h"
#include "app/slots/Event.h"
#include "engine/util/StringUtil.h"

#include <cmath>
#include <cstring>
#include <string>

namespace qorv
{

namespace
{

// The echoed line and the profile name that heads it; a received line.
constexpr size_t kEchoLineSize = 128;
constexpr size_t kProfileNameSize = 65;
constexpr size_t kReceivedLineSize = 256;
// Quick chat waits this long after any line sent.
constexpr float kQuickChatPause = 0.667f;
constexpr int32_t kQuickChats = 10;
// The typing line: its text, the input line shown, the keyboard owner of the chat.
constexpr size_t kTypedLength = 69;
constexpr size_t kInputLineSize = 134;
constexpr uint32_t kChatKeyOwner = 4;
constexpr uint32_t kAnyKeyOwner = 0xFFFFFFFFu;
constexpr uint32_t kInputLineColour = 0x00F0F0F0u;
// The command a server's own line gives its clients.
constexpr const char* kStartClient = "/startclient";

} // namespace

bool NetComm::SendChat(const char* text, bool echo)
{
    return mImpl->SendChat(text, echo);
}

bool NetCommImpl::SendChat(const char* text, bool echo)
{
    if (text == nullptr || mParent == nullptr)
        return false;
    Event event;
    // At most 159 characters leave, without a terminator.
    MakeChat(event, text, NetClock());
    event.SetOwner(static_cast<uint32_t>(OwnChatOwner()));
    const bool sent = mParent->SendEvent(event, NET_RELIABILITY_PLAIN, NODEID_UNKNOWN, 0xFFFF);
    if (echo)
    {
        char name[kProfileNameSize];
        if (gPlrFile.GetProfileName(name, sizeof name) != 0)
            name[0] = '\0';
        char line[kEchoLineSize];
        if (FormatChatMessage(name, text, line, sizeof line))
        {
            gOptions.AddChatLine(line);
            gMessageCenter.PostMessage(line, 0, MSG_DEFAULT_COLOUR, 5.0f);
        }
    }
    mSinceLastChat = 0.0f;
    return sent;
}

int32_t NetCommImpl::OwnChatOwner() const
{
    // A client's lines are re-stamped with its slot by the server. The server's own lines
    // carry its slot, or no slot, so that a client can tell them from the lines relayed.
    if (mParent == nullptr || !mParent->IsServer())
        return 0;
    const int32_t slot = GetSlotForNode(GetMyNodeID());
    return slot < kMaxRaceVehicles ? slot : kNoOwner;
}

bool NetCommImpl::IsServersOwnLine(const Event& event, NODEID from) const
{
    if (mParent == nullptr || mParent->IsServer() || from == NODEID_UNKNOWN || from != GetServerNode())
        return false;
    const int32_t owner = event.GetOwner();
    return owner == kNoOwner || (owner < kMaxRaceVehicles && mSlotNodes[owner] == from);
}

bool NetCommImpl::HandleChat(const Event& event, NODEID from)
{
    std::string text;
    if (!ReadChat(event, text))
        return Drop(NetDropReason::Malformed);
    // A text ends at its size or at its first terminator, whichever comes first.
    text.resize(strnlen(text.c_str(), text.size()));
    if (text.empty())
        return false;
    NetPlayer sender;
    NODEID node = NODEID_UNKNOWN;
    const std::string name =
        mParent->GetPlayerInfoForSlot(event.GetOwner(), sender, node) ? sender.GetText(NetPlayer::kName) : "";
    if (text == kStartClient && IsServersOwnLine(event, from))
    {
        gOptions.EnterRace();
        return false;
    }
    // A dedicated server reads the players' lines as its commands first; a vote is not passed
    // on.
    if (gDedicatedServer != nullptr && mParent->IsDedicated() && gDedicatedServer->HandleChatCommand(text, name, from))
        return false;
    char line[kReceivedLineSize];
    if (!FormatChatMessage(name.empty() ? gDictionary.Translate("SERVER") : name.c_str(), text.c_str(), line,
                           sizeof line))
        return false;
    if (!gGameState.IsMenuMode() && gPlrFile.MULTI_allow_chat_in_car.Get())
        gMessageCenter.PostMessage(line, 0, MSG_DEFAULT_COLOUR, 5.0f);
    AppendChatLine(line);
    // A server passes the line on to the other clients.
    if (mParent->IsServer())
        return QueueReceived(event, from);
    return false;
}

void NetCommImpl::UpdateQuickChat()
{
    if (mSinceLastChat < kQuickChatPause || gGameState.IsMenuMode())
        return;
    for (int32_t i = 0; i < kQuickChats; ++i)
        if (gHWInput.GetControl(CF_QUICK_CHAT_1 + i) != 0)
        {
            SendChat(gPlrFile.CHAT_quick_chat[i].Get().c_str(), true);
            return;
        }
    if (gHWInput.IsKeyDown(KEY_LCONTROL, kAnyKeyOwner) == 0)
        return;
    for (int32_t i = 0; i < kQuickChats; ++i)
        if (gHWInput.GetKeyState(KEY_1 + i, kAnyKeyOwner))
        {
            SendChat(gPlrFile.CHAT_quick_chat[i].Get().c_str(), true);
            return;
        }
}

void NetCommImpl::BeginChatTyping()
{
    if (mChatTyping || gGameState.IsMenuMode())
        return;
    mChatTyping = true;
    HWKeyboard& keyboard = gHWInput.mKeyboard;
    mSavedKeyOwners = keyboard.mEnabledKeyMask;
    keyboard.mEnabledKeyMask = kChatKeyOwner;
    keyboard.SetAllKeyModes(1);
    mTypedText.clear();
}

void NetCommImpl::StopChatTyping()
{
    mChatTyping = false;
    gHWInput.mKeyboard.mEnabledKeyMask = mSavedKeyOwners;
    gHWInput.RebuildKeyModes();
    gMessageCenter.RemoveMessage(gDictionary.Translate("Chat:"), true);
}

void NetCommImpl::UpdateChatTyping()
{
    if (!mChatTyping)
        return;
    // The keys of this poll, copied: sending or stopping changes the keyboard's state.
    const std::vector<uint16_t> keys = gHWInput.mKeyboard.mPressedKeys;
    for (const uint16_t pressed : keys)
    {
        const int32_t key = pressed & 0xFF;
        if (key == KEY_ESCAPE)
        {
            gHWInput.ClearKey(KEY_ESCAPE, 0.25f);
            StopChatTyping();
            return;
        }
        if (key == KEY_BACK)
        {
            if (!mTypedText.empty())
                mTypedText.pop_back();
            continue;
        }
        if (key == KEY_RETURN)
        {
            if (!mTypedText.empty())
                SendChat(mTypedText.c_str(), true);
            StopChatTyping();
            return;
        }
        const char c = HWInput::KeyCharFromScanCode(pressed);
        if (static_cast<unsigned char>(c) > 31 && mTypedText.size() < kTypedLength)
            mTypedText.push_back(c);
    }
    const char* prompt = gDictionary.Translate("Chat:");
    const bool cursor = static_cast<int64_t>(std::lround(gVidMan.GetGameTime() * 2.0)) % 2 != 0;
    char line[kInputLineSize];
    FormatOut(line, sizeof line, "%s %s%s", prompt, mTypedText.c_str(), cursor ? "_" : " ");
    gMessageCenter.RemoveMessage(prompt, true);
    gMessageCenter.PostMessage(line, 0, kInputLineColour, 5.0f);
}

} // namespace qorv
