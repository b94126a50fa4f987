#include "app/ui/APP_Text_RepairReport.h"

#include "app/ui/OptionsScreens.h"
#include "framework/DialogAssert.h"

#include <cstring>

namespace qorv
{

APP_Text_RepairReport::APP_Text_RepairReport(int32_t damagePartEnum)
    : Options_Text(1, -1), mDamagePart(damagePartEnum)
{
    DIALOG_ASSERT(damagePartEnum < StateVehicleDamage::DAMAGEPART_MAX);
}

void APP_Text_RepairReport::SetFontName(const char* name)
{
    const size_t length = name != nullptr ? strnlen(name, kFontNameSize - 1) : 0;
    if (length > 0)
        std::memcpy(mFontName, name, length);
    mFontName[length] = '\0';
}

int32_t APP_Text_RepairReport::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    if (mParentOptionsScreens != nullptr && mFontName[0] != '\0')
        mParentOptionsScreens->SetFont(mFontName);
    return DrawMultilineCaption(top, bottom, left, right);
}

} // namespace qorv
