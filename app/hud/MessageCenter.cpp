/*
 * Keeps a small ring of timed messages and draws the live ones line by line at the top of the
 * screen. PostMessage drops what the player's detail setting leaves out and cuts long text into
 * lines; the text box then refreshes a line it already holds or finds an entry for it. Draw counts
 * down the time of the lines it shows and clears those that run out, so time passes only through
 * drawing. Init must create the text area before the first Draw. The chat functions only build
 * strings and touch no message.
 */
#include "app/hud/MessageCenter.h"

#include "app/hud/HudDrawList.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "engine/graphics/zelkFont.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qorv
{

MessageCenter gMessageCenter;
GAME_GLOBAL(gMessageCenter);

namespace
{

constexpr float kRefreshSeconds = 5.0f;
constexpr const char* kMessageFont = "TvSans_30px";
constexpr float kMessageAreaHeight = 0.14f;
constexpr int32_t kCentredText = 2;
// The chat line is put together in this much room.
constexpr size_t kChatLineSize = 512;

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
    // Both text[k] and text[k - 1] are tested, so steps of two skip no position. The caller passes
    // at least kMessageTextSize characters, which keeps these reads inside the text.
    for (int32_t k = kMessageTextSize - 2; k >= 42; k -= 2)
    {
        if (text[k] == ' ')
            return k + 1;
        if (text[k - 1] == ' ')
            return k;
    }
    return kMessageTextSize - 1;
}

// Appends text to out (used of size) without its control characters, cut to the room left;
// the result stays terminated.
void AppendChatText(char* out, size_t size, size_t& used, const char* text)
{
    for (; text != nullptr && *text != '\0' && used + 1 < size; ++text)
    {
        // As a plain char, bytes from 128 up could be negative and would be dropped as control
        // characters.
        const auto c = static_cast<unsigned char>(*text);
        if (c >= 32 && c != 127)
            out[used++] = static_cast<char>(c);
    }
    out[used] = '\0';
}

} // namespace

bool MessageCenter::PostMessage(const char* text, int32_t priority, uint32_t colour, float seconds)
{
    // A larger number means a less important message.
    if (priority > gPlrFile.GAMEOPT_message_center_detail.Get())
        return false;
    if (colour == MSG_DEFAULT_COLOUR)
        colour = DefaultColour(priority);
    if (text == nullptr)
        return false;

    auto remaining = static_cast<int32_t>(std::strlen(text));
    // A text of 100 characters without spaces becomes lines of 79 and 21. The result returned to
    // the caller is that of the last line alone.
    while (remaining >= kMessageTextSize)
    {
        const int32_t length = LineLength(text);
        mBox.AddMessage(text, length, colour, seconds, priority);
        text += length;
        remaining -= length;
    }
    return mBox.AddMessage(text, remaining, colour, seconds, priority);
}

void MessageCenter::Init()
{
    mBox.CreateTextArea();
    mBox.Clear();
}

void MessageCenter::Draw()
{
    mBox.Draw(static_cast<float>(gVidMan.GetRealFrameTime()));
}

float MessageCenter::GetShownHeight(int32_t minimumLines) const
{
    return static_cast<float>(std::max(minimumLines, mBox.CountShown())) * MESSAGE_LINE_HEIGHT;
}

void MessageCenterTextBox::Clear()
{
    // ClearMessage moves the start on whenever it clears the entry there, so clearing in order
    // from 0 brings it round to 0 again.
    mRingStart = 0;
    for (int32_t index = 0; index < MSG_MAXIMUM; ++index)
        ClearMessage(index);
}

bool MessageCenterTextBox::AddMessage(const char* text, int32_t length, uint32_t colour, float seconds,
                                      int32_t priority)
{
    if (text == nullptr || length <= 0)
        return false;
    if (length >= kMessageTextSize)
        length = kMessageTextSize - 1;
    if (RefreshIfShown(text, length))
        return true;
    const int32_t index = FindFreeEntry(priority);
    if (index < 0)
        return false;

    // Clearing first also moves the ring start past this entry if it was there, so the new line is
    // drawn last. In a fresh box the first message fills entry 0 and the start becomes 1, the
    // second fills entry 1 and the start becomes 2; going round from 2, entry 0 is still reached
    // before entry 1.
    ClearMessage(index);
    MessageCenterEntry& entry = mEntry[index];
    std::memcpy(entry.mText, text, static_cast<size_t>(length));
    entry.mText[length] = '\0';
    entry.mColour = colour;
    entry.mSeconds = seconds;
    entry.mPriority = priority;
    return true;
}

// The text may run on past length, so that many characters are compared and the entry must end
// there. A match keeps its colour and priority, and its time becomes kRefreshSeconds whatever the
// caller asked for.
bool MessageCenterTextBox::RefreshIfShown(const char* text, int32_t length)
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
int32_t MessageCenterTextBox::FindFreeEntry(int32_t priority) const
{
    int32_t weakest = -1;
    for (int32_t step = 0; step < MSG_MAXIMUM; ++step)
    {
        const int32_t index = (mRingStart + step) % MSG_MAXIMUM;
        if (!mEntry[index].IsLive())
            return index;
        // Strictly greater, so among equals the first one met stays the candidate. With all
        // entries at 2, a new 2 replaces the oldest and a new 3 is refused.
        if (weakest < 0 || mEntry[index].mPriority > mEntry[weakest].mPriority)
            weakest = index;
    }
    return priority > mEntry[weakest].mPriority ? -1 : weakest;
}

void MessageCenterTextBox::RemoveMatching(const char* text, bool substring)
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

void MessageCenterTextBox::ClearMessage(int32_t index)
{
    DIALOG_ASSERT_TEXT(index >= 0 && index < MSG_MAXIMUM,
                       "MessageCenterTextBox::ClearMessage() - Invalid index as parameter");
    if (index < 0 || index >= MSG_MAXIMUM)
        return;
    mEntry[index] = MessageCenterEntry{};
    if (index == mRingStart)
        mRingStart = (mRingStart + 1) % MSG_MAXIMUM;
}

void MessageCenterTextBox::CreateTextArea()
{
    mTextArea.CreateNamed(kMessageFont, 0xFFFFFFFF, nullptr, 0.5f, 0.0f, 1.0f, 1.0f, kMessageAreaHeight,
                          SPRITE_TOP_CENTRE);
    // Scale 1 belongs to 1024 x 768; a width of 2048 gives 2. The screen size is read only here,
    // so the scale does not follow a later change by itself.
    mTextArea.SetTextScale(static_cast<float>(gVidMan.GetScreenWidth()) / 1024.0f,
                           static_cast<float>(gVidMan.GetScreenHeight()) / 768.0f);
}

void MessageCenterTextBox::Draw(float frameTime)
{
    const auto lineHeight = static_cast<int32_t>(static_cast<float>(gVidMan.GetScreenHeight()) * MESSAGE_LINE_HEIGHT);
    const int32_t centre = mTextArea.GetWidth() / 2;
    const zelkFont* font = ZelkFindFont(mTextArea.GetName().c_str());
    // Copied because ClearMessage can move mRingStart during the loop, and steps counted from a
    // moved start would skip entries.
    const int32_t start = mRingStart;
    int32_t y = 0;
    int32_t drawn = 0;
    for (int32_t step = 0; step < MSG_MAXIMUM && drawn < kMessageLinesShown; ++step)
    {
        const int32_t index = (start + step) % MSG_MAXIMUM;
        MessageCenterEntry& entry = mEntry[index];
        if (!entry.IsLive())
            continue;
        const int32_t x = mTextArea.DrawText(entry.mText, centre, y, entry.mColour, kCentredText, 0.0f, 0.0f,
                                             nullptr, false);
        if (font != nullptr)
            gHudDrawList.Add(entry.mText, x, mTextArea.GetY() + y, entry.mColour, kCentredText, font->GetName());
        y += lineHeight;
        ++drawn;
        // Live lines beyond kMessageLinesShown are not reached, so they wait without losing time.
        entry.mSeconds -= frameTime;
        if (!entry.IsLive())
            ClearMessage(index);
    }
}

int32_t MessageCenterTextBox::CountShown() const
{
    int32_t live = 0;
    for (const MessageCenterEntry& entry : mEntry)
        live += entry.IsLive() ? 1 : 0;
    return std::min(live, kMessageLinesShown);
}

bool FormatChatPrefix(const char* sender, char* buffer, size_t size)
{
    DIALOG_ASSERT_TEXT(size > 0, "bufLen > 0");
    if (buffer == nullptr || size == 0)
        return false;
    size_t used = 0;
    buffer[0] = '\0';
    // A null sender adds nothing, leaving just the colon and space.
    AppendChatText(buffer, size, used, sender);
    AppendChatText(buffer, size, used, ": ");
    return true;
}

bool FormatChatMessage(const char* sender, const char* text, char* output, size_t size)
{
    DIALOG_ASSERT_TEXT(output != nullptr, "output != 0");
    if (output == nullptr || size == 0)
        return false;
    // Emptied before the text is checked, so a refused call does not leave old contents behind.
    output[0] = '\0';
    if (text == nullptr || text[0] == '\0')
        return false;
    char line[kChatLineSize];
    size_t used = 0;
    FormatChatPrefix(sender, line, sizeof line);
    // The text goes on where the prefix ends, so a long sender name leaves less room for it.
    used = std::strlen(line);
    AppendChatText(line, sizeof line, used, text);
    std::snprintf(output, size, "%s", line);
    return true;
}

} // namespace qorv
