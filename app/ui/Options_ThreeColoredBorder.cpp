#include "app/ui/Options_ThreeColoredBorder.h"

#include "app/ui/Options_Canvas.h"

#include <algorithm>

namespace qorv
{

namespace
{

// The rectangle between two opposite corners, both inclusive.
void FillCorners(int32_t xa, int32_t ya, int32_t xb, int32_t yb, uint32_t colour)
{
    const int32_t x = std::min(xa, xb);
    const int32_t y = std::min(ya, yb);
    gOptionsCanvas.FillMenuRect(x, y, std::max(xa, xb) - x + 1, std::max(ya, yb) - y + 1, colour);
}

} // namespace

int32_t Options_ThreeColoredBorder::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    top = mTop;
    bottom = mBottom;
    left = mLeft;
    right = mRight;
    const int32_t x0 = GetClientLeft();
    const int32_t y0 = GetClientTop();
    const int32_t x1 = GetClientRight();
    const int32_t y1 = GetClientBottom();
    if (x0 == -1 || y0 == -1 || x1 == -1 || y1 == -1)
        return -1;
    if (mRight - mLeft < kMinimumSide || mBottom - mTop < kMinimumSide)
        return -2;
    const int32_t l = mLeft;
    const int32_t t = mTop;
    const int32_t r = mRight;
    const int32_t b = mBottom;
    // Three rings from the outside in, each: the top edge right of the gap, the right and
    // bottom edges, the left edge and the top edge left of the gap.
    const uint32_t ring[3][2] = {{mColour3, mColour1}, {mColour2, mColour2}, {mColour1, mColour3}};
    for (int32_t i = 0; i < 3; ++i)
    {
        const uint32_t topRight = ring[i][0];
        const uint32_t bottomLeft = ring[i][1];
        FillCorners(x1, y1 + i, r - i, t + i, topRight);
        FillCorners(r - i, t + i, r - i, b - i, topRight);
        FillCorners(l + i, b - i, r - 1 - i, b - i, bottomLeft);
        FillCorners(l + i, std::max(t + i, y0 + i), l + i, b - i, bottomLeft);
        if (l + i < x0)
            FillCorners(l + i, t + i, x0, y0 + i, bottomLeft);
    }
    return 0;
}

} // namespace qorv
