#include "app/shell/SharedMemory.h"

#include "app/shell/Trace.h"

namespace qorv
{

SharedMemory gSharedMemory;

void SharedMemory::Open()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SharedMemory::Open()");
}

void SharedMemory::Reset()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SharedMemory::Reset()");
}

void SharedMemory::Close()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SharedMemory::Close()");
}

void SharedMemory::Update()
{
}

} // namespace qorv
