/*
 * Gives scroll box elements their size and drawing, taken from a gizmo, a picture surface or a
 * text. The box asks for width and height to form its cells, then calls DrawAt with the place it
 * worked out. Pictures and texts reach the drawing calls through mOwner, which is set when the
 * element is added to a box, so without it they draw nothing.
 */
#include "app/ui/Options_ScrollBoxElement.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_ScrollBox.h"
#include "app/ui/Options_SourceSurface.h"

#include <algorithm>

namespace qorv
{

int32_t Options_GizmoElement::GetWidth() const
{
    if (mGizmo == nullptr)
        return 0;
    const int32_t width = mGizmo->mRight - mGizmo->mLeft;
    // Both edges belong to the gizmo: left 10 and right 19 make a width of 10. Equal edges count
    // as no size.
    return width > 0 ? width + 1 : 0;
}

int32_t Options_GizmoElement::GetHeight() const
{
    if (mGizmo == nullptr)
        return 0;
    const int32_t height = mGizmo->mBottom - mGizmo->mTop;
    return height > 0 ? height + 1 : 0;
}

void Options_GizmoElement::DrawAt(int32_t x, int32_t y)
{
    // MoveBy takes a distance, not a place. Nothing is painted here; drawing the element only
    // brings the gizmo to its cell.
    if (mGizmo != nullptr && (mGizmo->mLeft != x || mGizmo->mTop != y))
        mGizmo->MoveBy(x - mGizmo->mLeft, y - mGizmo->mTop);
}

void Options_GizmoElement::SetVisible(bool visible)
{
    Options_ScrollBoxElement::SetVisible(visible);
    if (mGizmo != nullptr)
        mGizmo->SetVisible(visible);
}

int32_t Options_PictureElement::GetWidth() const
{
    return mSurface != nullptr ? mSurface->mWidth : mWidth;
}

int32_t Options_PictureElement::GetHeight() const
{
    return mSurface != nullptr ? mSurface->mHeight : mHeight;
}

void Options_PictureElement::DrawAt(int32_t x, int32_t y)
{
    if (mSurface != nullptr && mOwner != nullptr)
        mOwner->SetPolygonFromFrame(mSurface, gOptionsCanvas.GetScreenSurface(), x, y, mSurface->mWidth,
                                    mSurface->mHeight);
}

void Options_PictureTextElement::SetText(const char* font, const char* text)
{
    mFontName = font != nullptr ? font : "";
    mText = text != nullptr ? text : "";
}

bool Options_PictureTextElement::MeasureText(const char* text, int32_t* width, int32_t* height) const
{
    *width = 0;
    *height = 0;
    // Before the element is in a box with a manager this fails with both results 0, and the size
    // methods fall back on mWidth and mHeight.
    return mOwner != nullptr && mOwner->mParentOptionsScreens != nullptr &&
           mOwner->mParentOptionsScreens->GetTextExtent(mFontName.c_str(), text, width, height);
}

int32_t Options_PictureTextElement::GetWidth() const
{
    if (GetSurface() != nullptr)
        return Options_PictureElement::GetWidth();
    int32_t width = 0;
    int32_t height = 0;
    return MeasureText(mText.c_str(), &width, &height) ? width : mWidth;
}

int32_t Options_PictureTextElement::GetHeight() const
{
    if (GetSurface() != nullptr)
        return Options_PictureElement::GetHeight();
    int32_t width = 0;
    int32_t height = 0;
    return MeasureText(mText.c_str(), &width, &height) ? height : mHeight;
}

bool Options_PictureTextElement::PlaceText(int32_t x, int32_t y, int32_t* textX, int32_t* textY,
                                           std::string* shown) const
{
    std::string text = mText.c_str();
    int32_t width = 0;
    int32_t height = 0;
    if (text.empty() || !MeasureText(text.c_str(), &width, &height))
        return false;
    const int32_t boxWidth = GetWidth();
    const int32_t boxHeight = GetHeight();
    int32_t left = x + 10;
    if (mTextAlignment == 1)
        left = x + (boxWidth - width) / 2;
    else if (mTextAlignment == 2)
        left = x + boxWidth - width;
    // A text wider than its element would start left of it when centred or right-aligned. With a
    // width of 100 and a text of 130, centring gives x - 15, which becomes x, and the end is then
    // cut to fit 100.
    left = std::max(left, x);
    // Characters go from the end until the text fits the width left after its start.
    const int32_t room = x + boxWidth - left;
    // A failed measurement sets the width to 0, which ends the loop as well.
    while (!text.empty() && width > room)
    {
        text.pop_back();
        MeasureText(text.c_str(), &width, &height);
    }
    if (text.empty())
        return false;
    *textX = left;
    *textY = height < boxHeight ? y + (boxHeight - height) / 2 : y;
    *shown = text;
    return true;
}

void Options_PictureTextElement::DrawAt(int32_t x, int32_t y)
{
    Options_PictureElement::DrawAt(x, y);
    int32_t textX = 0;
    int32_t textY = 0;
    std::string shown;
    // Success means that MeasureText found both the owner and its manager, so neither needs a
    // check here. The text follows the picture in order to lie over it.
    if (PlaceText(x, y, &textX, &textY, &shown))
        mOwner->mParentOptionsScreens->DrawText(mFontName.c_str(), shown.c_str(), textX, textY, 0);
}

} // namespace qorv
