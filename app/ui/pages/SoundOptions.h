// The sound options page: the number of sound channels, the volumes of music, effects, engines and
// the radio, the loudness of the player's car and the others, three vehicle noises, menu sounds and
// music while driving, each as a slider or a spin box. They write the player file's sound options
// in place, which the sound manager reads; the music volume also reaches the playing music stream
// in the frame it changes. A press on a volume or ratio slider and a step of the channels turn
// "Basic Audio" to Custom.
#pragma once

#include "app/player/PFData.h"
#include "app/ui/Options_CheckBox.h"
#include "app/ui/pages/Options_FractionSpinBox.h"
#include "app/ui/pages/Options_OnOffSpinBox.h"
#include "app/ui/pages/Options_OptionSlider.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;

// Gives the music volume to the music stream when it differs from the one handed last (-1:
// none yet), so a fade the sound manager runs is not overridden frame after frame.
void HandMusicVolume(float& handed);

// "Maximum Effects", stepped within 8 .. 32 (a value beyond, written in the profile file, steps
// only towards that range), shown in the third font above 16. Nothing changes during a session.
class Options_SoundChannelsSpinBox : public Options_SpinBox
{
public:
    static constexpr int32_t kFewest = 8;
    static constexpr int32_t kMost = 32;
    static constexpr int32_t kPlainMost = 16;

    static Options_Gizmo* Create(int32_t kind);
    Options_SoundChannelsSpinBox() : Options_SpinBox(0, true) {}
    void Step(bool increase) override;
    // The count shown again every frame, so the audio preset's change on the same page shows.
    void RefreshValue() override { ShowChannels(); }
    void OnPageEnter() override;

private:
    void ShowChannels();
};

// The announcer, engine, music and effects volumes, 0 .. 1, shown as the rounded percentage.
class Options_SoundVolumeSlider : public Options_OptionSlider
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_SoundVolumeSlider(PFDataFloat& option, bool music)
        : Options_OptionSlider(false, 0.0f, 1.0f, RESET_AUDIO), mOption(option), mMusic(music ? 1 : 0)
    {
    }
    void* GetBoundValue() override;
    void UpdateValueText() override;

    PFDataFloat& mOption;
    uint8_t mMusic;
    float mHandedVolume = -1.0f;
};

// The other cars' and the player's loudness, 0 .. 2 (shown as percent, a quarter rounded up);
// not dragged during a session.
class Options_SoundRatioSlider : public Options_OptionSlider
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_SoundRatioSlider(PFDataFloat& option)
        : Options_OptionSlider(false, 0.0f, 2.0f, RESET_AUDIO), mOption(option)
    {
    }
    void* GetBoundValue() override;
    void UpdateValueText() override;
    void OnPageEnter() override;

    PFDataFloat& mOption;
};

// A vehicle noise (scrubbing, skidding, road noise) as a factor of its default: the option holds
// default x factor. Read from the option every frame, written when the player moves it.
struct VehicleNoise
{
    // The noise of the kind; false for another kind.
    bool Choose(int32_t kind);
    float Factor() const;
    void SetFactor(float factor) const;

    PFDataFloat* mOption = nullptr;
    float mBase = 0.0f;
};

// The noise's slider, factor 1 .. 2; no preset holds the noises.
class Options_VehicleNoiseSlider : public Options_OptionSlider
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_VehicleNoiseSlider(const VehicleNoise& noise)
        : Options_OptionSlider(false, 1.0f, 2.0f, RESET_NONE), mNoise(noise)
    {
    }
    void* GetBoundValue() override;
    void Update() override;
    void OnPosChanged() override;
    void UpdateValueText() override;

    VehicleNoise mNoise;
    float mFactor = 1.0f;
};

// The noise's spin box, factor 0 .. 2 in hundredths.
class Options_VehicleNoiseSpinBox : public Options_FractionSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_VehicleNoiseSpinBox(const VehicleNoise& noise);
    float* GetTarget() override { return &mFactor; }
    void Step(bool increase) override;
    void RefreshValue() override;

    VehicleNoise mNoise;
    float mFactor = 1.0f;
};

// The volume spin boxes, hundredths of 0 .. 1 (the ratios' spin boxes stop at 100 %); the music's
// hands its volume to the music stream.
class Options_SoundVolumeSpinBox : public Options_FractionSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_SoundVolumeSpinBox(PFDataFloat& option, bool music)
        : Options_FractionSpinBox(0, false), mOption(option), mMusic(music ? 1 : 0)
    {
    }
    float* GetTarget() override { return &mOption.mValue; }
    void RefreshValue() override;

    PFDataFloat& mOption;
    uint8_t mMusic;
    float mHandedVolume = -1.0f;
};

// The music-on-track byte in force: the arcade one while "Arcade Mode" is set, else the sim one.
PFDataBool& MusicOnTrackOption();

// "Menu Mouse Sounds" (kind App_SpinBox_Sound_MenuSounds) or the music on track.
class Options_SoundOnOffSpinBox : public Options_OnOffSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_SoundOnOffSpinBox(bool menuSounds) : Options_OnOffSpinBox(0, false), mMenuSounds(menuSounds ? 1 : 0) {}
    uint8_t* GetTarget() override;

    uint8_t mMenuSounds;
};

// The music on track as a check box: state 0 while set, 1 while clear, as the option boxes.
class Options_InCarMusicCheckBox : public Options_CheckBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    void OnPageEnter() override;
    int32_t PreClick() override;

private:
    void ShowState();
};

} // namespace qorv
