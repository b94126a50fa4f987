// One timed message line of the UI manager: a text and the seconds it is still shown.
#pragma once

#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class Options_TimedText
{
public:
    void Set(const char* text, float seconds);
    // The remaining time falls by the seconds, below 0 too.
    void Age(float seconds) { mRemaining -= seconds; }
    bool IsActive() const { return mRemaining > 0.0f; }
    // Text and time of other; -1 (nothing changed) for the entry itself, else 0.
    int32_t Assign(const Options_TimedText& other);
    // An empty text (the buffer kept) and no time left.
    void Clear();

    const char* GetText() const { return mText.c_str(); }
    float GetRemaining() const { return mRemaining; }

private:
    String mText;
    float mRemaining = 0.0f;
};

} // namespace qorv
