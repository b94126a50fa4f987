// The session navigator ("APP_TEXTVALUE_SESSIONNAVIGATOR"): a text list that lays itself out
// again whenever the current session changes.
#pragma once

#include "app/ui/pages/Options_TextList.h"

#include <cstdint>

namespace qorv
{

class Options_SessionNavigatorText : public Options_TextList
{
public:
    // No session has this type, so the first update lays the gizmo out.
    static constexpr int32_t kNoSessionShown = 10;

    static Options_Gizmo* Create() { return new Options_SessionNavigatorText(); }
    // Splits caption 1 as every text list does and keeps the current session as the one shown;
    // the navigator's own caption is not built yet.
    void UpdateLayout() override;
    // Lays the gizmo out when the current session is not the one shown.
    void Update() override;

    int32_t mSessionShown = kNoSessionShown;
};

} // namespace qorv
