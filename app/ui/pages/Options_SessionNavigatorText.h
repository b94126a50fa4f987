// The session navigator ("APP_TEXTVALUE_SESSIONNAVIGATOR"): the weekend's sessions in order,
// "Practice 1 > Practice 2 > |2|Qualify|1| > Warmup > ...|2", the current one in font 1 and the
// rest in font 2; laid out again whenever the current session or the game mode changes (the
// menus' pages outlive a change of mode, and a weekend may begin on the session the menus last
// saw). Practice, the time trial and the driver duel show none.
#pragma once

#include "app/ui/pages/Options_TextList.h"

#include <cstdint>
#include <string>

namespace qorv
{

class Options_SessionNavigatorText : public Options_TextList
{
public:
    // No session has this type, so the first update lays the gizmo out.
    static constexpr int32_t kNoSessionShown = 10;

    static Options_Gizmo* Create() { return new Options_SessionNavigatorText(); }
    // The caption of the weekend's sessions with current marked.
    static std::string BuildCaption(int32_t current);
    // Caption 1 for the current session, split as every text list does.
    void UpdateLayout() override;
    // Lays the gizmo out when the current session or the game mode is not the one shown.
    void Update() override;

    int32_t mSessionShown = kNoSessionShown;
    int32_t mModeShown = -1;
};

} // namespace qorv
