/*
 * Keeps a movie gizmo in step with the player's track file. The track's name becomes caption 1,
 * from which the base class opens the movie, so the caption has to be set before each open.
 */
#include "app/ui/Options_BinkCurrentTrack.h"

#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/ui/TrackFileName.h"
#include "engine/graphics/zelkVideo.h"

#include <cfloat>
#include <cstring>
#include <string>

namespace qorv
{

void Options_BinkCurrentTrack::UpdateLayout()
{
    const char* path = gPlrFile.SCENE_file.Get().c_str();
    if (path[0] == '\0')
    {
        SetCaption1("");
        return;
    }
    const char* part = TrackFilePart(path);
    const std::string stem = TrackFileStem(part, kMaxStem);
    if (stem.empty())
        TRACE_LINE(TRACE_ERROR, "The track file %s has no name before its extension", path);
    SetCaption1((stem + ".bik").c_str());
    mTrackFileName = part;
    // Set before the base layout, which overwrites it only when caption 2 has a word. Subtracting
    // a frame time from FLT_MAX leaves the float unchanged, so the hold does not run out.
    mHoldTime = FLT_MAX;
    // A hold left from the previous movie would keep DrawContents from decoding the new one.
    mHoldTimer = 0.0f;
    Options_BinkAnimation::UpdateLayout();
}

void Options_BinkCurrentTrack::OnPageEnter()
{
    UpdateLayout();
    Options_BinkAnimation::OnPageEnter();
}

int32_t Options_BinkCurrentTrack::CheckSource()
{
    if (std::strcmp(TrackFilePart(gPlrFile.SCENE_file.Get().c_str()), mTrackFileName.c_str()) == 0)
        return 0;
    UpdateLayout();
    mVideoState = VIDEO_STATE_NONE;
    CloseVideo();
    mVideoState = VIDEO_STATE_ENTERING;
    OpenVideo();
    return 0;
}

void Options_BinkCurrentTrack::OnPageLeave()
{
    mHoldTime = 0.0f;
    // The rewind below has to come before CloseVideo, which clears mVideo.
    mHoldTimer = 0.0f;
    // The movie is shared by name: the next to open it starts at its beginning.
    if (mVideo != nullptr)
        mVideo->GoToFrame(nullptr, 0, 0, 0, 0);
    mVideoState = VIDEO_STATE_NONE;
    CloseVideo();
}

} // namespace qorv
