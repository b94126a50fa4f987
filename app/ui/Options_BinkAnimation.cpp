#include "app/ui/Options_BinkAnimation.h"

#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Polygon.h"
#include "app/ui/Options_SourceSurface.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkVideo.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qorv
{

Options_BinkAnimation::~Options_BinkAnimation()
{
    CloseVideo();
}

void Options_BinkAnimation::SetCaption1(const char* text)
{
    mCaption1.SetText(text);
}

void Options_BinkAnimation::UpdateLayout()
{
    char caption[kCaption2Size];
    CopyOut(caption, sizeof caption, mCaption2.c_str());
    const char* word = caption;
    while (*word == ' ')
        ++word;
    if (*word == '\0')
        return;
    mHoldTime = static_cast<float>(std::strtod(word, nullptr));
}

void Options_BinkAnimation::OpenVideo()
{
    if (mVideo != nullptr)
    {
        TRACE_LINE(TRACE_ERROR, "The movie gizmo %s opens again while its movie is open", GetName());
        CloseVideo();
    }
    mOpenName = GetCaptionText();
    const int32_t width = mRight - mLeft + 1 > 1 ? mRight - mLeft + 1 : 0;
    const int32_t height = mBottom - mTop + 1 > 1 ? mBottom - mTop + 1 : 0;
    mOpenResult = -1;
    // A gizmo without a size has nowhere to show a movie, and none opens where no movie
    // reaches anyone.
    if (width > 0 && height > 0 && mOpenName.c_str()[0] != '\0' && VidMan::MoviesReachAnyone())
    {
        mVideo = VidMan::OpenMovieWithSound(mOpenName.c_str());
        if (mVideo == nullptr)
        {
            const char* folder = gConfig.GetFolder(CONFIG_OPTIONSANIM);
            const std::string path = std::string(folder != nullptr ? folder : "") + mOpenName.c_str();
            if (ZelkOpenVideo(&mVideo, path.c_str(), 0, nullptr) != 0)
                mVideo = nullptr;
        }
        // A movie without frames or pixels is refused as one that did not open.
        if (mVideo != nullptr &&
            (mVideo->GetFrameCount() <= 0 || mVideo->GetWidth() <= 0 || mVideo->GetHeight() <= 0))
        {
            ZelkReleaseVideo(mVideo);
            mVideo = nullptr;
        }
        mOpenResult = mVideo != nullptr ? 0 : -1;
    }
    if (mVideo != nullptr)
    {
        mVideo->SetVolume(gPlrFile.SOUND_soundfx_volume.Get());
        if (AddPolygon(width, height, false))
        {
            Options_Polygon* polygon = GetPolygon(0);
            polygon->SetOwnSurface(true, kSurfaceBaseName);
            polygon->SetOwnSurfaceSize(width, height);
            if (Options_SourceSurface* surface = polygon->GetSurface())
            {
                // The texture (the gizmo's size rounded up to powers of two) holds the frame
                // at its top left, copied 1:1 and clipped to it; the polygon takes the
                // surface's size when it binds. So the surface keeps the gizmo's size and its
                // extents cover the frame's texels alone: sized by the texture, with extents of
                // the movie over the gizmo, the polygon reached past the gizmo, black beyond
                // the frame.
                const int32_t textureWidth = OptionsTextureSide(width);
                const int32_t textureHeight = OptionsTextureSide(height);
                surface->mWidth = width;
                surface->mHeight = height;
                surface->mUExtent = static_cast<float>(std::min(mVideo->GetWidth(), textureWidth)) /
                                    static_cast<float>(textureWidth);
                surface->mVExtent = static_cast<float>(std::min(mVideo->GetHeight(), textureHeight)) /
                                    static_cast<float>(textureHeight);
            }
        }
    }
    mVideoState = VIDEO_STATE_OPENED;
}

void Options_BinkAnimation::CloseVideo()
{
    if (mVideo != nullptr)
    {
        ZelkReleaseVideo(mVideo);
        mVideo = nullptr;
        ClearPolygons();
    }
    mVideoState = VIDEO_STATE_NONE;
}

void Options_BinkAnimation::OnPageEnter()
{
    if (mVideoState != VIDEO_STATE_NONE)
        TRACE_LINE(TRACE_ERROR, "The movie gizmo %s is entered again while its movie is open", GetName());
    mVideoState = VIDEO_STATE_ENTERING;
    OpenVideo();
}

void Options_BinkAnimation::OnPageLeave()
{
    mVideoState = VIDEO_STATE_NONE;
    CloseVideo();
}

int32_t Options_BinkAnimation::DrawContents(int32_t&, int32_t&, int32_t&, int32_t&)
{
    if (mVideoState == VIDEO_STATE_NONE)
        return 0;
    if (std::strcmp(GetCaptionText(), mOpenName.c_str()) != 0)
    {
        UpdateLayout();
        return 0;
    }
    if (mHoldTimer > 0.0f)
    {
        mHoldTimer -= mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetFrameTime() : 0.0f;
        if (mHoldTimer > 0.0f)
        {
            if (mHoldAtLastFrame && GetPolygonCount() > 0)
                GetPolygon(0)->Draw();
            return 0;
        }
    }
    if (mOpenResult != 0 || mVideo == nullptr || GetPolygonCount() == 0)
        return 0;
    Options_Polygon* polygon = GetPolygon(0);
    Options_SourceSurface* surface = polygon->GetSurface();
    zelkTexture* texture = surface != nullptr ? surface->GetTexture() : nullptr;
    if (texture == nullptr)
        return 0;
    mVideo->DecodeToSurface(texture, 0, 0, ZELK_VIDEO_SKIP_NOT_DUE);
    polygon->Draw();
    const int32_t endFrame = mHoldAtLastFrame ? mVideo->GetFrameCount() - 1 : 0;
    if (mVideo->mFrame == endFrame)
        mHoldTimer = mHoldTime;
    return 0;
}

} // namespace qorv
