#include "app/ui/APP_TextValue_PitStop.h"

#include "app/core/Dictionary.h"

namespace qorv
{

void APP_TextValue_PitStopAction::OnPageEnter()
{
    mCaption1.SetText(gDictionary.Translate("please wait"));
}

void APP_TextValue_PitStopTimer::OnPageEnter()
{
    mCaption1.SetText("0.0f");
}

} // namespace qorv
