#include "app/shell/DrivingSchool.h"

#include "app/shell/Trace.h"

namespace qorv
{

DrivingSchool gDrivingSchool;

void DrivingSchool::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DrivingSchool::Init()");
}

void DrivingSchool::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DrivingSchool::Post()");
}

void DrivingSchool::Update()
{
}

} // namespace qorv
