/*
 * Turns a size word and an alignment word from a display's layout into their enum numbers. The two
 * are handled apart, and a null or unknown word keeps the caller's value, so defaults have to be
 * set before the call.
 */
#include "app/player/DigitalDisplay.h"

#include "platform/DataPath.h"

namespace qorv
{

void ParseTextParams(const char* sizeWord, const char* alignmentWord, int32_t& size, int32_t& alignment)
{
    if (sizeWord != nullptr)
    {
        if (platform::EqualsNoCase(sizeWord, "SMALL"))
            size = DISPLAY_TEXT_SMALL;
        else if (platform::EqualsNoCase(sizeWord, "MEDIUM"))
            size = DISPLAY_TEXT_MEDIUM;
        else if (platform::EqualsNoCase(sizeWord, "LARGE"))
            size = DISPLAY_TEXT_LARGE;
    }
    if (alignmentWord != nullptr)
    {
        if (platform::EqualsNoCase(alignmentWord, "LEFT"))
            alignment = DISPLAY_ALIGN_LEFT;
        else if (platform::EqualsNoCase(alignmentWord, "CENTER"))
            alignment = DISPLAY_ALIGN_CENTER;
        else if (platform::EqualsNoCase(alignmentWord, "RIGHT"))
            alignment = DISPLAY_ALIGN_RIGHT;
    }
}

} // namespace qorv
