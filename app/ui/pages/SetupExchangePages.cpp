#include "app/ui/pages/SetupExchangePages.h"

#include "app/core/Dictionary.h"
#include "app/lobby/LobbyExchangeService.h"
#include "app/net/NetComm.h"
#include "app/ui/OptionsScreens.h"

#include <cstdio>
#include <new>
#include <string>

namespace qorv
{

int32_t gSetupRating = 0;

Options_Gizmo* Options_SetupRatingSlider::Create(int32_t)
{
    return new (std::nothrow) Options_SetupRatingSlider();
}

void Options_SetupRatingSlider::UpdateValueText()
{
    char text[16] = {};
    std::snprintf(text, sizeof text, "%d %%", static_cast<int>(gSetupRating));
    mCaption2.SetText(text);
}

LobbyExchangeService& Options_GarageSetupDescription::Service() const
{
    return mTypeIndex == UNIQUE_TIMETRIAL_SETUP_DESCRIPTION ? gNetComm.TimeTrialExchange()
                                                              : gNetComm.SetupExchange();
}

void Options_GarageSetupDescription::Update()
{
    Options_SelectBox::Update();
    const LobbyExchangeService& service = Service();
    const int32_t serial = service.GetInformationSerial();
    if (serial == mShownSerial)
        return;
    mShownSerial = serial;
    RemoveAllItems();
    const int32_t count = service.GetInformationCount();
    for (int32_t i = 1; i <= count; ++i)
    {
        const std::string line = service.GetInformationLine(i);
        if (!line.empty())
            AddWrappedText(line.c_str(), nullptr);
    }
}

void Options_GarageSetupDescription::Clear()
{
    RemoveAllItems();
    mShownSerial = Service().GetInformationSerial();
}

void Options_GarageSetupDescription::ShowWaiting(const char* key)
{
    Clear();
    AddItem(gDictionary.Translate(key));
}

Options_GarageSetupDescription* GetSetupDescription(OptionsScreens* menus, int32_t kind)
{
    return menus != nullptr ? dynamic_cast<Options_GarageSetupDescription*>(menus->GetUniqueGizmo(kind)) : nullptr;
}

Options_Gizmo* MakeSetupExchangeUnique(int32_t kind)
{
    switch (kind)
    {
    case UNIQUE_GARAGE_SETUP_DESCRIPTION:
    case UNIQUE_TIMETRIAL_SETUP_DESCRIPTION:
        return new (std::nothrow) Options_GarageSetupDescription(kind);
    default:
        return nullptr;
    }
}

} // namespace qorv
