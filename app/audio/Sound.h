// The sound manager: starts and stops the sound system, owns the four streams through which
// the game plays files (music, radio, events, driving-school results), places the listener at
// the garage while the menus are shown, drives every car's sounds and the track-side ambience
// each frame, and offers the wrappers through which the menus, the replay and the window
// pause, resume and stop all sound. Without a sound system (no device, a refused driver,
// SOUNDOUTPUT=0 in Config.ini) every operation does nothing and the game runs silent.
#pragma once

#include "engine/util/PtrList.h"
#include "engine/util/String.h"

#include <cstdint>
#include <string>

namespace qorv
{

class TonkSystem;
class TonkStream;

enum SoundFadeMode : int32_t
{
    SOUND_FADE_NONE = 0,
    SOUND_FADE_IN = 1,
    SOUND_FADE_OUT = 2,
};

class Sound
{
public:
    // Event sounds 0..7 and school sounds 0..7 (school 3..7 have no file).
    static constexpr int32_t kEventSounds = 8;
    static constexpr int32_t kSchoolSounds = 8;
    // The longest music-step time counted in one frame.
    static constexpr float kMaxMusicStep = 0.1f;

    Sound() = default;
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Life cycle.
    int32_t Enter();
    void Setup();
    void Init();
    void Restart();
    void Post();
    void Exit();
    // The per-frame step after the simulation part of the frame.
    void Update();

    // Services; each does nothing without a system.
    void PauseAll();
    void ResumeAll();
    void StopAll();
    void SetPitchFactor(float factor);
    void SetServiceMode(int32_t mode);
    void SetEnvironmentOff();

    // Music.
    void BuildPlaylist();
    void StartMusic();
    void FadeInMusic(float seconds);
    void FadeOutMusic(float seconds);
    // dt <= 0: the frame time, at most kMaxMusicStep.
    void UpdateMusic(float dt);
    bool IsMusicPlaying() const;
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();
    void SetMusicVolume(float level);

    // Radio, events and the driving school.
    void PlayPitAmbience();
    bool IsRadioPlaying() const;
    void PlayCornerCommentary(int32_t corner);
    // Stops the radio stream, which plays the corner commentary; the radio rule brings the pit
    // ambience back where it belongs.
    void StopCommentary();
    void PlayEventSound(int32_t index, float volume);
    void PlaySchoolSound(int32_t index, float volume);
    void StopSchoolSound();
    // Race control's pit-horn object blows its horn at its next wake-up, when it is in view.
    void TriggerPitHorn();

    // Why the game is silent ("" while a system runs or before Enter).
    const std::string& GetSilentReason() const { return mSilentReason; }
    int32_t GetPlaylistCount() const { return mPlaylist.Count(); }
    // The playlist's current entry, -1 when empty.
    int32_t GetPlaylistIndex() const { return mPlaylistIndex; }
    const char* GetPlaylistEntry(int32_t index) const;

    // The sound system, null while none runs.
    TonkSystem* mTonk = nullptr;
    TonkStream* mMusicStream = nullptr;
    // The pit ambience and the corner commentary.
    TonkStream* mRadioStream = nullptr;
    TonkStream* mEventStream = nullptr;
    TonkStream* mSchoolStream = nullptr;

    uint8_t mMusicOn = 0;
    int32_t mFadeMode = SOUND_FADE_NONE;
    // Volume per second.
    float mFadeRate = 100.0f;
    // While set, the cars keep sounding under the menus and the listener stays where the
    // camera put it (a menu control sets it).
    uint8_t mMonitorRealtime = 0;

private:
    void StartupSystem();
    void ReleaseStreams();
    void DeleteStream(TonkStream*& stream);
    // The stream, created on first use; null without a system.
    TonkStream* EnsureStream(TonkStream*& stream);
    // name replaces whatever stream was playing (an empty name plays nothing).
    static void PlayFile(TonkStream* stream, const char* name);
    // The sound folder joined to name; false when it does not fit.
    static bool SoundFilePath(const char* name, char* out, size_t size);
    void ScanMusicFolder(const char* pattern);
    void PlaceMenuListener();
    void SilenceCars();
    // The pit ambience in the walk-through, else the radio stream stops.
    void ApplyRadioRule();

    PtrList<String> mPlaylist;
    int32_t mPlaylistIndex = -1;
    std::string mSilentReason;
};

extern Sound gSound;

} // namespace qorv
