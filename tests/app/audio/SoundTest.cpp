// The sound manager over the recording output: start-up from the sound options, the silent
// game, the per-frame rules for the listener, the cars and the radio, the music playlist and
// its fades, and the event, school, pit-ambience and commentary streams.
#include "AudioFixture.h"

#include "app/audio/Sound.h"
#include "app/audio/TonkStream.h"
#include "app/audio/TonkSystem.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventDispatch.h"
#include "app/track/AIDatabase.h"
#include "app/vehicle/Vehicle.h"
#include "framework/GameGlobal.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace
{

using qorv::gGameState;
using qorv::gPlrFile;
using qorv::gSound;
using qorv::TonkStream;
using qorv::TonkSystem;

// Works on the program's own gSound and TonkSystem::Instance(), not on a system of its own as
// AudioFixture does. A test writes its files and sets its options first and calls Enter after
// that, because the manager takes the volumes, the voice count and the playlist while it starts.
class SoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The game's globals as the program starts them (this program has no listener that
        // rebuilds them before each test).
        qorv::RebuildGameGlobals();
        // The folder settings end in a backslash because file names are appended to them directly,
        // which is why the tests expect names such as "Sounds\Pit\pitSounds.mp3".
        qorv::gConfig.SetFolder(qorv::CONFIG_SOUNDDIR, "Sounds\\");
        qorv::gConfig.SetFolder(qorv::CONFIG_MUSICDIR, "Music\\");
        // Only .wav files are written, yet the pit and school tests expect .mp3 names: the stream
        // plays the wave in its place and keeps the name it was asked for.
        for (const char* name : {"options/welcome", "ambient/thunder_1", "ambient/thunder_2", "ambient/thunder_3",
                                 "Pit/pitSounds", "Pit/pitSoundsPrivate", "drivingschool/failed",
                                 "drivingschool/silver", "drivingschool/gold"})
            mDir.Write(std::string("Sounds/") + name + ".wav", test::WavBytes(2000));
        // The four volumes differ so that a result shows which options went into it: 0.4 can only
        // be effects times pit volume, and 0.7 is the radio volume alone.
        gPlrFile.SOUND_maximum_effects.Set(20);
        gPlrFile.SOUND_music_volume.Set(0.9f);
        gPlrFile.SOUND_soundfx_volume.Set(0.8f);
        gPlrFile.SOUND_pit_volume.Set(0.5f);
        gPlrFile.SOUND_radio_comms_volume.Set(0.7f);
        // The menu listener's garage spot is the track's first.
        qorv::gDynMan.mLocalPlayer = false;
    }

    void TearDown() override
    {
        // Exit must come first: it closes the manager's streams while the recorder they were
        // opened on is still the output. After UseOutput(nullptr), mRecorder must not be used.
        gSound.Exit();
        TonkSystem::Instance().UseOutput(nullptr);
        // The system outlives the test, so the streaming thread that Enter turned off is turned on
        // again for whatever runs next in this process.
        TonkSystem::Instance().SetStreamThread(true);
    }

    // Enters the manager on a recorder that refuses its driver when asked; streams hold their
    // blocks, so a file plays until the test ends it.
    void Enter(bool refuse = false)
    {
        // The raw pointer is taken before the move, since the system owns the recorder afterwards.
        // A second Enter in the same test replaces it, and the call counts then start from zero.
        auto recorder = std::make_unique<qorv::AudioRecorder>();
        recorder->SetRefuseDriver(refuse);
        recorder->SetStreamsHeld(true);
        mRecorder = recorder.get();
        TonkSystem::Instance().SetStreamThread(false);
        TonkSystem::Instance().UseOutput(std::move(recorder));
        // Enter returns 0 for a silent game too, so this also holds with a refused driver. A
        // failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(gSound.Enter(), 0);
    }

    // Has to run before Enter, or be followed by BuildPlaylist, because new files do not join a
    // playlist that is already built.
    void WriteMusic(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            mDir.Write(std::string("Music/") + name, test::WavBytes(2000));
    }

    // The file the stream plays, "" when idle.
    static std::string Playing(TonkStream* stream)
    {
        if (stream == nullptr || stream->IsPlaying() == 0)
            return "";
        // The entry keeps its name after the stream has stopped, so the idle check above has to
        // come first.
        return stream->GetEntry(0).mName.c_str();
    }

    // mFolder is built from mDir.Path(), and members are built in the order of their declaration,
    // so mDir has to stay in front of it.
    test::TempDir mDir;
    test::CurrentFolder mFolder{mDir.Path()};
    qorv::AudioRecorder* mRecorder = nullptr;
};

TEST_F(SoundTest, StartsTheSystemFromTheSoundOptions)
{
    Enter();
    ASSERT_NE(gSound.mTonk, nullptr);
    EXPECT_EQ(mRecorder->DriverRate(), 44100);
    EXPECT_EQ(gSound.mTonk->GetMasterVolume(), 1.0f);
    // The voice count is the SOUND_maximum_effects value of 20 from SetUp.
    EXPECT_EQ(gSound.mTonk->GetVoiceCount(), 20);
    EXPECT_NE(gSound.mRadioStream, nullptr);
    EXPECT_TRUE(gSound.GetSilentReason().empty());
    gSound.Exit();
    EXPECT_EQ(gSound.mTonk, nullptr);
    EXPECT_EQ(gSound.mRadioStream, nullptr);
    // The recorder can still be asked after Exit, because the system keeps its output until
    // TearDown replaces it.
    EXPECT_EQ(mRecorder->LiveStreams(), 0);
}

TEST_F(SoundTest, ARefusedDriverOrTheSilentSettingLeavesTheGameSilent)
{
    qorv::gConfig.mSoundOutput = false;
    Enter();
    EXPECT_EQ(gSound.mTonk, nullptr);
    EXPECT_NE(gSound.GetSilentReason().find("SOUNDOUTPUT"), std::string::npos) << gSound.GetSilentReason();
    // The setting is checked before the output is touched: the driver is not even tried.
    EXPECT_EQ(mRecorder->CountCalls("OpenDriver"), 0);
    gSound.Exit();

    qorv::gConfig.mSoundOutput = true;
    Enter(true);
    EXPECT_EQ(gSound.mTonk, nullptr);
    EXPECT_NE(gSound.GetSilentReason().find("refuse"), std::string::npos) << gSound.GetSilentReason();
    // With mTonk null each of these calls has to return without creating a stream or using the
    // system.
    gSound.StartMusic();
    gSound.UpdateMusic(0.05f);
    gSound.PlayEventSound(6, 0.5f);
    gSound.PlaySchoolSound(0, 1.0f);
    gSound.PlayCornerCommentary(1);
    // Menu mode takes Update into the step that places the listener, which would otherwise go
    // through the null mTonk.
    gGameState.mMenuMode = true;
    gSound.Update();
    gSound.PauseAll();
    EXPECT_EQ(gSound.mMusicStream, nullptr);
    EXPECT_EQ(gSound.mEventStream, nullptr);
    EXPECT_EQ(gSound.mSchoolStream, nullptr);
    EXPECT_FALSE(gSound.IsMusicPlaying());
    EXPECT_EQ(mRecorder->CountCalls("OpenStream"), 0);
}

TEST_F(SoundTest, TheMenuListenerStandsAtTheGarageFacingBack)
{
    Enter();
    qorv::gAIDatabase.mGarageSpots.resize(static_cast<size_t>(3 * qorv::gAIDatabase.mNumPitSpots));
    qorv::gAIDatabase.mGarageSpots[0].mPos = {5.0f, 1.0f, -7.0f};
    qorv::gAIDatabase.mGarageSpots[0].mOri = {0.0f, 0.5f, 0.0f};
    gGameState.mMenuMode = true;
    gSound.Update();
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    gSound.mTonk->GetListenerPosition(&x, &y, &z);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(z, -7.0f);
    // The listener's heading is pi minus the spot's yaw. For a yaw of 0.5 that is about 2.64,
    // which gives a right vector of about (-0.88, 0.48) in x and z.
    const float heading = std::numbers::pi_v<float> - 0.5f;
    EXPECT_FLOAT_EQ(gSound.mTonk->GetListenerRight().x, std::cos(heading));
    EXPECT_FLOAT_EQ(gSound.mTonk->GetListenerRight().z, std::sin(heading));

    // With the monitor's realtime flag, a dedicated server or outside the menus the listener
    // stays where it is.
    const auto staysPut = [&](const char* what)
    {
        SCOPED_TRACE(what);
        // The mark at x = 1 differs from the garage's x = 5, so an Update that still moves the
        // listener shows up.
        gSound.mTonk->SetListener({1.0f, 2.0f, 3.0f}, {});
        gSound.Update();
        gSound.mTonk->GetListenerPosition(&x, &y, &z);
        EXPECT_EQ(x, 1.0f);
    };
    // One condition is changed at a time and put back before the next, so that each case is held
    // by its own condition alone; menu mode stays on until the last.
    gSound.mMonitorRealtime = 1;
    staysPut("monitor realtime");
    gSound.mMonitorRealtime = 0;
    qorv::gNetComm.SetMode(qorv::NETCOMM_MODE_DEDICATED);
    staysPut("dedicated server");
    qorv::gNetComm.SetMode(qorv::NETCOMM_MODE_NONE);
    gGameState.mMenuMode = false;
    staysPut("outside the menus");
}

TEST_F(SoundTest, CarsFallSilentUnderThePauseMenuUnlessRealtimeInMonitor)
{
    Enter();
    // Update goes through the vehicles by this count, so one car is enough. It is a global and is
    // set back to 0 at the end.
    qorv::gNumVehicles = 1;
    qorv::VehSound& car = qorv::gDynMan.PVehicle(0)->mSound;
    struct Case
    {
        const char* what;
        bool menu;
        bool paused;
        bool realtimeOption;
        bool replay;
        bool sounding;
    };
    // A car sounds when neither the menus nor the pause are on. Under the menus it still sounds
    // with the realtime option or while a replay plays, and the last row shows that the replay
    // also overrides the pause.
    const Case cases[] = {
        {"driving", false, false, false, false, true},
        {"pause menu", true, true, false, false, false},
        {"menus over the session", true, false, false, false, false},
        {"menus with Realtime In Monitor", true, false, true, false, true},
        {"paused without the menus", false, true, false, false, false},
        {"replay playing under the menus", true, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gGameState.mMenuMode = c.menu;
        gGameState.mPaused = c.paused ? 1 : 0;
        gPlrFile.SOUND_realtime_in_monitor.Set(c.realtimeOption ? 1 : 0);
        qorv::gReplayMan.SetMode(c.replay ? qorv::kReplayPlayback : 0);
        // The playback state is PLAY in every row, so the mode alone decides whether a replay
        // counts as playing.
        qorv::gReplayMan.mFile.Impl().mPlaybackState = qorv::PLAYBACK_PLAY;
        // The request is made anew for each row, because a silent row's Update clears it and the
        // next row would then start without one.
        car.PlaySound(3, 0, 1.0f, 1.0f);
        gSound.Update();
        EXPECT_EQ(car.GetRequest(3).mRequested != 0, c.sounding);
    }
    qorv::gNumVehicles = 0;
}

TEST_F(SoundTest, TheRadioRulePlaysThePitAmbienceOnlyInTheWalkThroughOrUnderTheMenus)
{
    Enter();
    struct Case
    {
        const char* what;
        bool menu;
        bool replay;
        int32_t phase;
        bool ambience;
    };
    // The walk-through phase brings the ambience even in a replay. In other phases the menus bring
    // it, unless a replay is playing: the third row has it and the fourth does not.
    const Case cases[] = {
        {"race before the start", false, false, qorv::GPHASE_BEFORE, false},
        {"walk-through", false, false, qorv::GPHASE_WALKTHROUGH, true},
        {"pit monitor", true, false, qorv::GPHASE_GREEN, true},
        {"replay under the menus", true, true, qorv::GPHASE_GREEN, false},
        {"replay of the walk-through", true, true, qorv::GPHASE_WALKTHROUGH, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gGameState.mMenuMode = c.menu;
        gGameState.mPhase = c.phase;
        qorv::gReplayMan.SetMode(c.replay ? qorv::kReplayPlayback : 0);
        qorv::gReplayMan.mFile.Impl().mPlaybackState = qorv::PLAYBACK_PLAY;
        // From the other state: an ambience to stop or an idle radio to start.
        gSound.mRadioStream->Stop();
        if (!c.ambience)
            gSound.PlayPitAmbience();
        gSound.Update();
        EXPECT_EQ(gSound.IsRadioPlaying(), c.ambience);
    }
}

TEST_F(SoundTest, ThePrivateTestDayHasItsOwnPitAmbience)
{
    Enter();
    gPlrFile.GAMEOPT_private_test_day.Set(1);
    // The private file needs both the test day session and the option; each of the other rows
    // drops one of the two.
    const struct
    {
        int32_t session;
        int32_t privateDay;
        const char* file;
    } cases[] = {
        {qorv::GSESS_TESTDAY, 1, "Sounds\\Pit\\pitSoundsPrivate.mp3"},
        {qorv::GSESS_TESTDAY, 0, "Sounds\\Pit\\pitSounds.mp3"},
        {qorv::GSESS_PRACTICE1, 1, "Sounds\\Pit\\pitSounds.mp3"},
    };
    for (const auto& c : cases)
    {
        gGameState.mSession = c.session;
        gPlrFile.GAMEOPT_private_test_day.Set(c.privateDay);
        // Without this stop the next call would leave the playing ambience alone, and the second
        // row would still see the first row's file.
        gSound.mRadioStream->Stop();
        gSound.PlayPitAmbience();
        EXPECT_EQ(Playing(gSound.mRadioStream), c.file);
        EXPECT_FLOAT_EQ(gSound.mRadioStream->mVolume, 0.8f * 0.5f);
    }
    // A playing ambience is left alone.
    const int32_t opened = mRecorder->CountCalls("OpenStream");
    gSound.PlayPitAmbience();
    EXPECT_EQ(mRecorder->CountCalls("OpenStream"), opened);
}

TEST_F(SoundTest, ACornerCommentCutsTheAmbienceAndTheAmbienceReturnsAfterItOrItsStop)
{
    // Comments are looked up in a Comments folder beside the track file, so the folder of
    // SCENE_file decides where corner3 is found.
    mDir.Write("Track/Comments/corner3.wav", test::WavBytes(2000));
    gPlrFile.SCENE_file.Set("Track\\circuit.trk");
    Enter();
    // In the walk-through phase Update wants the ambience on the radio, which is what brings it
    // back below once the comment has stopped.
    gGameState.mPhase = qorv::GPHASE_WALKTHROUGH;
    gSound.PlayPitAmbience();
    gSound.PlayCornerCommentary(3);
    EXPECT_EQ(Playing(gSound.mRadioStream), "Track\\Comments\\corner3.mp3");
    EXPECT_FLOAT_EQ(gSound.mRadioStream->mVolume, 0.7f);
    // The ambience rule must not cut a comment that is still playing, although both share the
    // radio stream.
    gSound.Update();
    EXPECT_EQ(Playing(gSound.mRadioStream), "Track\\Comments\\corner3.mp3");
    gSound.StopCommentary();
    EXPECT_FALSE(gSound.IsRadioPlaying());
    gSound.Update();
    EXPECT_EQ(Playing(gSound.mRadioStream), "Sounds\\Pit\\pitSounds.mp3");

    // A missing comment leaves the radio idle; a track file too long for its folder plays
    // nothing rather than a cut name.
    gSound.PlayCornerCommentary(4);
    // The ambience was playing before this call, so an idle radio shows that it is cut even when
    // the comment cannot be opened.
    EXPECT_FALSE(gSound.IsRadioPlaying());
    gSound.PlayPitAmbience();
    gPlrFile.SCENE_file.Set((std::string(300, 'a') + "\\Track\\circuit.trk").c_str());
    // Counted after PlayPitAmbience, since that call opens a stream of its own.
    const int32_t opened = mRecorder->CountCalls("OpenStream");
    gSound.PlayCornerCommentary(3);
    EXPECT_FALSE(gSound.IsRadioPlaying());
    EXPECT_EQ(mRecorder->CountCalls("OpenStream"), opened);
}

TEST_F(SoundTest, EventAndSchoolSoundsPlayTheirFiles)
{
    Enter();
    // The welcome keeps the volume it is given, while the thunder is scaled by the effects volume:
    // 0.5 times 0.8 is 0.4.
    const struct
    {
        int32_t index;
        const char* file;
        float volume;
    } events[] = {
        {0, "Sounds\\options\\welcome.wav", 0.5f},
        {6, "Sounds\\ambient\\thunder_2.wav", 0.5f * 0.8f},
    };
    for (const auto& c : events)
    {
        gSound.PlayEventSound(c.index, 0.5f);
        EXPECT_EQ(Playing(gSound.mEventStream), c.file);
        EXPECT_FLOAT_EQ(gSound.mEventStream->mVolume, c.volume);
    }
    // The thunder event reaches the same stream through its handler.
    qorv::EventHandlers().PlayThunder(5, 1.0f);
    EXPECT_EQ(Playing(gSound.mEventStream), "Sounds\\ambient\\thunder_1.wav");

    const int32_t opened = mRecorder->CountCalls("OpenStream");
    // Event indices 8 and -1 and school indices from 3 up have no file. They must neither open a
    // stream nor disturb the thunder that is playing.
    for (const int32_t index : {8, -1})
        gSound.PlayEventSound(index, 0.5f);
    for (const int32_t index : {3, 7, 8})
        gSound.PlaySchoolSound(index, 1.0f);
    EXPECT_EQ(mRecorder->CountCalls("OpenStream"), opened);
    EXPECT_EQ(Playing(gSound.mEventStream), "Sounds\\ambient\\thunder_1.wav");

    gSound.PlaySchoolSound(2, 1.0f);
    EXPECT_EQ(Playing(gSound.mSchoolStream), "Sounds\\drivingschool\\gold.mp3");
    gSound.StopSchoolSound();
    EXPECT_FALSE(gSound.mSchoolStream->IsPlaying());
}

TEST_F(SoundTest, ThePlaylistStartsAfterARandomEntryAndWraps)
{
    WriteMusic({"a.wav", "b.wav", "c.wav"});
    mDir.Write("Music/notes.txt", "not music");
    // The seed is set twice: the first draw predicts the entry, and the second seed lets Enter
    // make the same draw. This holds only while the playlist's draw is the first rand() call in
    // Enter.
    std::srand(7);
    const int32_t first = std::rand() % 3;
    std::srand(7);
    Enter();
    ASSERT_EQ(gSound.GetPlaylistCount(), 3);
    EXPECT_EQ(gSound.GetPlaylistIndex(), first);
    gSound.StartMusic();
    std::vector<std::string> played;
    for (int32_t i = 0; i < 4; ++i)
    {
        gSound.UpdateMusic(0.05f);
        played.push_back(Playing(gSound.mMusicStream));
        // A second update during the same song must not move on to the next one.
        gSound.UpdateMusic(0.05f);
        EXPECT_EQ(Playing(gSound.mMusicStream), played.back());
        // Held streams do not end by themselves, so the stop stands for the end of the song and
        // lets the next update advance.
        gSound.mMusicStream->Stop();
    }
    // With first at 2 the songs are entries 0, 1, 2 and 0 again. Names come from GetPlaylistEntry,
    // so the order in which the folder is listed does not matter.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(played[static_cast<size_t>(i)], gSound.GetPlaylistEntry((first + 1 + i) % 3)) << i;
}

TEST_F(SoundTest, AnEmptyMusicFolderStaysSilentAndOneFileRepeats)
{
    Enter();
    gSound.StartMusic();
    gSound.UpdateMusic(0.05f);
    EXPECT_FALSE(gSound.IsMusicPlaying());
    WriteMusic({"only.wav"});
    // StartMusic is not called again: the request made with an empty list still holds once there
    // is a song.
    gSound.BuildPlaylist();
    for (int32_t i = 0; i < 2; ++i)
    {
        gSound.UpdateMusic(0.05f);
        EXPECT_EQ(Playing(gSound.mMusicStream), gSound.GetPlaylistEntry(0));
        gSound.mMusicStream->Stop();
    }
}

TEST_F(SoundTest, AFadeInCountsAtMostATenthOfASecondAFrame)
{
    WriteMusic({"a.wav"});
    Enter();
    gSound.StartMusic();
    gSound.FadeInMusic(2.0f);
    EXPECT_EQ(gSound.mFadeMode, qorv::SOUND_FADE_NONE) << "already at the music volume";
    gSound.UpdateMusic(0.05f);
    gSound.SetMusicVolume(0.1f);
    gSound.FadeInMusic(2.0f);
    ASSERT_EQ(gSound.mFadeMode, qorv::SOUND_FADE_IN);
    // Half-second frames count 0.1 s each: 0.45 a second reaches 0.9 from 0.1 in 18 frames.
    qorv::gVidMan.SetRealFrameTime(0.5);
    for (int32_t frame = 1; frame <= 18; ++frame)
    {
        // A negative time makes the manager take the real frame time from gVidMan, here 0.5 s,
        // which it then cuts to 0.1 s.
        gSound.UpdateMusic(-1.0f);
        // Each frame adds 0.045, so frame 17 stands at 0.865 and frame 18 would reach 0.91. The
        // volume is held at the target, which is why the exact comparison with 0.9 works.
        if (frame == 17)
        {
            EXPECT_LT(gSound.mMusicStream->mVolume, 0.9f);
        }
    }
    EXPECT_EQ(gSound.mMusicStream->mVolume, 0.9f);
    EXPECT_EQ(gSound.mFadeMode, qorv::SOUND_FADE_NONE);
}

TEST_F(SoundTest, AFadeOutStopsTheMusicAndStartMusicTurnsItOnAgain)
{
    WriteMusic({"a.wav"});
    Enter();
    gSound.StartMusic();
    gSound.UpdateMusic(0.05f);
    gSound.FadeOutMusic(2.0f);
    int32_t frames = 0;
    // The limit of 30 frames makes a fade that does not end fail the test instead of hanging it.
    for (; frames < 30 && gSound.IsMusicPlaying(); ++frames)
        gSound.UpdateMusic(0.1f);
    // Two seconds at 0.1 s a frame are 20 frames; the tolerance allows one more or less for
    // rounding.
    EXPECT_NEAR(frames * 0.1f, 2.0f, 0.11f);
    // The music has to be switched off as well as stopped, or the next update would start the next
    // song.
    EXPECT_EQ(gSound.mMusicOn, 0);
    EXPECT_EQ(gSound.mMusicStream->mVolume, 0.0f);
    gSound.StartMusic();
    gSound.UpdateMusic(0.05f);
    EXPECT_TRUE(gSound.IsMusicPlaying());
    EXPECT_EQ(gSound.mMusicStream->mVolume, 0.9f);
}

TEST_F(SoundTest, AMusicVolumeOfZeroStaysIdle)
{
    WriteMusic({"a.wav"});
    gPlrFile.SOUND_music_volume.Set(0.0f);
    Enter();
    gSound.StartMusic();
    gSound.FadeInMusic(2.0f);
    // The volume is already at its target of zero, so there is nothing to fade.
    EXPECT_EQ(gSound.mFadeMode, qorv::SOUND_FADE_NONE);
    for (int32_t frame = 0; frame < 5; ++frame)
        gSound.UpdateMusic(0.1f);
    EXPECT_FALSE(gSound.IsMusicPlaying());
    // The music is on and the list has a song, but at zero volume no stream is even opened.
    EXPECT_EQ(mRecorder->CountCalls("OpenStream"), 0);
}

} // namespace
