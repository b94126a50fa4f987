// The UI manager's menu sounds: loaded once a name from the menu sound folder while the game
// has sound, played at the menu volume at the listener, stopped all at once.
#include "app/ui/OptionsScreens.h"

#include "app/audio/Sound.h"
#include "app/audio/StreamFileEntry.h"
#include "app/audio/TonkSound.h"
#include "app/audio/TonkSystem.h"
#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/ui/Options_UISound.h"
#include "engine/util/StringUtil.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <memory>
#include <string>

namespace qorv
{

namespace
{

// A menu sound plays at the listener, whatever the view.
constexpr int32_t kMenuSoundMode = 0;
constexpr int32_t kMenuSoundFlags = 15;
constexpr int32_t kMenuSoundPriority = 1;
constexpr float kMenuSoundPitch = 1.0f;

} // namespace

TonkSound* OptionsScreens::FindSound(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const Options_UISound* entry = mSounds; entry != nullptr; entry = entry->mNext)
    {
        if (platform::EqualsAsciiNoCase(entry->mName, name))
            return entry->mSound;
    }
    return nullptr;
}

bool OptionsScreens::LoadSound(const char* name)
{
    if (name == nullptr)
        return false;
    if (FindSound(name) != nullptr)
        return true;
    TonkSystem* system = gSound.mTonk;
    // A name from a menu file stays inside the menu sound folder.
    if (system == nullptr || name[0] == '\0' || !TonkNameStaysBelow(name))
        return false;
    const std::string path = std::string(gConfig.GetFolder(CONFIG_OPTIONSSOUNDS)) + name;
    const StreamFileEntry entry(path.c_str());
    std::unique_ptr<TonkSound> sound(system->CreateSound(&entry, kMenuSoundMode, kMenuSoundFlags));
    if (sound == nullptr || sound->Load() != 0)
        return false;
    auto* added = new Options_UISound();
    CopyOut(added->mName, sizeof added->mName, name);
    added->mSound = sound.release();
    Options_UISound** link = &mSounds;
    while (*link != nullptr)
        link = &(*link)->mNext;
    *link = added;
    ++mSoundCount;
    return true;
}

void OptionsScreens::PlaySound(TonkSound* sound)
{
    if (sound == nullptr)
        return;
    const float volume = std::clamp(gPlrFile.SOUND_soundfx_volume.Get(), 0.0f, 1.0f);
    const float still[3] = {0.0f, 0.0f, 0.0f};
    sound->Play(kMenuSoundPriority, still, still, volume, kMenuSoundPitch, 1);
}

void OptionsScreens::StopAllSounds()
{
    for (Options_UISound* entry = mSounds; entry != nullptr; entry = entry->mNext)
    {
        if (entry->mSound != nullptr)
            entry->mSound->Stop();
    }
}

void OptionsScreens::PlayGizmoSound(const char* name, bool stopFirst)
{
    TonkSound* sound = FindSound(name);
    if (sound == nullptr || gPlrFile.SOUND_menu_mouse_sounds.Get() != 1)
        return;
    if (stopFirst)
        StopAllSounds();
    PlaySound(sound);
}

} // namespace qorv
