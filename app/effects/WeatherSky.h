// The sky of the weather: the sky box, the set of sky textures chosen for the session's day
// and its broadcast, and the sky's brightness by the time of day.
#pragma once

namespace qorv
{

class WeatherSky
{
public:
    // Picks a random sky texture set for a new session day.
    void ChooseSkySet();
    // Sends the chosen set to every machine as a sky event.
    void PostSkyEvent();
    // The sky textures' brightness for the time of day.
    void UpdateBrightness(float timeOfDay);
    // Forgets the sky box and the last brightness at the end of a session.
    void Post();
};

} // namespace qorv
