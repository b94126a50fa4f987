// One menu sound of the UI manager's sound list: the name the menu file gave it, the sound the
// sound system made for it (owned) and the next entry.
#pragma once

#include <cstdint>

namespace qorv
{

class TonkSound;

struct Options_UISound
{
    static constexpr int32_t kNameSize = 80;

    Options_UISound() = default;
    ~Options_UISound() { Release(); }
    Options_UISound(const Options_UISound&) = delete;
    Options_UISound& operator=(const Options_UISound&) = delete;

    // Deletes the sound and clears the name; the manager deletes the entry afterwards.
    void Release();

    char mName[kNameSize] = {};
    TonkSound* mSound = nullptr;
    Options_UISound* mNext = nullptr;
};

} // namespace qorv
