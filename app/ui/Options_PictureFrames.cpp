/*
 * Sets a picture's source rectangle to a whole surface, the exclusive right and bottom being its
 * width and height.
 */
#include "app/ui/Options_PictureFrames.h"

#include "app/ui/Options_SourceSurface.h"

namespace qorv
{

void Options_PictureFrames::SetWholeSurface(Options_SourceSurface* surface)
{
    mSurface = surface;
    mLeft = 0;
    mTop = 0;
    mRight = surface != nullptr ? surface->mWidth : 0;
    mBottom = surface != nullptr ? surface->mHeight : 0;
}

} // namespace qorv
