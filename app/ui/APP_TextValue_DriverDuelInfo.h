// The driver-duel information box ("APP_TextValue_DriverDuelInfo"): six rows 50 units apart,
// each a label in the frame's first font over its value in the second, 24 units lower.
// Labels 1 to 3 are the captions; the application's pages fill the rest.
#pragma once

#include "app/core/LocalString.h"
#include "app/ui/Options_Text.h"
#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class APP_TextValue_DriverDuelInfo : public Options_Text
{
public:
    static constexpr int32_t kRows = 6;
    static constexpr int32_t kRowStep = 50;
    static constexpr int32_t kValueOffset = 24;

    APP_TextValue_DriverDuelInfo() : Options_Text(1, -1) {}
    static Options_Gizmo* Create() { return new APP_TextValue_DriverDuelInfo(); }

    // Nothing without a frame; 0, the four values unchanged.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // Row 1 to 6's label and value.
    const char* GetLabel(int32_t row) const;
    const char* GetValue(int32_t row) const;

    LocalString mLabel4;
    LocalString mLabel5;
    String mValue5;
    LocalString mLabel6;
    String mValue6;
    // Values 1 to 4.
    String mValues[4];
};

} // namespace qorv
