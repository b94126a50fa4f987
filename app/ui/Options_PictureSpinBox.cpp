#include "app/ui/Options_PictureSpinBox.h"

#include "app/ui/OptionsScreens.h"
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
    if (index >= 0 && index < GetPictureCount())
        mSelected = index;
}

void Options_PictureSpinBox::Step(bool increase)
{
    const int32_t count = GetPictureCount();
    // Without pictures there is nothing to step through.
    if (count == 0)
        return;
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
    const auto ticks = static_cast<int32_t>(std::trunc(mAnimTime * 14.999999f));
    const int32_t target = mSelected * mCellWidth + mCellWidth / 2;
    for (int32_t tick = 0; tick < ticks; ++tick)
    {
        int32_t distance = target - mStripPos;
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
    const int32_t d = ((fromCentre + mStripPos) % ring + ring) % ring;
    const int32_t index = std::clamp(d / mCellWidth, 0, count - 1);
    const bool increase = fromCentre > 0;
    for (int32_t i = 0; i < count && mSelected != index; ++i)
        Step(increase);
}

void Options_PictureSpinBox::Update()
{
    Animate(mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetFrameTime() : 0.0f);
    RefreshValue();
    Options_SpinBox::Update();
}

} // namespace qorv
