// Fuzz target for the text list's caption (a menu file's or the game's text of pieces and font
// numbers split at "|"): any caption lays out into as many texts as fonts, each font 1 to 4,
// no piece empty or holding the separator, and no more characters than the caption's first 511.
#include "app/ui/pages/Options_TextList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A caption is a C text: it ends at its first zero.
    std::string caption(reinterpret_cast<const char*>(data), size);
    caption.resize(caption.find('\0') == std::string::npos ? caption.size() : caption.find('\0'));
    qorv::Options_TextList list;
    list.mCaption1.SetText(caption.c_str());
    list.UpdateLayout();
    if (list.mTextList.size() != list.mTextFont.size())
        std::abort();
    size_t characters = 0;
    for (size_t i = 0; i < list.mTextList.size(); ++i)
    {
        const std::string& text = list.mTextList[i];
        if (text.empty() || text.find('|') != std::string::npos)
            std::abort();
        if (list.mTextFont[i] < 1 || list.mTextFont[i] > qorv::Options_TextList::kFontCount)
            std::abort();
        characters += text.size();
    }
    if (characters > qorv::Options_TextList::kMaxCaption - 1)
        std::abort();
    return 0;
}
