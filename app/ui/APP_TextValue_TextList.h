// A text that keeps a list of texts and a list of numbers beside its caption
// ("APP_TEXTVALUE_TEXTLIST"), both owned and empty when made; the application's pages fill
// them. The session navigator ("APP_TEXTVALUE_SESSIONNAVIGATOR") is one that lays itself out
// again whenever the current session changes.
#pragma once

#include "app/ui/Options_Text.h"
#include "engine/util/String.h"

#include <cstdint>
#include <vector>

namespace qorv
{

class APP_TextValue_TextList : public Options_Text
{
public:
    APP_TextValue_TextList() : Options_Text(1, -1) {}
    static Options_Gizmo* Create() { return new APP_TextValue_TextList(); }

    std::vector<String> mTexts;
    std::vector<int32_t> mNumbers;
};

class APP_TextValue_SessionNavigator : public APP_TextValue_TextList
{
public:
    // No session has this type, so the first update lays the gizmo out.
    static constexpr int32_t kNoSessionShown = 10;

    static Options_Gizmo* Create() { return new APP_TextValue_SessionNavigator(); }
    // Keeps the current session as the one shown; the text for it is not built yet.
    void UpdateLayout() override;
    // Lays the gizmo out when the current session is not the one shown.
    void Update() override;

    int32_t mSessionShown = kNoSessionShown;
};

} // namespace qorv
