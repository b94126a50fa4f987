#include "app/ui/Options_BinkCurrentTrack.h"

#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "engine/graphics/zelkVideo.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>

namespace qorv
{

const char* TrackFilePart(const char* path)
{
    const char* part = path;
    for (const char* at = path; *at != '\0'; ++at)
    {
        if (*at == '\\' || *at == '/')
            part = at + 1;
    }
    return part;
}

std::string TrackFileStem(const char* filePart, size_t maxLength)
{
    const size_t length = std::strlen(filePart);
    size_t kept = length >= 4 ? length - 4 : length;
    if (length < 4)
    {
        if (const char* dot = std::strrchr(filePart, '.'))
            kept = static_cast<size_t>(dot - filePart);
    }
    return std::string(filePart, std::min(kept, maxLength));
}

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
    mHoldTime = FLT_MAX;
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
    mHoldTimer = 0.0f;
    // The movie is shared by name: the next to open it starts at its beginning.
    if (mVideo != nullptr)
        mVideo->GoToFrame(nullptr, 0, 0, 0, 0);
    mVideoState = VIDEO_STATE_NONE;
    CloseVideo();
}

} // namespace qorv
