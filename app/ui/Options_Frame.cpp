#include "app/ui/Options_Frame.h"

#include <algorithm>

namespace qorv
{

void Options_Frame::SetFont(int32_t index, const char* name)
{
    if (index >= 0 && index < 4)
        mFonts[index] = name;
}

const char* Options_Frame::GetFont(int32_t index) const
{
    return index >= 0 && index < 4 ? mFonts[index].c_str() : "";
}

void Options_Frame::SetSize(int32_t width, int32_t height)
{
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
}

void Options_Frame::GetSize(int32_t* width, int32_t* height) const
{
    if (width != nullptr)
        *width = mWidth;
    if (height != nullptr)
        *height = mHeight;
}

bool Options_Frame::GetPoint(int32_t n, int16_t* x, int16_t* y) const
{
    const bool found = n >= 0 && n < static_cast<int32_t>(mPoints.size());
    if (x != nullptr)
        *x = found ? mPoints[static_cast<size_t>(n)].x : 0;
    if (y != nullptr)
        *y = found ? mPoints[static_cast<size_t>(n)].y : 0;
    return found;
}

void Options_Frame::AppendPoint(int32_t x, int32_t y)
{
    mPoints.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
}

} // namespace qorv
