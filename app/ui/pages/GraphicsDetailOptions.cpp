/*
 * Builds the spin boxes that edit the graphics levels and the time scale factor held in the global
 * player file. Most are bound straight to an integer option, so the base class steps and shows it,
 * and the table of kinds supplies option, range and level names. The shadow map and time scale
 * options hold floats, so those boxes step an index of their own, write the matching value from a
 * table, and find the index again from the option when refreshed. Boxes with side effects on other
 * options add them when the value changes or steps, not on refresh.
 */
#include "app/ui/pages/GraphicsDetailOptions.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/player/PlayerFile.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/PresetResets.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <new>

namespace qorv
{

namespace
{

// Level names by value; a kind has at most five.
using DetailLevelNames = std::array<const char*, 5>;
// Unfilled entries of these arrays are null, which is how Create tells a short list from a full
// one.
constexpr DetailLevelNames kDetailFourLevels = {"Low", "Medium", "High", "Full"};
constexpr DetailLevelNames kDetailFiveLevels = {"Off", "Low", "Medium", "High", "Full"};
constexpr DetailLevelNames kDetailOffOn = {"Off", "On"};
constexpr DetailLevelNames kDetailOFFON = {"OFF", "ON"};

// One row of the table: which option a box edits, how far its arrows go and what it shows.
struct DetailKind
{
    // A key for FindAppGizmoType, which gives the type index the row answers to; it is not shown
    // to the player.
    const char* name;
    // Null: the box edits nothing (the lighting level, which no option holds yet).
    PFDataInt* option;
    // The arrows reach 0 .. maximum, which may end below the option's own limit.
    int32_t maximum;
    // A name's position is the level's value, so the order must match the option. Create skips
    // nulls, and a gap in the middle would shift the later names down.
    DetailLevelNames texts;
    bool disableWhileDriving;
};

const DetailKind* FindDetailKind(int32_t index)
{
    PlayerFile& f = gPlrFile;
    // Built once, on the first call. The rows keep pointers to the player file's options and not
    // their values, so they stay current when the options change.
    static const DetailKind kinds[] = {
        {"APP_SpinBox_GraphOpt_PlayerDetail", &f.GRAPHIC_player_detail, 3, kDetailFourLevels, true},
        {"APP_SpinBox_GraphOpt_OpponentDetail", &f.GRAPHIC_opponent_detail, 3, kDetailFourLevels, true},
        {"APP_SpinBox_Video_TrackDetail", &f.GRAPHIC_track_detail, 3, kDetailFourLevels, true},
        // "Full" is named but out of the arrows' reach.
        {"APP_SpinBox_Video_TextureDetail", &f.GRAPHIC_texture_detail, 2, kDetailFourLevels, true},
        {"APP_SpinBox_GraphOpt_Shadows", &f.GRAPHIC_shadows, 4, kDetailFiveLevels, true},
        {"APP_Spinbox_HeadlightEffect", &f.GRAPHIC_headlight_effects, 2, DetailLevelNames{"Low", "Medium", "High"}, true},
        {"App_Spinbox_ReflectionEffects", &f.GRAPHIC_reflection_effects, 1, kDetailOFFON, false},
        {"App_Spinbox_Video_DrawDistance", &f.GRAPHIC_track_draw_distance, 3, DetailLevelNames{"Near", "Normal", "Far", "Very Far"},
         true},
        {"APP_SpinBox_GraphOpt_DustDetail", &f.GRAPHIC_dust_detail, 3, kDetailFourLevels, false},
        {"APP_SpinBox_GraphOpt_SmokeDetail", &f.GRAPHIC_smoke_detail, 3, kDetailFourLevels, false},
        {"APP_SpinBox_GraphOpt_SkidDetail", &f.GRAPHIC_skid_detail, 3, kDetailFourLevels, false},
        {"APP_SpinBox_GraphOpt_ParticleDetail", &f.GRAPHIC_particle_detail, 3, kDetailFourLevels, false},
        {"APP_SpinBox_GraphOpt_PitCrewAnimDetail", &f.GRAPHIC_pitcrew_detail, 3, kDetailFourLevels, false},
        {"APP_SpinBox_GraphOpt_PlacementMap", &f.GRAPHIC_automap, 1, kDetailOffOn, false},
        {"APP_SpinBox_GraphOpt_EnvironmentalMapping", &f.GRAPHIC_environment_map, 1, kDetailOffOn, false},
        {"APP_SpinBox_GraphOpt_Groove", &f.GRAPHIC_groove, 1, kDetailOffOn, false},
        {"APP_SpinBox_GraphOpt_CockPit", &f.GRAPHIC_in_car_dash, 1, kDetailOFFON, false},
        {"APP_SpinBox_GraphOpt_MovingSWheel", &f.GRAPHIC_moving_steering_wheel, 2, DetailLevelNames{"Off", "Low", "High"}, false},
        {"APP_SpinBox_GraphOpt_Specular", &f.GRAPHIC_specular, 1, kDetailOffOn, false},
        {"APP_SpinBox_GraphOpt_StartingView", &f.GRAPHIC_starting_view, 3,
         DetailLevelNames{"Hood/Bonnet", "Cockpit", "Nose", "Swingman"}, false},
        {"APP_SpinBox_GraphOpt_Lighting", nullptr, 2, DetailLevelNames{"Off", "Low", "High"}, true},
    };
    // Rows are found by the number registered for their name, so their order in the table has no
    // effect on the result as long as no two share a number.
    for (const DetailKind& kind : kinds)
    {
        if (FindAppGizmoType(kind.name) == index)
            return &kind;
    }
    return nullptr;
}

// The position is the choice the box shows, so these entries must stay in step with the texts
// added in the constructor.
constexpr float kShadowMapSizes[Options_ShadowMapSizeSpinBox::kHighestChoice + 1] = {-1.0f, 1.0f, 2.0f, 3.0f};
// Entry 0 stands for Custom and just fills the place: the search stops at 1, and a step never
// chooses less than 1.
constexpr float kTimeScales[Options_TimeScaleSpinBox::kHighestChoice + 1] = {0.0f, 1.0f, 2.0f, 10.0f, 60.0f};

// The highest choice from last down to 1 whose value the option holds exactly, else 0.
int32_t DetailChoiceOf(float value, const float* values, int32_t last)
{
    // For the time scales, 10 matches at choice 3, while 5 matches nothing and gives 0. Exact
    // comparison works because the listed values are small whole numbers, which a float holds
    // exactly.
    for (int32_t choice = last; choice >= 1; --choice)
    {
        if (values[choice] == value)
            return choice;
    }
    return 0;
}

} // namespace

Options_Gizmo* Options_DetailSpinBox::Create(int32_t kind)
{
    const DetailKind* row = FindDetailKind(kind);
    if (row == nullptr)
        return nullptr;
    // The names are added after construction because the constructor binds the option with an
    // empty list. A failed allocation is passed on as null.
    auto* box = new (std::nothrow) Options_DetailSpinBox(kind, row->option, row->maximum, row->disableWhileDriving);
    if (box != nullptr)
    {
        for (const char* text : row->texts)
        {
            // Names above the row's maximum are added too; the range, not the number of names,
            // limits the arrows.
            if (text != nullptr)
                box->AddValueText(text, 0);
        }
    }
    return box;
}

Options_DetailSpinBox::Options_DetailSpinBox(int32_t kind, PFDataInt* option, int32_t maximum,
                                             bool disableWhileDriving)
    : Options_VarSpinBox(0, disableWhileDriving, kind)
{
    if (option != nullptr)
    {
        Bind(*option, 0, maximum, {});
        return;
    }
    // Unbound: no value is shown and the arrows change nothing.
    mMax = maximum;
    mStepUp = 1;
    mStepDown = 1;
}

Options_Gizmo* Options_SpecialFXSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_SpecialFXSpinBox();
}

Options_SpecialFXSpinBox::Options_SpecialFXSpinBox() : Options_VarSpinBox(0, true, 442)
{
    // Five names for the values 0 to 4; OnValueChanged depends on 0 being Off and 4 being Full.
    Bind(gPlrFile.GRAPHIC_special_fx, 0, 4, {"Off", "Low", "Medium", "High", "Full"});
}

void Options_SpecialFXSpinBox::OnValueChanged()
{
    const int32_t level = gPlrFile.GRAPHIC_special_fx.Get();
    // Full is left out, so choosing it keeps whatever the four levels are. Going from Low to High
    // sets them to 1 again, which also undoes a level raised by hand.
    if (level < 4)
    {
        const int32_t detail = level == 0 ? 0 : 1;
        for (PFDataInt* option : {&gPlrFile.GRAPHIC_dust_detail, &gPlrFile.GRAPHIC_smoke_detail,
                                  &gPlrFile.GRAPHIC_skid_detail, &gPlrFile.GRAPHIC_particle_detail})
            option->Set(detail);
    }
    // Called last, so the base class's handling runs with the four levels already written.
    Options_VarSpinBox::OnValueChanged();
}

Options_Gizmo* Options_DisplayPresetSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_DisplayPresetSpinBox();
}

Options_DisplayPresetSpinBox::Options_DisplayPresetSpinBox() : Options_VarSpinBox(0, true, 296)
{
    Bind(gPlrFile.GAMEOPT_basic_display, 0, 4, {"Custom", "Low", "Medium", "High", "Full"}, false);
    // The bound range starts at 0 so that Custom can be shown, while the arrows stop at 1. Raising
    // the range's own minimum instead would leave Custom without a place.
    mStepMin = 1;
}

void Options_DisplayPresetSpinBox::OnValueChanged()
{
    Options_VarSpinBox::OnValueChanged();
    // No level is passed on, because the step has already stored the choice in the player file by
    // the time this is called.
    gPlrFile.ApplyDisplayPreset();
}

void Options_DisplayPresetSpinBox::RefreshValue()
{
    Options_VarSpinBox::RefreshValue();
    // Presets count from 1 because 0 is Custom, so one is taken off before comparing: High is 3
    // and warns when mObjDetail is below 2. The font is set both ways, so the warning goes away
    // once a lower preset is chosen.
    mValueFont = gPlrFile.GAMEOPT_basic_display.Get() - 1 > gConfig.mObjDetail ? kWarningFont : 0;
}

Options_Gizmo* Options_SkyboxSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_SkyboxSpinBox();
}

Options_SkyboxSpinBox::Options_SkyboxSpinBox() : Options_VarSpinBox(0, false, 440)
{
    Bind(gPlrFile.GRAPHIC_skybox_detail, 0, 2, {"Off", "Low", "High"}, false);
}

void Options_SkyboxSpinBox::OnValueChanged()
{
    // The base handling follows the reset, so it already finds the display preset changed.
    ResetDisplayPreset();
    Options_VarSpinBox::OnValueChanged();
}

Options_Gizmo* Options_VisibleVehiclesSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_VisibleVehiclesSpinBox();
}

Options_VisibleVehiclesSpinBox::Options_VisibleVehiclesSpinBox() : Options_VarSpinBox(0, false, 445)
{
    // Bound without names, since the number itself is the text; ShowNumber therefore has to run
    // after every path that could change or redraw the value.
    Bind(gPlrFile.GRAPHIC_max_visible_vehicles, 1, 104, {});
}

// The clamp writes back through the bound pointer, so showing an out-of-range value also corrects
// it: 200 becomes 104 and 0 becomes 1. It relies on the constructor having bound the value.
void Options_VisibleVehiclesSpinBox::ShowNumber()
{
    *mBoundValue = std::clamp(*mBoundValue, mMin, mMax);
    SetText(std::to_string(*mBoundValue).c_str());
}

void Options_VisibleVehiclesSpinBox::Step(bool increase)
{
    Options_VarSpinBox::Step(increase);
    // Replaces whatever text the base step has left with the new number.
    ShowNumber();
}

void Options_VisibleVehiclesSpinBox::RefreshValue()
{
    ShowNumber();
}

void Options_VisibleVehiclesSpinBox::OnPageEnter()
{
    // Goes to Options_SpinBox directly, passing over the class in between, and then writes the
    // number itself.
    Options_SpinBox::OnPageEnter();
    ShowNumber();
}

Options_Gizmo* Options_ShadowMapSizeSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_ShadowMapSizeSpinBox();
}

Options_ShadowMapSizeSpinBox::Options_ShadowMapSizeSpinBox() : Options_VarSpinBox(0, true, 789)
{
    for (const char* text : {"LOW", "MEDIUM", "HIGH", "FULL"})
        AddValueText(text, 0);
    // The box is bound to its own index and not to the option, which holds a float size. Step and
    // RefreshValue carry the value between the two.
    mBoundValue = &mChoice;
    mMax = kHighestChoice;
    mStepUp = 1;
    mStepDown = 1;
}

void Options_ShadowMapSizeSpinBox::Step(bool increase)
{
    const int32_t choice = std::clamp(mChoice + (increase ? 1 : -1), 0, kHighestChoice);
    // At either end of the range the clamp returns the same choice, so pressing on against the
    // stop does not turn the preset to Custom. The comparison must come before mChoice is
    // overwritten.
    if (choice != mChoice)
        ResetDisplayPreset();
    mChoice = choice;
    gPlrFile.GRAPHIC_shadow_map_size.Set(kShadowMapSizes[choice]);
    ShowValue();
}

void Options_ShadowMapSizeSpinBox::RefreshValue()
{
    // The lock is checked on each refresh here, and page entry gets it through the same call; the
    // time scale box checks it on page entry alone.
    DisableWhileDriving();
    mChoice = DetailChoiceOf(gPlrFile.GRAPHIC_shadow_map_size.Get(), kShadowMapSizes, kHighestChoice);
    ShowValue();
}

void Options_ShadowMapSizeSpinBox::OnPageEnter()
{
    RefreshValue();
}

Options_Gizmo* Options_TimeScaleSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_TimeScaleSpinBox();
}

Options_TimeScaleSpinBox::Options_TimeScaleSpinBox() : Options_VarSpinBox(0, true, 787)
{
    for (const char* text : {"Custom", "RealTime", "2x", "10x", "60x"})
        AddValueText(text, 0);
    // As with the shadow map size, the bound value is an index into the table, and the factor
    // itself stays in the player file.
    mBoundValue = &mChoice;
    mMax = kHighestChoice;
    mStepUp = 1;
    mStepDown = 1;
}

void Options_TimeScaleSpinBox::Step(bool increase)
{
    // The lower bound of 1 keeps Custom out of reach: from Custom (0) an up step gives 1 and a
    // down step gives -1, raised to 1, so both land on RealTime.
    mChoice = std::clamp(mChoice + (increase ? 1 : -1), 1, kHighestChoice);
    gPlrFile.RACECOND_time_scale_factor.Set(kTimeScales[mChoice]);
    ShowValue();
}

void Options_TimeScaleSpinBox::RefreshValue()
{
    // A factor set elsewhere (the time acceleration box, the profile file) shows within a frame.
    mChoice = DetailChoiceOf(gPlrFile.RACECOND_time_scale_factor.Get(), kTimeScales, kHighestChoice);
    ShowValue();
}

void Options_TimeScaleSpinBox::OnPageEnter()
{
    // RefreshValue does not look at the driving state, so this call is what locks the box when the
    // page opens.
    DisableWhileDriving();
    RefreshValue();
}

} // namespace qorv
