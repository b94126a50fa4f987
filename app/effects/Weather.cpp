#include "app/effects/Weather.h"

#include "app/shell/Trace.h"

namespace qorv
{

Weather gWeather;

void Weather::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Weather::Init()");
}

void Weather::Restart(int32_t)
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Weather::Restart()");
}

void Weather::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Weather::Post()");
}

void Weather::Update()
{
}

} // namespace qorv
