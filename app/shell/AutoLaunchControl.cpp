/*
 * Holds the settings of the unattended launch and translates between their texts and values.
 * During static initialization it hands the configuration a set of callbacks, through which values
 * read from the file reach the one global object and the mode and launch time are read back. The
 * replay list is filled either name by name or by a scan of the replay folder, and both ways pass
 * through SetVCRFile.
 */
#include "app/shell/AutoLaunchControl.h"

#include "app/core/Config.h"
#include "engine/util/FileFinder.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"

#include <cstring>

namespace qorv
{

AutoLaunchControl gAutoLaunchControl;
GAME_GLOBAL(gAutoLaunchControl);

namespace
{

// Indexed by AutoLaunchMode, so the order must follow the enum: 3 gives "MultiServer".
constexpr const char* kModeTexts[ALM_MAXIMUM] = {"Off", "QuickRace", "Replay", "MultiServer", "MultiClient"};

// Config.ini's [AUTOLAUNCH] values are this object's settings.
const bool sConfigKeys = []
{
    SetConfigAutoLaunch({
        [](const char* text) { gAutoLaunchControl.SetMode(AutoLaunchControl::ModeFromText(text)); },
        [](int32_t seconds) { gAutoLaunchControl.SetLaunchTime(seconds); },
        [](bool cycle) { gAutoLaunchControl.SetVCRCycle(cycle); },
        [](const char* file) { gAutoLaunchControl.SetVCRFile(file); },
        [](const char* ipAddress) { gAutoLaunchControl.SetIP(ipAddress); },
        [] { return AutoLaunchControl::ModeToText(gAutoLaunchControl.GetMode()); },
        [] { return gAutoLaunchControl.GetLaunchTime(); },
    });
    return true;
}();

} // namespace

// Unknown text turns launching off instead of failing: "quickrace" gives 1, "Race" gives ALM_OFF.
int32_t AutoLaunchControl::ModeFromText(const char* desc)
{
    // clang-format off
    DIALOG_ASSERT(( desc != 0 ) && "Cannot convert NULL string to an autolaunch mode");
    // clang-format on
    if (desc == nullptr)
        return ALM_OFF;
    for (int32_t m = 0; m < ALM_MAXIMUM; ++m)
    {
        if (platform::EqualsNoCase(desc, kModeTexts[m]))
            return m;
    }
    return ALM_OFF;
}

const char* AutoLaunchControl::ModeToText(int32_t m)
{
    // clang-format off
    DIALOG_ASSERT(( m >= 0 ) && ( m < ALM_MAXIMUM ) && "Invalid AutoLaunchMode, cannot convert to desc string");
    // clang-format on
    return (m >= 0 && m < ALM_MAXIMUM) ? kModeTexts[m] : kModeTexts[ALM_OFF];
}

// Clearing the flag leaves the list as it is; only setting it rescans.
void AutoLaunchControl::SetVCRCycle(bool cycle)
{
    mVCRCycle = cycle;
    if (!cycle)
        return;
    // Names added before this point are dropped, names added later are appended. The replay folder
    // must already be set, since the scan uses its current value.
    mVCRFiles.clear();
    FileFinder finder;
    finder.Scan("*.Vcr", true, gConfig.GetFolder(CONFIG_REPLAYDIR));
    for (bool more = finder.First(); more; more = finder.Next())
    {
        const char* path = finder.GetPath();
        if (path != nullptr && path[0] != '\0')
            SetVCRFile(path);
    }
}

void AutoLaunchControl::SetVCRFile(const char* file)
{
    // clang-format off
    DIALOG_ASSERT(( file != 0 ) && ( strlen( file ) > 0 ) && "Invalid file being passed to AutoLaunchControl::SetVCRFile()");
    // clang-format on
    if (file != nullptr && file[0] != '\0')
        mVCRFiles.emplace_back(file);
}

// Null keeps the previous address, while an empty string replaces it.
void AutoLaunchControl::SetIP(const char* ipAddress)
{
    // clang-format off
    DIALOG_ASSERT(( ipAddress != 0 ) && "NULL ipAddress character string passed to AutoLaunchControl::SetIP()");
    // clang-format on
    if (ipAddress != nullptr)
        mIPAddress = ipAddress;
}

} // namespace qorv
