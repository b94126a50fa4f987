// The video manager's full-screen movies: a movie plays frame by frame into the menu canvas's
// movie buffer, each frame drawn over the whole screen by the canvas's quad and presented, its
// sound on the sound system's output at the sound-effects volume, while a key or a mouse click
// may skip it.
#include "app/render/VidMan.h"

#include "app/audio/Sound.h"
#include "app/audio/TonkSystem.h"
#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/render/Render.h"
#include "app/shell/OSMan.h"
#include "app/ui/Options_Canvas.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkVideo.h"
#include "engine/util/StringUtil.h"

#include <cstring>

namespace qorv
{

namespace
{

// Decoding flags: the whole frame, and nothing when the next frame is not due yet.
constexpr uint32_t kMovieDecodeFlags = ZELK_VIDEO_SKIP_NOT_DUE | ZELK_VIDEO_WHOLE;
constexpr float kMoviePollSeconds = 0.05f;
// Escape reads as up this long after it stopped a movie, so the menu behind does not take it.
constexpr float kEscapeHoldOff = 0.25f;
constexpr size_t kMoviePathSize = 512;

// 0 no key, -1 Escape, 1 another key.
int32_t MovieSkipKey()
{
    int32_t answer = 0;
    for (const uint16_t key : gHWInput.mKeyboard.mPressedKeys)
    {
        if ((key & 0xFF) == KEY_ESCAPE)
            return -1;
        answer = 1;
    }
    return answer;
}

// Whether a mouse button went down since the last look; held takes the buttons' states.
bool MouseClicked(int32_t (&held)[3])
{
    bool clicked = false;
    for (int32_t button = 0; button < 3; ++button)
    {
        const int32_t down = gHWInput.mMouse.mButtons[button];
        clicked = clicked || (down != 0 && held[button] == 0);
        held[button] = down;
    }
    return clicked;
}

} // namespace

bool VidMan::MoviesReachAnyone()
{
    return Render::DrawsPictures() || gSound.mTonk != nullptr;
}

zelkVideo* VidMan::OpenMovieWithSound(const char* file)
{
    // The movie's sound plays on the sound system's output; a silent game plays it silent.
    AudioOutput* driver = gSound.mTonk != nullptr ? gSound.mTonk->GetDriver() : nullptr;
    const uint32_t flags = driver != nullptr ? uint32_t{ZELK_VIDEO_SOUND_MILES} : 0u;
    zelkVideo* video = nullptr;
    return ZelkOpenVideo(&video, file, flags, driver) == 0 ? video : nullptr;
}

zelkVideo* VidMan::OpenMovie(const char* file)
{
    if (zelkVideo* video = OpenMovieWithSound(file))
        return video;
    // The installation's copy of the movie, when the installation folder is known and the
    // joined path fits.
    char path[kMoviePathSize];
    if (std::strlen(file) >= sizeof(path))
        return nullptr;
    CopyOut(path, sizeof(path), file);
    return gConfig.PrependInstallFolder(path, sizeof(path)) ? OpenMovieWithSound(path) : nullptr;
}

int32_t VidMan::PlayMovie(const char* file, bool skippable)
{
    if (file == nullptr || mEngine == nullptr)
        return 1;
    zelkVideo* video = OpenMovie(file);
    if (video == nullptr)
    {
        TRACE_LINE(TRACE_ERROR, "Cannot play the movie %s", file);
        return 1;
    }
    gHWInput.HideMouseCursor();
    const bool musicPaused = gSound.IsMusicPlaying();
    if (musicPaused)
        gSound.PauseMusic();
    video->SetVolume(gPlrFile.SOUND_soundfx_volume.Get());
    // A button held as the movie starts (the click that started it) does not skip it.
    int32_t held[3] = {};
    MouseClicked(held);
    zelkTexture* frames = gOptionsCanvas.PrepareMovieQuad(video->GetWidth(), video->GetHeight());
    int32_t result = frames != nullptr ? 0 : 1;
    mPlayingMovie = true;
    while (frames != nullptr && !video->DecodeToSurface(frames, 0, 0, kMovieDecodeFlags))
    {
        gOptionsCanvas.PresentQuad();
        gHWInput.PollDevices(kMoviePollSeconds);
        // The window's messages carry the mouse's buttons, and keep the window answering.
        gOSMan.PumpMessages();
        if (!skippable)
            continue;
        const int32_t key = MovieSkipKey();
        if (key == -1)
        {
            gHWInput.ClearKey(KEY_ESCAPE, kEscapeHoldOff);
            result = -1;
            break;
        }
        if (key == 1 || MouseClicked(held))
            break;
    }
    mPlayingMovie = false;
    gOptionsCanvas.SelectStretchBuffer();
    ZelkReleaseVideo(video);
    if (musicPaused)
        gSound.ResumeMusic();
    gHWInput.ShowMouseCursor();
    return result;
}

} // namespace qorv
