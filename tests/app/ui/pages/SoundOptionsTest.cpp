// The sound options: the channels' range and font, the volume and ratio sliders' texts and their
// reset of the audio preset on a press, the noise factors relative to their defaults, the
// spin-box twins' ranges, the music-on-track byte of the mode, and the music volume reaching the
// playing stream on the recording output in the frame the slider or the spin box changes it.
#include "app/ui/pages/SoundOptions.h"

#include "app/audio/Sound.h"
#include "app/audio/TonkStream.h"
#include "app/audio/TonkSystem.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/player/PlayerFile.h"
#include "platform/AudioRecorder.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include "../../audio/AudioFixture.h"

#include "GizmoOfKind.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qorv
{
namespace
{

TEST(SoundOptions, TheChannelsStepWithinEightToThirtyTwoAndEveryStepMakesTheAudioCustom)
{
    auto box = test::MakeOfKind<Options_SoundChannelsSpinBox>("APP_SpinBox_Sound_Channels");
    ASSERT_NE(box, nullptr);
    struct Case
    {
        int32_t from;
        bool up;
        int32_t to;
        int32_t font;
    };
    const Case cases[] = {{8, false, 8, 0},  {9, false, 8, 0},   {32, true, 32, 2}, {31, true, 32, 2},
                          {40, false, 39, 2}, {40, true, 40, 2}, {16, true, 17, 2}, {17, false, 16, 0}};
    for (const Case& c : cases)
    {
        gPlrFile.SOUND_maximum_effects.Set(c.from);
        gPlrFile.GAMEOPT_basic_audio.Set(3);
        box->Step(c.up);
        EXPECT_EQ(gPlrFile.SOUND_maximum_effects.Get(), c.to) << c.from;
        EXPECT_EQ(std::string(box->GetText()), std::to_string(c.to)) << c.from;
        EXPECT_EQ(box->mValueFont, c.font) << c.from;
        EXPECT_EQ(gPlrFile.GAMEOPT_basic_audio.Get(), 0) << c.from;
    }
    // The audio preset on the same page shows on the next frame; nothing steps during a session.
    gPlrFile.SOUND_maximum_effects.Set(12);
    EXPECT_EQ(test::ShownNextFrame(*box), "12");
    const int32_t saved = gGameState.GetState();
    gGameState.SetState(GSTATE_DYN);
    box->OnPageEnter();
    EXPECT_TRUE(box->IsDisabled());
    box->Step(true);
    EXPECT_EQ(gPlrFile.SOUND_maximum_effects.Get(), 12);
    gGameState.SetState(saved);
}

TEST(SoundOptions, SlidersRoundTheirPercentAndAPressMakesTheAudioCustomButANoiseSliderLeavesIt)
{
    struct Case
    {
        const char* name;
        PFDataFloat* option;
        float value;
        const char* shown;
        bool resets;
    };
    PlayerFile& f = gPlrFile;
    const Case cases[] = {
        {"APP_Slider_Sound_AnnouncerVolume", &f.SOUND_radio_comms_volume, 0.497f, "50%", true},
        {"APP_Slider_Sound_EngineVolume", &f.SOUND_engine_volume, 0.9f, "90%", true},
        {"APP_Slider_Sound_SoundFXVolume", &f.SOUND_soundfx_volume, 0.0f, "0%", true},
        {"APP_Slider_Sound_OtherVolume", &f.SOUND_other_volume_ratio, 1.497f, "149%", true},
        {"APP_Slider_Sound_PlayerVolume", &f.SOUND_player_volume_ratio, 2.0f, "200%", true},
        // The noise's default is 100 %.
        {"App_Slider_ScrubVolume", &f.SOUND_vehicle_scrubbing_volmult, 0.0000610352f, "100%", false},
        {"App_Slider_SkidVolume", &f.SOUND_vehicle_skidding_volmult, 0.0001220703f * 1.5f, "150%", false},
        {"App_Slider_RoadVolume", &f.SOUND_vehicle_roadnoise_volmult, 0.000015f * 2.0f, "200%", false},
    };
    for (const Case& c : cases)
    {
        auto slider = test::MakeOfKind<Options_OptionSlider>(c.name);
        ASSERT_NE(slider, nullptr);
        c.option->Set(c.value);
        slider->OnPageEnter();
        slider->Update();
        EXPECT_STREQ(slider->mCaption2.c_str(), c.shown) << c.name;
        gPlrFile.GAMEOPT_basic_audio.Set(2);
        EXPECT_EQ(slider->PreClick(), 0);
        EXPECT_EQ(gPlrFile.GAMEOPT_basic_audio.Get(), c.resets ? 0 : 2) << c.name;
    }
    // The ratio sliders cannot be dragged during a session.
    auto ratio = test::MakeOfKind<Options_SoundRatioSlider>("APP_Slider_Sound_OtherVolume");
    const int32_t saved = gGameState.GetState();
    gGameState.SetState(GSTATE_DYN);
    ratio->OnPageEnter();
    EXPECT_EQ(ratio->mActive, 0);
    gGameState.SetState(saved);
}

TEST(SoundOptions, ShowingASliderOverItsTrackLeavesTheOptionAsItWas)
{
    // The knob's place on a 96-pixel track rounds the value (0.87 sits at 0.875, 0.8 of 0..2 at
    // 0.79); the knob follows the option, it does not write its rounding back.
    auto effects = test::MakeOfKind<Options_SoundVolumeSlider>("APP_Slider_Sound_SoundFXVolume");
    auto other = test::MakeOfKind<Options_SoundRatioSlider>("APP_Slider_Sound_OtherVolume");
    ASSERT_NE(effects, nullptr);
    ASSERT_NE(other, nullptr);
    for (Options_OptionSlider* slider : {static_cast<Options_OptionSlider*>(effects.get()),
                                         static_cast<Options_OptionSlider*>(other.get())})
    {
        slider->AddPoint(296, 4);
        slider->AddPoint(392, 28);
    }
    gPlrFile.SOUND_soundfx_volume.Set(0.87f);
    gPlrFile.SOUND_other_volume_ratio.Set(0.8f);
    for (int32_t frame = 0; frame < 2; ++frame)
    {
        effects->Update();
        other->Update();
    }
    EXPECT_FLOAT_EQ(gPlrFile.SOUND_soundfx_volume.Get(), 0.87f);
    EXPECT_FLOAT_EQ(gPlrFile.SOUND_other_volume_ratio.Get(), 0.8f);
    EXPECT_STREQ(effects->mCaption2.c_str(), "87%");
    EXPECT_STREQ(other->mCaption2.c_str(), "80%");
    EXPECT_EQ(other->mRelativeSliderPos, 38);
}

TEST(SoundOptions, TheNoiseFactorsAreRelativeToTheirDefaultsTheSliderFromOneTheSpinBoxFromNought)
{
    PFDataFloat& scrub = gPlrFile.SOUND_vehicle_scrubbing_volmult;
    auto slider = test::MakeOfKind<Options_VehicleNoiseSlider>("App_Slider_ScrubVolume");
    auto spin = test::MakeOfKind<Options_VehicleNoiseSpinBox>("App_SpinBox_Sound_ScrubVolume");
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(test::ShownNextFrame(*spin), "100%");
    // The slider's knob at the track's start is a factor of 1: it cannot go below 100 %.
    slider->AddPoint(100, 0);
    slider->AddPoint(200, 0);
    slider->mRelativeSliderPos = -20;
    slider->ClampPos();
    slider->Update();
    EXPECT_STREQ(slider->mCaption2.c_str(), "100%");
    EXPECT_FLOAT_EQ(scrub.Get(), scrub.mDefault);
    // The knob halfway writes 1.5 x the default.
    slider->mRelativeSliderPos = 50;
    slider->ClampPos();
    slider->Update();
    EXPECT_FLOAT_EQ(scrub.Get(), scrub.mDefault * 1.5f);
    EXPECT_STREQ(slider->mCaption2.c_str(), "150%");
    EXPECT_EQ(test::ShownNextFrame(*spin), "150%") << "the twin follows the option";
    // The spin box goes down to 0 and up to 200 %.
    scrub.Set(scrub.mDefault * 0.01f);
    spin->Step(false);
    spin->Step(false);
    EXPECT_EQ(scrub.Get(), 0.0f);
    EXPECT_EQ(test::ShownNextFrame(*spin), "0%");
    scrub.Set(scrub.mDefault * 1.99f);
    spin->Step(true);
    spin->Step(true);
    EXPECT_FLOAT_EQ(scrub.Get(), scrub.mDefault * 2.0f);
    EXPECT_EQ(test::ShownNextFrame(*spin), "200%");
}

TEST(SoundOptions, TheVolumeSpinBoxesStopAtAHundredAndTheMusicOnTrackFollowsTheMode)
{
    auto other = test::MakeOfKind<Options_SoundVolumeSpinBox>("APP_SpinBox_Sound_OtherVolume");
    ASSERT_NE(other, nullptr);
    gPlrFile.SOUND_other_volume_ratio.Set(0.99f);
    other->Step(true);
    other->Step(true);
    EXPECT_FLOAT_EQ(gPlrFile.SOUND_other_volume_ratio.Get(), 1.0f);
    EXPECT_EQ(test::ShownNextFrame(*other), "100%");
    gPlrFile.GAMEOPT_basic_audio.Set(3);
    other->Step(false);
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_audio.Get(), 3) << "only the sliders and the channels reset the preset";

    auto onOff = test::MakeOfKind<Options_SoundOnOffSpinBox>("App_Spinbox_Sound_InCarMusic");
    auto menu = test::MakeOfKind<Options_SoundOnOffSpinBox>("App_SpinBox_Sound_MenuSounds");
    auto check = test::MakeOfKind<Options_InCarMusicCheckBox>("App_Spinbox_InCarMusic");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(menu->GetTarget(), &gPlrFile.SOUND_menu_mouse_sounds.mValue);
    gPlrFile.GAMEOPT_arcade_mode.mValue = 0;
    EXPECT_EQ(onOff->GetTarget(), &gPlrFile.SOUND_music_on_track_sim.mValue);
    gPlrFile.GAMEOPT_arcade_mode.mValue = 1;
    EXPECT_EQ(onOff->GetTarget(), &gPlrFile.SOUND_music_on_track_arcade.mValue);
    // The check box: state 0 while set.
    check->OnPageEnter();
    EXPECT_EQ(check->mCheckState, 1);
    EXPECT_EQ(check->PreClick(), 0);
    EXPECT_EQ(gPlrFile.SOUND_music_on_track_arcade.Get(), 1);
    EXPECT_EQ(gPlrFile.SOUND_music_on_track_sim.Get(), 0);
    EXPECT_EQ(check->mCheckState, 0);
}

// The sound manager on the recording output with a music file playing.
class SoundOptionsMusicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gConfig.SetFolder(CONFIG_SOUNDDIR, "Sounds\\");
        gConfig.SetFolder(CONFIG_MUSICDIR, "Music\\");
        mDir.Write("Music/tune.wav", test::WavBytes(2000));
        auto recorder = std::make_unique<AudioRecorder>();
        recorder->SetStreamsHeld(true);
        mRecorder = recorder.get();
        TonkSystem::Instance().SetStreamThread(false);
        TonkSystem::Instance().UseOutput(std::move(recorder));
        ASSERT_EQ(gSound.Enter(), 0);
        gSound.StartMusic();
        gSound.UpdateMusic(0.05f);
        ASSERT_TRUE(gSound.IsMusicPlaying());
    }
    void TearDown() override
    {
        gSound.Exit();
        TonkSystem::Instance().UseOutput(nullptr);
        TonkSystem::Instance().SetStreamThread(true);
    }
    float StreamVolume() const { return mRecorder->Stream(gSound.mMusicStream->GetHandle()).left; }

    test::TempDir mDir;
    test::CurrentFolder mFolder{mDir.Path()};
    AudioRecorder* mRecorder = nullptr;
};

TEST_F(SoundOptionsMusicTest, TheMusicVolumeReachesThePlayingStreamInTheFrameItChanges)
{
    auto slider = test::MakeOfKind<Options_SoundVolumeSlider>("APP_Slider_Sound_MusicVolume");
    auto spin = test::MakeOfKind<Options_SoundVolumeSpinBox>("APP_SpinBox_Sound_MusicVolume");
    ASSERT_NE(slider, nullptr);
    slider->AddPoint(100, 0);
    slider->AddPoint(200, 0);
    // The knob dragged to a quarter, and that frame's update.
    slider->mRelativeSliderPos = 25;
    slider->ClampPos();
    slider->Update();
    EXPECT_FLOAT_EQ(gPlrFile.SOUND_music_volume.Get(), 0.25f);
    EXPECT_FLOAT_EQ(StreamVolume(), 0.25f);
    EXPECT_STREQ(slider->mCaption2.c_str(), "25%");
    // A frame without a change hands nothing, so a fade of the sound manager's is left alone.
    const int32_t calls = mRecorder->CountCalls("SetStreamVolumeLevels");
    slider->Update();
    EXPECT_EQ(mRecorder->CountCalls("SetStreamVolumeLevels"), calls);
    // The spin box's step, and its frame.
    spin->Step(true);
    spin->RefreshValue();
    EXPECT_FLOAT_EQ(StreamVolume(), 0.26f);
    EXPECT_EQ(std::string(spin->GetText()), "26%");
}

} // namespace
} // namespace qorv
