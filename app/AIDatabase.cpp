/*
 * Defines the single AI database object; its Init, Restart and Release only write a trace line,
 * and Update does nothing.
 */
#include "app/AIDatabase.h"

#include "app/Trace.h"

namespace qorv
{

AIDatabase gAIDatabase;

void AIDatabase::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AIDatabase::Init()");
}

void AIDatabase::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AIDatabase::Restart()");
}

void AIDatabase::Release()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AIDatabase::Release()");
}

void AIDatabase::Update()
{
}

} // namespace qorv
