/*
 * Keeps a message's text and its remaining seconds together: setting, copying and clearing each
 * change both.
 */
#include "app/ui/Options_TimedText.h"

namespace qorv
{

void Options_TimedText::Set(const char* text, float seconds)
{
    // A null text is stored as an empty one.
    mText = text != nullptr ? text : "";
    mRemaining = seconds;
}

int32_t Options_TimedText::Assign(const Options_TimedText& other)
{
    if (&other == this)
        return -1;
    mText = other.mText.c_str();
    mRemaining = other.mRemaining;
    return 0;
}

void Options_TimedText::Clear()
{
    mText.Clear();
    mRemaining = 0.0f;
}

} // namespace qorv
