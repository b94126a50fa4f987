// The sound manager's streams: the music playlist with its fades, the radio's pit ambience
// and corner commentary, the event sounds and the driving school's jingles. Every play names
// one file and replaces whatever its stream was playing.
#include "app/audio/Sound.h"

#include "app/audio/StreamFileEntry.h"
#include "app/audio/TonkStream.h"
#include "app/audio/TonkSystem.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "engine/util/FileFinder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qorv
{

namespace
{

// The position in this table is the index PlayEventSound takes. The thunder files must stay
// together at the end, since kFirstThunderSound splits the table by index.
const char* const kEventSoundFiles[Sound::kEventSounds] = {
    "options\\welcome.wav",      "options\\playerJoined.wav", "options\\playerLeft.wav", "options\\playerKicked.wav",
    "options\\chatMessageIn.wav", "ambient\\thunder_1.wav",   "ambient\\thunder_2.wav",  "ambient\\thunder_3.wav",
};
constexpr int32_t kFirstThunderSound = 5;

// PlaySchoolSound tests for the null entries before it builds a path.
const char* const kSchoolSoundFiles[Sound::kSchoolSounds] = {
    "drivingschool\\failed.mp3", "drivingschool\\silver.mp3", "drivingschool\\gold.mp3", nullptr, nullptr, nullptr,
    nullptr, nullptr,
};

constexpr const char* kPitAmbienceFile = "Pit\\pitSounds.mp3";
constexpr const char* kPrivatePitAmbienceFile = "Pit\\pitSoundsPrivate.mp3";
// The longest track file whose folder the commentary is sought in, terminator excluded.
constexpr size_t kCommentTrackFileMax = 255;

float MusicVolumeOption()
{
    return gPlrFile.SOUND_music_volume.Get();
}

} // namespace

// The text belongs to the playlist's entry, so don't keep the pointer across BuildPlaylist, which
// clears the list.
const char* Sound::GetPlaylistEntry(int32_t index) const
{
    const String* entry = mPlaylist.PeekAt(index);
    return entry != nullptr ? entry->c_str() : nullptr;
}

// The member is passed by reference so that the new stream is stored in it. When creation fails it
// stays null and the next call tries again.
TonkStream* Sound::EnsureStream(TonkStream*& stream)
{
    if (stream == nullptr && mTonk != nullptr)
        stream = mTonk->CreateStream();
    return stream;
}

// The stream is used without a test, so callers make sure that it exists.
void Sound::PlayFile(TonkStream* stream, const char* name)
{
    const StreamFileEntry entry(name);
    stream->Play(&entry, 1, false);
}

bool Sound::SoundFilePath(const char* name, char* out, size_t size)
{
    const int written = std::snprintf(out, size, "%s%s", gConfig.GetFolder(CONFIG_SOUNDDIR), name);
    // snprintf returns the length the whole text needs, without its terminator: 10 characters for
    // a buffer of 10 give 10, which is not below the size and counts as cut.
    return written >= 0 && static_cast<size_t>(written) < size;
}

void Sound::ScanMusicFolder(const char* pattern)
{
    FileFinder finder;
    finder.Scan(pattern, false, gConfig.GetFolder(CONFIG_MUSICDIR));
    for (bool more = finder.First(); more; more = finder.Next())
        mPlaylist.Append(new String(finder.GetPath()), true);
}

// Wave files come before mp3 files in the list. The random index is only a starting point:
// UpdateMusic steps on before it plays, so with 5 tracks and index 4 the first one heard is entry
// 0.
void Sound::BuildPlaylist()
{
    mPlaylist.Clear();
    mPlaylistIndex = -1;
    ScanMusicFolder("*.wav");
    ScanMusicFolder("*.mp3");
    if (mPlaylist.Count() > 0)
        mPlaylistIndex = std::rand() % mPlaylist.Count();
}

// No file is started here. The call sets the flag and the volume, and the next UpdateMusic finds
// the stream idle and plays a track. The volume has to be set again because a finished fade-out
// leaves it at 0, at which UpdateMusic returns early.
void Sound::StartMusic()
{
    if (mMusicStream == nullptr)
    {
        if (EnsureStream(mMusicStream) == nullptr)
            return;
        mMusicStream->SetVolume(MusicVolumeOption());
    }
    mMusicOn = 1;
    mFadeMode = SOUND_FADE_NONE;
    mMusicStream->SetVolume(MusicVolumeOption());
}

void Sound::FadeInMusic(float seconds)
{
    const float target = MusicVolumeOption();
    if (mMusicOn == 0 || mMusicStream == nullptr || mMusicStream->mVolume == target || target == 0.0f)
        return;
    mFadeMode = SOUND_FADE_IN;
    // The rate spans the whole target, whatever the present volume: target 0.8 over 4 s gives 0.2
    // a second, so a stream already at 0.4 arrives after 2 s. Without a positive time the rate is
    // the target itself per second.
    mFadeRate = seconds > 0.0f ? target / seconds : target;
}

void Sound::FadeOutMusic(float seconds)
{
    if (mMusicOn == 0 || mMusicStream == nullptr || mMusicStream->mVolume < 0.0f)
        return;
    mFadeMode = SOUND_FADE_OUT;
    // Unlike the fade-in, this starts from the present volume, so it takes the time asked for: 0.6
    // over 3 s falls by 0.2 a second.
    mFadeRate = seconds > 0.0f ? mMusicStream->mVolume / seconds : MusicVolumeOption();
}

void Sound::UpdateMusic(float dt)
{
    // The cap keeps a long frame from jumping through a fade: at 0.2 a second, a frame of 2 s
    // moves the volume by 0.02 instead of 0.4. A positive dt from the caller is not capped.
    if (dt <= 0.0f)
        dt = std::min(static_cast<float>(gVidMan.GetRealFrameTime()), kMaxMusicStep);
    // At volume 0 no further track is opened and the stream is not updated.
    if (mMusicOn == 0 || mMusicStream == nullptr || mMusicStream->mVolume <= 0.0f)
        return;
    // Fades advance only while a track plays; in the frame that starts the next track the fade
    // waits and keeps its mode.
    if (mMusicStream->IsPlaying() != 0)
    {
        const float target = MusicVolumeOption();
        if (mFadeMode == SOUND_FADE_IN)
        {
            const float volume = mMusicStream->mVolume + dt * mFadeRate;
            if (volume >= target)
            {
                mMusicStream->SetVolume(target);
                mFadeMode = SOUND_FADE_NONE;
            }
            else
                mMusicStream->SetVolume(volume);
        }
        else if (mFadeMode == SOUND_FADE_OUT)
        {
            const float volume = mMusicStream->mVolume - dt * mFadeRate;
            if (volume <= 0.0f)
            {
                mFadeMode = SOUND_FADE_NONE;
                mMusicStream->Stop();
                // Clearing the flag keeps the next call from taking the stopped stream for a
                // finished track and starting another.
                mMusicOn = 0;
                mMusicStream->mVolume = 0.0f;
            }
            else
                mMusicStream->SetVolume(volume);
        }
    }
    else
    {
        const char* next = "";
        if (mPlaylist.Count() > 0)
        {
            // The index wraps, so with 3 tracks entry 2 is followed by (2 + 1) % 3 = 0, and a
            // single track repeats.
            mPlaylistIndex = (mPlaylistIndex + 1) % mPlaylist.Count();
            next = mPlaylist.PeekAt(mPlaylistIndex)->c_str();
        }
        PlayFile(mMusicStream, next);
    }
    // This runs after both branches, so a track just named gets its first update in the same
    // frame.
    mMusicStream->Update();
}

bool Sound::IsMusicPlaying() const
{
    return mMusicStream != nullptr && mMusicStream->IsPlaying() != 0;
}

void Sound::PauseMusic()
{
    if (IsMusicPlaying())
        mMusicStream->Pause();
}

void Sound::ResumeMusic()
{
    if (mMusicStream != nullptr)
        mMusicStream->Resume();
}

// Without clearing mMusicOn the next UpdateMusic would see an idle stream and play the next track.
// The playlist index is kept, so a later StartMusic goes on from there.
void Sound::StopMusic()
{
    if (mMusicStream != nullptr)
        mMusicStream->Stop();
    mMusicOn = 0;
}

// The level lasts only until StartMusic sets the option's volume again; a running fade carries on
// from it.
void Sound::SetMusicVolume(float level)
{
    if (mMusicStream != nullptr)
        mMusicStream->SetVolume(level);
}

void Sound::PlayPitAmbience()
{
    // A busy stream is left alone, so repeated calls neither restart the ambience nor cut off a
    // corner commentary, which shares this stream.
    if (mRadioStream == nullptr || mRadioStream->IsPlaying() != 0)
        return;
    const bool privateDay =
        gGameState.mSession == GSESS_TESTDAY && gPlrFile.GAMEOPT_private_test_day.Get() != 0;
    char path[TonkSystem::kNameBufferSize];
    if (!SoundFilePath(privateDay ? kPrivatePitAmbienceFile : kPitAmbienceFile, path, sizeof(path)))
        return;
    PlayFile(mRadioStream, path);
    // The two options multiply: effects 0.8 and pit 0.5 play at 0.4.
    mRadioStream->SetVolume(gPlrFile.SOUND_soundfx_volume.Get() * gPlrFile.SOUND_pit_volume.Get());
}

bool Sound::IsRadioPlaying() const
{
    return mRadioStream != nullptr && mRadioStream->IsPlaying() != 0;
}

void Sound::PlayCornerCommentary(int32_t corner)
{
    if (mRadioStream == nullptr)
        return;
    // The stream is stopped before the path is checked, so a commentary that can't be named still
    // silences the pit ambience.
    if (mRadioStream->IsPlaying() != 0)
        mRadioStream->Stop();
    // A track file too long for the folder's buffer, or a name too long for the file's,
    // plays nothing rather than a cut name.
    const char* trackFile = gPlrFile.SCENE_file.Get().c_str();
    const size_t trackLength = std::strlen(trackFile);
    if (trackLength > kCommentTrackFileMax)
        return;
    char folder[kCommentTrackFileMax + 1];
    std::memcpy(folder, trackFile, trackLength + 1);
    // The folder keeps its last backslash: "Tracks\Oval\Oval.trk" with corner 3 gives
    // "Tracks\Oval\Comments\corner3.mp3". A track file without a folder gives the relative
    // "Comments\corner3.mp3".
    char* cut = std::strrchr(folder, '\\');
    if (cut != nullptr)
        cut[1] = '\0';
    else
        folder[0] = '\0';
    char path[TonkSystem::kNameBufferSize];
    const int written = std::snprintf(path, sizeof(path), "%sComments\\corner%d.mp3", folder, corner);
    if (written < 0 || static_cast<size_t>(written) >= sizeof(path))
        return;
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "%s", path);
    PlayFile(mRadioStream, path);
    mRadioStream->SetVolume(gPlrFile.SOUND_radio_comms_volume.Get());
}

void Sound::PlayEventSound(int32_t index, float volume)
{
    // The stream is created before the index is tested, so even a bad index leaves one behind.
    if (EnsureStream(mEventStream) == nullptr || index < 0 || index >= kEventSounds)
        return;
    char path[TonkSystem::kNameBufferSize];
    if (!SoundFilePath(kEventSoundFiles[index], path, sizeof(path)))
        return;
    // Only thunder follows the effects option: 0.5 asked at option 0.8 plays at 0.4, while the
    // other events keep the caller's volume.
    if (index >= kFirstThunderSound)
        volume *= gPlrFile.SOUND_soundfx_volume.Get();
    mEventStream->SetVolume(volume);
    PlayFile(mEventStream, path);
}

void Sound::PlaySchoolSound(int32_t index, float volume)
{
    if (EnsureStream(mSchoolStream) == nullptr || index < 0 || index >= kSchoolSounds ||
        kSchoolSoundFiles[index] == nullptr)
        return;
    char path[TonkSystem::kNameBufferSize];
    if (!SoundFilePath(kSchoolSoundFiles[index], path, sizeof(path)))
        return;
    mSchoolStream->SetVolume(volume);
    PlayFile(mSchoolStream, path);
}

void Sound::StopCommentary()
{
    if (mRadioStream != nullptr && mRadioStream->IsPlaying() != 0)
        mRadioStream->Stop();
}

void Sound::StopSchoolSound()
{
    if (mSchoolStream != nullptr)
        mSchoolStream->Stop();
}

} // namespace qorv
