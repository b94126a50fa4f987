// The playback's time: the window's rule by kind, jumps, the frame's move by the playback state,
// the replay controls' commands and the menus' commands, and the time applied to the world.
#include "app/audio/Sound.h"
#include "app/core/SimClock.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include <algorithm>
#include <cmath>

namespace qorv
{
namespace
{

// The speeds of the playback states, in single precision as the states use them.
constexpr float kFastFactor = 3.3333333f;
constexpr float kMediumFactor = 1.6666666f;
// Where the jumps to the ends land inside the window, s.
constexpr float kEndInset = 0.001f;
// A time further than this many windows away is not wrapped but held at the edge.
constexpr int32_t kMaxWraps = 64;

float RealFrameTime()
{
    return static_cast<float>(gVidMan.GetRealFrameTime());
}

} // namespace

void ReplayFileImpl::SetET(float t)
{
    mLastET = mET;
    mET = std::isnan(t) ? mETWindowStart : t;
    const float length = mETWindowEnd - mETWindowStart;
    if (mKind == REPLAY_KIND_INSTRUCTOR)
    {
        // The instructor stops at the end of its recording.
        if (mET > mETWindowEnd)
            mET = mETWindowEnd;
        return;
    }
    if ((mKind == REPLAY_KIND_REPLAY && mInstantReplay) || !(length > 0.0f) || !std::isfinite(mET))
    {
        mET = std::clamp(mET, mETWindowStart, std::max(mETWindowStart, mETWindowEnd));
        return;
    }
    // Each wrap is a move of its own: mLastET holds the time before the last wrap.
    int32_t wraps = 0;
    if (mKind == REPLAY_KIND_GHOST)
    {
        // The ghost's lap plays in a loop, its score counting the laps.
        Score* score = mGhostSlot >= 0 && mGhostSlot < kSlotCount ? &gDynMan.PAbsoluteSlot(mGhostSlot)->mScore
                                                                  : nullptr;
        for (; mET > mETWindowEnd && wraps < kMaxWraps; ++wraps)
        {
            mLastET = mET;
            mET -= length;
            if (score != nullptr)
            {
                ++score->mLaps;
                score->mSector = 0;
            }
        }
        if (mET > mETWindowEnd)
            mET = mETWindowEnd;
        const float before = mLastET - mETWindowStart;
        const float now = mET - mETWindowStart;
        if (score != nullptr && before < mGhostSplits[1] && mGhostSplits[1] <= now)
            score->mSector = 1;
        else if (score != nullptr && before < mGhostSplits[2] && mGhostSplits[2] <= now)
            score->mSector = 2;
        return;
    }
    // A replay plays in an endless loop and rewinds past its start to its end.
    for (; (mET > mETWindowEnd || mET < mETWindowStart) && wraps < kMaxWraps; ++wraps)
    {
        mLastET = mET;
        mET += mET > mETWindowEnd ? -length : length;
    }
    mET = std::clamp(mET, mETWindowStart, mETWindowEnd);
}

void ReplayFileImpl::JumpTo(float t)
{
    // A jump within the two frames of the last one still moves from the time before that one.
    if (mJumpFrames == 0)
        mJumpLastET = mLastET;
    mJumpTarget = t;
    mET = t;
    mLastET = mJumpLastET;
    mJumpFrames = 2;
}

void ReplayFileImpl::StepPlayback()
{
    const float dt = mKind == REPLAY_KIND_REPLAY ? RealFrameTime() : static_cast<float>(gSimClock.mFrameStep);
    switch (mPlaybackState)
    {
    case PLAYBACK_GO_TO_START:
        JumpTo(mETWindowStart + kEndInset);
        mPlaybackState = PLAYBACK_PAUSED;
        break;
    case PLAYBACK_GO_TO_END:
        JumpTo(mETWindowEnd - kEndInset);
        mPlaybackState = PLAYBACK_PAUSED;
        break;
    case PLAYBACK_REWIND_FAST:
        SetET(mET - kFastFactor * dt);
        break;
    case PLAYBACK_REWIND:
        SetET(mET - kMediumFactor * dt);
        break;
    case PLAYBACK_REWIND_SLOW:
        SetET(mET - dt);
        break;
    case PLAYBACK_PLAY:
        SetET(mET + dt);
        break;
    case PLAYBACK_PLAY_FAST:
        SetET(mET + kMediumFactor * dt);
        break;
    case PLAYBACK_PLAY_FASTER:
        SetET(mET + kFastFactor * dt);
        break;
    default:
        break;
    }
}

void ReplayFileImpl::SetPlaybackCommand(int32_t command, bool noFloor)
{
    const float dt = RealFrameTime();
    // Rewinding stops at the floor, unless it has none.
    const auto back = [&](float t) { return noFloor ? t : std::max(t, mRewindFloor); };
    float rate = 1.0f;
    switch (command)
    {
    case 0:
        SetET(back(mET - dt));
        mPlaybackState = PLAYBACK_REWIND_SLOW;
        break;
    case 1:
        SetET(back(mET - 3.0f * dt));
        mPlaybackState = PLAYBACK_REWIND_SLOW;
        break;
    case 2:
        SetET(mET);
        mPlaybackState = PLAYBACK_PAUSED;
        gSound.PauseAll();
        return;
    case 3:
        SetET(mET + dt);
        mPlaybackState = PLAYBACK_PLAY;
        break;
    case 4:
        SetET(mET + dt * 0.33333334f);
        mPlaybackState = PLAYBACK_PLAY;
        rate = 0.5f;
        break;
    case 5:
        SetET(mET + dt * 0.1f);
        mPlaybackState = PLAYBACK_PLAY;
        rate = 0.5f;
        break;
    case 6:
        SetET(mET + 4.0f * dt);
        mPlaybackState = PLAYBACK_PLAY_FAST;
        rate = 2.0f;
        break;
    default:
        break;
    }
    gSound.ResumeAll();
    gSound.SetPitchFactor(rate);
}

bool ReplayFileImpl::ApplyTime()
{
    if (mJumpFrames != 0)
    {
        --mJumpFrames;
        SetET(mJumpTarget);
        mLastET = mJumpFrames == 0 ? mJumpTarget : mJumpLastET;
    }
    if (mET == mLastET && mForceUpdate == 0)
        return false;
    ApplyParticipants();
    SeekToTime(mET);
    if (mKind == REPLAY_KIND_REPLAY)
        PlayEventsTo(mET);
    mForceUpdate = 0;
    return true;
}

bool ReplayFileImpl::ExecuteCommand(int32_t command)
{
    if (command >= PLAYBACK_GO_TO_START && command < PLAYBACK_STATE_MAXIMUM)
    {
        mPlaybackState = command;
        return true;
    }
    switch (command)
    {
    case 9:
        AddBookmark();
        break;
    case 10:
        RemoveBookmarksNear();
        break;
    case 11:
        mBookmarks.clear();
        mBookmarksChanged = true;
        break;
    case 12:
        NextBookmark();
        break;
    case 13:
        PreviousBookmark();
        break;
    default:
        break;
    }
    return true;
}

} // namespace qorv
