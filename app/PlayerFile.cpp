/*
 * Defines the player profile object; its steps only write trace lines, while GetInactiveSleepTime
 * picks a value from the network role and the option table.
 */
#include "app/PlayerFile.h"

#include "app/NetComm.h"
#include "app/Trace.h"

namespace qorv
{

PlayerFile gPlrFile;

void PlayerFile::ParseCommandLine(const CommandLine&)
{
    // "noPlayer" and "+gentelem" are read here once the profile exists.
}

void PlayerFile::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered PlayerFile::Enter()");
}

int32_t PlayerFile::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered PlayerFile::Setup()");
    return 0;
}

int32_t PlayerFile::GetInactiveSleepTime() const
{
    // The dedicated test comes first, so -1 wins even when IsServer() also holds; the profile's
    // option counts only when both tests fail.
    if (gNetComm.IsDedicated())
        return -1;
    if (gNetComm.IsServer())
        return 0;
    return GAMEOPT_inactive_sleep_time.Get();
}

void PlayerFile::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered PlayerFile::Restart()");
}

void PlayerFile::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered PlayerFile::Post()");
}

} // namespace qorv
