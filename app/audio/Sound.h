// The sound manager: the sound layer, the music and the vehicle sounds. Its own work comes with its
// subsystem; until then each step only writes its trace line.
#pragma once

#include <cstdint>

namespace qorv
{

class TonkSystem;

class Sound
{
public:
    int32_t Enter();
    void Setup();
    void Init();
    void Restart();
    void Post();
    void Exit();
    void Update();
    void FadeOutMusic(float seconds);
    // Every sample and stream; the flag stands for them until the sound layer exists.
    void PauseAll() { mAllPaused = true; }
    void ResumeAll() { mAllPaused = false; }
    bool IsAllPaused() const { return mAllPaused; }

    // The sound system, null while none has started.
    TonkSystem* mTonk = nullptr;

private:
    bool mAllPaused = false;
};

extern Sound gSound;

} // namespace qorv
