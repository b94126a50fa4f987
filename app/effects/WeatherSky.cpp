#include "app/effects/WeatherSky.h"

namespace qorv
{

void WeatherSky::ChooseSkySet()
{
    // The sky archives come with the sky textures; until then every day keeps the scene's own sky.
}

void WeatherSky::PostSkyEvent()
{
    // No sky set is chosen yet, so there is nothing to send.
}

void WeatherSky::UpdateBrightness(float)
{
    // The sky textures' brightness comes with the sky sets; the domes keep their own until then.
}

void WeatherSky::Post()
{
    // Nothing of a sky set is held yet.
}

} // namespace qorv
