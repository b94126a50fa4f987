/*
 * Runs spin boxes whose number lives in a stored option. Bind attaches the option, its limits and
 * its texts; Step changes the number and ShowValue turns it into the shown text. A box bound
 * through BindModeEntries shows one entry of mModeEntries, which RefreshValue picks anew, and a
 * step is copied to the entries that ForEachWrittenMode names. Step also calls OnValueChanged,
 * which sets the preset covering the box's kind to 0. The kind numbers further decide the warning
 * font and which boxes are locked while driving.
 */
#include "app/ui/Options_VarSpinBox.h"

#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/ui/pages/ModeCopies.h"
#include "app/ui/pages/Options_SummaryScrollBox.h"
#include "app/ui/pages/PresetResets.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <initializer_list>

namespace qorv
{

namespace
{

// Kinds of one rule, as single kinds and inclusive ranges.
struct KindRange
{
    int32_t first;
    int32_t last;
};

bool InRanges(int32_t kind, std::initializer_list<KindRange> ranges)
{
    for (const KindRange& range : ranges)
    {
        if (kind >= range.first && kind <= range.last)
            return true;
    }
    return false;
}

// The driving aids but the automatic reverse, which no difficulty level sets.
bool IsDrivingAidKind(int32_t kind)
{
    // The two ranges leave a gap at 275, so changing that kind does not touch the difficulty
    // preset.
    return InRanges(kind, {{272, 274}, {276, 283}});
}

bool IsDisplayKind(int32_t kind)
{
    return InRanges(kind, {{306, 307},
                           {424, 424},
                           {427, 428},
                           {430, 431},
                           {433, 439},
                           {441, 444},
                           {465, 466},
                           {786, 786},
                           {793, 793}});
}

} // namespace

// Returns the option itself, so that the caller can change it, or null for a kind that belongs to
// no preset.
PFDataInt* Options_VarSpinBox::PresetOf(int32_t kind)
{
    if (IsDrivingAidKind(kind))
        return &gPlrFile.GAMEOPT_difficulty;
    if (kind == 298)
        return &gPlrFile.GAMEOPT_basic_audio;
    // The plain fuel, tyre-wear and failure boxes: the rules preset of the mode.
    if (kind == 300 || kind == 310 || kind == 446)
        return &RulesPresetInForce();
    // The private test day and the plain flag rules: "Basic Rules" in every mode.
    if (kind == 308 || kind == 451)
        return &gPlrFile.GAMEOPT_basic_rules;
    // The display kinds, and the unit and speed-unit boxes.
    if (IsDisplayKind(kind) || kind == 313 || kind == 314)
        return &gPlrFile.GAMEOPT_basic_display;
    return nullptr;
}

// Picks the warning font when a value exceeds what the detail settings rate. With objDetail 2,
// kind 427 warns from value 3, and kind 433, rated one higher, from 4. Kinds outside the lists get
// font 0.
int32_t Options_VarSpinBox::ValueFontFor(int32_t kind, int32_t value, int32_t objDetail, int32_t texDetail)
{
    int32_t rating = 0;
    if (InRanges(kind, {{427, 427}, {430, 431}, {434, 435}, {437, 437}, {439, 439}, {441, 441}, {443, 443},
                        {465, 465}}))
        rating = objDetail;
    else if (InRanges(kind, {{433, 433}, {436, 436}, {438, 438}, {442, 442}}))
        rating = objDetail + 1;
    else if (kind == 466)
        rating = texDetail + 1;
    else
        return 0;
    return value > rating ? kWarningFont : 0;
}

// Keeps both the option, through which Step writes, and a pointer to its number, which the other
// methods read. The option must therefore outlive the box's use of it.
void Options_VarSpinBox::Bind(PFDataInt& option, int32_t min, int32_t max, std::initializer_list<const char*> texts,
                              bool translate)
{
    mBoundOption = &option;
    mBoundValue = &option.mValue;
    mMin = min;
    mMax = max;
    mStepUp = 1;
    mStepDown = 1;
    mTranslateValues = translate ? 1 : 0;
    for (const char* text : texts)
        AddValueText(text, 0);
}

void Options_VarSpinBox::BindModeEntries(const ModeCopies& copies, int32_t min, int32_t max,
                                         std::initializer_list<const char*> texts, bool translate)
{
    // The entry is dereferenced here, so mModeEntries must be filled before this call. Only the
    // address of copies is kept, so it has to live as long as the box uses it.
    Bind(*mModeEntries[ResolveEntry(copies.shown)], min, max, texts, translate);
    mModeCopies = &copies;
}

void Options_VarSpinBox::Step(bool increase)
{
    if (mBoundValue == nullptr)
        return;
    // The narrower of the two pairs of limits applies. From 9 with a step of 3 and an upper limit
    // of 10, the sum 12 is cut to 10.
    const int32_t low = std::max(mMin, mStepMin);
    const int32_t high = std::min(mMax, mStepMax);
    int32_t value = increase ? *mBoundValue + mStepUp : *mBoundValue - mStepDown;
    if (value < low)
        value = low;
    else if (value > high)
        value = high;
    if (mBoundOption != nullptr)
        mBoundOption->Set(value);
    else
        *mBoundValue = value;
    // Comes after the number is stored, because OnValueChanged reads it back to copy it to the
    // other modes. ShowValue then shows the final state.
    OnValueChanged();
    ShowValue();
}

void Options_VarSpinBox::ShowValue()
{
    if (mBoundValue == nullptr)
        return;
    // A number outside the range is corrected in the option itself, not only on screen. This goes
    // past OnValueChanged, so showing a box leaves its preset alone.
    if (*mBoundValue > mMax)
        *mBoundValue = mMax;
    else if (*mBoundValue < mMin)
        *mBoundValue = mMin;
    if (mTranslateValues != 0)
    {
        ShowTranslatedValueText(*mBoundValue);
        return;
    }
    const char* text = GetValueText(*mBoundValue);
    char shown[kMaxValueText + 1];
    // A number without a text shows as an empty box.
    CopyOut(shown, sizeof shown, text != nullptr ? text : "");
    SetText(shown);
}

void Options_VarSpinBox::OnValueChanged()
{
    // The preset no longer describes the settings once one of them is chosen by hand.
    if (PFDataInt* preset = PresetOf(mAppTypeIndex))
        preset->Set(0);
    if (mModeCopies != nullptr && mBoundValue != nullptr)
    {
        // Taken before the loop, since the bound entry may be among those written.
        const int32_t value = *mBoundValue;
        ForEachWrittenMode(*mModeCopies, [&](int32_t mode) { mModeEntries[mode]->Set(value); });
    }
}

void Options_VarSpinBox::RefreshValue()
{
    if (mModeCopies != nullptr)
    {
        // The entry to show can differ from the one found at binding. Both pointers must move
        // together: otherwise Step would write one entry while ShowValue shows another.
        mBoundOption = mModeEntries[ResolveEntry(mModeCopies->shown)];
        mBoundValue = &mBoundOption->mValue;
        if (mModeCopies->disabledInChampionship)
        {
            DisableWhileDriving();
            // In a championship the box is disabled in addition to the lock while driving.
            if (gPlrFile.GAMEOPT_settings_type.Get() == SETTING_CHAMPIONSHIP)
                SetDisabled(true);
        }
    }
    // The detail settings are read anew on each call, so changing them updates the warning without
    // a step of this box.
    if (mBoundValue != nullptr && IsDisplayKind(mAppTypeIndex))
        mValueFont = ValueFontFor(mAppTypeIndex, *mBoundValue, gConfig.mObjDetail, gConfig.mTexDetail);
    ShowValue();
}

void Options_VarSpinBox::UpdateLayout()
{
    Options_SpinBox::UpdateLayout();
    Options_SummaryScrollBox::ReportWidget(*this, GetKind());
    // Just these three kinds set the driving lock here; mode-bound boxes get theirs in
    // RefreshValue.
    if (mAppTypeIndex == 313 || mAppTypeIndex == 433 || mAppTypeIndex == 466)
        mDisableWhileDriving = 1;
}

void Options_VarSpinBox::OnPageEnter()
{
    Options_SpinBox::OnPageEnter();
    // Shows a number that changed while the page was closed, after bringing it into range.
    ShowValue();
}

} // namespace qorv
