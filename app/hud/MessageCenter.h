// The HUD message centre: short status texts shown as centred lines across the top of the
// race screen, at most four at a time; further messages wait until a line above expires.
// Any part of the game posts through gMessageCenter. Drawing the lines and counting down
// their time come with the on-screen display.
#pragma once

#include <cstdint>

namespace qorv
{

constexpr int32_t MSG_MAXIMUM = 8;
// Asks for the default colour of the message's priority.
constexpr uint32_t MSG_DEFAULT_COLOUR = 0x01020304;
// A message longer than this is split into lines.
constexpr int32_t kMessageTextSize = 80;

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

class MessageCenter
{
public:
    MessageCenter() { Clear(); }

    // Posts a text for the given seconds when its priority passes the player's "Message
    // Center Detail"; texts of 80 characters or more become several lines. A text already
    // shown only gets its time renewed. False when the text (or its last line) was not
    // stored.
    bool PostMessage(const char* text, int32_t priority, uint32_t colour, float seconds);
    // Removes every message.
    void Clear();
    // Removes the messages whose text equals text, or with substring those that contain it
    // in any letter case; a null or empty text removes nothing.
    void RemoveMessage(const char* text, bool substring);

    const MessageCenterEntry& GetEntry(int32_t index) const;
    // The entry at which the oldest live message stands.
    int32_t GetRingStart() const { return mRingStart; }

private:
    bool AddMessage(const char* text, int32_t length, uint32_t colour, float seconds, int32_t priority);
    bool RefreshIfShown(const char* text, int32_t length);
    int32_t FindFreeEntry(int32_t priority) const;
    void ClearMessage(int32_t index);

    MessageCenterEntry mEntry[MSG_MAXIMUM];
    int32_t mRingStart = 0;
};

extern MessageCenter gMessageCenter;

} // namespace qorv
