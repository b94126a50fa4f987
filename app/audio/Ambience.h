// The track-side sounds: one emitter per tagged scene object (crowd, air horns, announcer, pit
// horn, environment zone), each waking at its own interval, and the crowd level they share.
// Creating the emitters and their per-frame step come with the crowd and ambient sounds; until
// then there are no emitters and the step only keeps the crowd step timer.
#pragma once

namespace qorv
{

class Ambience
{
public:
    // One emitter per tagged scene object of the loaded session.
    void CreateEmitters();
    // Deletes every emitter and frees the list.
    void DeleteEmitters();
    void Update();

    // Seconds until the crowd level is recomputed; 0 recomputes it on the next step.
    float mCrowdStepTimer = 0.0f;
};

extern Ambience gAmbience;

} // namespace qorv
