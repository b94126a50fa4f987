// The track's night lights, switched by the weather's light level.
#include "app/effects/Weather.h"

namespace qorv
{

void Weather::UpdateNightLights(float)
{
    // The night-light glows come with the sky textures; until then the track has none to switch.
}

} // namespace qorv
