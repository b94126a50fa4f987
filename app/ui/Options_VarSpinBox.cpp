#include "app/ui/Options_VarSpinBox.h"

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/player/PlayerFile.h"
#include "app/ui/pages/Options_SummaryScrollBox.h"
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

PFDataInt* Options_VarSpinBox::PresetOf(int32_t kind)
{
    if (IsDrivingAidKind(kind))
        return &gPlrFile.GAMEOPT_difficulty;
    if (kind == 298)
        return &gPlrFile.GAMEOPT_basic_audio;
    if (kind == 300 || kind == 308)
        return &gPlrFile.GAMEOPT_basic_rules;
    if (IsDisplayKind(kind))
        return &gPlrFile.GAMEOPT_basic_display;
    return nullptr;
}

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

void Options_VarSpinBox::Step(bool increase)
{
    if (mBoundValue == nullptr)
        return;
    int32_t value = increase ? *mBoundValue + mStepUp : *mBoundValue - mStepDown;
    if (value < mMin)
        value = mMin;
    else if (value > mMax)
        value = mMax;
    *mBoundValue = value;
    OnValueChanged();
    ShowValue();
}

void Options_VarSpinBox::ShowValue()
{
    if (mBoundValue == nullptr)
        return;
    if (*mBoundValue > mMax)
        *mBoundValue = mMax;
    else if (*mBoundValue < mMin)
        *mBoundValue = mMin;
    const char* text = GetValueText(*mBoundValue);
    char shown[kMaxValueText + 1];
    CopyOut(shown, sizeof shown, text != nullptr ? text : "");
    SetText(gDictionary.Translate(shown));
}

void Options_VarSpinBox::OnValueChanged()
{
    // The preset no longer describes the settings once one of them is chosen by hand.
    if (PFDataInt* preset = PresetOf(mAppTypeIndex))
        preset->Set(0);
}

void Options_VarSpinBox::RefreshValue()
{
    if (mBoundValue != nullptr && IsDisplayKind(mAppTypeIndex))
        mValueFont = ValueFontFor(mAppTypeIndex, *mBoundValue, gConfig.mObjDetail, gConfig.mTexDetail);
    ShowValue();
}

void Options_VarSpinBox::UpdateLayout()
{
    Options_SpinBox::UpdateLayout();
    Options_SummaryScrollBox::ReportWidget(*this, GetKind());
    if (mAppTypeIndex == 313 || mAppTypeIndex == 433 || mAppTypeIndex == 466)
        mDisableWhileDriving = 1;
}

void Options_VarSpinBox::OnPageEnter()
{
    Options_SpinBox::OnPageEnter();
    ShowValue();
}

} // namespace qorv
