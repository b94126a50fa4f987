/*
 * Keeps one movie open for a button and decodes it to the screen while the playing flag is set.
 * Load replaces the movie and clears the flag, a click sets the flag or loads again, and drawing
 * either reloads for a changed caption or decodes the next due picture.
 */
#include "app/ui/Options_BinkAnimButton.h"

#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/ui/Options_Canvas.h"
#include "engine/graphics/zelkVideo.h"
#include "platform/DataPath.h"

#include <string>

namespace qorv
{

Options_BinkAnimButton::~Options_BinkAnimButton()
{
    ReleaseVideo();
}

void Options_BinkAnimButton::ReleaseVideo()
{
    if (mVideo != nullptr)
        ZelkReleaseVideo(mVideo);
    mVideo = nullptr;
}

int32_t Options_BinkAnimButton::Load()
{
    ReleaseVideo();
    // Stored before the open, so a movie that fails to open is not tried again on every draw.
    mLoadedCaption = GetCaptionText();
    const char* folder = gConfig.GetFolder(CONFIG_OPTIONSANIM);
    const std::string path = std::string(folder != nullptr ? folder : "") + mCaption2.GetText();
    mVideo = VidMan::OpenMovie(path.c_str());
    mVideoX = 0;
    mVideoY = 0;
    if (mVideo == nullptr)
        return 1;
    mPlaying = 0;
    mVideoWidth = mVideo->GetWidth();
    mVideoHeight = mVideo->GetHeight();
    mVideo->SetVolume(gPlrFile.SOUND_soundfx_volume.Get());
    return 0;
}

int32_t Options_BinkAnimButton::PreClick()
{
    if (mPlaying != 0)
        Load();
    else
        mPlaying = 1;
    return 0;
}

int32_t Options_BinkAnimButton::DrawContents(int32_t&, int32_t&, int32_t&, int32_t&)
{
    // The draw that reloads decodes nothing.
    if (!platform::EqualsNoCase(mLoadedCaption.c_str(), GetCaptionText()))
        Load();
    else if (mVideo != nullptr && mPlaying != 0 &&
             mVideo->DecodeToSurface(gOptionsCanvas.GetScreenSurface(), mVideoX, mVideoY, ZELK_VIDEO_SKIP_NOT_DUE))
        mPlaying = 0;
    return 0;
}

} // namespace qorv
