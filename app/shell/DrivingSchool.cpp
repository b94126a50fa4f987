#include "app/shell/DrivingSchool.h"

#include "app/core/Trace.h"
#include "framework/GameGlobal.h"

namespace qorv
{

DrivingSchool gDrivingSchool;
GAME_GLOBAL(gDrivingSchool);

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

void DrivingSchool::WatchHits(bool watch)
{
    mWatchHits = watch;
    if (watch)
    {
        mLargestVehicleHit = 0.0f;
        mLargestOtherHit = 0.0f;
    }
}

void DrivingSchool::RecordVehicleHit(float impulse)
{
    if (mWatchHits && impulse > mLargestVehicleHit)
        mLargestVehicleHit = impulse;
}

void DrivingSchool::RecordOtherHit(float impulse)
{
    if (mWatchHits && impulse > mLargestOtherHit)
        mLargestOtherHit = impulse;
}

} // namespace qorv
