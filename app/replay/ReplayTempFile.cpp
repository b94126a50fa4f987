// The temporary file a recording's chunks are written to: its name, its deletion and the
// report of a failed write.
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/replay/ReplayFileCopy.h"
#include "app/replay/ReplayFileImpl.h"

#include <cstdio>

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
    TRACE_LINE(TRACE_ERROR, "Could not write the replay recording %s; the replay will not be saved",
               name.c_str());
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
    DeleteWorkingFile(name.c_str());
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
