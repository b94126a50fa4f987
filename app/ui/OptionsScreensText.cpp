// The UI manager's texts, in menu units of the 1024 x 768 screen: measured at a font's own scale
// and drawn onto the canvas's screen at the font's scale times the screen's, in a named font
// (the default without one) or in the current font.
#include "app/ui/OptionsScreens.h"

#include "app/render/Sprite2D.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Font.h"
#include "engine/graphics/zelkFont.h"

#include <cstring>
#include <string>

namespace qorv
{

namespace
{

// Positions are divided by these to get fractions of the screen: x 512 becomes 0.5 and y 192
// becomes 0.25.
constexpr float kTextMenuWidth = 1024.0f;
constexpr float kTextMenuHeight = 768.0f;
constexpr unsigned char kHiddenLastCharacter = 0xFF;

// The text without a last character 0xFF, which the centred texts leave out.
std::string WithoutHiddenEnd(const char* text)
{
    // Works on a copy, so the caller's text keeps its last character. The cast matters where char
    // is signed, as 0xFF would then read as -1 and never match.
    std::string shown = text;
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) == kHiddenLastCharacter)
        shown.pop_back();
    return shown;
}

} // namespace

Options_Font* OptionsScreens::ChooseFont(const char* name) const
{
    Options_Font* font = FindFont(name);
    // A null or unknown name both end at the default font, which can itself be null; MeasureIn and
    // DrawIn check for that.
    return font != nullptr ? font : mDefaultFont;
}

bool OptionsScreens::MeasureIn(const Options_Font* font, const char* text, int32_t* width, int32_t* height) const
{
    // Both sizes are zeroed before the checks, so a caller that ignores a false result still reads
    // 0. Either pointer may be null.
    if (width != nullptr)
        *width = 0;
    if (height != nullptr)
        *height = 0;
    if (font == nullptr || font->mFont == nullptr || text == nullptr)
        return false;
    // Only the font's own scale goes in, without the screen's, which keeps the result in menu
    // units.
    MeasureText(font->mFont->GetName(), text, width, height, font->mScaleX, font->mScaleY);
    return true;
}

bool OptionsScreens::DrawIn(const Options_Font* font, const char* text, int32_t x, int32_t y)
{
    if (font == nullptr || font->mFont == nullptr || text == nullptr)
        return false;
    float sx = 0.0f;
    float sy = 0.0f;
    gOptionsCanvas.GetMenuScale(&sx, &sy);
    TextFractionSettings settings;
    settings.x = static_cast<float>(x) / kTextMenuWidth;
    settings.y = static_cast<float>(y) / kTextMenuHeight;
    settings.colour = font->mColour;
    // The menu scale is multiplied in for drawing only: a font scale of 0.5 on a menu scale of 2
    // draws at 1, while MeasureIn still uses 0.5.
    settings.scaleX = sx * font->mScaleX;
    settings.scaleY = sy * font->mScaleY;
    settings.target = gOptionsCanvas.GetScreenSurface();
    DrawTextFraction(font->mFont->GetName(), text, settings);
    return true;
}

bool OptionsScreens::GetTextExtent(const char* fontName, const char* text, int32_t* width, int32_t* height) const
{
    return MeasureIn(ChooseFont(fontName), text, width, height);
}

bool OptionsScreens::DrawText(const char* fontName, const char* text, int32_t x, int32_t y, uint32_t)
{
    return DrawIn(ChooseFont(fontName), text, x, y);
}

int32_t OptionsScreens::GetCurrentTextExtent(const char* text, int32_t* width, int32_t* height) const
{
    // Only a null text gives -1. Without a current font the answer is 0, with both sizes set to 0.
    if (text == nullptr)
        return -1;
    MeasureIn(mCurrentFont, text, width, height);
    return 0;
}

int32_t OptionsScreens::BandTop(int32_t top, int32_t bottom, int32_t height)
{
    // Centres a height in a band: top 100, bottom 200 and height 20 give 100 + 50 - 10 = 140. A
    // text as high as the band or higher starts at top, so it runs over below rather than above.
    return height < bottom - top ? top + (bottom - top) / 2 - height / 2 : top;
}

int32_t OptionsScreens::DrawTextCentered(const char* text, int32_t top, int32_t bottom, int32_t x)
{
    if (text == nullptr)
        return -1;
    if (mCurrentFont == nullptr)
        return 0;
    const std::string shown = WithoutHiddenEnd(text);
    int32_t width = 0;
    int32_t height = 0;
    MeasureIn(mCurrentFont, shown.c_str(), &width, &height);
    // Centring is vertical only; x is used as the caller gave it.
    DrawIn(mCurrentFont, shown.c_str(), x, BandTop(top, bottom, height));
    return 0;
}

int32_t OptionsScreens::DrawTextRightAligned(const char* text, int32_t top, int32_t bottom, int32_t, int32_t right)
{
    if (text == nullptr)
        return -1;
    if (mCurrentFont == nullptr)
        return 0;
    int32_t width = 0;
    int32_t height = 0;
    MeasureIn(mCurrentFont, text, &width, &height);
    // The measured width is taken off the right edge: right 600 and width 150 start the text at
    // 450.
    DrawIn(mCurrentFont, text, right - width, BandTop(top, bottom, height));
    return 0;
}

int32_t OptionsScreens::DrawTextAtRectMiddle(const char* text, int32_t top, int32_t bottom, int32_t left,
                                             int32_t right)
{
    if (text == nullptr)
        return -1;
    if (mCurrentFont == nullptr)
        return 0;
    // The text's origin is put at the middle of the rectangle, with no shift for its own size:
    // left 100 and right 300 give x 200.
    DrawIn(mCurrentFont, text, left + (right - left) / 2, top + (bottom - top) / 2);
    return 0;
}

int32_t OptionsScreens::TruncateTextToWidth(int32_t maxWidth, char* text) const
{
    if (text == nullptr)
        return -1;
    if (mCurrentFont == nullptr)
        return 0;
    size_t length = std::strlen(text);
    int32_t width = 0;
    MeasureIn(mCurrentFont, text, &width, nullptr);
    // Cuts the caller's buffer in place, one byte from the end at a time, and measures again after
    // each cut. The length test ends the loop at an empty text even if maxWidth is negative.
    while (length > 0 && width > maxWidth)
    {
        text[--length] = '\0';
        MeasureIn(mCurrentFont, text, &width, nullptr);
    }
    return 0;
}

} // namespace qorv
