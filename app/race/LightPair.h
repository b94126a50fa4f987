// A light of the track scene: a lit instance and its glow, either of which may be missing,
// both showing the light's state as their texture frame.
#pragma once

#include <cstdint>

class zelkInstance;
class zelkScene;

namespace qorv
{

class LightPair
{
public:
    // Finds both instances in the scene (a null scene has none); a missing lit instance is
    // traced. True when the lit instance exists.
    bool Find(zelkScene* scene, const char* litName, const char* glowName);
    // Stores the state and shows it on each instance that exists.
    void Set(int32_t state);
    int32_t Get() const { return mState; }
    // The lit instance; null when the scene has none.
    const zelkInstance* Lit() const { return mLit; }

private:
    int32_t mState = 0;
    zelkInstance* mLit = nullptr;
    zelkInstance* mGlow = nullptr;
};

} // namespace qorv
