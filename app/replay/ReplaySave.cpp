// Opening a recording or a replay file, and writing replay files: the recording's save, the
// hot lap, and the rewrite of a played file whose bookmarks changed. Every file is written
// whole or not at all: a failed save keeps the file it would have replaced.
#include "app/camera/CamMan.h"
#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayFileCopy.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/replay/ReplayFileNames.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <cstring>

namespace qorv
{
namespace
{

// A ghost's or an instructor's save longer than this shows that it takes a while, s.
constexpr float kLongSaveWindow = 60.0f;

// The trace lines of a save, which wait while a session runs.
void TraceSave(int32_t level, const char* what, const std::string& name)
{
    TRACE_LINE_OUTSIDE_SESSION(level, "%s\"%s\"", what, name.c_str());
}

// A restart under way of the session recorded: its run is given up, not saved. A restart
// into another session (the weekend's next) ends the recorded one as its end would.
bool RestartsRecordedSession(int32_t recordedSession)
{
    return gGameState.GetState() == GSTATE_RESTART && gGameState.mSession == recordedSession;
}

} // namespace

bool ReplayFileImpl::Open(const char* name, bool record)
{
    // clang-format off
    DIALOG_ASSERT(( name ) && ( std::strlen(name) > 0 ) && "Invalid file name passed to ReplayFileImpl::Open()");
    // clang-format on
    if (name == nullptr || name[0] == '\0')
        return false;
    SaveReplay(true, nullptr);
    if (!record)
    {
        mTempFileName = name;
        if (mTempFile.ReadOpen(name, SFMODE_BINARY) && ReadHeader(mTempFile))
        {
            mET = mLastET = mETWindowStart;
            mJumpFrames = 0;
            mRecordingState = RECSTATE_READING;
            mSliceFaultReported = false;
            if (mKind == REPLAY_KIND_GHOST)
                ResetGhostTiming();
        }
        else
        {
            mTempFile.Close();
            mTempFileName.clear();
        }
        return mTempFile.IsOpen();
    }
    ClearParticipants();
    mSlices.clear();
    mBookmarks.clear();
    mBookmarksChanged = false;
    mTargetName = name;
    mTargetClaimed = false;
    mScenefile = PathFileName(gPlrFile.SCENE_file.Get().c_str());
    mAIDatabaseFile = PathFileName(gPlrFile.SCENE_ai_database_file.Get().c_str());
    mTempFileName = MakeTempFile() ? GetTempFileName() : "";
    const bool open = !mTempFileName.empty() && mTempFile.ScratchOpen(mTempFileName.c_str());
    mRecordingState = open ? RECSTATE_RECORDING : RECSTATE_IDLE;
    if (!open)
        mTempFileName.clear();
    mSlicesWritten = 0;
    mEventsWritten = 0;
    mRedundancyOffset = 0;
    mRecordingPaused = 0;
    mWriteFailed = false;
    mWriteFailureTraced = true;
    mPlayerSlotID = mSlotTable->GetPlayerSlotID();
    mGameSession = gGameState.mSession;
    mStartTimeOfDay = gSteward.mStartTimeOfDay;
    mRecordedMode = gPlrFile.GAMEOPT_settings_type.Get();
    mWeather = gPlrFile.RACECOND_weather[SETTING_CURRENT].Get();
    mPath.clear();
    if (mKind == REPLAY_KIND_GHOST)
        mPath.reserve(kMaxPathPoints);
    return mTempFile.IsOpen();
}

bool ReplayFileImpl::OpenCopyOf(SmartFile& played)
{
    DeleteTempFile();
    if (mKind == REPLAY_KIND_REPLAY)
        MakeDirectoryPath(gConfig.GetFolder(CONFIG_REPLAYDIR));
    if (!MakeTempFile())
        return false;
    // Written in place: the file made for this playback is the one read, and the one deleted.
    const std::string temporary = GetTempFileName();
    SmartFile copy;
    return copy.ScratchOpen(temporary.c_str()) && KeepWhole(copy, AppendRest(played, copy)) &&
           Open(temporary.c_str(), false);
}

void ReplayFileImpl::FlushWholeRing()
{
    for (int32_t owner = 0; owner < kSlotCount; ++owner)
        RemoveRedundantEvents(owner);
    FlushAllChunks();
}

bool ReplayFileImpl::SaveReplay(bool save, const char* name)
{
    bool saved = true;
    if (mTempFile.IsOpen())
    {
        if (name != nullptr)
            mTargetName = name;
        if (mRecordingState == RECSTATE_RECORDING)
        {
            if (save)
            {
                if (mKind == REPLAY_KIND_GHOST)
                    mHotLap.StoreSectorTimes(gDynMan.PAbsoluteSlot(mPlayerSlotID)->mScore);
                FlushWholeRing();
            }
            if (save && mETWindowEnd - mETWindowStart > 0.0f && !RestartsRecordedSession(mGameSession))
            {
                if (mKind != REPLAY_KIND_REPLAY && mETWindowEnd - mETWindowStart > kLongSaveWindow)
                    gOptions.ShowStatusText(gDictionary.Translate("Please wait..."));
                saved = WriteReplayFile();
                // A recording whose temporary file is whole waits there for a save that works.
                if (!saved && !mWriteFailed)
                    return false;
            }
            if (!mTempFile.Close())
                NoteWriteFailure();
            DeleteTempFile();
            // A name claimed for a replay that was not written is free again.
            if (mTargetClaimed)
                ReleaseReplayFileName(mTargetName);
            mTargetClaimed = false;
        }
        else
        {
            if (mBookmarksChanged)
                saved = RewriteBookmarks();
            mTempFile.Close();
        }
    }
    TracePendingWriteFailure();
    TracePendingSliceFault();
    EndRecording();
    return saved;
}

void ReplayFileImpl::ClaimTargetName()
{
    if (mKind != REPLAY_KIND_REPLAY || mTargetClaimed)
        return;
    const std::string claimed = ClaimReplayFileName(mTargetName);
    if (claimed.empty())
        return;
    mTargetName = claimed;
    mTargetClaimed = true;
}

bool ReplayFileImpl::WriteReplayFile()
{
    // A replay never replaces another: the name is claimed (the next number when taken) just
    // before the write, unless its hot lap claimed it already.
    ClaimTargetName();
    SmartFile target;
    bool written = !mWriteFailed && mTempFile.Flush() &&
                   target.WriteOpen(mTargetName.c_str(), mSizeSetting, SFMODE_BINARY, true, true) &&
                   WriteHeader(target, mETWindowStart, mETWindowEnd) && mTempFile.Rewind() &&
                   AppendRest(mTempFile, target);
    written = KeepWhole(target, written);
    if (written)
        TraceSave(TRACE_PROGRESS, "Successfully created replay file: ", mTargetName);
    else
        TraceSave(TRACE_ERROR, "Failed to create replay file: ", mTargetName);
    if (!written && mTargetClaimed)
        ReleaseReplayFileName(mTargetName);
    mTargetClaimed = false;
    return written;
}

bool ReplayFileImpl::RewriteBookmarks()
{
    mBookmarksChanged = false;
    if (mETWindowEnd - mETWindowStart > kLongSaveWindow)
        gOptions.ShowStatusText(gDictionary.Translate("Please wait..."));
    // The new file replaces the played one only once it is whole; the window's end is the
    // last slice's own time, so that the header counts every slice copied.
    SmartFile target;
    const float end = mSlices.empty() ? mETWindowEnd : mSlices.back().mTime;
    bool written =
        !mSlices.empty() &&
        target.WriteOpen(mPlaybackFileName.c_str(), SFCOMPRESS_LEVEL9, SFMODE_BINARY, true, true) &&
        WriteHeader(target, mETWindowStart, end) && mTempFile.Seek(mSlices.front().mFileOffset) != -1 &&
        AppendRest(mTempFile, target);
    written = KeepWhole(target, written);
    if (!written)
        TraceSave(TRACE_ERROR, "Could not write the bookmarks into the replay file ", mPlaybackFileName);
    mTempFile.Close();
    // The uncompressed copy that was played goes; the played file is the new one or, after a
    // failure, the old one unchanged.
    DeleteTempFile();
    return written;
}

void ReplayFileImpl::EndRecording()
{
    mRecordingState = RECSTATE_IDLE;
    mSlices.clear();
    ClearParticipants();
    ClearObjectTracks();
    gCamMan.ActivateView();
    mETWindowStart = mETWindowEnd = 0.0f;
    mPath.clear();
    mPath.shrink_to_fit();
}

bool ReplayFileImpl::SaveHotLap()
{
    if (mRecordingState != RECSTATE_RECORDING)
        return false;
    // The session's best lap, which the score keeps with the time it began.
    const Score& score = gDynMan.PAbsoluteSlot(mPlayerSlotID)->mScore;
    const float lapTime = score.GetSectorValue(0);
    const float start = score.mBestLapStartET;
    if (!(lapTime > 0.0f) || start < 0.0f)
        return false;
    const float end = start + lapTime;
    // Named after the replay as it will be saved, a name no other replay or hot lap has.
    ClaimTargetName();
    const std::string fileName = HotLapFileName(mTargetName);
    SmartFile file;
    if (!file.WriteOpen(fileName.c_str(), mSizeSetting, SFMODE_BINARY, true, true))
    {
        DIALOG_ASSERT(!"Could not open file in order to save hot lap.");
        TraceSave(TRACE_ERROR, "Failed to create hotlap replay file: ", fileName);
        return false;
    }
    gOptions.ShowStatusText(gDictionary.Translate("Saving Hotlap"));
    const bool written =
        KeepWhole(file, WriteHeader(file, start, end) && CopySlices(mTempFile, file, start, end) > 0);
    if (!written)
        TraceSave(TRACE_ERROR, "Failed to create hotlap replay file: ", fileName);
    return written;
}

Participant* ReplayFileImpl::GetParticipantForET(int32_t slot, float time, bool resetEntry)
{
    const bool valid = slot >= 0 && slot < kSlotCount;
    DIALOG_ASSERT_TEXT(valid, "Invalid slot index in ::GetParticipantForET");
    if (!valid)
        return nullptr;
    PtrList<Participant>& list = mParticipants[slot];
    for (int32_t i = 0; i < list.Count(); ++i)
    {
        Participant* p = list.PeekAt(i);
        if (resetEntry)
            p->mPlayEntryTime = 0.0f;
        const bool entered = p->mPlayEntryTime == Participant::kTimeNotSet || p->mPlayEntryTime <= time;
        const bool present = p->mExitTime == Participant::kTimeNotSet || p->mExitTime >= time;
        if (entered && present)
            return p;
    }
    return nullptr;
}

} // namespace qorv
