/*
 * Builds spin boxes from a table whose rows tie a factory name to an option, its level names and
 * its range. CreateGraphicsSpinBox finds the row and gives it to a box, which then works on one
 * bound integer: the option's own value, or mLevel when the option is a float. RefreshValue
 * carries the option to the screen; Step carries a press to the option and refreshes after it.
 */
#include "app/ui/APP_GraphicsSpinBox.h"

#include "app/player/PlayerFile.h"
#include "app/ui/APP_DisplayPresetSpinBox.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qorv
{

namespace
{

// A name's position in its list is the level it stands for, so the order must agree with the range
// in the table. The closing null ends the constructor's loop.
constexpr const char* kFourLevels[] = {"Low", "Medium", "High", "Full", nullptr};
constexpr const char* kFiveLevels[] = {"Off", "Low", "Medium", "High", "Full", nullptr};
constexpr const char* kThreeLevels[] = {"Low", "Medium", "High", nullptr};
constexpr const char* kOnOff[] = {"OFF", "ON", nullptr};
constexpr const char* kDistances[] = {"Near", "Normal", "Far", "Very Far", nullptr};
constexpr const char* kMapSizes[] = {"LOW", "MEDIUM", "HIGH", "FULL", nullptr};
// The shadow map option's value of each level.
constexpr float kMapSizeValues[] = {-1.0f, 1.0f, 2.0f, 3.0f};
constexpr int32_t kMaxVisibleVehicles = 104;

} // namespace

const GraphicsSpinBoxKind* GetGraphicsSpinBoxKinds()
{
    // Built once, at the first call. The boxes keep references to these rows, so the table has to
    // outlive them and stay in place.
    static const GraphicsSpinBoxKind kinds[kGraphicsSpinBoxKinds] = {
        {"APP_SpinBox_GraphOpt_PlayerDetail", &gPlrFile.GRAPHIC_player_detail, nullptr, kFourLevels, true,
         true, 0, 3},
        {"APP_SpinBox_GraphOpt_OpponentDetail", &gPlrFile.GRAPHIC_opponent_detail, nullptr, kFourLevels, true,
         true, 0, 3},
        {"APP_SpinBox_Video_TrackDetail", &gPlrFile.GRAPHIC_track_detail, nullptr, kFourLevels, true, true, 0,
         3},
        {"APP_SpinBox_GraphOpt_SpecialFX", &gPlrFile.GRAPHIC_special_fx, nullptr, kFiveLevels, true, true, 0,
         4},
        {"APP_SpinBox_GraphOpt_Shadows", &gPlrFile.GRAPHIC_shadows, nullptr, kFiveLevels, true, true, 0, 4},
        {"APP_Spinbox_HeadlightEffect", &gPlrFile.GRAPHIC_headlight_effects, nullptr, kThreeLevels, true,
         true, 0, 2},
        {"App_Spinbox_ReflectionEffects", &gPlrFile.GRAPHIC_reflection_effects, nullptr, kOnOff, false, true,
         0, 1},
        {"App_Spinbox_Video_DrawDistance", &gPlrFile.GRAPHIC_track_draw_distance, nullptr, kDistances, true,
         false, 0, 3},
        {"App_SpinboxShadowMapSize", nullptr, &gPlrFile.GRAPHIC_shadow_map_size, kMapSizes, false, true, 0,
         3},
        {"APP_SpinBox_GraphOpt_VisibleVehicles", &gPlrFile.GRAPHIC_max_visible_vehicles, nullptr, nullptr,
         false, false, 1, kMaxVisibleVehicles},
    };
    return kinds;
}

APP_GraphicsSpinBox::APP_GraphicsSpinBox(const GraphicsSpinBoxKind& kind)
    : Options_VarSpinBox(0, kind.disableWhileDriving, 0), mKind(kind)
{
    for (const char* const* text = kind.valueTexts; text != nullptr && *text != nullptr; ++text)
        AddValueText(*text, 0);
    mMin = kind.minimum;
    mMax = kind.maximum;
    mStepUp = 1;
    mStepDown = 1;
    // For a float option mLevel is 0 until RefreshValue has derived it from the option, which page
    // entry does before the first step.
    mBoundValue = kind.option != nullptr ? &kind.option->mValue : &mLevel;
}

void APP_GraphicsSpinBox::RefreshValue()
{
    if (mKind.floatOption != nullptr)
    {
        // The nearest size's level: a value edited in the file between two sizes shows as one.
        const float value = mKind.floatOption->Get();
        int32_t nearest = 0;
        for (int32_t i = 1; i < 4; ++i)
        {
            // A value of 1.4 is 0.4 from size 1 and 0.6 from size 2, so it shows as level 1. The
            // comparison is strict, so a tie such as 1.5 keeps the lower level.
            if (std::fabs(kMapSizeValues[i] - value) < std::fabs(kMapSizeValues[nearest] - value))
                nearest = i;
        }
        mLevel = nearest;
    }
    // Without level names the number is shown, and the clamped value is written back to the
    // option: 200 vehicles become 104, and 0 becomes 1.
    if (mKind.valueTexts == nullptr)
    {
        *mBoundValue = std::clamp(*mBoundValue, mMin, mMax);
        SetText(std::to_string(*mBoundValue).c_str());
        return;
    }
    ShowValue();
}

void APP_GraphicsSpinBox::Step(bool increase)
{
    const int32_t before = *mBoundValue;
    *mBoundValue = std::clamp(*mBoundValue + (increase ? 1 : -1), mMin, mMax);
    // A press at the end of the range changes nothing after the clamp, so it leaves the preset
    // alone too.
    if (mKind.resetsDisplayPreset && *mBoundValue != before)
        gPlrFile.GAMEOPT_basic_display.Set(0);
    if (mKind.option != nullptr)
        mKind.option->Set(*mBoundValue);
    // Level 0 stores -1 and level 3 stores 3, the size at that index.
    if (mKind.floatOption != nullptr)
        mKind.floatOption->Set(kMapSizeValues[std::clamp(mLevel, 0, 3)]);
    // Has to follow Set: for a float option it derives mLevel from the option again, and an
    // earlier call would undo the step.
    RefreshValue();
    OnValueChanged();
}

void APP_GraphicsSpinBox::OnPageEnter()
{
    DisableWhileDriving();
    RefreshValue();
}

Options_Gizmo* CreateGraphicsSpinBox(const char* typeName)
{
    if (typeName == nullptr)
        return nullptr;
    // The preset's box has its own class and no row in the table, so its name is tested
    // separately.
    if (platform::EqualsNoCase(typeName, "APP_SpinBox_GameOpt_BasicDisplay"))
        return new APP_DisplayPresetSpinBox();
    const GraphicsSpinBoxKind* kinds = GetGraphicsSpinBoxKinds();
    for (int32_t i = 0; i < kGraphicsSpinBoxKinds; ++i)
    {
        if (platform::EqualsNoCase(kinds[i].factoryName, typeName))
            return new APP_GraphicsSpinBox(kinds[i]);
    }
    return nullptr;
}

} // namespace qorv
