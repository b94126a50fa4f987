/*
 * Ties the sound page's sliders, spin boxes and check box to the sound options in gPlrFile. For
 * volumes, ratios and vehicle noises, Create looks the widget kind up in a table of type names and
 * binds the widget to the option found, or returns null. Volumes and ratios work directly on the
 * option's stored float; a noise is edited as a factor held in the widget and multiplied back into
 * its option. Music volume takes one more step, because gSound has to be told when it changes.
 */
#include "app/ui/pages/SoundOptions.h"

#include "app/audio/Sound.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/player/PlayerFile.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/PresetResets.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace qorv
{

namespace
{

struct SoundVolumeKind
{
    const char* name;
    PFDataFloat* option;
};

// The option of a volume or ratio widget's kind; null for another kind.
PFDataFloat* VolumeOptionOf(int32_t index)
{
    PlayerFile& f = gPlrFile;
    // A setting's slider and spin box rows point at the same option, so both widgets edit one
    // value. A kind without a row here gets null, and its Create then makes no widget.
    const SoundVolumeKind kinds[] = {
        {"APP_Slider_Sound_AnnouncerVolume", &f.SOUND_radio_comms_volume},
        {"APP_Slider_Sound_EngineVolume", &f.SOUND_engine_volume},
        {"APP_Slider_Sound_MusicVolume", &f.SOUND_music_volume},
        {"APP_Slider_Sound_SoundFXVolume", &f.SOUND_soundfx_volume},
        {"APP_Slider_Sound_OtherVolume", &f.SOUND_other_volume_ratio},
        {"APP_Slider_Sound_PlayerVolume", &f.SOUND_player_volume_ratio},
        {"APP_SpinBox_Sound_AnnouncerVolume", &f.SOUND_radio_comms_volume},
        {"APP_SpinBox_Sound_EngineVolume", &f.SOUND_engine_volume},
        {"APP_SpinBox_Sound_MusicVolume", &f.SOUND_music_volume},
        {"APP_SpinBox_Sound_SoundFXVolume", &f.SOUND_soundfx_volume},
        {"APP_SpinBox_Sound_OtherVolume", &f.SOUND_other_volume_ratio},
        {"APP_SpinBox_Sound_PlayerVolume", &f.SOUND_player_volume_ratio},
    };
    for (const SoundVolumeKind& kind : kinds)
    {
        if (FindAppGizmoType(kind.name) == index)
            return kind.option;
    }
    return nullptr;
}

// "%d%%" of value x 100 + half, truncated.
void WriteSoundPercent(Options_Gizmo& gizmo, float value, float half)
{
    char text[16];
    // The half decides the rounding before the cast drops the fraction: 0.757 becomes 75.7, which
    // ends as 76 with a half of 0.5 but as 75 with 0.25. The clamp keeps the number inside the
    // int32_t range, where the cast is defined, and the text within its 16 bytes.
    const double percent = std::clamp(static_cast<double>(value) * 100.0 + half, -1.0e9, 1.0e9);
    // A NaN compares false with both limits and leaves the clamp unchanged, so it is caught before
    // the cast and shown as 0%.
    FormatOut(text, sizeof text, "%d%%", std::isnan(percent) ? 0 : static_cast<int32_t>(percent));
    gizmo.mCaption2.SetText(text);
}

} // namespace

// The caller keeps the last volume handed on, so each music widget has its own memory of it. Exact
// comparison is enough because handed is a plain copy of an earlier option value: after 0.5, an
// option of 0.51 is passed on once and later calls do nothing.
void HandMusicVolume(float& handed)
{
    const float volume = gPlrFile.SOUND_music_volume.Get();
    if (volume == handed)
        return;
    gSound.SetMusicVolume(volume);
    handed = volume;
}

// Channels.

Options_Gizmo* Options_SoundChannelsSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_SoundChannelsSpinBox();
}

void Options_SoundChannelsSpinBox::ShowChannels()
{
    const int32_t channels = gPlrFile.SOUND_maximum_effects.Get();
    SetText(std::to_string(channels).c_str());
    // Font indexes count from 0, so 2 is the third font: 16 channels still use the plain one, 17
    // do not.
    mValueFont = channels > kPlainMost ? 2 : 0;
}

void Options_SoundChannelsSpinBox::Step(bool increase)
{
    if (gGameState.GetState() == GSTATE_DYN)
        return;
    PFDataInt& channels = gPlrFile.SOUND_maximum_effects;
    // The two limits are tested separately, so a stored 40 stays 40 on an increase and becomes 39
    // on a decrease.
    int32_t value = channels.Get();
    if (increase && value < kMost)
        ++value;
    else if (!increase && value > kFewest)
        --value;
    channels.Set(value);
    // The preset is reset after the new count is stored, and the text is refreshed last so that it
    // shows the count left by both.
    ResetAudioPreset();
    ShowChannels();
}

void Options_SoundChannelsSpinBox::OnPageEnter()
{
    ShowChannels();
    DisableWhileDriving();
}

// Volume and ratio sliders.

Options_Gizmo* Options_SoundVolumeSlider::Create(int32_t kind)
{
    PFDataFloat* option = VolumeOptionOf(kind);
    // The music option is recognised by its address, which sets the flag that makes this slider
    // pass its volume on. Null comes back both for an unlisted kind and for a failed allocation.
    return option != nullptr ? new (std::nothrow) Options_SoundVolumeSlider(*option, option == &gPlrFile.SOUND_music_volume)
                             : nullptr;
}

void* Options_SoundVolumeSlider::GetBoundValue()
{
    return &mOption.mValue;
}

void Options_SoundVolumeSlider::UpdateValueText()
{
    WriteSoundPercent(*this, mOption.Get(), 0.5f);
    // By now the option holds its new value; repeated updates with an equal volume stop inside
    // HandMusicVolume.
    if (mMusic != 0)
        HandMusicVolume(mHandedVolume);
}

Options_Gizmo* Options_SoundRatioSlider::Create(int32_t kind)
{
    PFDataFloat* option = VolumeOptionOf(kind);
    return option != nullptr ? new (std::nothrow) Options_SoundRatioSlider(*option) : nullptr;
}

void* Options_SoundRatioSlider::GetBoundValue()
{
    return &mOption.mValue;
}

void Options_SoundRatioSlider::UpdateValueText()
{
    WriteSoundPercent(*this, mOption.Get(), 0.25f);
}

void Options_SoundRatioSlider::OnPageEnter()
{
    Options_OptionSlider::OnPageEnter();
    // Set on each page entry, so the slider becomes usable again when the page is opened outside a
    // session.
    SetActive(gGameState.GetState() != GSTATE_DYN);
}

// Vehicle noises.

bool VehicleNoise::Choose(int32_t kind)
{
    PlayerFile& f = gPlrFile;
    struct NoiseKind
    {
        const char* slider;
        const char* spinBox;
        PFDataFloat* option;
    };
    const NoiseKind kinds[] = {
        {"App_Slider_ScrubVolume", "App_SpinBox_Sound_ScrubVolume", &f.SOUND_vehicle_scrubbing_volmult},
        {"App_Slider_SkidVolume", "App_SpinBox_Sound_SkidVolume", &f.SOUND_vehicle_skidding_volmult},
        {"App_Slider_RoadVolume", "App_SpinBox_Sound_RoadVolume", &f.SOUND_vehicle_roadnoise_volmult},
    };
    for (const NoiseKind& noise : kinds)
    {
        if (FindAppGizmoType(noise.slider) == kind || FindAppGizmoType(noise.spinBox) == kind)
        {
            mOption = noise.option;
            // The factor's base is the option's default, so the default reads 100 %.
            mBase = noise.option->mDefault;
            return true;
        }
    }
    // A fresh noise keeps a null option and a base of 0 here, so Factor and SetFactor may be
    // called only after Choose returned true.
    return false;
}

float VehicleNoise::Factor() const
{
    // With a default of 0.4, a stored 0.6 reads as factor 1.5, and SetFactor(1.5) stores 0.6
    // again. The default must not be zero.
    return mOption->Get() / mBase;
}

void VehicleNoise::SetFactor(float factor) const
{
    mOption->Set(mBase * factor);
}

Options_Gizmo* Options_VehicleNoiseSlider::Create(int32_t kind)
{
    VehicleNoise noise;
    return noise.Choose(kind) ? new (std::nothrow) Options_VehicleNoiseSlider(noise) : nullptr;
}

void* Options_VehicleNoiseSlider::GetBoundValue()
{
    return &mFactor;
}

void Options_VehicleNoiseSlider::Update()
{
    // The factor is fetched before the base update, so a change made by the noise's spin box is
    // what the slider works with.
    mFactor = mNoise.Factor();
    Options_OptionSlider::Update();
}

void Options_VehicleNoiseSlider::OnPosChanged()
{
    // The base works on mFactor through GetBoundValue. The option is written only if that changed
    // the factor, so a mere repositioning does not overwrite it.
    const float before = mFactor;
    Options_OptionSlider::OnPosChanged();
    if (mFactor != before)
        mNoise.SetFactor(mFactor);
}

void Options_VehicleNoiseSlider::UpdateValueText()
{
    WriteSoundPercent(*this, mFactor, 0.5f);
}

Options_Gizmo* Options_VehicleNoiseSpinBox::Create(int32_t kind)
{
    VehicleNoise noise;
    return noise.Choose(kind) ? new (std::nothrow) Options_VehicleNoiseSpinBox(noise) : nullptr;
}

Options_VehicleNoiseSpinBox::Options_VehicleNoiseSpinBox(const VehicleNoise& noise)
    : Options_FractionSpinBox(0, false), mNoise(noise)
{
    // Lets the box reach 200 %, twice the option's default.
    mMaximum = 2.0f;
}

void Options_VehicleNoiseSpinBox::Step(bool increase)
{
    // The base steps mFactor, which is only a copy. It is loaded first so that the step starts
    // from the current option, and stored afterwards or the step would be lost at the next
    // refresh.
    mFactor = mNoise.Factor();
    Options_FractionSpinBox::Step(increase);
    mNoise.SetFactor(mFactor);
}

void Options_VehicleNoiseSpinBox::RefreshValue()
{
    mFactor = mNoise.Factor();
    Options_FractionSpinBox::RefreshValue();
}

// Volume spin boxes.

Options_Gizmo* Options_SoundVolumeSpinBox::Create(int32_t kind)
{
    PFDataFloat* option = VolumeOptionOf(kind);
    return option != nullptr ? new (std::nothrow) Options_SoundVolumeSpinBox(*option, option == &gPlrFile.SOUND_music_volume)
                             : nullptr;
}

void Options_SoundVolumeSpinBox::RefreshValue()
{
    // Checked on every refresh, so a music volume changed by another widget is handed on as well.
    if (mMusic != 0)
        HandMusicVolume(mHandedVolume);
    Options_FractionSpinBox::RefreshValue();
}

// Menu sounds and music on track.

PFDataBool& MusicOnTrackOption()
{
    // The choice is made anew at each call, so a reference should not be kept across a change of
    // arcade mode.
    return gPlrFile.GAMEOPT_arcade_mode.Get() != 0 ? gPlrFile.SOUND_music_on_track_arcade
                                                   : gPlrFile.SOUND_music_on_track_sim;
}

Options_Gizmo* Options_SoundOnOffSpinBox::Create(int32_t kind)
{
    // Any kind other than the menu sounds one gives the music on track box.
    return new (std::nothrow) Options_SoundOnOffSpinBox(kind == FindAppGizmoType("App_SpinBox_Sound_MenuSounds"));
}

uint8_t* Options_SoundOnOffSpinBox::GetTarget()
{
    return mMenuSounds != 0 ? &gPlrFile.SOUND_menu_mouse_sounds.mValue : &MusicOnTrackOption().mValue;
}

Options_Gizmo* Options_InCarMusicCheckBox::Create(int32_t)
{
    return new (std::nothrow) Options_InCarMusicCheckBox();
}

void Options_InCarMusicCheckBox::ShowState()
{
    // The box state is the reverse of the option: a set option gives 0, a clear one 1.
    mCheckState = MusicOnTrackOption().Get() != 0 ? 0 : 1;
    SetVisualState(mCheckState);
}

void Options_InCarMusicCheckBox::OnPageEnter()
{
    Options_CheckBox::OnPageEnter();
    ShowState();
}

int32_t Options_InCarMusicCheckBox::PreClick()
{
    PFDataBool& music = MusicOnTrackOption();
    // The option is flipped first and the box state derived from it, so the two agree after a
    // click. Any non-zero value counts as set and becomes 0.
    music.Set(music.Get() != 0 ? 0 : 1);
    ShowState();
    return 0;
}

} // namespace qorv
