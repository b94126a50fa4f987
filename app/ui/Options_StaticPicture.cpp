/*
 * Draws one picture at the gizmo's corner and makes the gizmo take its size, or fills the gizmo's
 * rectangle when GetPicture gives none.
 */
#include "app/ui/Options_StaticPicture.h"

#include "app/ui/Options_Canvas.h"

namespace qorv
{

Options_StaticPicture::Options_StaticPicture()
{
    mState = -1;
    mStateTime = 0.0f;
}

Options_PictureFrames* Options_StaticPicture::GetPicture()
{
    return GetFrameElement(0);
}

void Options_StaticPicture::ShowSurface(Options_SourceSurface* surface)
{
    ReleasePolygonTextures();
    ClearPolygons();
    mPicture.SetWholeSurface(surface);
    if (surface != nullptr)
        AddPolygonFromSurface(surface, true);
}

void Options_StaticPicture::Update()
{
    // Noted before UpdatePicture runs, so a picture that step brings in or drops shows in
    // mNoPicture at the next Update.
    mNoPicture = GetPicture() == nullptr ? 1 : 0;
    UpdatePicture();
}

int32_t Options_StaticPicture::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    if (Options_PictureFrames* picture = GetPicture())
    {
        const int32_t w = picture->GetWidth();
        const int32_t h = picture->GetHeight();
        // A picture without a surface or size draws nothing, not even the fill, and leaves the
        // rectangle alone. At corner (100, 50) a 64 by 32 picture sets right to 164 and bottom to
        // 82.
        if (w > 0 && h > 0 && picture->mSurface != nullptr)
        {
            SetPolygonFromFrame(picture->mSurface, gOptionsCanvas.GetScreenSurface(), mLeft, mTop, w, h);
            mRight = mLeft + w;
            mBottom = mTop + h;
            top = mTop;
            bottom = mTop + h;
            left = mLeft;
            right = mLeft + w;
        }
        return 0;
    }
    if (mRight - mLeft > 0 && mBottom - mTop > 0)
    {
        gOptionsCanvas.FillMenuRect(mLeft, mTop, mRight - mLeft, mBottom - mTop, kNoPictureColour);
        top = mTop;
        bottom = mBottom;
        left = mLeft;
        right = mRight;
    }
    return 0;
}

} // namespace qorv
