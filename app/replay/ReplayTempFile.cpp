// The temporary file a recording's chunks are written to: its name, its deletion and the
// report of a failed write.
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/replay/ReplayFileCopy.h"
#include "app/replay/ReplayFileImpl.h"

#include "platform/DataPath.h"

#include <cstdio>
#include <filesystem>

namespace qorv
{
namespace
{

// The memory file of a ghost or an instructor; an ordinary replay's file on disk is named
// "__vcr", a run of digits of its own and ".tmp".
constexpr const char* kTempName = "__vcr.tmp";
constexpr const char* kTempPrefix = "__vcr";
constexpr const char* kTempSuffix = ".tmp";

// Traces the failed write when the state allows (nothing traces while a session runs); false
// when it has to wait.
bool TraceWriteFailure(const std::string& name)
{
    if (gGameState.GetState() == GSTATE_DYN)
        return false;
    TRACE_LINE(TRACE_ERROR, "Could not write the replay recording %s; the replay will not be saved",
               name.c_str());
    return true;
}

} // namespace

std::string ReplayFileImpl::GetTempFileName() const
{
    if (mKind != REPLAY_KIND_REPLAY)
        return std::string(SmartFile::kMemoryPrefix) + kTempName;
    return mDiskTempName;
}

bool ReplayFileImpl::MakeTempFile()
{
    DeleteTempFile();
    if (mKind != REPLAY_KIND_REPLAY)
        return true;
    std::string folder = gConfig.GetFolder(CONFIG_REPLAYDIR);
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    // A name no other file has, made at once: another game recording or playing on the same
    // folder has its own, and neither writes into the other's.
    if (!mDiskTemp.Create(folder, kTempPrefix, kTempSuffix))
        return false;
    const std::filesystem::path made(mDiskTemp.GetPath());
    std::error_code error;
    // The game's name of it in the replay folder; the system's path where the folder took none.
    const bool inFolder =
        std::filesystem::equivalent(made.parent_path(), platform::ResolveDataPath(folder), error) && !error;
    mDiskTempName = inFolder ? folder + made.filename().string() : mDiskTemp.GetPath();
    return true;
}

void ReplayFileImpl::DeleteTempFile()
{
    const std::string name = GetTempFileName();
    if (!name.empty() && mTempFileName == name)
        mTempFile.Close();
    if (mKind != REPLAY_KIND_REPLAY)
    {
        DeleteWorkingFile(name.c_str());
        return;
    }
    // Only the file this recording made goes: the name may lead to another's by now.
    mDiskTemp.Remove();
    mDiskTempName.clear();
}

void ReplayFileImpl::TracePendingWriteFailure()
{
    if (mWriteFailed && !mWriteFailureTraced)
        mWriteFailureTraced = TraceWriteFailure(mTempFileName);
}

void ReplayFileImpl::NoteWriteFailure()
{
    if (mWriteFailed)
        return;
    mWriteFailed = true;
    std::fprintf(
        stderr,
        "Could not write the replay recording \"%s\"; the replay of this session will not be saved.\n",
        mTempFileName.c_str());
    mWriteFailureTraced = TraceWriteFailure(mTempFileName);
}

} // namespace qorv
