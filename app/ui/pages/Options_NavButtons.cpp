/*
 * Turns the game mode held in the player file into a page to open. The main page button looks the
 * page up in its own table and lets its RELEASE actions run too; the other two append a suffix to
 * the target of their first RELEASE action and return -1 in place of running it. The tables and
 * NavPageName depend on their arguments alone, while the PreRelease methods gather the mode, the
 * server state and the endurance option.
 */
#include "app/ui/pages/Options_NavButtons.h"

#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/ui/Options_Action.h"

namespace qorv
{

namespace
{

// The first RELEASE action's page, or null without an action.
const char* FirstActionTarget(const Options_Gizmo& gizmo)
{
    const Options_Action* action = gizmo.GetReleaseActions();
    return action != nullptr ? action->mTargetName.c_str() : nullptr;
}

// The switch of both suffix buttons: -1 once the page is picked (the actions do not run).
int32_t GoToSuffixedPage(Options_Gizmo& gizmo, const char* suffix, size_t limit)
{
    const char* target = FirstActionTarget(gizmo);
    if (target == nullptr)
        return 0;
    const std::string name = NavPageName(target, suffix, limit);
    // An empty name finds no page: nothing is shown instead.
    if (!name.empty())
        gizmo.GoToPage(name.c_str());
    // Returned for an empty name too; otherwise a mode without a suffix would let the RELEASE
    // action run with its bare target.
    return -1;
}

int32_t CurrentMode()
{
    return gPlrFile.GAMEOPT_settings_type.Get();
}

} // namespace

const char* Options_MainPageNavButton::PageForMode(int32_t mode)
{
    switch (mode)
    {
    case SETTING_TESTDAY:
    case SETTING_QUICKRACE:
    case SETTING_RACE:
        return "SELECTCIRCUITPAGE";
    case SETTING_CHAMPIONSHIP:
        return "CHAMPIONSHIP MAIN";
    case SETTING_MULTIPLAYER:
        return "MPLOBBY";
    default:
        return nullptr;
    }
}

int32_t Options_MainPageNavButton::PreRelease()
{
    // Time trial, driver duel and driving school have no page here, so for them the RELEASE
    // actions alone decide.
    if (const char* page = PageForMode(CurrentMode()))
        GoToPage(page);
    return 0;
}

const char* RealtimeNavSuffix(int32_t mode, bool server)
{
    switch (mode)
    {
    case SETTING_TESTDAY:
    case SETTING_QUICKRACE:
    case SETTING_RACE:
    case SETTING_CHAMPIONSHIP:
        return "_SINGLE";
    case SETTING_MULTIPLAYER:
        return server ? "_MPHOST" : "_MPCLIENT";
    case SETTING_TIMETRIAL:
        return "_TIMETRIAL";
    case SETTING_DRIVERDUEL:
        return "_DRIVERDUEL";
    case SETTING_DRIVINGSCHOOL:
        return "_SCHOOL";
    default:
        return nullptr;
    }
}

const char* ModeNavSuffix(int32_t mode, bool server, bool endurance)
{
    switch (mode)
    {
    case SETTING_TESTDAY:
        return "_PRACTICE";
    case SETTING_QUICKRACE:
    case SETTING_RACE:
        return endurance ? "_ENDURANCE" : "_GRANDPRIX";
    case SETTING_CHAMPIONSHIP:
        return "_CHAMP";
    case SETTING_TIMETRIAL:
        return "_GHOST";
    default:
        // Multiplayer, driver duel and driving school share the realtime suffixes, and a mode
        // unknown to both tables ends as null.
        return RealtimeNavSuffix(mode, server);
    }
}

std::string NavPageName(const char* target, const char* suffix, size_t limit)
{
    if (target == nullptr || suffix == nullptr)
        return {};
    std::string name = std::string(target) + suffix;
    // The cut takes the end of the suffix first: a target of 25 characters with "_TIMETRIAL" makes
    // 35, and a limit of 31 leaves "_TIMET".
    if (name.size() > limit)
        name.resize(limit);
    return name;
}

int32_t Options_RealtimeNavButton::PreRelease()
{
    return GoToSuffixedPage(*this, RealtimeNavSuffix(CurrentMode(), gNetComm.IsServer()), kNameLimit);
}

int32_t Options_ModeNavButton::PreRelease()
{
    const bool endurance = gPlrFile.GAMEOPT_endurance_event.Get() != 0;
    return GoToSuffixedPage(*this, ModeNavSuffix(CurrentMode(), gNetComm.IsServer(), endurance), kNameLimit);
}

} // namespace qorv
