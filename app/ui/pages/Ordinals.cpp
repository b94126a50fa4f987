/*
 * Builds a place number from its digits and a suffix chosen by the last two digits.
 */
#include "app/ui/pages/Ordinals.h"

#include "app/core/Dictionary.h"

namespace qorv
{

const char* OrdinalSuffix(int32_t number)
{
    // In 64 bits so that the magnitude of INT32_MIN exists.
    const int64_t magnitude = number < 0 ? -static_cast<int64_t>(number) : number;
    const int64_t lastTwo = magnitude % 100;
    if (lastTwo >= 11 && lastTwo <= 13)
        return "th";
    switch (magnitude % 10)
    {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
    }
}

std::string Ordinal(int32_t number)
{
    // Only the suffix is translated, and the sign stays: -21 gives "-21" and the translated "st".
    return std::to_string(number) + gDictionary.Translate(OrdinalSuffix(number));
}

} // namespace qorv
