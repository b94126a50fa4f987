// NetComm's joins by address and the automatic host that the command line asks for.
#include "app/core/Trace.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/ui/OptionsScreens.h"
#include "engine/network/Connection.h"
#include "framework/DialogAssert.h"

namespace qorv
{
namespace
{

// The seconds to the first clock sync after a join starts.
constexpr float kJoinSyncDelay = 5.0f;

bool GoToPage(const char* name)
{
    return gOptionsObjectPtr != nullptr && gOptionsObjectPtr->GoToPageByName(name, 0) == 1;
}

} // namespace

bool NetComm::SendJoinRequest(const char* address, const char* password)
{
    Connection* connection = mImpl->mpConnection;
    if (connection == nullptr || connection->Join(address, password != nullptr ? password : "") != 0)
        return false;
    mImpl->mTrackOpen = 1;
    mImpl->mTimeToNextSync = kJoinSyncDelay;
    mMode = NETCOMM_MODE_JOINING;
    return true;
}

int32_t NetComm::CheckJoinProgress(char* text)
{
    Connection* connection = mImpl->mpConnection;
    if (connection == nullptr || connection->GetConnectionStatus() != CON_STATUS_NONE)
        return 0;
    switch (connection->GetJoinResult(text))
    {
    case 0:
        return 0;
    case 2:
        return 1; // another application or version
    case 3:
        return 2; // full
    case 5:
        return 4; // wrong password
    default:
        return 3;
    }
}

bool NetComm::AutoHost()
{
    const NetCommandLine& switches = mImpl->mCommandLine;
    if (!switches.mAutoHost)
        return false;
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    gPlrFile.MULTI_announce_host.Set(1);
    if (mImpl->mpConnection != nullptr)
        mImpl->mpConnection->Resume();
    if (!switches.mGameName.empty())
    {
        if (!GoToPage("CIRCUIT_SELECT"))
            DIALOG_ASSERT_TEXT(false, "Could not route user to the Circuit Select page for autohost (+host on cmd line)");
    }
    else if (!GoToPage("MULTIPLAYER_CREATEGAME"))
    {
        DIALOG_ASSERT_TEXT(false, "Could not route user to the Game Name entry page for autohost (+host on cmd line)");
    }
    return true;
}

} // namespace qorv
