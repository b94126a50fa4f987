/*
 * Turns the repair status of one part of the player's car into a caption and a font. Update reads
 * the status and passes it to ShowStatus, which takes the word and the style's font from one table
 * row. DrawContents later makes that font current by its stored name before the caption is drawn.
 */
#include "app/ui/APP_Text_RepairReport.h"

#include "app/core/Dictionary.h"
#include "app/shell/DamageState.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "framework/DialogAssert.h"

#include <cstring>

namespace qorv
{

// mDamagePart is a damage part but indexes mItemStatus, so both enums need the same length.
static_assert(static_cast<int32_t>(StateVehicleDamage::DAMAGEPART_MAX) == static_cast<int32_t>(RITEM_COUNT),
              "a damage part for every repair item");

APP_Text_RepairReport::APP_Text_RepairReport(int32_t damagePartEnum)
    : Options_Text(1, -1), mDamagePart(damagePartEnum)
{
    DIALOG_ASSERT(damagePartEnum < StateVehicleDamage::DAMAGEPART_MAX);
}

void APP_Text_RepairReport::SetFontName(const char* name)
{
    // One byte is kept for the terminator; null gives length 0 and so an empty name.
    const size_t length = name != nullptr ? strnlen(name, kFontNameSize - 1) : 0;
    if (length > 0)
        std::memcpy(mFontName, name, length);
    mFontName[length] = '\0';
}

void APP_Text_RepairReport::ShowStatus(int32_t status)
{
    struct Shown
    {
        int32_t styleFont;
        const char* text;
    };
    // By status: untouched, repaired, replaced, still being repaired (damaged).
    static const Shown kShown[] = {{2, "STATUS OK"}, {1, "REPAIRED"}, {0, "REPLACED"}, {3, "DAMAGED"}};
    // The -1 that Update passes without a player lands here: the caption empties, the font name
    // stays.
    if (status < REPAIR_UNTOUCHED || status > REPAIR_IN_PROGRESS)
    {
        SetCaptionIfChanged("");
        return;
    }
    // The status is the row index, so the rows must keep the order of the status values.
    const Shown& shown = kShown[status];
    if (const Options_Frame* frame = GetFrame())
        SetFontName(frame->GetFont(shown.styleFont));
    SetCaptionIfChanged(gDictionary.Translate(shown.text));
}

void APP_Text_RepairReport::Update()
{
    // The constructor keeps an out-of-range part, so the index is checked here before use.
    if (mDamagePart < 0 || mDamagePart >= RITEM_COUNT)
        return;
    const Slot* player = gDynMan.PPlayer();
    ShowStatus(player != nullptr ? player->mCondition.mItemStatus[mDamagePart] : -1);
}

int32_t APP_Text_RepairReport::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    if (mParentOptionsScreens != nullptr && mFontName[0] != '\0')
        mParentOptionsScreens->SetFont(mFontName);
    return DrawMultilineCaption(top, bottom, left, right);
}

} // namespace qorv
