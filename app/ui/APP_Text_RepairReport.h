// The repair report of one damage part (the twenty "APP_TEXT_REPAIR_REPORT_..." names, in
// damage-part order): its caption drawn as lines in the font the application names for it, or
// in the current font while it names none.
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
    static constexpr const char* kFactoryNames[StateVehicleDamage::DAMAGEPART_MAX] = {
        "APP_TEXT_REPAIR_REPORT_RADIATOR",           "APP_TEXT_REPAIR_REPORT_FRONTWING",
        "APP_TEXT_REPAIR_REPORT_REARWING",           "APP_TEXT_REPAIR_REPORT_ENGINE_BLACK_SMOKE",
        "APP_TEXT_REPAIR_REPORT_ENGINE_WHITE_SMOKE", "APP_TEXT_REPAIR_REPORT_ENGINE_FLAMES",
        "APP_TEXT_REPAIR_REPORT_ENGINE_LIFETIME",    "APP_TEXT_REPAIR_REPORT_CLUTCH",
        "APP_TEXT_REPAIR_REPORT_FL_SUSPENSION",      "APP_TEXT_REPAIR_REPORT_FR_SUSPENSION",
        "APP_TEXT_REPAIR_REPORT_RL_SUSPENSION",      "APP_TEXT_REPAIR_REPORT_RR_SUSPENSION",
        "APP_TEXT_REPAIR_REPORT_FL_WHEEL",           "APP_TEXT_REPAIR_REPORT_FR_WHEEL",
        "APP_TEXT_REPAIR_REPORT_RL_WHEEL",           "APP_TEXT_REPAIR_REPORT_RR_WHEEL",
        "APP_TEXT_REPAIR_REPORT_FL_BRAKES",          "APP_TEXT_REPAIR_REPORT_FR_BRAKES",
        "APP_TEXT_REPAIR_REPORT_RL_BRAKES",          "APP_TEXT_REPAIR_REPORT_RR_BRAKES",
    };

    // A part outside 0..19 is reported and kept.
    explicit APP_Text_RepairReport(int32_t damagePartEnum);
    static Options_Gizmo* Create(int32_t damagePart) { return new APP_Text_RepairReport(damagePart); }

    // The font of mFontName current (an empty or unknown name keeps the current one), then
    // the caption's lines.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // A bounded copy of at most kFontNameSize - 1 characters.
    void SetFontName(const char* name);

    int32_t mDamagePart;
    char mFontName[kFontNameSize] = {};
};

} // namespace qorv
