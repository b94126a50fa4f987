/*
 * Binds each aid widget to a profile option through tables keyed by the widget's kind. The
 * constructor copies what it needs from the row, and each refresh then asks the profile whether
 * the aid is allowed before drawing. A disabled box shows off without changing the stored setting,
 * so that setting shows again once the aid is allowed. A kind without a row leaves the option
 * pointer null, which the code here tests before using it.
 */
#include "app/ui/pages/DrivingAidWidgets.h"

#include "app/core/Dictionary.h"
#include "app/player/PlayerFile.h"
#include "app/ui/pages/Options_SummaryScrollBox.h"
#include "framework/DialogAssert.h"
#include "framework/RepeatedFailure.h"

#include <new>

namespace qorv
{

namespace
{

constexpr int32_t kNoAid = -1;

struct AidRow
{
    int32_t kind;
    // A pointer to member lets the tables be compile-time constants; it is joined with gPlrFile
    // when a widget is built.
    PFDataInt PlayerFile::*option;
    // The aid number the profile is asked about; kNoAid for a box always enabled.
    int32_t aid;
    // For a graded aid this is the highest level, for a switched aid the value meaning on.
    int32_t onValue;
};

constexpr AidRow kAidLevels[] = {
    {272, &PlayerFile::DRIVEAIDS_antilock_brakes, 1, 2},
    {283, &PlayerFile::DRIVEAIDS_throttle_control, 0, 2},
};

// Some rows share an option but not its restriction: 276 and 646 both switch the brake help, and
// only 276 asks about aid 8.
constexpr AidRow kAidSwitches[] = {
    {273, &PlayerFile::DRIVEAIDS_auto_clutch, 4, 1},
    {275, &PlayerFile::DRIVEAIDS_auto_reverse, kNoAid, 1},
    {276, &PlayerFile::DRIVEAIDS_brake_help, 8, 1},
    {277, &PlayerFile::DRIVEAIDS_invulnerability, 5, 1},
    {279, &PlayerFile::DRIVEAIDS_spin_recovery, 9, 1},
    {280, &PlayerFile::DRIVEAIDS_stability_control, 2, 1},
    {281, &PlayerFile::DRIVEAIDS_steering_help, 7, 1},
    {282, &PlayerFile::DRIVEAIDS_shift_mode, 3, 3},
    {646, &PlayerFile::DRIVEAIDS_brake_help, kNoAid, 1},
    {647, &PlayerFile::DRIVEAIDS_stability_control, kNoAid, 1},
    {648, &PlayerFile::DRIVEAIDS_spin_recovery, kNoAid, 1},
    {649, &PlayerFile::DRIVEAIDS_steering_help, kNoAid, 1},
    {650, &PlayerFile::DRIVEAIDS_shift_mode, kNoAid, 3},
};

template <size_t N> const AidRow* FindAid(const AidRow (&table)[N], int32_t kind)
{
    for (const AidRow& row : table)
    {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

} // namespace

Options_Gizmo* Options_AidLevelSpinBox::Create(int32_t kind)
{
    return new (std::nothrow) Options_AidLevelSpinBox(kind);
}

Options_AidLevelSpinBox::Options_AidLevelSpinBox(int32_t kind) : Options_VarSpinBox(0, false, kind)
{
    for (const char* text : {"Off", "Low", "High"})
        AddValueText(text, 0);
    if (const AidRow* row = FindAid(kAidLevels, kind))
    {
        mBoundValue = &(gPlrFile.*row->option).mValue;
        mMax = row->onValue;
        mAid = row->aid;
    }
    mMin = 0;
    mStepUp = 1;
    mStepDown = 1;
}

void Options_AidLevelSpinBox::RefreshValue()
{
    if (mBoundValue == nullptr)
        return;
    // Replaces the table's 2 on each refresh; a limit of 1 leaves Off and Low to choose from.
    mMax = gPlrFile.GetAidLevel(mAid, nullptr, true);
    // Has to come before the text, because the disabled state decides between Off and the stored
    // level.
    SetDisabled(!gPlrFile.IsAidOn(mAid));
    if (IsDisabled())
        SetTextIfChanged(gDictionary.Translate(GetValueText(0)));
    else
        ShowValue();
}

Options_Gizmo* Options_AidSwitchSpinBox::Create(int32_t kind)
{
    return new (std::nothrow) Options_AidSwitchSpinBox(kind);
}

Options_AidSwitchSpinBox::Options_AidSwitchSpinBox(int32_t kind) : Options_SpinBox(0, false), mKind(kind)
{
    if (const AidRow* row = FindAid(kAidSwitches, kind))
    {
        mGameVarPtr = &(gPlrFile.*row->option);
        mAid = row->aid;
        mOnValue = row->onValue;
    }
    Show();
}

void Options_AidSwitchSpinBox::Show()
{
    // Shown every frame: a box without its option is reported once a session.
    DIALOG_ASSERT_EACH_STEP(mGameVarPtr != 0);
    if (mGameVarPtr == nullptr)
        return;
    const bool on = !IsDisabled() && mGameVarPtr->Get() != 0;
    SetTextIfChanged(gDictionary.Translate(on ? "ON" : "OFF"));
}

void Options_AidSwitchSpinBox::RefreshValue()
{
    // Show reads the disabled state, so it is set first. For a box without an aid number the
    // profile is not asked.
    SetDisabled(mAid != kNoAid && !gPlrFile.IsAidOn(mAid));
    Show();
}

void Options_AidSwitchSpinBox::UpdateLayout()
{
    Options_SpinBox::UpdateLayout();
    Options_SummaryScrollBox::ReportWidget(*this, mKind);
}

// The direction is ignored, as both arrows toggle: shift mode goes from 0 to 3 and from 3 to 0,
// the other aids from 0 to 1 and from 1 to 0.
void Options_AidSwitchSpinBox::Step(bool)
{
    DIALOG_ASSERT(mGameVarPtr != 0);
    if (mGameVarPtr == nullptr || IsDisabled())
        return;
    if (mOnValue == 3)
        mGameVarPtr->Set(mGameVarPtr->Get() == 3 ? 0 : 3);
    else
        mGameVarPtr->Set(mGameVarPtr->Get() == 0 ? 1 : 0);
    Show();
}

} // namespace qorv
