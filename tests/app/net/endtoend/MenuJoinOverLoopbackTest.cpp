// A player's way into a dedicated server through the menus, over loopback: the built program
// serves the sample circuit as scripts/serve runs it (practice only), from a copy of the content
// of its own; this process runs the whole game on the null device and another copy of the
// content, bound to 127.0.0.1, played by a script through the input layer. From the main menu
// the player opens the multiplayer page and the game browser, searches the local network (a
// broadcast on the loopback device, which the server's responder hears), picks the server's row,
// joins, goes on from the car page to the session, reaches the client monitor and types a chat
// line on the weekend tools' page; the line reaches the server's chat list. No lap is driven.
#include "app/support/MenuScript.h"
#include "app/support/ServedDedicatedServer.h"

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/shell/EntryRoutine.h"
#include "app/shell/OSMan.h"
#include "app/shell/Game.h"
#include "app/shell/SharedMemory.h"
#include "app/core/CommandLine.h"
#include "app/ui/JoinFailureMessage.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/pages/GameBrowser.h"
#include "app/ui/pages/RaceGrids.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/util/BlowFishFile.h"
#include "platform/ScriptedInputDevices.h"
#include "platform/Window.h"
#include "support/CurrentFolder.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace qorv
{
namespace
{

// The scan codes of the chat line's letters and its space.
int32_t ScanCodeOf(char c)
{
    static const char* const kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const int32_t kFirst[] = {16, 30, 44};
    if (c == ' ')
        return 57;
    for (int32_t row = 0; row < 3; ++row)
    {
        const std::string letters = kRows[row];
        const size_t at = letters.find(c);
        if (at != std::string::npos)
            return kFirst[row] + static_cast<int32_t>(at);
    }
    return 0;
}

// The found games the browser lists.
int32_t ListedGames()
{
    const auto* list = gOptionsObjectPtr != nullptr ? dynamic_cast<const Options_SelectBox*>(gOptionsObjectPtr->GetUniqueGizmo(
                                                          Options_MPGameListBox::kUniqueTypeIndex))
                                                    : nullptr;
    return list != nullptr ? list->GetCount() : 0;
}

TEST(MenuJoinOverLoopback, APlayerFindsTheServerOnTheLocalNetworkJoinsReachesTheMonitorAndChats)
{
    test::ServedDedicatedServer server;
    server.raceName = "Loopback Menus";
    server.bindAddress.clear();
    ASSERT_TRUE(server.Start()) << test::GameProgramPath() << " is built with the tests";
    ASSERT_TRUE(server.Printed("| Practice 1 |", 60.0)) << server.Output() << server.Errors();

    // The player's copy: its profile searches the server's query port alone and hosts on
    // ports of its own; its sockets bind to 127.0.0.1 and search from a free port.
    namespace fs = std::filesystem;
    test::TempDir dir;
    fs::copy(std::string(CHICANE_SOURCE_DIR) + "/content", dir.Path(), fs::copy_options::recursive);
    const int32_t hostPort = test::FreeLoopbackPort(false);
    fs::create_directories(dir / "UserData/Online");
    dir.Write("UserData/Online/Online.PLR",
              "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n"
              "Vehicle File=\"GAMEDATA\\Teams\\KVLS_2006\\Brenna\\Brenna_Racing\\BR_21.car\"\n"
              "Host Port Start=\"" + std::to_string(hostPort) + "\"\nHost Port End=\"" +
                  std::to_string(hostPort + 16) + "\"\nLAN Search Port Start=\"" + std::to_string(server.search) +
                  "\"\nLAN Search Port End=\"" + std::to_string(server.search + 1) +
                  "\"\nNet Join Timeout=\"20\"\n");
    fs::create_directories(dir / "config/chicane");
    dir.Write("config/chicane/settings", "BindAddress=127.0.0.1\nServerSearchPort=" +
                                             std::to_string(test::FreeLoopbackPort(false)) + "\n");
    const test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
    const test::CurrentFolder current(dir.Path());
    gSharedMemory.ParseCommandLine(CommandLine(("telemetry=/chicane-menujoin-" + std::to_string(hostPort)).c_str()));
    zelkFileLocator::Reset();
    ScriptedInputDevices devices;
    test::MenuScript script;
    gHWInput.SetDevices(&devices);
    script.Attach(devices);

    const std::string said = "hello from the menus";
    std::string gridRow;
    using test::MenuScript;
    script
        .Step("skip the intro movies", 1200,
              [&devices](int32_t frame) {
                  if (gOptionsObjectPtr != nullptr)
                      return true;
                  devices.SetKey(MenuScript::kEscape, frame % 4 == 0);
                  return false;
              })
        .Step("release Escape", 2, [&devices](int32_t) { return devices.SetKey(MenuScript::kEscape, false), true; })
        .WaitForPage("MAIN MENU", 600)
        .Tap(MenuScript::kDown)
        .Tap(MenuScript::kEnter)
        .WaitForPage("GAME MODE", 60)
        .Click("ONLINE")
        .WaitForPage("MPLOBBY", 60)
        .Click("FIND GAMES")
        .WaitForPage("SUMMARY_MPLIST", 60)
        .Click("SEARCH LAN")
        // The search waits up to 10 s for answers; the menus run at 60 frames a second.
        .WaitFor("the server's row", 900, [] { return ListedGames() > 0; })
        // A click picks a row by the list's row height, which comes from its font's metrics: the
        // null device's fonts have none, so the script picks the row as the click would.
        .Step("pick the server's row", 2,
              [](int32_t) {
                  auto* list = dynamic_cast<Options_MPGameListBox*>(
                      gOptionsObjectPtr->GetUniqueGizmo(Options_MPGameListBox::kUniqueTypeIndex));
                  list->SetSelectedIndex(0);
                  return list->GetSelectedServer() >= 0;
              })
        .Click("JOIN")
        .WaitForPage("MPJOIN_PAGE_SELECT_CAR", 1200)
        .Click("JOIN RACE")
        .WaitForPage("MONITOR_MPCLIENT", 3000)
        // The client's grid lists the cars of the session's player records: this one's own.
        .WaitFor("the player's car on the client grid", 600,
                 [&gridRow] {
                     const auto* grid = dynamic_cast<const Options_RaceGridList*>(
                         gOptionsObjectPtr->GetUniqueGizmo(UNIQUE_CLIENT_RACE_GRID));
                     if (grid == nullptr || grid->GetCount() == 0)
                         return false;
                     gridRow = grid->GetItemText(0);
                     return true;
                 })
        .Click("MONITOR_MPCLIENT WEEKEND TOOLS")
        .WaitForPage("MPCLIENTCHAT", 60)
        .Click("MPCLIENTCHAT INPUT");
    for (const char c : said)
        script.Tap(ScanCodeOf(c));
    script.Tap(MenuScript::kEnter)
        .WaitFor("the line at the server", 1200,
                 [&server, &said] { return server.Output().find("Chat: Online: " + said) != std::string::npos; })
        .Click("MPCLIENTCHAT BACK")
        .WaitForPage("MONITOR_MPCLIENT", 60)
        // The desktop's close of the window ends the run over the session.
        .Step("close the window", 2,
              [](int32_t) {
                  platform::Windows().PostMessage({platform::WINDOW_MSG_CLOSE, gOSMan.GetFrameWindow(), 0, 0, 0});
                  return true;
              });

    const std::clock_t start = std::clock();
    PrepareProcess();
    gConfig.SetFileName((dir / "Config.ini").c_str());
    ASSERT_TRUE(gConfig.Load(nullptr));
    gDictionary.SetLanguageColumn(gConfig.mLanguageIndex);
    gDictionary.Load(gConfig.GetFolder(CONFIG_OPTIONSDIR), nullptr);
    RunLifeCycle(gGame);
    BlowFishFile::DestroyCipher();
    gHWInput.SetDevices(nullptr);
    zelkFileLocator::Reset();
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;

    EXPECT_EQ(script.Failure(), "") << "the join failure text: \"" << gJoinFailureMessage.c_str()
                                    << "\"; the server's last lines:\n" << server.Output() << server.Errors();
    EXPECT_TRUE(script.Finished());
    EXPECT_NE(server.Output().find("Player: Online"), std::string::npos) << server.Output();
    EXPECT_NE(server.Output().find("Chat: Online: " + said), std::string::npos) << server.Output();
    EXPECT_NE(gridRow.find("Online"), std::string::npos) << gridRow;

    server.child.Interrupt();
    EXPECT_EQ(server.child.Wait(), 0);
    EXPECT_EQ(server.Errors().find("Assert"), std::string::npos) << server.Errors();
    RecordProperty("cpu_seconds", std::to_string(seconds));
}

} // namespace
} // namespace qorv
