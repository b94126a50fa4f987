#include "app/ui/Options_ScrollBoxElement.h"

#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_ScrollBox.h"
#include "app/ui/Options_SourceSurface.h"

namespace qorv
{

int32_t Options_GizmoElement::GetWidth() const
{
    if (mGizmo == nullptr)
        return 0;
    const int32_t width = mGizmo->mRight - mGizmo->mLeft;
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

} // namespace qorv
