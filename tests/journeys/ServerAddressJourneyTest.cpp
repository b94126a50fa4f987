// A player finds a dedicated server by its address: the built program serves the sample circuit
// as scripts/serve runs it, bound to 127.0.0.1 (where no search of the local network reaches
// it); from the main menu the player opens the multiplayer page and the game browser, types the
// server's address and query port into SERVER ADDRESS at a player's pace and presses FIND
// SERVER; the browser lists the server by its name, and the profile keeps the address as the
// last one used.
#include "app/support/ScriptedGameRun.h"
#include "app/support/ServedDedicatedServer.h"

#include "app/player/PlayerFile.h"
#include "app/shell/OSMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/pages/GameBrowser.h"
#include "platform/Window.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace qorv
{
namespace
{

// The rows the game browser lists.
std::vector<std::string> ListedGames()
{
    std::vector<std::string> rows;
    const auto* list = gOptionsObjectPtr != nullptr ? dynamic_cast<const Options_SelectBox*>(gOptionsObjectPtr->GetUniqueGizmo(
                                                          Options_MPGameListBox::kUniqueTypeIndex))
                                                    : nullptr;
    for (int32_t row = 0; list != nullptr && row < list->GetCount(); ++row)
        rows.emplace_back(list->GetItemText(row));
    return rows;
}

class ServerAddressJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        // The player's searches go out from a port of their own, on loopback.
        std::filesystem::create_directories(mDir / "config/chicane");
        mDir.Write("config/chicane/settings", "BindAddress=127.0.0.1\nServerSearchPort=" +
                                                  std::to_string(test::FreeLoopbackPort(false)) + "\n");
        mConfig = std::make_unique<test::ScopedEnv>("XDG_CONFIG_HOME", (mDir / "config").c_str());
        mDir.Write("UserData/Visitor/Visitor.PLR", "Settings Type=\"5\"\n");
    }
    void TearDown() override
    {
        mConfig.reset();
        ScriptedGameRun::TearDown();
    }

    std::unique_ptr<test::ScopedEnv> mConfig;
};

TEST_F(ServerAddressJourneyTest, ATypedAddressFindsTheServer)
{
    test::ServedDedicatedServer server;
    server.raceName = "Address Journey";
    ASSERT_TRUE(server.Start()) << test::GameProgramPath() << " is built with the tests";
    ASSERT_TRUE(server.Printed("| Practice 1 |", 60.0)) << server.Output() << server.Errors();
    const std::string address = "127.0.0.1:" + std::to_string(server.search);

    std::vector<std::string> rows;
    using test::MenuScript;
    mScript.SkipIntro()
        .Tap(MenuScript::kDown)
        .Tap(MenuScript::kEnter)
        .WaitForPage("GAME MODE", 60)
        .Click("ONLINE")
        .WaitForPage("MPLOBBY", 60)
        .Click("FIND GAMES")
        .WaitForPage("SUMMARY_MPLIST", 60)
        .Click("SERVER ADDRESS")
        .Type(address)
        .Click("FIND SERVER")
        // The search waits up to 10 s for the answer; the menus run at 60 frames a second.
        .WaitFor("the server's row", 900, [&rows] { return !(rows = ListedGames()).empty(); })
        .Step("close the window", 2, [](int32_t) {
            platform::Windows().PostMessage({platform::WINDOW_MSG_CLOSE, gOSMan.GetFrameWindow(), 0, 0, 0});
            return true;
        });
    std::string kept;
    ASSERT_TRUE(RunGame([&kept] { kept = gPlrFile.MULTI_host_ip_address.Get().c_str(); }));

    EXPECT_EQ(mScript.Failure(), "") << server.Output() << server.Errors();
    EXPECT_TRUE(mScript.Finished());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].find("Address Journey"), std::string::npos) << rows[0];
    EXPECT_EQ(kept, address);
    server.child.Interrupt();
    EXPECT_EQ(server.child.Wait(), 0);
}

} // namespace
} // namespace qorv
