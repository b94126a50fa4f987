// The temporary file a recording's chunks are written to: its name, its opening with a new
// recording, and its end.
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/replay/ReplaySlotTable.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/FileUtil.h"
#include "engine/util/MemFile.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <cstdio>
#include <cstring>

namespace qorv
{
namespace
{

constexpr const char* kTempName = "__vcr.tmp";

// Traces the failed write when the state allows (nothing traces while a session runs); false
// when it has to wait.
bool TraceWriteFailure(const std::string& name)
{
    if (gGameState.GetState() == GSTATE_DYN)
        return false;
    TRACE_LINE(TRACE_ERROR, "Could not write the replay recording %s; the replay will not be saved", name.c_str());
    return true;
}

} // namespace

std::string ReplayFileImpl::GetTempFileName() const
{
    if (mKind != REPLAY_KIND_REPLAY)
        return std::string(SmartFile::kMemoryPrefix) + kTempName;
    std::string folder = gConfig.GetFolder(CONFIG_REPLAYDIR);
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder + kTempName;
}

void ReplayFileImpl::DeleteTempFile()
{
    const std::string name = GetTempFileName();
    if (mTempFileName == name)
        mTempFile.Close();
    if (SmartFile::IsMemoryName(name.c_str()))
        DestroyMemFile(name.c_str());
    else
        ULVRemoveFile(name.c_str());
}

void ReplayFileImpl::NoteWriteFailure()
{
    if (mWriteFailed)
        return;
    mWriteFailed = true;
    std::fprintf(stderr, "Could not write the replay recording \"%s\"; the replay of this session will not be saved.\n",
                 mTempFileName.c_str());
    mWriteFailureTraced = TraceWriteFailure(mTempFileName);
}

bool ReplayFileImpl::Open(const char* name, bool record)
{
    // clang-format off
    DIALOG_ASSERT(( name ) && ( std::strlen(name) > 0 ) && "Invalid file name passed to ReplayFileImpl::Open()");
    // clang-format on
    if (name == nullptr || name[0] == '\0')
        return false;
    SaveReplay(true, nullptr);
    // Opening a replay file for reading comes with the replay files.
    if (!record)
        return false;
    ClearParticipants();
    mSlices.clear();
    mTargetName = name;
    mScenefile = PathFileName(gPlrFile.SCENE_file.Get().c_str());
    mAIDatabaseFile = PathFileName(gPlrFile.SCENE_ai_database_file.Get().c_str());
    DeleteTempFile();
    mTempFileName = GetTempFileName();
    const bool open = mTempFile.ScratchOpen(mTempFileName.c_str());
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
    mPath.clear();
    if (mKind == REPLAY_KIND_GHOST)
        mPath.reserve(kMaxPathPoints);
    return mTempFile.IsOpen();
}

void ReplayFileImpl::SaveReplay(bool save, const char* name)
{
    // The playback's object tracker comes with playback, which clears it here.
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
                for (int32_t owner = 0; owner < kSlotCount; ++owner)
                    RemoveRedundantEvents(owner);
                FlushAllChunks();
            }
            // Writing the replay file from the temporary file comes with the replay files;
            // until then a finished recording is let go.
            if (!mTempFile.Close())
                NoteWriteFailure();
            DeleteTempFile();
        }
        else
        {
            // Rewriting a played file's bookmarks comes with the replay files.
            mTempFile.Close();
        }
    }
    if (mWriteFailed && !mWriteFailureTraced)
        mWriteFailureTraced = TraceWriteFailure(mTempFileName);
    mRecordingState = RECSTATE_IDLE;
    mSlices.clear();
    ClearParticipants();
    mETWindowStart = mETWindowEnd = 0.0f;
    mPath.clear();
    mPath.shrink_to_fit();
}

} // namespace qorv
