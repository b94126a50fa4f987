// The select box's drawing: the thumb, the part of logos scrolled above the first row, the
// stripes, the selection bar and the visible rows.
#include "app/ui/Options_SelectBox.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "app/ui/Options_SourceSurface.h"
#include "engine/graphics/zelkMASFile.h"
#include "engine/graphics/zelkSurface.h"

#include <algorithm>
#include <cstdlib>

namespace qorv
{

// The four references are running bounds: each step widens them by what it drew, and the caller
// gets the sum.
int32_t Options_SelectBox::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    DrawScrollParts(top, bottom, left, right);
    DrawRowsAbove(top, bottom, left, right);
    DrawRows(top, bottom, left, right);
    return 0;
}

// Draws no thumb while all rows fit, since mScrollRows is then 0.
void Options_SelectBox::DrawScrollParts(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    const Options_PictureFrames* thumb = GetFrameElement(3);
    if (mScrollRows <= 0 || thumb == nullptr)
        return;
    const int32_t x = GetPointX(0);
    // Keeps the thumb inside the box: from 100 to 300 with a thumb 20 high, its top is at most
    // 280. The inner max keeps the clamp's limits in order when the thumb is taller than the box.
    const int32_t y = std::clamp(GetPointY(0) + mThumbPos, mTop, std::max(mTop, mBottom - mThumbHeight));
    if (DrawFrameElementAt(3, x, y, 0, 0))
        WidenBounds(top, bottom, left, right, y, y + thumb->GetHeight(), x, x + thumb->GetWidth());
}

Options_SourceSurface* Options_SelectBox::LogoSurface(const Options_SelectBoxItem& row)
{
    if (row.mLogoPlace < 0 || mParentOptionsScreens == nullptr)
        return nullptr;
    if (!mListAssetsTried)
    {
        // Set before the attempt, so an archive that fails to open is not tried again at each
        // draw.
        mListAssetsTried = true;
        char path[1024];
        GetListAssetsPath(path, sizeof path);
        gOptionsCanvas.OpenArchive(path, &mListAssets);
    }
    // Only the list archive's pictures: a name it does not hold is not looked for elsewhere.
    if (mListAssets == nullptr || mListAssets->Locate(row.GetCaptionText()) != 0)
        return nullptr;
    return mParentOptionsScreens->LoadSurface(row.GetCaptionText(), false, true, true, 0, 0, 0, 0);
}

// With mLeft 100, point 3 at 300, a margin of 5 and a picture 50 wide, the centre place gives 105
// + 100 - 25 = 180 and the left one 105.
int32_t Options_SelectBox::LogoX(const Options_SelectBoxItem& row, int32_t width) const
{
    const int32_t x3 = GetPointX(3);
    switch (row.mLogoPlace)
    {
    case LOGO_RIGHT:
        return x3 - width + mTextMargin;
    case LOGO_CENTRE:
        return mLeft + mTextMargin + (x3 - mLeft) / 2 - width / 2;
    default:
        return mLeft + mTextMargin;
    }
}

void Options_SelectBox::DrawRowsAbove(int32_t&, int32_t&, int32_t&, int32_t&)
{
    // The lower part of a picture row scrolled above the first row is not drawn yet: the menu
    // polygons show whole surfaces only.
}

void Options_SelectBox::DrawRows(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    // Rows may have come or gone since the last layout, so the counts and mFirstRow are renewed
    // before they steer the loops below. If no row height can be measured, mVisibleRows is 0 and
    // nothing is drawn.
    UpdateLayout();
    OptionsScreens* menus = mParentOptionsScreens;
    const int32_t pitch = GetPitch();
    const int32_t x2 = GetPointX(2);
    const int32_t y2 = GetPointY(2);
    const int32_t slotBase = (y2 > 0 ? y2 : mTop) + mRowsTop;
    if (const Options_PictureFrames* stripe = GetFrameElement(5))
    {
        // Starting at mFirstRow % 2 ties the stripes to even list positions instead of screen
        // slots: at mFirstRow 3 they begin at slot 1, position 4, and at mFirstRow 4 at slot 0,
        // again position 4. They scroll with the list instead of flickering.
        for (int32_t slot = mFirstRow % 2; slot < mVisibleRows; slot += 2)
        {
            // A stripe taller than the row is centred on it: 26 against 20 moves it up by 3.
            const int32_t y = slotBase + slot * pitch - std::abs(mRowHeight - stripe->GetHeight()) / 2;
            if (DrawFrameElementAt(5, x2, y, 0, 0))
                WidenBounds(top, bottom, left, right, y, y + stripe->GetHeight(), x2,
                            x2 + stripe->GetWidth());
        }
    }
    const int32_t x3 = GetPointX(3);
    const int32_t x0 = GetPointX(0);
    // The text's right edge is point 3, else the scroll column's left edge, else the box's own.
    const int32_t textRight = x3 > 0 ? x3 : x0 > 0 ? x0 : mRight;
    zelkSurface* target = gOptionsCanvas.GetScreenSurface();
    int32_t slot = 0;
    int32_t index = 0;
    Options_Gizmo* gizmo = GetFirstChild();
    for (; gizmo != nullptr && index < mFirstRow; gizmo = gizmo->GetNextSibling())
        ++index;
    // index counts every child and is compared with mSelected, while slot counts text rows and
    // sets the height on screen. A picture row advances only index.
    for (; gizmo != nullptr && slot < mVisibleRows; gizmo = gizmo->GetNextSibling(), ++index)
    {
        auto* row = static_cast<Options_SelectBoxItem*>(gizmo);
        const int32_t slotTop = slotBase + slot * pitch;
        if (row->mLogoPlace >= 0)
        {
            // A picture takes no slot: the rows after it are drawn over it.
            Options_SourceSurface* logo = LogoSurface(*row);
            // A picture that cannot be loaded is skipped; its file name is not drawn as text
            // instead.
            if (logo == nullptr || target == nullptr)
                continue;
            const int32_t x = LogoX(*row, logo->mWidth);
            SetPolygonFromFrame(logo, target, x, slotTop, logo->mWidth, logo->mHeight);
            WidenBounds(top, bottom, left, right, slotTop, slotTop + logo->mHeight, x, x + logo->mWidth);
            continue;
        }
        if (menus != nullptr)
        {
            // Selection wins over a font of the row's own. The bar is placed before the row draws
            // its contents.
            if (index == mSelected)
            {
                menus->SetFont(GetFontName2());
                if (const Options_PictureFrames* bar = GetFrameElement(4))
                {
                    const int32_t y = slotTop - std::abs(mRowHeight - bar->GetHeight()) / 2;
                    if (DrawFrameElementAt(4, x2, y, 0, 0))
                        WidenBounds(top, bottom, left, right, y, y + bar->GetHeight(), x2,
                                    x2 + bar->GetWidth());
                }
            }
            else if (row->GetRowFontName(0)[0] != '\0' && menus->HasFont(row->GetRowFontName(0)))
            {
                // A row's own font is used only if it is named and the screens have it; otherwise
                // the row falls back to the box's font.
                menus->SetFont(row->GetRowFontName(0));
            }
            else
            {
                menus->SetFont(GetFontName());
            }
        }
        // The rectangle is set at each draw because a row's slot changes with scrolling.
        row->SetRect(slotTop, slotTop + mRowHeight, mLeft + mTextMargin, textRight - mTextMargin);
        // The bounds start inside out, so a row that draws nothing leaves top above bottom or left
        // above right reversed, and the test below keeps it out of the box's bounds.
        int32_t t = 768;
        int32_t b = 0;
        int32_t l = 1024;
        int32_t r = 0;
        row->DrawContents(t, b, l, r);
        if (t <= b && l <= r)
            WidenBounds(top, bottom, left, right, t, b, l, r);
        ++slot;
    }
}

} // namespace qorv
