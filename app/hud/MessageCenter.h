// The HUD message centre: short status texts shown as centred lines across the top of the
// race screen, at most four at a time; further messages wait until a line above expires.
// Any part of the game posts through gMessageCenter, whose text box keeps the eight entries
// and draws them each frame of the race view. The chat lines are formatted here too.
#pragma once

#include "app/render/Sprite2D.h"

#include <cstddef>
#include <cstdint>

namespace qorv
{

constexpr int32_t MSG_MAXIMUM = 8;
// Asks for the default colour of the message's priority.
constexpr uint32_t MSG_DEFAULT_COLOUR = 0x01020304;
// A message longer than this is split into lines.
constexpr int32_t kMessageTextSize = 80;
// A line's height as a share of the screen height.
constexpr float MESSAGE_LINE_HEIGHT = 0.035f;
constexpr int32_t kMessageLinesShown = 4;

struct MessageCenterEntry
{
    char mText[kMessageTextSize] = {};
    uint32_t mColour = 0xFFFFFFFF;
    // Display time left; the entry is live while this is above 0.
    float mSeconds = -1.0f;
    // 0..3; lower numbers are the more important messages.
    int32_t mPriority = 3;

    bool IsLive() const { return mSeconds > 0.0f; }
};

class MessageCenterTextBox
{
public:
    MessageCenterTextBox() { Clear(); }
    virtual ~MessageCenterTextBox() = default;
    MessageCenterTextBox(const MessageCenterTextBox&) = delete;
    MessageCenterTextBox& operator=(const MessageCenterTextBox&) = delete;

    // Stores a line of at most 79 characters (length of text); a text already shown only
    // gets its time renewed. False when nothing was stored.
    bool AddMessage(const char* text, int32_t length, uint32_t colour, float seconds, int32_t priority);
    // Removes the messages whose text equals text, or with substring those that contain it
    // in any letter case; a null or empty text removes nothing.
    void RemoveMatching(const char* text, bool substring);
    void ClearMessage(int32_t index);
    // Ring start 0, every entry cleared.
    void Clear();
    // The text area across the top of the screen, in the message font scaled to the screen.
    void CreateTextArea();
    // The first four live entries in ring order, from the top of the screen one line apart;
    // only they count down the frame's time.
    void Draw(float frameTime);
    // Live entries, at most four.
    int32_t CountShown() const;

    const MessageCenterEntry& GetEntry(int32_t index) const { return mEntry[index]; }
    int32_t GetRingStart() const { return mRingStart; }
    const Sprite2DText& GetTextArea() const { return mTextArea; }

private:
    bool RefreshIfShown(const char* text, int32_t length);
    int32_t FindFreeEntry(int32_t priority) const;

    Sprite2DText mTextArea;
    MessageCenterEntry mEntry[MSG_MAXIMUM];
    int32_t mRingStart = 0;
};

class MessageCenter
{
public:
    // Posts a text for the given seconds when its priority passes the player's "Message
    // Center Detail"; texts of 80 characters or more become several lines. A text already
    // shown only gets its time renewed. False when the text (or its last line) was not
    // stored.
    bool PostMessage(const char* text, int32_t priority, uint32_t colour, float seconds);
    // Removes every message.
    void Clear() { mBox.Clear(); }
    void RemoveMessage(const char* text, bool substring) { mBox.RemoveMatching(text, substring); }
    // The text area made anew for the screen, and the box emptied.
    void Init();
    // One frame of the race view.
    void Draw();
    // The larger of minimum and the shown lines, in shares of the screen height.
    float GetShownHeight(int32_t minimumLines) const;

    const MessageCenterEntry& GetEntry(int32_t index) const { return mBox.GetEntry(index); }
    // The entry at which the oldest live message stands.
    int32_t GetRingStart() const { return mBox.GetRingStart(); }
    const MessageCenterTextBox& GetBox() const { return mBox; }

private:
    MessageCenterTextBox mBox;
};

extern MessageCenter gMessageCenter;

// "sender: " into buffer (null sender: an empty name), cut to the buffer and always
// terminated. False for a buffer of no size.
bool FormatChatPrefix(const char* sender, char* buffer, size_t size);
// "sender: text" into output, cut to the output and terminated. The texts come from peers:
// they are data, and control characters are dropped. False, with an empty output, for a null
// or empty text.
bool FormatChatMessage(const char* sender, const char* text, char* output, size_t size);

} // namespace qorv
