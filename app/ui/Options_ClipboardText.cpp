/*
 * Copies the clipboard's text into one static buffer, so each successful call overwrites the text
 * an earlier call returned.
 */
#include "app/ui/Options_ClipboardText.h"

#include "engine/util/StringUtil.h"
#include "platform/Clipboard.h"

#include <string>

namespace qorv
{

const char* Options_GetClipboardText()
{
    static char sText[kClipboardTextSize];
    std::string text;
    if (!platform::GetClipboardText(&text))
        return nullptr;
    CopyOut(sText, sizeof sText, text.c_str());
    return sText;
}

} // namespace qorv
