// Thunder and lightning of the weather: planned for a day at each restart, fired as events.
#include "app/effects/Weather.h"

namespace qorv
{

void Weather::PlanStrikes()
{
    // Storms come with the thunder and lightning; until then no strike is planned.
}

void Weather::UpdateStrikes()
{
    // Nothing is planned yet, so nothing fires.
}

} // namespace qorv
