/*
 * Provides the spin boxes that edit gSetupModel: one for each single or per-wheel setting, one for
 * the symmetry switch and one for each basic balance group. The Create functions turn a gizmo type
 * index into a box, the setting boxes by way of a table built at compile time. The boxes keep a
 * pointer to the shared setup, change it in Step and then show the new value. The basic boxes also
 * hold a position of their own, which UpdateLayout has to read from the setup before OnPageEnter
 * shows it.
 */
#include "app/ui/pages/GarageSettingBoxes.h"

#include "app/core/Dictionary.h"
#include "app/vehicle/VehicleSetup.h"

#include <new>

namespace qorv
{

namespace
{

constexpr int32_t kFirstBasicKind = 633;
constexpr int32_t kCornerKinds = static_cast<int32_t>(W_MAX) * static_cast<int32_t>(WM_MAXIMUM);

// The single settings' twins stepped with them.
constexpr int32_t LinkedSetting(int32_t setting)
{
    switch (setting)
    {
    case VM_FRONT_TIRE_COMPOUND:
        return VM_REAR_TIRE_COMPOUND;
    case VM_REAR_TIRE_COMPOUND:
        return VM_FRONT_TIRE_COMPOUND;
    case VM_DIFF_PUMP:
        return VM_DIFF_POWER;
    case VM_DIFF_POWER:
        return VM_DIFF_PUMP;
    default:
        return NO_SETTING;
    }
}

// The order is a contract with FindGarageSettingKind: single settings first, then the corners of
// each wheel setting in turn. Wheel setting 2 at corner 1 has type offset 4 * 2 + 1 = 9 and lies
// at entry VM_MAXIMUM + 9. The factor 4 has to agree with W_MAX.
constexpr std::array<GarageSettingKind, kGarageSettingKindCount> MakeKinds()
{
    std::array<GarageSettingKind, kGarageSettingKindCount> kinds{};
    int32_t n = 0;
    for (int32_t setting = 0; setting < VM_MAXIMUM; ++setting)
        kinds[n++] = {kFirstSingleSettingKind + setting, setting, LinkedSetting(setting), NO_CORNER_KIND, NO_CORNER};
    for (int32_t kind = 0; kind < WM_MAXIMUM; ++kind)
    {
        for (int32_t corner = 0; corner < W_MAX; ++corner)
            kinds[n++] = {kFirstCornerSettingKind + 4 * kind + corner, NO_SETTING, NO_SETTING, kind, corner};
    }
    return kinds;
}

// One row for each balance group. The columns follow the box's position from low to high, with the
// custom label last.
constexpr const char* kBasicChoices[BMOD_MAXIMUM][Options_GarageBasicSpinBox::kCustomChoice + 1] = {
    {"MAXIMUM SPEED", "SPEED", "BALANCED", "GRIP", "MAXIMUM GRIP", "CUSTOM"},
    {"MAXIMUM UNDERSTEER", "UNDERSTEER", "BALANCED", "OVERSTEER", "MAXIMUM OVERSTEER", "CUSTOM"},
    {"VERY SOFT", "SOFT", "BALANCED", "STIFF", "VERY STIFF", "CUSTOM"},
    {"MAXIMUM ACCELERATION", "ACCELERATION", "BALANCED", "SPEED", "MAXIMUM SPEED", "CUSTOM"},
};

} // namespace

const std::array<GarageSettingKind, kGarageSettingKindCount> kGarageSettingKinds = MakeKinds();

const GarageSettingKind* FindGarageSettingKind(int32_t typeIndex)
{
    int32_t n = -1;
    if (typeIndex >= kFirstSingleSettingKind && typeIndex < kFirstSingleSettingKind + VM_MAXIMUM)
        n = typeIndex - kFirstSingleSettingKind;
    else if (typeIndex >= kFirstCornerSettingKind && typeIndex < kFirstCornerSettingKind + kCornerKinds)
        n = VM_MAXIMUM + (typeIndex - kFirstCornerSettingKind);
    // Points into the static table, so the caller must not free it; null means the type index
    // belongs to neither range.
    return n >= 0 ? &kGarageSettingKinds[n] : nullptr;
}

Options_Gizmo* Options_GarageSettingSpinBox::Create(int32_t typeIndex)
{
    const GarageSettingKind* kind = FindGarageSettingKind(typeIndex);
    // Null comes back both for an unknown type index and when memory runs out.
    return kind != nullptr ? new (std::nothrow) Options_GarageSettingSpinBox(*kind) : nullptr;
}

Options_GarageSettingSpinBox::Options_GarageSettingSpinBox(const GarageSettingKind& kind)
    : Options_SpinBox(1, false), mSetup(&gSetupModel), mKindIndex(kind.typeIndex), mSetting(kind.setting),
      mLinkedSetting(kind.linked), mCornerKind(kind.cornerKind), mCorner(kind.corner)
{
}

Modification& Options_GarageSettingSpinBox::Range() const
{
    // Exactly one addressing applies to a table entry: with a corner set, mSetting is NO_SETTING
    // and must not be used as an index.
    if (mCorner != NO_CORNER)
        return mSetup->mWheelMod[mCorner][mCornerKind];
    return mSetup->mVehicleMod[mSetting];
}

void Options_GarageSettingSpinBox::RefreshValue()
{
    if (mCorner != NO_CORNER)
        mSetup->FormatWheelMod(mCorner, mCornerKind);
    else
        mSetup->FormatVehicleMod(mSetting);
    const Modification& range = Range();
    SetTextIfChanged(range.text);
    // A setting with no steps to choose from can't be changed, so its box is disabled.
    SetDisabled(range.number == 0);
}

void Options_GarageSettingSpinBox::Step(bool increase)
{
    const int32_t delta = increase ? 1 : -1;
    if (mCorner != NO_CORNER)
    {
        mSetup->SetWheelSettingIndex(mCorner, mCornerKind, Range().setting + delta);
    }
    else
    {
        mSetup->SetSettingIndex(mSetting, Range().setting + delta);
        // The twin moves by the same delta from its own index instead of copying this one, so a
        // difference between the two can persist.
        if (mLinkedSetting != NO_SETTING)
            mSetup->SetSettingIndex(mLinkedSetting, mSetup->mVehicleMod[mLinkedSetting].setting + delta);
    }
    RefreshValue();
}

Options_Gizmo* Options_GarageSymmetricSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_GarageSymmetricSpinBox();
}

Options_GarageSymmetricSpinBox::Options_GarageSymmetricSpinBox() : Options_SpinBox(0, false), mSetup(&gSetupModel)
{
}

// With two states either direction is the same toggle.
void Options_GarageSymmetricSpinBox::Step(bool)
{
    mSetup->mSymmetric = !mSetup->mSymmetric;
    ShowValue();
}

void Options_GarageSymmetricSpinBox::UpdateLayout()
{
    Options_SpinBox::UpdateLayout();
    ShowValue();
}

void Options_GarageSymmetricSpinBox::ShowValue()
{
    SetTextIfChanged(mSetup->mSymmetric ? "Symmetrical" : "Independent");
}

Options_Gizmo* Options_GarageBasicSpinBox::Create(int32_t typeIndex)
{
    // Type indexes run on from 633, so 635 is group 2, the row from very soft to very stiff.
    const int32_t group = typeIndex - kFirstBasicKind;
    if (group < 0 || group >= BMOD_MAXIMUM)
        return nullptr;
    return new (std::nothrow) Options_GarageBasicSpinBox(group);
}

Options_GarageBasicSpinBox::Options_GarageBasicSpinBox(int32_t group)
    : Options_SpinBox(0, false), mSetup(&gSetupModel), mGroup(group)
{
}

const char* Options_GarageBasicSpinBox::ChoiceText(int32_t group, int32_t choice)
{
    // Checks both indexes because the position comes from a stored float; a value outside the
    // table shows as empty text.
    if (group < 0 || group >= BMOD_MAXIMUM || choice < 0 || choice > kCustomChoice)
        return "";
    return kBasicChoices[group][choice];
}

void Options_GarageBasicSpinBox::UpdateLayout()
{
    Options_SpinBox::UpdateLayout();
    // Turns the stored fraction into a position and cuts off the rest: 0.75 gives 3, and 0.6 gives
    // 2.4 and so 2.
    mPosition = static_cast<uint16_t>(mSetup->mBasicValue[mGroup] * 4.0f);
    if (!mSetup->mCustom)
        mSetup->UpdateStatisticsText();
}

void Options_GarageBasicSpinBox::OnPageEnter()
{
    Options_SpinBox::OnPageEnter();
    // A custom setup matches no position, so the label says so and the box rests in the middle,
    // ready for the next step.
    if (mSetup->mCustom)
    {
        SetTextIfChanged(gDictionary.Translate(ChoiceText(mGroup, kCustomChoice)));
        mPosition = kMiddle;
    }
    else
    {
        SetTextIfChanged(gDictionary.Translate(ChoiceText(mGroup, mPosition)));
    }
}

void Options_GarageBasicSpinBox::Step(bool increase)
{
    // The position stops at both ends instead of wrapping round.
    if (increase)
        ++mPosition;
    else if (mPosition > 0)
        --mPosition;
    if (mPosition > kTop)
        mPosition = kTop;
    // The text first: out of a custom setup this shows "CUSTOM" and takes the middle position,
    // which the apply then gives the group.
    OnPageEnter();
    // The factor 0.25 undoes the 4 in UpdateLayout: position 3 is stored as 0.75 and read back as
    // 3. The statistics come after it because they describe the setup just changed.
    mSetup->ApplyBalanceMode(mGroup, static_cast<float>(mPosition) * 0.25f);
    mSetup->UpdateStatisticsText();
}

} // namespace qorv
