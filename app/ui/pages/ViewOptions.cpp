/*
 * Binds the view and cockpit widgets to their options in the global player file. Kinds that share
 * a class are told apart at creation: a table pairs gizmo names with options, and the option found
 * is kept by reference in the new widget. The sliders and the share and on/off boxes hand their
 * base class the address of the stored value, which is then edited in place. The mirror and HUD
 * boxes step their options themselves and rewrite their text only when the shown value differs.
 */
#include "app/ui/pages/ViewOptions.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/player/PlayerFile.h"
#include "app/ui/pages/AppGizmoFactory.h"

#include <algorithm>
#include <new>

namespace qorv
{

namespace
{

struct ViewShareKind
{
    const char* name;
    PFDataFloat* option;
};

// The option of a share slider's or share spin box's kind; null for another kind.
PFDataFloat* ShareOptionOf(int32_t index)
{
    PlayerFile& f = gPlrFile;
    // The rows point into the global player file, so the pointer returned stays good after this
    // local table is gone. A slider and its spin-box twin name the same option and therefore edit
    // one value.
    const ViewShareKind kinds[] = {
        {"APP_Slider_GraphOpt_HeadPhysics", &f.GRAPHIC_head_physics},
        {"APP_Slider_GraphOpt_LookaheadAngle", &f.GRAPHIC_lookahead_angle},
        {"App_WorldMovement_Slider", &f.GRAPHIC_world_movement},
        {"APP_SPINBOX_GRAPHOPT_HEADPHYSICS", &f.GRAPHIC_head_physics},
        {"APP_SPINBOX_GRAPHOPT_LOOKAHEADANGLE", &f.GRAPHIC_lookahead_angle},
        {"APP_WORLDMOVEMENT_SPINBOX", &f.GRAPHIC_world_movement},
    };
    for (const ViewShareKind& kind : kinds)
    {
        // The name is resolved to its type index and compared with the kind asked for, so a row's
        // spelling has to match the name the factory knows.
        if (FindAppGizmoType(kind.name) == index)
            return kind.option;
    }
    return nullptr;
}

struct ViewOnOffKind
{
    const char* name;
    PFDataBool* option;
};

PFDataBool* OnOffOptionOf(int32_t index)
{
    PlayerFile& f = gPlrFile;
    // Same lookup as ShareOptionOf, for options held as a flag. A further on/off option needs a
    // row here and its name known to the factory.
    const ViewOnOffKind kinds[] = {
        {"APP_SPINBOX_PITEXITMARKERS", &f.DRIVEAIDS_pit_direction_indicator},
        {"APP_SPINBOX_CORNERMARKERS", &f.DRIVEAIDS_corner_markers},
        {"APP_SPINBOX_DRIVER_ANIMATIONS", &f.GRAPHIC_driver_animations},
        {"APP_SPINBOX_TRACK_ANIMATIONS", &f.GRAPHIC_track_animations},
        {"APP_SPINBOX_VISIBLESTEERINGWHEEL", &f.GRAPHIC_steering_wheel_visible_in_cockpit},
        {"APP_SPINBOX_WINDSCREEN", &f.GRAPHIC_windscreen_dirt_buildup},
        {"APP_SPINBOX_VERTEXDAMAGE", &f.GAMEOPT_vertex_damage},
        {"App_SpinBox_DataDash", &f.GRAPHIC_show_lcd_in_cockpit},
        {"APP_SPINBOX_HIGHRES", &f.GRAPHIC_livery_ultrarez},
        {"APP_SPINBOX_COCKPIT_HIGHRES", &f.GRAPHIC_cockpit_ultrarez},
        {"APP_SPINBOX_HDWHEELS", &f.GRAPHIC_high_detail_wheels},
    };
    for (const ViewOnOffKind& kind : kinds)
    {
        if (FindAppGizmoType(kind.name) == index)
            return kind.option;
    }
    return nullptr;
}

} // namespace

Options_Gizmo* Options_LODMultiplierSlider::Create(int32_t)
{
    return new (std::nothrow) Options_LODMultiplierSlider();
}

void* Options_LODMultiplierSlider::GetBoundValue()
{
    return &gPlrFile.GRAPHIC_lod_multiplier_multiplier.mValue;
}

void Options_LODMultiplierSlider::OnPageEnter()
{
    Options_OptionSlider::OnPageEnter();
    // Decided at page entry, after the base class has done its own entry work.
    SetActive(gGameState.GetState() != GSTATE_DYN);
}

Options_Gizmo* Options_ViewShareSlider::Create(int32_t kind)
{
    PFDataFloat* option = ShareOptionOf(kind);
    // A kind without a row gives no widget, because the constructor needs a real option to refer
    // to.
    return option != nullptr ? new (std::nothrow) Options_ViewShareSlider(*option) : nullptr;
}

void* Options_ViewShareSlider::GetBoundValue()
{
    // The address goes out rather than a copy, so a change made through it lands in the option
    // without passing through Set.
    return &mOption.mValue;
}

void Options_ViewShareSlider::Update()
{
    Options_SpanPercentSlider::Update();
    UpdateValueText();
}

Options_Gizmo* Options_ViewShareSpinBox::Create(int32_t kind)
{
    PFDataFloat* option = ShareOptionOf(kind);
    return option != nullptr ? new (std::nothrow) Options_ViewShareSpinBox(*option) : nullptr;
}

float* Options_ViewShareSpinBox::GetTarget()
{
    return &mOption.mValue;
}

Options_Gizmo* Options_MirrorModeSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_MirrorModeSpinBox();
}

int32_t Options_MirrorModeSpinBox::ModeOfOptions()
{
    // Tested first, so the virtual mirror wins: with both options set the result is 2, not 1.
    if (gPlrFile.GAMEOPT_virtual_mirrors.Get() != 0)
        return 2;
    return gPlrFile.GRAPHIC_rearview.Get() != 0 ? 1 : 0;
}

void Options_MirrorModeSpinBox::Step(bool increase)
{
    // Steps from the options rather than from mMode, so a change made elsewhere counts. The ends
    // do not wrap: 2 increased gives 3 and is held at 2.
    mMode = std::clamp(ModeOfOptions() + (increase ? 1 : -1), 0, 2);
    // Both options are written on every step, so at most one stays set. With both set the mode is
    // 2; a step down gives 1, which sets the rearview and clears the virtual mirrors.
    gPlrFile.GRAPHIC_rearview.Set(mMode == 1 ? 1 : 0);
    gPlrFile.GAMEOPT_virtual_mirrors.Set(mMode == 2 ? 1 : 0);
    RefreshValue();
}

void Options_MirrorModeSpinBox::RefreshValue()
{
    static constexpr const char* kModes[] = {"OFF", "REAL", "VIRTUAL"};
    mMode = ModeOfOptions();
    // mShownMode starts at -1, which no mode equals, so the first call writes the text.
    if (mMode == mShownMode)
        return;
    mShownMode = mMode;
    SetText(gDictionary.Translate(kModes[mMode]));
}

Options_Gizmo* Options_HUDSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_HUDSpinBox();
}

void Options_HUDSpinBox::Step(bool increase)
{
    int32_t& hud = gPlrFile.GRAPHIC_hud.mValue;
    // The steps follow the stored numbers, not the amount of display: up from 1 (FULL) leads to 2
    // (MINIMAL), down from it to 0 (NONE).
    hud = increase ? std::min(hud + 1, 2) : std::max(hud - 1, 0);
    RefreshValue();
}

void Options_HUDSpinBox::RefreshValue()
{
    static constexpr const char* kLevels[] = {"NONE", "FULL", "MINIMAL"};
    const int32_t hud = gPlrFile.GRAPHIC_hud.Get();
    if (hud == mShownValue)
        return;
    mShownValue = hud;
    // The option's limits keep it within the three; anything else shows nothing.
    SetText(hud >= 0 && hud <= 2 ? gDictionary.Translate(kLevels[hud]) : "");
}

Options_Gizmo* Options_ViewOnOffSpinBox::Create(int32_t kind)
{
    PFDataBool* option = OnOffOptionOf(kind);
    return option != nullptr ? new (std::nothrow) Options_ViewOnOffSpinBox(*option) : nullptr;
}

uint8_t* Options_ViewOnOffSpinBox::GetTarget()
{
    return &mOption.mValue;
}

} // namespace qorv
