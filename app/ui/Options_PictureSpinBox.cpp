/*
 * Lets the user choose among pictures on an endless strip that glides to the choice. Step changes
 * the selection at once and notes the direction; Animate then moves the strip position toward the
 * middle of the chosen cell, and DrawContents draws whatever lies around that position. The strip
 * is a ring of picture count times cell width units, so positions are always taken modulo that
 * length. SelectAtMouse and DrawContents both place the strip position midway between points 0 and
 * 1, which keeps a click on the picture that is seen there.
 */
#include "app/ui/Options_PictureSpinBox.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Polygon.h"
#include "app/ui/Options_SourceSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qorv
{

bool Options_PictureSpinBox::AddPicture(Options_SourceSurface* surface)
{
    if (surface == nullptr)
        return false;
    auto entry = std::make_unique<PictureEntry>();
    entry->mSurface = surface;
    mPictures.push_back(std::move(entry));
    RecalcCells();
    return true;
}

void Options_PictureSpinBox::RecalcCells()
{
    int32_t widest = 0;
    int32_t tallest = 0;
    for (const auto& entry : mPictures)
    {
        widest = std::max(widest, entry->mSurface->mWidth);
        tallest = std::max(tallest, entry->mSurface->mHeight);
    }
    // The 2 extra units leave a gap between neighbours of the widest size. The minimum of 5 keeps
    // the width above zero, since other methods divide by it.
    mCellWidth = std::max(5, widest + 2);
    mCellHeight = std::max(5, tallest);
}

void Options_PictureSpinBox::ClearPictures()
{
    mPictures.clear();
    mCellWidth = 0;
    mCellHeight = 0;
    mStripPos = 0;
    mSelected = 0;
    mForward = 1;
    mAnimTime = 0.0f;
}

void Options_PictureSpinBox::SetSelectedPicture(int32_t index)
{
    // The direction is left alone and OnPictureChanged is not called; the strip glides there in
    // the direction of the last step.
    if (index >= 0 && index < GetPictureCount())
        mSelected = index;
}

void Options_PictureSpinBox::Step(bool increase)
{
    const int32_t count = GetPictureCount();
    // Without pictures there is nothing to step through.
    if (count == 0)
        return;
    // Adding count - 1 steps back without going negative: with 4 pictures, 0 becomes (0 + 3) % 4 =
    // 3.
    mSelected = (mSelected + (increase ? 1 : count - 1)) % count;
    mForward = increase ? 1 : 0;
    OnPictureChanged(increase, mSelected);
}

int32_t Options_PictureSpinBox::Animate(float frameTime)
{
    const int32_t ring = GetPictureCount() * mCellWidth;
    if (ring == 0)
        return 0;
    mAnimTime += frameTime;
    // The factor just under 15 keeps the ticks from using up more time than has gathered. A frame
    // of 0.1 s gives one tick and leaves about 0.033 s for the next call.
    const auto ticks = static_cast<int32_t>(std::trunc(mAnimTime * 14.999999f));
    const int32_t target = mSelected * mCellWidth + mCellWidth / 2;
    for (int32_t tick = 0; tick < ticks; ++tick)
    {
        int32_t distance = target - mStripPos;
        // The way to go is measured in the direction of the last step, so going from the last
        // picture to the first moves on over the seam. With 4 cells of 52 (ring 208), from 182 to
        // 26 the difference is -156, which becomes 52 forwards.
        if (mForward != 0)
        {
            if (distance < 0)
                distance += ring;
        }
        else if (distance > 0)
            distance = ring - distance;
        distance = std::abs(distance);
        if (distance != 0)
        {
            // At least one unit is moved, or the strip would stop 1 or 2 units short, where the
            // fraction truncates to 0. A distance of 52 moves 23, and the next, 29, moves 12.
            const int32_t move = std::max(1, static_cast<int32_t>(static_cast<float>(distance) * 0.444f));
            mStripPos = ((mStripPos + (mForward != 0 ? move : -move)) % ring + ring) % ring;
        }
        mAnimTime -= 1.0f / kTicksPerSecond;
    }
    return ticks;
}

void Options_PictureSpinBox::SelectAtMouse()
{
    const int32_t count = GetPictureCount();
    const int32_t x0 = GetPointX(0);
    const int32_t x1 = GetPointX(1);
    if (x1 - x0 <= 0 || count == 0 || mParentOptionsScreens == nullptr || mCellWidth <= 0)
        return;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    mParentOptionsScreens->GetMousePos(&mouseX, &mouseY);
    const int32_t ring = count * mCellWidth;
    const int32_t fromCentre = mouseX - x0 - (x1 - x0) / 2;
    // The ring position under the mouse; the second modulo lifts a negative remainder. With 4
    // cells of 52 and the strip at 26, a mouse 60 left of the middle gives -34, then 174, which is
    // picture 3.
    const int32_t d = ((fromCentre + mStripPos) % ring + ring) % ring;
    const int32_t index = std::clamp(d / mCellWidth, 0, count - 1);
    const bool increase = fromCentre > 0;
    // Going through Step sets the glide direction and reports each picture passed. The count
    // bounds the loop to one round.
    for (int32_t i = 0; i < count && mSelected != index; ++i)
        Step(increase);
}

void Options_PictureSpinBox::Update()
{
    Animate(mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetFrameTime() : 0.0f);
    RefreshValue();
    Options_SpinBox::Update();
}

void Options_PictureSpinBox::DrawCell(int32_t index, int32_t cellLeft, int32_t x0, int32_t x1, int32_t y0,
                                      int32_t y1)
{
    Options_SourceSurface* surface = mPictures[static_cast<size_t>(index)]->mSurface;
    // Both sizes are divisors further down.
    if (surface->mWidth <= 0 || surface->mHeight <= 0)
        return;
    const int32_t px = cellLeft + (mCellWidth - surface->mWidth) / 2;
    const int32_t py = y0 + (y1 - y0 - surface->mHeight) / 2;
    const int32_t left = std::max(px, x0);
    const int32_t right = std::min(px + surface->mWidth, x1);
    const int32_t top = std::max(py, y0);
    const int32_t bottom = std::min(py + surface->mHeight, y1);
    if (right <= left || bottom <= top)
        return;
    Options_Polygon* polygon = GetSurfacePolygon(surface);
    if (polygon == nullptr || (!polygon->IsTextureCurrent() && !polygon->BindTexture()))
        return;
    polygon->SetPosition(left, top);
    polygon->SetSize(right - left, bottom - top);
    // Texture units per menu unit, so the part cut off at an edge is cut from the texture too and
    // the picture is not squeezed. If 20 of 50 units lie left of x0, the window starts at 20/50 of
    // the extent.
    const float uPerUnit = surface->mUExtent / static_cast<float>(surface->mWidth);
    const float vPerUnit = surface->mVExtent / static_cast<float>(surface->mHeight);
    polygon->SetTextureWindow(
        static_cast<float>(left - px) * uPerUnit, static_cast<float>(top - py) * vPerUnit,
        static_cast<float>(right - px) * uPerUnit, static_cast<float>(bottom - py) * vPerUnit);
    polygon->Draw();
}

int32_t Options_PictureSpinBox::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    const int32_t count = GetPictureCount();
    if (mRight <= mLeft || mBottom <= mTop || count == 0 || mCellWidth <= 0 ||
        gOptionsCanvas.GetScreenSurface() == nullptr)
        return 0;
    const int32_t x0 = GetPointX(0);
    const int32_t y0 = GetPointY(0);
    const int32_t x1 = GetPointX(1);
    const int32_t y1 = GetPointY(1);
    if (x1 > x0 && y1 > y0)
    {
        // Strip position p lies at x origin + p; cell k (any whole number) starts at
        // origin + k * mCellWidth and shows picture k modulo the count.
        const int32_t origin = x0 + (x1 - x0) / 2 - mStripPos;
        // Rounds the division down, as C++ truncates toward zero. With x0 - origin at -74 and
        // cells of 52, -1 becomes -2, the cell that covers the left edge; starting at -1 would
        // leave a hole there.
        int32_t k = (x0 - origin) / mCellWidth - ((x0 - origin) % mCellWidth < 0 ? 1 : 0);
        // With few pictures the same one can come up several times across the strip; k = -2 of 4
        // shows picture 2.
        for (; origin + k * mCellWidth < x1; ++k)
            DrawCell(((k % count) + count) % count, origin + k * mCellWidth, x0, x1, y0, y1);
        WidenBounds(top, bottom, left, right, y0, y1, x0, x1);
    }
    // Drawn after the strip so that the frame lies over the pictures.
    DrawFrameElementAt(mState, mLeft, mTop, 0, 0);
    return 0;
}

} // namespace qorv
