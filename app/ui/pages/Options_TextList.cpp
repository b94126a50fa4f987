/*
 * Draws one line of text pieces in mixed fonts. UpdateLayout splits the caption into two parallel
 * vectors, texts and font numbers, and DrawContents walks them by a shared index, once to measure
 * and once to draw. The vectors must therefore have equal length whenever drawing happens.
 */
#include "app/ui/pages/Options_TextList.h"

#include "app/core/Trace.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qorv
{

void Options_TextList::UpdateLayout()
{
    mTextList.clear();
    mTextFont.clear();
    const char* caption = mCaption1.c_str();
    const size_t length = std::strlen(caption);
    if (length >= kMaxCaption)
        TRACE_LINE(TRACE_ERROR, "A text list's caption is %zu characters long; its first %zu are shown", length,
                   kMaxCaption - 1);
    const std::string copy(caption, std::min(length, kMaxCaption - 1));
    size_t start = 0;
    bool isText = true;
    while (start <= copy.size())
    {
        // After the last bar find returns npos, which the minimum turns into the end of the
        // string; start then passes the end and the loop stops.
        const size_t bar = std::min(copy.find('|', start), copy.size());
        // An empty piece is skipped without switching between text and font, so "Lap||1" reads the
        // same as "Lap|1".
        if (bar > start)
        {
            const std::string piece = copy.substr(start, bar - start);
            if (isText)
            {
                mTextList.push_back(piece);
            }
            else
            {
                // atoi gives 0 for a piece that is not a number, which the range check turns into
                // font 1.
                int32_t font = std::atoi(piece.c_str());
                if (font < 1 || font > kFontCount)
                {
                    TRACE_LINE(TRACE_ERROR, "No such font %d in the text list \"%s\"; font 1 is used", font,
                               copy.c_str());
                    font = 1;
                }
                mTextFont.push_back(font);
            }
            isText = !isText;
        }
        start = bar + 1;
    }
    if (mTextList.size() != mTextFont.size())
    {
        TRACE_LINE(TRACE_ERROR, "The text list \"%s\" ends with a text without its font; it is left out",
                   copy.c_str());
        // Pieces alternate starting with a text, so there is at most one text too many, the last.
        mTextList.resize(mTextFont.size());
    }
}

int32_t Options_TextList::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    OptionsScreens* menus = mParentOptionsScreens;
    const Options_Frame* frame = GetFrame();
    if (menus == nullptr || frame == nullptr || mTextList.empty())
        return 0;
    int32_t widths = 0;
    int32_t tallest = 0;
    for (size_t i = 0; i < mTextList.size(); ++i)
    {
        int32_t w = 0;
        int32_t h = 0;
        menus->SetFont(frame->GetFont(mTextFont[i] - 1));
        menus->GetCurrentTextExtent(mTextList[i].c_str(), &w, &h);
        widths += w;
        tallest = std::max(tallest, h);
    }
    // The box itself is changed and never shrunk here, so later draws start from the grown size.
    if (widths > mRight - mLeft)
        mRight = mLeft + widths;
    const int32_t height = mBottom - mTop;
    if (tallest > height)
    {
        // Grown about its middle, so the row stays where the box was.
        mTop = mTop + height / 2 - tallest / 2;
        // With top 100, bottom 120 and a tallest piece of 30, the top becomes 100 + 10 - 15 = 95
        // and the bottom 125.
        mBottom = mTop + tallest;
    }
    int32_t dx = 0;
    int32_t dy = 0;
    // Asked for once the box has its final size.
    GetPointOffset(0, &dx, &dy);
    int32_t x = mLeft + dx;
    for (size_t i = 0; i < mTextList.size(); ++i)
    {
        int32_t w = 0;
        int32_t h = 0;
        // Extents are measured in the current font, so it is selected again for each piece.
        menus->SetFont(frame->GetFont(mTextFont[i] - 1));
        menus->GetCurrentTextExtent(mTextList[i].c_str(), &w, &h);
        menus->DrawTextCentered(mTextList[i].c_str(), mTop + dy, mBottom + dy, x);
        x += w;
    }
    WidenBounds(top, bottom, left, right, mTop + dy, mBottom + dy, mLeft + dx, x);
    return 0;
}

} // namespace qorv
