// A player's ways into a multiplayer game through the menus, over loopback; this process runs
// the whole game on the null device and a copy of the content of its own, bound to 127.0.0.1,
// played by a script through the input layer. No lap is driven.
// - Joining: the built program serves the sample circuit as scripts/serve runs it (practice
//   only), from a copy of its own; from the main menu the player opens the multiplayer page and
//   the game browser, searches the local network (a broadcast on the loopback device, which the
//   server's responder hears), picks the server's row, joins, picks a car of the one class the
//   server allows on the car page of that class (the profile's car, of another class, gave way
//   to that class's first car at the join), goes on to the session, reaches the client monitor
//   and types a chat line on the weekend tools' page; the server's live results list the car
//   picked, and the line reaches the server's chat list.
// - Hosting: the player hosts from the hosting page, the circuit page and the rules page and
//   reaches the host's monitor; a client of our own code finds the game by a search, joins,
//   takes its slot and chats, and the line reaches the host's chat list.
#include "app/support/MenuScript.h"
#include "app/support/ProgramLifeCycle.h"
#include "app/support/ServedDedicatedServer.h"

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/net/ServerQuery.h"
#include "app/player/PlayerFile.h"
#include "app/shell/EntryRoutine.h"
#include "app/shell/OSMan.h"
#include "app/shell/Game.h"
#include "app/shell/SharedMemory.h"
#include "app/core/CommandLine.h"
#include "app/ui/JoinFailureMessage.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/pages/GameBrowser.h"
#include "app/ui/pages/RaceGrids.h"
#include "app/ui/pages/WeekendTools.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/util/BlowFishFile.h"
#include "platform/ScriptedInputDevices.h"
#include "platform/Window.h"
#include "support/CurrentFolder.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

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

// The gizmo of the name on the page shown (each car page has its own).
const Options_Gizmo* OnShownPage(const char* name)
{
    Options_Page* page = gOptionsObjectPtr != nullptr ? gOptionsObjectPtr->FindPage(gOptionsObjectPtr->GetCurrentPageName())
                                                      : nullptr;
    for (const Options_Gizmo* gizmo = page != nullptr ? page->Resolve()->mFirstGizmo : nullptr; gizmo != nullptr;
         gizmo = gizmo->GetNextSibling())
    {
        if (gizmo->HasName(name))
            return gizmo;
    }
    return nullptr;
}

// The team of the driver's car in a live results text; "" when the driver is not listed.
std::string LiveTeamOf(const std::string& live, const std::string& driver)
{
    const size_t slot = live.find("Driver=" + driver + "\n");
    const size_t team = slot != std::string::npos ? live.find("\nTeam=", slot) : std::string::npos;
    if (team == std::string::npos || live.find("[Slot", slot) < team)
        return "";
    const size_t start = team + 6;
    return live.substr(start, live.find('\n', start) - start);
}

// The player's copy of the content, its profile (the sample circuit and car, hosting on free
// ports, searching the query ports given) and its sockets' settings (127.0.0.1, a free search
// port), the scripted devices, and the whole life cycle run on them.
class MenusOverLoopback : public ::testing::Test
{
protected:
    void Prepare(int32_t searchPort)
    {
        namespace fs = std::filesystem;
        fs::copy(std::string(CHICANE_SOURCE_DIR) + "/content", mDir.Path(), fs::copy_options::recursive);
        mHostPort = test::FreeLoopbackPort(false);
        fs::create_directories(mDir / "UserData/Online");
        mDir.Write("UserData/Online/Online.PLR",
                   "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n"
                   "Vehicle File=\"GAMEDATA\\Teams\\KVLS_2006\\Brenna\\Brenna_Racing\\BR_21.car\"\n"
                   "Reserved Vehicle File=\"GAMEDATA\\Teams\\KVLS_2006\\Brenna\\Brenna_Racing\\BR_21.car\"\n"
                   "Host Port Start=\"" + std::to_string(mHostPort) + "\"\nHost Port End=\"" +
                       std::to_string(mHostPort + 16) + "\"\nLAN Search Port Start=\"" + std::to_string(searchPort) +
                       "\"\nLAN Search Port End=\"" + std::to_string(searchPort + 1) +
                       "\"\nNet Join Timeout=\"20\"\n");
        fs::create_directories(mDir / "config/chicane");
        mDir.Write("config/chicane/settings", "BindAddress=127.0.0.1\nServerSearchPort=" +
                                                  std::to_string(test::FreeLoopbackPort(false)) + "\n");
        mConfig = std::make_unique<test::ScopedEnv>("XDG_CONFIG_HOME", (mDir / "config").c_str());
        mCurrent = std::make_unique<test::CurrentFolder>(mDir.Path());
        gSharedMemory.ParseCommandLine(
            CommandLine(("telemetry=/chicane-menus-" + std::to_string(mHostPort)).c_str()));
        zelkFileLocator::Reset();
        gHWInput.SetDevices(&mDevices);
        mScript.Attach(mDevices);
    }
    void TearDown() override
    {
        gHWInput.SetDevices(nullptr);
        zelkFileLocator::Reset();
        mCurrent.reset();
        mConfig.reset();
    }

    // From the intro movies to the multiplayer page.
    void ToMultiplayerPage()
    {
        using test::MenuScript;
        mScript.SkipIntro()
            .Tap(MenuScript::kDown)
            .Tap(MenuScript::kEnter)
            .WaitForPage("GAME MODE", 60)
            .Click("ONLINE")
            .WaitForPage("MPLOBBY", 60);
    }
    // The desktop's close of the window ends the run over the session.
    void CloseWindow()
    {
        mScript.Step("close the window", 2, [](int32_t) {
            platform::Windows().PostMessage({platform::WINDOW_MSG_CLOSE, gOSMan.GetFrameWindow(), 0, 0, 0});
            return true;
        });
    }
    // What the program's entry does before the life cycle, on the copy's configuration, then
    // the life cycle; the processor seconds it took.
    double Run()
    {
        const std::clock_t start = std::clock();
        EXPECT_TRUE(test::RunProgramLifeCycle(mDir / "Config.ini"));
        BlowFishFile::DestroyCipher();
        return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    }

    test::TempDir mDir;
    int32_t mHostPort = 0;
    std::unique_ptr<test::ScopedEnv> mConfig;
    std::unique_ptr<test::CurrentFolder> mCurrent;
    ScriptedInputDevices mDevices;
    test::MenuScript mScript;
};

TEST_F(MenusOverLoopback, APlayerFindsTheServerOnTheLocalNetworkJoinsReachesTheMonitorAndChats)
{
    test::ServedDedicatedServer server;
    server.raceName = "Loopback Menus";
    server.bindAddress.clear();
    // The second class (Super Touring) alone; the player's profile drives a Classic car.
    server.profile = "Car Filter Index=\"2\"\n";
    ASSERT_TRUE(server.Start()) << test::GameProgramPath() << " is built with the tests";
    ASSERT_TRUE(server.Printed("| Practice 1 |", 60.0)) << server.Output() << server.Errors();
    Prepare(server.search);

    const std::string said = "hello from the menus";
    std::string gridRow;
    std::string joinedCar;
    std::string pickedCar;
    std::string team;
    bool classicOffered = true;
    ToMultiplayerPage();
    mScript.Click("FIND GAMES")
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
        .WaitForPage("MPJOIN_PAGE_SELECT_CAR_KVLS87", 1200)
        // Escape asks before the game is left; Escape again stays on the car page.
        .Press(test::MenuScript::kEscape)
        .WaitForPage("LEAVE GAME PAGE", 60)
        .Press(test::MenuScript::kEscape)
        .WaitForPage("MPJOIN_PAGE_SELECT_CAR_KVLS87", 60)
        .Step("the car page's car", 2,
              [&joinedCar](int32_t) {
                  joinedCar = gPlrFile.DRIVER_vehicle_file.Get().c_str();
                  return true;
              })
        // Rui Santos drives a Super Touring car, Ilse Marchetti the profile's Classic one.
        .Step("the Classic car's button disabled", 2,
              [&classicOffered](int32_t) {
                  const Options_Gizmo* classic = OnShownPage("CAR ILSE MARCHETTI");
                  classicOffered = classic == nullptr || !classic->IsDisabled();
                  return true;
              })
        .Click("CAR RUI SANTOS")
        .WaitFor("the car picked", 60,
                 [&pickedCar] {
                     pickedCar = gPlrFile.DRIVER_vehicle_file.Get().c_str();
                     return pickedCar.find("DM_9.car") != std::string::npos;
                 })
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
        // The server's slot holds the car picked: its live results name that car's team.
        .WaitFor("the car picked at the server", 1200,
                 [&server, &team] {
                     team = LiveTeamOf(server.LiveResults(), "Online");
                     return team == "Dunmore Privateers";
                 })
        .Click("MONITOR_MPCLIENT WEEKEND TOOLS")
        .WaitForPage("MPCLIENTCHAT", 60)
        .Click("MPCLIENTCHAT INPUT");
    for (const char c : said)
        mScript.Tap(ScanCodeOf(c));
    mScript.Tap(test::MenuScript::kEnter)
        .WaitFor("the line at the server", 1200,
                 [&server, &said] { return server.Output().find("Chat: Online: " + said) != std::string::npos; })
        .Click("MPCLIENTCHAT BACK")
        .WaitForPage("MONITOR_MPCLIENT", 60);
    CloseWindow();
    const double seconds = Run();

    EXPECT_EQ(mScript.Failure(), "") << "the join failure text: \"" << gJoinFailureMessage.c_str()
                                     << "\"; the server's last lines:\n" << server.Output() << server.Errors();
    EXPECT_TRUE(mScript.Finished());
    EXPECT_NE(server.Output().find("Player: Online"), std::string::npos) << server.Output();
    EXPECT_NE(server.Output().find("Chat: Online: " + said), std::string::npos) << server.Output();
    EXPECT_NE(gridRow.find("Online"), std::string::npos) << gridRow;
    EXPECT_EQ(joinedCar.find("BR_21.car"), std::string::npos) << "the profile's Classic car: " << joinedCar;
    EXPECT_NE(joinedCar.find(".car"), std::string::npos) << joinedCar;
    EXPECT_FALSE(classicOffered) << "a car of a class the server does not allow";
    EXPECT_NE(pickedCar.find("DM_9.car"), std::string::npos) << pickedCar;
    EXPECT_EQ(team, "Dunmore Privateers");

    server.child.Interrupt();
    EXPECT_EQ(server.child.Wait(), 0);
    EXPECT_EQ(server.Errors().find("Assert"), std::string::npos) << server.Errors();
    RecordProperty("cpu_seconds", std::to_string(seconds));
}

// The rows of the host's chat list.
bool HostChatHolds(const std::string& text)
{
    const auto* chat = gOptionsObjectPtr != nullptr ? dynamic_cast<const Options_SelectBox*>(gOptionsObjectPtr->GetUniqueGizmo(
                                                          Options_ChatOutputBox::kHostTypeIndex))
                                                    : nullptr;
    for (int32_t row = 0; chat != nullptr && row < chat->GetCount(); ++row)
    {
        if (std::string(chat->GetItemText(row)).find(text) != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(MenusOverLoopback, APlayerHostsThroughTheMenusAndAClientFindsJoinsAndChats)
{
    Prepare(test::FreeLoopbackPort(false));
    const std::string said = "hello host";
    test::DedicatedClient ann("Ann", "DM_9.car");
    std::thread client;
    std::atomic<bool> found{false};
    std::atomic<int32_t> slot{-2};
    std::string aidsHeading;
    bool tractionTicked = false;
    bool tractionAllowed = false;
    ToMultiplayerPage();
    mScript.Click("HOST GAME")
        .WaitForPage("MULTIPLAYER_CREATEGAME", 60)
        .Click("HOST GAME NEXT")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .Click("EASTMOOR")
        .Click("START")
        .WaitForPage("MPRULESSETTINGS", 60)
        .Click("MPRULESSETTINGS HOST")
        .WaitForPage("MONITOR_MPHOST", 3000)
        // The session's settings and the weekend's tools lead back to the session page by Escape.
        .Click("MONITOR_MPHOST RULES")
        .WaitForPage("MULTIPLAYER_RULES", 60)
        .Do("note the aids' heading and the traction control's tick",
            [&] {
                const Options_Gizmo* heading = OnShownPage("MP RULES AIDS TITLE");
                const Options_Gizmo* traction = OnShownPage("MP RULES AID TRACTION CONTROL");
                aidsHeading = heading != nullptr ? heading->GetCaptionText() : "";
                tractionTicked = traction != nullptr && traction->GetState() == 0;
                tractionAllowed = gPlrFile.IsAidOn(0);
            })
        .Press(test::MenuScript::kEscape)
        .WaitForPage("MONITOR_MPHOST", 60)
        .Click("MONITOR_MPHOST WEEKEND TOOLS")
        .WaitForPage("MPHOSTCHAT", 60)
        .Press(test::MenuScript::kEscape)
        .WaitForPage("MONITOR_MPHOST", 60)
        // A client of our own finds the hosted game by a search of 127.0.0.1, joins and chats.
        .Step("a client joins", 2,
              [&, this](int32_t) {
                  const int32_t first = gPlrFile.MULTI_lan_search_port_start.Get();
                  const int32_t end = gPlrFile.MULTI_lan_search_port_end.Get();
                  const int32_t port = mHostPort;
                  client = std::thread([&, first, end, port] {
                      ServerQuerySettings settings;
                      settings.bindAddress[0] = 127;
                      settings.bindAddress[3] = 1;
                      settings.searchPort = static_cast<uint16_t>(test::FreeLoopbackPort(false));
                      ServerQuery query([](ServerQuery&) {}, [](ServerQuery&, int32_t, int32_t) {}, settings);
                      query.StartSearch("127.0.0.1", first, end);
                      found = test::WaitUntil([&] { return query.GetResultCount() > 0; }, 10.0);
                      query.StopSearch();
                      if (!ann.Join(port) || !ann.Publish(NetPlayer::kNoSlot, false))
                          return;
                      slot = ann.Ready(20.0);
                      if (slot >= 0 && ann.Publish(slot, true))
                          ann.Chat(said, slot);
                  });
                  return true;
              })
        .WaitFor("the client's line in the host's chat list", 1800, [&said] { return HostChatHolds(said); });
    CloseWindow();
    const double seconds = Run();
    if (client.joinable())
        client.join();
    ann.Close();

    EXPECT_EQ(mScript.Failure(), "") << "the failure text: \"" << gJoinFailureMessage.c_str() << "\"";
    EXPECT_TRUE(mScript.Finished());
    EXPECT_TRUE(found) << "the hosted game answers a search";
    EXPECT_GE(slot.load(), 0) << "the host gave the client a slot";
    // A ticked aid is one the clients may use.
    EXPECT_TRUE(tractionAllowed);
    EXPECT_TRUE(tractionTicked);
    EXPECT_EQ(aidsHeading, "AIDS ALLOWED");
    RecordProperty("cpu_seconds", std::to_string(seconds));
}

} // namespace
} // namespace qorv
