// The navigation buttons that lead to the page of the current game mode's family:
// "APP_Button_MainPageNav" picks the mode's first page itself; "APP_Button_RTNav" and
// "APP_Button_Nav" add the mode's suffix to the page their first RELEASE action names and go
// there instead of running the actions.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_Button.h"

#include <cstdint>
#include <string>

namespace qorv
{

class Options_MainPageNavButton : public APP_Button_Multiline
{
public:
    // The page of modes 1-5, null for the others.
    static const char* PageForMode(int32_t mode);
    // Goes to the mode's page; 0, so the RELEASE actions run as well.
    int32_t PreRelease() override;
};

// The suffix of the realtime family ("_SINGLE", "_MPHOST", ...) for mode; null for a mode
// without one. server tells a network session's server from its clients.
const char* RealtimeNavSuffix(int32_t mode, bool server);
// The suffix of the mode's own family ("_PRACTICE", "_GRANDPRIX", ...); endurance picks
// "_ENDURANCE" for quick race and race weekend.
const char* ModeNavSuffix(int32_t mode, bool server, bool endurance);
// target followed by suffix, at most limit characters; empty without a suffix.
std::string NavPageName(const char* target, const char* suffix, size_t limit);

class Options_RealtimeNavButton : public APP_Button_Multiline
{
public:
    static constexpr size_t kNameLimit = 31;
    // 0 without a RELEASE action; else the switch, without fade, and -1.
    int32_t PreRelease() override;
};

class Options_ModeNavButton : public Options_Button
{
public:
    static constexpr size_t kNameLimit = 63;
    Options_ModeNavButton() : Options_Button(0) {}
    int32_t PreRelease() override;
};

} // namespace qorv
