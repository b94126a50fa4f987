/*
 * Shows and flips the byte that the derived class supplies through GetTarget. Step changes the
 * byte but not the text; RefreshValue then finds it different from mShownState and shows the new
 * state, so a change made here and one made elsewhere take the same path. OnPageEnter shows the
 * state without comparing.
 */
#include "app/ui/pages/Options_OnOffSpinBox.h"

#include "app/core/Dictionary.h"
#include "app/player/PFData.h"
#include "app/ui/Options_VarSpinBox.h"
#include "framework/DialogAssert.h"
#include "app/ui/pages/Options_SummaryScrollBox.h"
#include "framework/RepeatedFailure.h"

namespace qorv
{

void Options_OnOffSpinBox::ShowState(bool on)
{
    const char* text = GetValueCount() >= 2 ? GetValueText(on ? 1 : 0) : (on ? "ON" : "OFF");
    SetText(gDictionary.Translate(text));
    mShownState = on ? 1 : 0;
}

void Options_OnOffSpinBox::Step(bool)
{
    uint8_t* target = GetTarget();
    DIALOG_ASSERT(target);
    if (target == nullptr || mDisabled != 0)
        return;
    *target = *target == 0 ? 1 : 0;
    if (PFDataInt* preset = Options_VarSpinBox::PresetOf(mTypeIndex))
        preset->Set(0);
}

void Options_OnOffSpinBox::RefreshValue()
{
    const uint8_t* target = GetTarget();
    // Asked every frame: a missing byte is reported once a session.
    DIALOG_ASSERT_EACH_STEP(target != 0);
    // Reduced to 0 or 1 first, so a byte going from 1 to 5 is still on and causes no new text.
    if (target != nullptr && (*target != 0 ? 1 : 0) != mShownState)
        ShowState(*target != 0);
}

void Options_OnOffSpinBox::UpdateLayout()
{
    Options_SpinBox::UpdateLayout();
    Options_SummaryScrollBox::ReportWidget(*this, mTypeIndex);
}

void Options_OnOffSpinBox::OnPageEnter()
{
    Options_SpinBox::OnPageEnter();
    const uint8_t* target = GetTarget();
    DIALOG_ASSERT(target != 0);
    if (target != nullptr)
        ShowState(*target != 0);
}

} // namespace qorv
