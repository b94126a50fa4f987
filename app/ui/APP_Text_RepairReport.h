// The repair report of one damage part (the twenty "APP_TEXT_REPAIR_REPORT_..." names, in
// damage-part order): every frame the word of the part's repair status on the player's car
// ("STATUS OK", "REPAIRED", "REPLACED", "DAMAGED"; none for another status) with the style's
// font of that status, its caption drawn as lines in that font, or in the current font while
// it names none.
#pragma once

#include "app/ui/Options_Text.h"
#include "app/vehicle/StateVehicleDamage.h"

#include <cstdint>

namespace qorv
{

class APP_Text_RepairReport : public Options_Text
{
public:
    static constexpr int32_t kFontNameSize = 128;

    // A part of 20 or more is reported and kept.
    explicit APP_Text_RepairReport(int32_t damagePartEnum);
    static Options_Gizmo* Create(int32_t damagePart) { return new APP_Text_RepairReport(damagePart); }

    // The font of mFontName current (an empty or unknown name keeps the current one), then
    // the caption's lines.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // A bounded copy of at most kFontNameSize - 1 characters.
    void SetFontName(const char* name);
    // The text and font of status (a RepairStatus); a widget without a style keeps its font.
    void ShowStatus(int32_t status);
    // The player's car's status of the part, shown.
    void Update() override;
    void OnPageEnter() override { UpdateLayout(); }

    int32_t mDamagePart;
    char mFontName[kFontNameSize] = {};
};

} // namespace qorv
