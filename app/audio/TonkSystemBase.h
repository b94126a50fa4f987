// The sound system's interface: the operations its users call, the enabled switch on which
// every sound's volume depends.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

class TonkSound;
class TonkStream;
struct StreamFileEntry;

class TonkSystemBase
{
public:
    virtual ~TonkSystemBase() = default;
    // 0 on success, 1 when no output driver opened.
    virtual int32_t Startup(void* window) = 0;
    virtual void Update() = 0;
    virtual int32_t Shutdown() = 0;
    virtual void StopAll() = 0;
    virtual void PauseAll() = 0;
    virtual void ResumeAll() = 0;
    virtual void SetListener(const Vector3& position, const Vector3& orientation) = 0;
    virtual void SetListener(const Vector3& position, const Vector3& orientation, const Vector3& velocity) = 0;
    virtual void GetListenerPosition(float* x, float* y, float* z) const = 0;
    virtual void SetEnvironment(int32_t on, float a, float b) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual float GetMasterVolume() const = 0;
    virtual void SetVoiceCount(int32_t count) = 0;
    virtual void SetQuality(int32_t quality) = 0;
    virtual void SetServiceMode(int32_t mode) = 0;
    virtual int32_t GetQuality() const = 0;
    virtual void AddSearchPath(const char* folder) = 0;
    virtual void SetPitchFactor(float) {}
    virtual void SetEnabled(int32_t enabled) { mEnabled = enabled; }
    virtual int32_t IsEnabled() const { return mEnabled; }
    // The caller owns the sound, loads it and deletes it when done.
    virtual TonkSound* CreateSound(const StreamFileEntry* entry, int32_t mode, int32_t flags) = 0;
    // The caller owns the stream.
    virtual TonkStream* CreateStream() = 0;

protected:
    int32_t mEnabled = 1;
};

} // namespace qorv
