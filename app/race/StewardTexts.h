// The race procedure's texts in the message centre: translated, priority 3, the default
// colour, 5 s.
#pragma once

#include "app/core/Dictionary.h"
#include "app/hud/MessageCenter.h"

namespace qorv
{

inline void PostStewardText(const char* text)
{
    gMessageCenter.PostMessage(gDictionary.Translate(text), 3, MSG_DEFAULT_COLOUR, 5.0f);
}

inline void RemoveStewardText(const char* text)
{
    gMessageCenter.RemoveMessage(gDictionary.Translate(text), false);
}

} // namespace qorv
