/*
 * Measures and draws a button caption in one or two lines and reports the box it covered.
 * DrawContents picks the layout from caption 2 and the fonts from the layout or the visual state,
 * then hands over to one of the two drawing helpers, which find the position and draw. The
 * disabled look changes the colours of fonts that other gizmos may use too, so it lasts just as
 * long as the drawing.
 */
#include "app/ui/APP_Button_Multiline.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Font.h"
#include "app/ui/Options_Frame.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <optional>

namespace qorv
{

namespace
{

// Whether a point's coordinate places the caption: present and not before the reference edge.
bool Places(int32_t coordinate, int32_t reference)
{
    // With a reference edge of 100, a point at 80 does not place the caption and a point at 100
    // does.
    return coordinate != -1 && coordinate >= reference;
}

// A frame font name that names something; null for none.
const char* FontOrNull(const Options_Frame* frame, int32_t index)
{
    if (frame == nullptr)
        return nullptr;
    const char* name = frame->GetFont(index);
    return name[0] != '\0' ? name : nullptr;
}

} // namespace

APP_Button_Multiline::DimmedFonts::DimmedFonts(const OptionsScreens& menus, const Options_Frame& frame)
{
    for (int32_t i = 0; i < kFrameFontCount; ++i)
    {
        Options_Font* font = menus.FindFont(frame.GetFont(i));
        if (font == nullptr || std::find(mFonts, mFonts + mCount, font) != mFonts + mCount)
            continue;
        // The font and its old colour go to the same index, which is how the destructor pairs them
        // again.
        mFonts[mCount] = font;
        mKept[mCount] = font->mColour;
        // Alpha is the top byte: 0xFF becomes 255 / 3 = 85, or 0x55, and the lower 24 bits keep
        // the colour.
        const uint32_t alpha = (font->mColour >> 24) / 3;
        font->mColour = (alpha << 24) | (font->mColour & 0x00FFFFFFu);
        ++mCount;
    }
}

APP_Button_Multiline::DimmedFonts::~DimmedFonts()
{
    for (int32_t i = 0; i < mCount; ++i)
        mFonts[i]->mColour = mKept[i];
}

int32_t APP_Button_Multiline::GetReferenceLeft() const
{
    const Options_Object* reference = GetPlacementReference();
    return reference != nullptr ? reference->mLeft : -1;
}

int32_t APP_Button_Multiline::GetReferenceTop() const
{
    const Options_Object* reference = GetPlacementReference();
    return reference != nullptr ? reference->mTop : -1;
}

void APP_Button_Multiline::SetCaption2(const char* text)
{
    mCaption2.SetKey(text);
}

bool APP_Button_Multiline::IsTwoLine() const
{
    const char* second = mCaption2.c_str();
    return second[0] != '\0' && !platform::EqualsNoCase(second, "l") &&
           !platform::EqualsNoCase(second, "c") && !platform::EqualsNoCase(second, "r");
}

int32_t APP_Button_Multiline::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    if (GetCaptionText()[0] == '\0' || mParentOptionsScreens == nullptr)
        return -1;
    const Options_Frame* frame = GetFrame();
    // Stays empty unless the button is disabled. As a local it outlives the draw calls below and
    // gives the colours back on each return path.
    std::optional<DimmedFonts> dimmed;
    if (mDisabled != 0 && frame != nullptr)
        dimmed.emplace(*mParentOptionsScreens, *frame);
    if (IsTwoLine())
        return DrawTwoLines(FontOrNull(frame, 0), FontOrNull(frame, 1), top, bottom, left, right);
    // A state outside the range keeps index 0, the frame's first font.
    int32_t index = 0;
    if (mState >= GIZMO_NORMAL && mState <= GIZMO_FOCUSED_DOWN)
        index = mState;
    return DrawOneLine(FontOrNull(frame, index), top, bottom, left, right);
}

int32_t APP_Button_Multiline::DrawTwoLines(const char* fontA, const char* fontB, int32_t& top,
                                           int32_t& bottom, int32_t& left, int32_t& right)
{
    if (fontA == nullptr || fontB == nullptr)
        return -1;
    OptionsScreens& menus = *mParentOptionsScreens;
    const char* first = GetCaptionText();
    const char* second = mCaption2.c_str();
    int32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    // The extent is measured in the font set last, so each line's font is set right before its
    // measurement.
    menus.SetFont(fontA);
    menus.GetCurrentTextExtent(first, &w1, &h1);
    menus.SetFont(fontB);
    menus.GetCurrentTextExtent(second, &w2, &h2);
    if (w1 <= 0 || h1 <= 0 || w2 <= 0 || h2 <= 0)
        return 0;

    const int32_t referenceLeft = GetReferenceLeft();
    const int32_t left1 = GetClientLeft();
    // The client right and bottom serve here as the second line's x and y, not as the far edges of
    // a box.
    const int32_t left2 = GetClientRight();
    const bool placed1 = Places(left1, referenceLeft);
    const bool placed2 = Places(left2, referenceLeft);
    int32_t x1 = 0;
    int32_t x2 = 0;
    if (mCaptionAlignment == BUTTON_CAPTION_LEFT)
    {
        x1 = left1 != -1 ? left1 : mLeft;
        x2 = left2 != -1 ? left2 : mLeft;
    }
    else if (mCaptionAlignment == BUTTON_CAPTION_RIGHT)
    {
        x1 = placed1 ? left1 : mRight - w1;
        x2 = placed2 ? left2 : mRight - w2;
    }
    else
    {
        // A point that does not place the line still shifts the centring. For a box from 100 to
        // 300 and a width of 80, no point gives 100 + 60 = 160, while a point at 40 with a
        // reference of 50 gives 40 + 60 = 100.
        x1 = placed1 ? left1 : (left1 != -1 ? left1 : mLeft) + (mRight - mLeft - w1) / 2;
        x2 = placed2 ? left2 : (left2 != -1 ? left2 : mLeft) + (mRight - mLeft - w2) / 2;
    }

    int32_t y1 = 0;
    int32_t y2 = 0;
    const int32_t clientTop = GetClientTop();
    if (Places(clientTop, GetReferenceTop()))
    {
        y1 = clientTop;
        // Without point 1 the second line follows the first.
        y2 = GetClientBottom() != -1 ? GetClientBottom() : y1 + h1;
    }
    else
    {
        // Equal gaps above, between and below the lines.
        const int32_t gap = (mBottom - mTop - h1 - h2) / 3;
        y1 = mTop + gap;
        y2 = y1 + h1 + gap;
    }

    // Measuring left the second font current, so the first has to be set again before its line is
    // drawn.
    menus.SetFont(fontA);
    menus.DrawTextCentered(first, y1, y1 + h1, x1);
    menus.SetFont(fontB);
    menus.DrawTextCentered(second, y2, y2 + h2, x2);
    top = y1;
    bottom = y2 + h2;
    left = std::min(x1, x2);
    right = std::max(x1 + w1, x2 + w2);
    return 0;
}

int32_t APP_Button_Multiline::DrawOneLine(const char* font, int32_t& top, int32_t& bottom, int32_t& left,
                                          int32_t& right)
{
    if (font == nullptr)
        return -1;
    OptionsScreens& menus = *mParentOptionsScreens;
    const char* text = GetCaptionText();
    int32_t w = 0;
    int32_t h = 0;
    menus.SetFont(font);
    menus.GetCurrentTextExtent(text, &w, &h);
    if (w <= 0 || h <= 0)
        return 0;
    const int32_t pointX = GetClientLeft();
    const int32_t pointY = GetClientTop();
    // The alignments use the point differently: left takes it as x, right adds its distance from
    // mLeft, and centre ignores it. For a box from 100 to 300, a width of 80 and a point at 90,
    // right gives 300 - 80 - 10 = 210.
    int32_t x = 0;
    if (mCaptionAlignment == BUTTON_CAPTION_LEFT)
        x = pointX != -1 ? pointX : mLeft;
    else if (mCaptionAlignment == BUTTON_CAPTION_RIGHT)
        x = mRight - w + (pointX != -1 ? pointX - mLeft : 0);
    else
        x = mLeft + (mRight - mLeft - w) / 2;
    int32_t y = pointY != -1 ? pointY : mTop;
    // A placed point is the top of the text itself; otherwise y is only the base from which the
    // text is centred in the box's height.
    if (!Places(pointY, GetReferenceTop()))
        y += (mBottom - mTop - h) / 2;
    menus.DrawTextCentered(text, y, y + h, x);
    top = y;
    bottom = y + h;
    left = x;
    right = x + w;
    return 0;
}

} // namespace qorv
