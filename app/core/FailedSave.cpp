/*
 * Prints the message to the error output at any time but traces it only outside a running session;
 * a null path shows as an empty name.
 */
#include "app/core/FailedSave.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"

#include <cstdio>

namespace qorv
{

void ReportFailedSave(const char* path)
{
    const char* name = path != nullptr ? path : "";
    std::fprintf(stderr, "Could not save \"%s\"; its old content is kept.\n", name);
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Could not save %s; its old content is kept", name);
}

} // namespace qorv
