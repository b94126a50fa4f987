// NetComm's joins by address and the automatic host and join that the command line asks for.
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/VidMan.h"
#include "app/shell/OSMan.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/JoinFailureMessage.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/MPConnectionPages.h"
#include "engine/network/Connection.h"
#include "engine/util/HiResTimer.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <string>

namespace qorv
{
namespace
{

// The seconds to the first clock sync after a join starts.
constexpr float kJoinSyncDelay = 5.0f;
// A join not yet answered is asked again this often.
constexpr double kJoinRetrySeconds = 10.0;
// CheckJoinProgress's code of a refusal without a reason, which keeps the join going.
constexpr int32_t kJoinRefusedOtherwise = 3;

bool GoToPage(const char* name)
{
    return gOptionsObjectPtr != nullptr && gOptionsObjectPtr->GoToPageByName(name, 0) == 1;
}

} // namespace

bool NetComm::SendJoinRequest(const char* address, const char* password)
{
    Connection* connection = mImpl->mpConnection;
    if (connection == nullptr)
        return false;
    // The menus' rounds leave the transport asleep.
    connection->Resume();
    if (connection->Join(address, password != nullptr ? password : "") != 0)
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

void NetComm::EmptySlotsForNetworkGame()
{
    for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
        Slot::TakeCarOut(slot);
    gDynMan.SetNumVehicles(0);
    gDynMan.mSlotDataReady = true;
}

bool NetComm::EnterJoinedSession()
{
    NetSessionInfo session;
    if (!GetSessionInfo(session))
    {
        DIALOG_ASSERT_TEXT(false, "Could not get session description of session that was just joined");
        return false;
    }
    gPlrFile.RememberGameDatabase();
    session.ApplyToPlayerFile();
    mImpl->mStats.SetLatencyWindow();
    EmptySlotsForNetworkGame();
    // The application flow's skip-menus flag stays clear: here it means one session without
    // menus that ends the program, and the car selection runs in the menus.
    gGameState.mMode = 2;
    ShowJoinCarSelectPage();
    // Without menus ("skipoptions") nobody chooses: the session starts with the kept car.
    if (gOptions.SkipsMenus())
        StartJoinedSessionWithKeptCar();
    return true;
}

bool NetComm::HasAutoJoin() const
{
    return mImpl->mCommandLine.mAutoJoin;
}

bool NetComm::AutoJoin()
{
    const NetCommandLine& switches = mImpl->mCommandLine;
    // The wait runs menu frames, whose first would start the join again.
    if (!switches.mAutoJoin || mInAutoJoin)
        return false;
    struct Guard
    {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{mInAutoJoin};
    mInAutoJoin = true;

    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    const char* address = switches.mAutoJoinAddress.c_str();
    const char* password = switches.mPassword.c_str();
    if (!SendJoinRequest(address, password))
    {
        DIALOG_ASSERT_TEXT(false, "Could not autojoin session, check error log if enabled.  Hit Ignore to continue");
        TRACE_LINE(TRACE_ERROR, "Could not autojoin session @ \"%s\"", address);
        return false;
    }
    if (!GoToPage("AutoJoin Wait Page"))
    {
        DIALOG_ASSERT_TEXT(false, "Could not switch to the autojoin page!");
        TRACE_LINE(TRACE_ERROR, "Could not switch to AutoJoin wait page...  Autojoin was not attempted");
        return false;
    }

    HiResTimer stopwatch(mAutoJoinCounter != nullptr ? *mAutoJoinCounter : SystemHiResCounter());
    stopwatch.Init(HiResTimer::kUseCounter);
    double retryClock = 0.0;
    double last = 0.0;
    int32_t attempt = 1;
    // The menus' entry work ran before the join began: the wait's frames count on from 1.
    int32_t frame = 1;
    int32_t code = 0;
    for (;;)
    {
        // One reading per pass: the status, the retry clock and the time-out agree.
        const double elapsed = stopwatch.GetElapsedSeconds();
        const double dt = elapsed - last;
        last = elapsed;
        const float timeout = gPlrFile.MULTI_net_join_timeout.Get();
        const int32_t left = std::max(0, static_cast<int32_t>(timeout - elapsed));
        mJoinStatusText = std::string(gDictionary.Translate("Joining Session")) + ": " + std::to_string(left);

        gHWInput.PollDevices(static_cast<float>(gVidMan.GetRealFrameTime()));
        gVidMan.BeginFrame(false);
        const int32_t result = StartMenus(frame++, false);
        gVidMan.UpdateFrameTime();
        gVidMan.BeginScene();
        DrawMenus();
        gVidMan.EndScene();
        gOSMan.PumpMessages();
        if (result == MENU_QUIT)
            return false;

        if (GetMode() == NETCOMM_MODE_CLIENT)
        {
            TRACE_LINE(TRACE_ERROR, "AutoJoin attempt %d succeeded", attempt);
            return EnterJoinedSession();
        }

        // The transport tells each refusal once; past the time-out the last one stands.
        bool decided = true;
        if (elapsed <= timeout)
        {
            const int32_t now = CheckJoinProgress(nullptr);
            if (now != 0)
                code = now;
            decided = now != 0;
        }
        if (decided)
        {
            const char* text = gDictionary.Translate("Join timed out.");
            SetJoinFailureMessage(text);
            if (code != kJoinRefusedOtherwise)
            {
                if (!GoToPage("AutoJoin Failure Page"))
                    DIALOG_ASSERT_TEXT(false, "Could not push user to Join Failure Page on timeout");
                if (gOptionsObjectPtr != nullptr)
                    gOptionsObjectPtr->SetStartedFlag(1);
                return false;
            }
        }
        if (retryClock > kJoinRetrySeconds)
        {
            SendJoinRequest(address, password);
            ++attempt;
            retryClock = 0.0;
        }
        retryClock += dt;
    }
}

} // namespace qorv
