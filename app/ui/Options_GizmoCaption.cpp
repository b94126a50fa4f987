// A gizmo's caption drawn as lines: caption 1 split at '|' into a fixed table of lines inside a
// copy on the stack, so that nothing is allocated while drawing.
#include "app/ui/Options_Gizmo.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Font.h"
#include "engine/util/StringUtil.h"
#include "framework/DataReport.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace qorv
{

namespace
{

// Sizes the table of line pointers on the stack. Pieces past the last slot are counted as too many
// and never stored, so the table cannot be overrun.
constexpr int32_t kCaptionMaxLines = 24;
// 511 characters of the caption are split.
constexpr size_t kCaptionCopySize = 512;

enum CaptionAlignment : int32_t
{
    CAPTION_LEFT = 1,
    CAPTION_CENTRE = 2,
    CAPTION_RIGHT = 3,
};

// Half of v, rounded half up and then truncated toward zero.
int32_t CaptionHalf(int32_t v)
{
    // For example 5 gives 3, 4 gives 2 and -3 gives -1.
    return static_cast<int32_t>(static_cast<double>(v) * 0.5 + 0.5);
}

// The alignment caption 2's first letter gives, else the one given.
int32_t CaptionAlignmentOf(const char* second, int32_t alignment)
{
    // The cast to unsigned char is needed because toupper is undefined for negative char values,
    // which accented letters can have. A null or empty caption 2 gives '\0' and falls to the
    // default.
    switch (std::toupper(static_cast<unsigned char>(second != nullptr ? second[0] : '\0')))
    {
    case 'C':
        return CAPTION_CENTRE;
    case 'L':
        return CAPTION_LEFT;
    case 'R':
        return CAPTION_RIGHT;
    default:
        return alignment;
    }
}

} // namespace

int32_t Options_Gizmo::DrawMultilineCaption(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    OptionsScreens* menus = mParentOptionsScreens;
    if (menus == nullptr)
        return 0;
    char text[kCaptionCopySize];
    // Splitting writes terminators over the '|' characters, so it needs a writable copy. The line
    // pointers point into this buffer and are valid only during this call.
    CopyOut(text, sizeof text, GetCaptionText());
    const char* lines[kCaptionMaxLines];
    int32_t count = 0;
    bool tooMany = false;
    for (char* cursor = text; *cursor != '\0';)
    {
        char* end = std::strchr(cursor, '|');
        if (end != nullptr)
            *end = '\0';
        // "A||B" gives two lines, A and B, and a trailing '|' adds none. A blank line therefore
        // needs at least a space between the bars.
        if (*cursor != '\0')
        {
            if (count < kCaptionMaxLines)
                lines[count++] = cursor;
            else
                tooMany = true;
        }
        if (end == nullptr)
            break;
        cursor = end + 1;
    }
    // Said once: the caption is drawn every frame.
    if (tooMany)
        SayDataErrorOnce(std::string("Gizmo ") + GetName() + " has a caption of more than " +
                         std::to_string(kCaptionMaxLines) + " lines: only the first " +
                         std::to_string(kCaptionMaxLines) + " are shown");
    const int32_t alignment = CaptionAlignmentOf(mCaption2.c_str(), GetMultilineAlignment());
    // Leaves the four values untouched and keeps the division by count below from dividing by
    // zero.
    if (count == 0)
        return 0;

    Options_Font* font = menus->GetCurrentFont();
    const float scaleX = font != nullptr ? font->mScaleX : 1.0f;
    const float scaleY = font != nullptr ? font->mScaleY : 1.0f;
    bool squeezed = false;
    const int32_t maxWidth = GetMultilineMaxWidth();
    if (maxWidth > 0)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t w = 0;
            menus->GetCurrentTextExtent(lines[i], &w, nullptr);
            // Measured at the scale a wider line before it left, so that scale is squeezed.
            if (w > maxWidth && font != nullptr)
            {
                // With a maximum of 200, a line measured at 250 takes a scale of 1.0 to 0.8.
                // Drawing starts only after this loop, so the earlier lines are drawn at the final
                // scale too.
                font->mScaleX = font->mScaleX * static_cast<float>(maxWidth) / static_cast<float>(w);
                squeezed = true;
            }
        }
    }
    else
    {
        int32_t widest = 0;
        int32_t total = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t w = 0;
            int32_t h = 0;
            menus->GetCurrentTextExtent(lines[i], &w, &h);
            widest = std::max(widest, w);
            total += h;
        }
        const int32_t width = mRight - mLeft;
        const int32_t height = mBottom - mTop;
        // One side being too small refits both. A box 80 wide and 100 high with text 120 by 40
        // becomes 120 by 40. The members themselves change, so the new rectangle stays for later
        // frames.
        if (width < widest || height < total)
        {
            if (alignment == CAPTION_RIGHT)
            {
                mLeft = mRight - widest;
            }
            else if (alignment == CAPTION_CENTRE)
            {
                // The middle stays in place: left 100 and right 201 give centre 150, and a text
                // 120 wide then spans 90 to 210.
                const int32_t centre = mRight - CaptionHalf(width);
                mLeft = centre - CaptionHalf(widest);
                mRight = mLeft + widest;
            }
            else
            {
                mRight = mLeft + widest;
            }
            // Keeps shorter text vertically centred: height 100 and total 40 move the top down by
            // 30. Taller text keeps the top and grows downward.
            if (height / 2 > total / 2)
                mTop += height / 2 - total / 2;
            mBottom = mTop + total;
        }
    }

    // Whole division: a height of 100 with three lines gives 33 each, and the spare unit stays at
    // the bottom.
    const int32_t step = (mBottom - mTop) / count;
    int32_t dx = 0;
    int32_t dy = 0;
    if (!GetPointOffset(0, &dx, &dy))
        dx = dy = 0;
    for (int32_t j = 0; j < count; ++j)
    {
        const int32_t y = mTop + dy + j * step;
        if (alignment == CAPTION_CENTRE)
        {
            int32_t w = 0;
            menus->GetCurrentTextExtent(lines[j], &w, nullptr);
            // The call takes a left edge, so the horizontal centring is worked out here: left 100,
            // right 300 and a text 80 wide start at 160, plus the point's offset.
            menus->DrawTextCentered(lines[j], y, y + step, mLeft + dx + (mRight - mLeft - w) / 2);
        }
        else if (alignment == CAPTION_RIGHT)
        {
            menus->DrawTextRightAligned(lines[j], y, y + step, 0, mRight + dx);
        }
        else
        {
            menus->DrawTextCentered(lines[j], y, y + step, mLeft + dx);
        }
    }
    top = mTop;
    bottom = mBottom;
    left = mLeft;
    right = mRight;
    if (squeezed)
    {
        // The font belongs to the menus and also draws other texts, which would otherwise come out
        // squeezed. The flag is set only with a font present, so no null check is needed.
        font->mScaleX = scaleX;
        font->mScaleY = scaleY;
    }
    return 0;
}

} // namespace qorv
