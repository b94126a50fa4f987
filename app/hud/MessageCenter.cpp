#include "app/hud/MessageCenter.h"

#include "app/player/PlayerFile.h"
#include "engine/util/StringUtil.h"
#include "framework/GameGlobal.h"

#include <cstring>

namespace qorv
{

MessageCenter gMessageCenter;
GAME_GLOBAL(gMessageCenter);

namespace
{

constexpr float kRefreshSeconds = 5.0f;

uint32_t DefaultColour(int32_t priority)
{
    switch (priority)
    {
    case 1:
        return 0xFFFF0000; // red
    case 2:
        return 0xFFFFCC00; // yellow
    default:
        return 0xFFFEA500; // orange
    }
}

// The length of the next line of a long text: up to just after a space among positions 41
// to 78, else 79 characters.
int32_t LineLength(const char* text)
{
    for (int32_t k = kMessageTextSize - 2; k >= 42; k -= 2)
    {
        if (text[k] == ' ')
            return k + 1;
        if (text[k - 1] == ' ')
            return k;
    }
    return kMessageTextSize - 1;
}

} // namespace

bool MessageCenter::PostMessage(const char* text, int32_t priority, uint32_t colour, float seconds)
{
    if (priority > gPlrFile.GAMEOPT_message_center_detail.Get())
        return false;
    if (colour == MSG_DEFAULT_COLOUR)
        colour = DefaultColour(priority);
    if (text == nullptr)
        return false;

    auto remaining = static_cast<int32_t>(std::strlen(text));
    while (remaining >= kMessageTextSize)
    {
        const int32_t length = LineLength(text);
        AddMessage(text, length, colour, seconds, priority);
        text += length;
        remaining -= length;
    }
    return AddMessage(text, remaining, colour, seconds, priority);
}

void MessageCenter::Clear()
{
    mRingStart = 0;
    for (int32_t index = 0; index < MSG_MAXIMUM; ++index)
        ClearMessage(index);
}

const MessageCenterEntry& MessageCenter::GetEntry(int32_t index) const
{
    return mEntry[index];
}

bool MessageCenter::AddMessage(const char* text, int32_t length, uint32_t colour, float seconds,
                               int32_t priority)
{
    if (length <= 0)
        return false;
    if (length >= kMessageTextSize)
        length = kMessageTextSize - 1;
    if (RefreshIfShown(text, length))
        return true;
    const int32_t index = FindFreeEntry(priority);
    if (index < 0)
        return false;

    ClearMessage(index);
    MessageCenterEntry& entry = mEntry[index];
    std::memcpy(entry.mText, text, static_cast<size_t>(length));
    entry.mText[length] = '\0';
    entry.mColour = colour;
    entry.mSeconds = seconds;
    entry.mPriority = priority;
    return true;
}

bool MessageCenter::RefreshIfShown(const char* text, int32_t length)
{
    for (MessageCenterEntry& entry : mEntry)
    {
        if (std::strncmp(entry.mText, text, static_cast<size_t>(length)) == 0 && entry.mText[length] == '\0')
        {
            entry.mSeconds = kRefreshSeconds;
            return true;
        }
    }
    return false;
}

// A free entry in ring order; with all eight live, the oldest of the least important
// messages gives way, unless the new message is less important still.
int32_t MessageCenter::FindFreeEntry(int32_t priority) const
{
    int32_t weakest = -1;
    for (int32_t step = 0; step < MSG_MAXIMUM; ++step)
    {
        const int32_t index = (mRingStart + step) % MSG_MAXIMUM;
        if (!mEntry[index].IsLive())
            return index;
        if (weakest < 0 || mEntry[index].mPriority > mEntry[weakest].mPriority)
            weakest = index;
    }
    return priority > mEntry[weakest].mPriority ? -1 : weakest;
}

void MessageCenter::RemoveMessage(const char* text, bool substring)
{
    if (text == nullptr || text[0] == '\0')
        return;
    for (int32_t index = 0; index < MSG_MAXIMUM; ++index)
    {
        const char* shown = mEntry[index].mText;
        if (substring ? StrIStr(shown, text) != nullptr : std::strcmp(shown, text) == 0)
            ClearMessage(index);
    }
}

void MessageCenter::ClearMessage(int32_t index)
{
    mEntry[index] = MessageCenterEntry{};
    if (index == mRingStart)
        mRingStart = (mRingStart + 1) % MSG_MAXIMUM;
}

} // namespace qorv
