// The garage's setup spin boxes: one box per adjustable setting (61 single settings and 11 kinds
// at each of the four corners), the symmetric/independent switch and the four basic boxes
// (downforce, balance, ride, gearing). The boxes keep no setup values: they step the garage
// setup's positions through its setters, which clamp, mirror a symmetric setup and mark it
// changed or custom, and show the texts its formatters write.
#pragma once

#include "app/ui/Options_SpinBox.h"

#include <array>
#include <cstdint>

namespace qorv
{

class Options_Gizmo;
class VehicleSetup;
struct Modification;

constexpr int32_t NO_SETTING = 61;
constexpr int32_t NO_CORNER_KIND = 11;
constexpr int32_t NO_CORNER = 4;

// One setting box kind: a single setting (corner NO_CORNER), stepped with its linked twin
// unless that is NO_SETTING, or one kind at one corner (setting NO_SETTING).
struct GarageSettingKind
{
    int32_t typeIndex;
    int32_t setting;
    int32_t linked;
    int32_t cornerKind;
    int32_t corner;

    bool IsCorner() const { return corner != NO_CORNER; }
};

constexpr int32_t kFirstSingleSettingKind = 318;
constexpr int32_t kSymmetricKind = 379;
constexpr int32_t kFirstCornerSettingKind = 380;
constexpr int32_t kGarageSettingKindCount = 105;

// Every setting box kind: the singles by setting (type index 318 + setting), then the corners
// (type index 380 + 4 x kind + corner). The tyre compounds and the differential's pump and
// power step in pairs.
extern const std::array<GarageSettingKind, kGarageSettingKindCount> kGarageSettingKinds;

// The kind of a type index; null for an index that is no setting box.
const GarageSettingKind* FindGarageSettingKind(int32_t typeIndex);

class Options_GarageSettingSpinBox : public Options_SpinBox
{
public:
    // The box of a setting box's type index; null for any other index.
    static Options_Gizmo* Create(int32_t typeIndex);
    explicit Options_GarageSettingSpinBox(const GarageSettingKind& kind);

    // The setup's text of the setting now, and the box disabled while the car offers no
    // choice of it.
    void RefreshValue() override;
    // One position up or down (the linked twin from its own position, the same way).
    void Step(bool increase) override;
    // The text at once; the alignment stays the default.
    void UpdateLayout() override { RefreshValue(); }

    Modification& Range() const;

    // The setup the box edits: the garage's.
    VehicleSetup* mSetup;
    int32_t mKindIndex;
    int32_t mSetting;
    int32_t mLinkedSetting;
    int32_t mCornerKind;
    int32_t mCorner;
};

// "Symmetrical" or "Independent" (in every language): the setup's symmetric flag, inverted by
// either arrow.
class Options_GarageSymmetricSpinBox : public Options_SpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_GarageSymmetricSpinBox();

    void Step(bool increase) override;
    void RefreshValue() override { ShowValue(); }
    void UpdateLayout() override;
    void ShowValue();

    VehicleSetup* mSetup;
};

// A basic group's five positions (fractions 0, 0.25 .. 1); "CUSTOM" while the detailed settings
// no longer follow the basic ones. A step applies the position to the setup; the first step
// out of a custom setup applies the middle one while the box still shows "CUSTOM".
class Options_GarageBasicSpinBox : public Options_SpinBox
{
public:
    static constexpr uint16_t kMiddle = 2;
    static constexpr uint16_t kTop = 4;
    static constexpr int32_t kCustomChoice = 5;

    // The four kinds 633..636 in group order; null for any other index.
    static Options_Gizmo* Create(int32_t typeIndex);
    explicit Options_GarageBasicSpinBox(int32_t group);

    // The group's choice texts (0..5), untranslated.
    static const char* ChoiceText(int32_t group, int32_t choice);

    void UpdateLayout() override;
    void OnPageEnter() override;
    void Step(bool increase) override;

    VehicleSetup* mSetup;
    uint16_t mPosition = kMiddle;
    int32_t mGroup;
};

} // namespace qorv
