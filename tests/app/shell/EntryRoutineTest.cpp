/*
 * Checks the order in which the program's main loop calls the game, and the status the program
 * ends with. RunLifeCycle() gets a ScriptedGame whose prepared answers decide how far the loop
 * goes; the recorded calls are compared as a whole list, so a missing, extra or misplaced call
 * fails. RunGame() is run with the real game on configurations that cannot start it. Those tests
 * work on the global game state and configuration, so they put the configuration's file name back
 * at the end.
 */
#include "app/shell/EntryRoutine.h"

#include "app/core/CommandLine.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "platform/Window.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// A game object that answers from a script and records the calls.
struct ScriptedGame
{
    int32_t Enter() { return Call("Enter", enterResult); }
    int32_t Setup() { return Call("Setup", Next(setupResults)); }
    int32_t StartInit(bool threaded)
    {
        // The life cycle has to load its sessions unthreaded.
        EXPECT_FALSE(threaded);
        return Call("StartInit", Next(loadResults));
    }
    int32_t Update() { return Call("Update", Next(updateResults)); }
    void Post() { calls.push_back("Post"); }
    void Exit() { calls.push_back("Exit"); }

    int32_t Call(const char* name, int32_t result)
    {
        calls.push_back(name);
        return result;
    }
    // An exhausted script answers 1, so that a faulty loop ends the test.
    static int32_t Next(std::deque<int32_t>& results)
    {
        if (results.empty())
            return 1;
        const int32_t result = results.front();
        results.pop_front();
        return result;
    }

    int32_t enterResult = 0;
    // What the answers mean to the loop: from Setup, 0 starts a session and 1 quits; from
    // StartInit, 0 is a loaded session and -1 a failed one; from Update, 0 asks for another frame
    // and 1 leaves the session.
    std::deque<int32_t> setupResults;
    std::deque<int32_t> loadResults;
    std::deque<int32_t> updateResults;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST(RunLifeCycle, AFailedEnterStillExits)
{
    ScriptedGame game;
    game.enterResult = 1;
    RunLifeCycle(game);
    EXPECT_EQ(game.calls, (Calls{"Enter", "Exit"}));
}

TEST(RunLifeCycle, QuittingFromTheFirstMenusLoadsNoSession)
{
    ScriptedGame game;
    game.setupResults = {1};
    RunLifeCycle(game);
    EXPECT_EQ(game.calls, (Calls{"Enter", "Setup", "Exit"}));
}

TEST(RunLifeCycle, EachSessionRunsItsFramesUntilLeftThenTheMenusReturn)
{
    ScriptedGame game;
    game.setupResults = {0, 0, 1};
    game.loadResults = {0, 0};
    // The first session uses up 0, 0, 1 and so runs three frames; the second takes the last 1 and
    // runs one. The third Setup answers 1 and ends the loop.
    game.updateResults = {0, 0, 1, 1};
    RunLifeCycle(game);
    EXPECT_EQ(game.calls, (Calls{"Enter", "Setup", "StartInit", "Update", "Update", "Update", "Post", "Setup",
                                 "StartInit", "Update", "Post", "Setup", "Exit"}));
}

TEST(RunLifeCycle, ASessionThatFailedToLoadIsLeftAtOnce)
{
    ScriptedGame game;
    game.setupResults = {0, 0, 1};
    game.loadResults = {-1, 0};
    // One answer is enough: the failed session goes straight to Post without a frame, and the
    // second session takes the 1.
    game.updateResults = {1};
    RunLifeCycle(game);
    EXPECT_EQ(game.calls, (Calls{"Enter", "Setup", "StartInit", "Post", "Setup", "StartInit", "Update",
                                 "Post", "Setup", "Exit"}));
}

TEST(RunGame, WithoutItsConfigurationTheProgramEndsWithMinusOneBeforeTheLifeCycle)
{
    test::TempDir dir;
    const std::string missing = dir / "Missing.ini";
    const int32_t stateBefore = gGameState.GetState();
    const std::string configBefore = gConfig.GetFileName();
    test::BoxProbe probe(platform::BOX_RESULT_OK);

    EXPECT_EQ(RunGame(CommandLine(("config=" + missing).c_str())), -1);

    ASSERT_EQ(probe.Count(), 1u);
    EXPECT_EQ(probe.Boxes()[0].caption, "Error");
    EXPECT_NE(probe.LastText().find(missing), std::string::npos) << probe.LastText();
    // An unchanged state shows that the life cycle was never entered.
    EXPECT_EQ(gGameState.GetState(), stateBefore);
    gConfig.SetFileName(configBefore.c_str());
}

// A folder with a configuration but no game data: one plain line says what is missing, Exit
// still runs, and the status says the game did not start.
TEST(RunGame, MissingGameDataIsNamedAndEndsWithAFailure)
{
    test::TempDir dir;
    // The file has no [VERSION] section, so finding one after the run shows that the configuration
    // was written back.
    const std::string config = dir.Write("Config.ini", "[COMPONENTS]\nSEASONDIR=GameData\\\n");
    const std::string configBefore = gConfig.GetFileName();

    // A bare configuration names no scenes, so Enter fails at the static data.
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunGame(CommandLine(("config=" + config).c_str())), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("The game data are missing: no track"), std::string::npos) << said;
    // Leaving out the first letter finds both "Assert" and "assert".
    EXPECT_EQ(said.find("ssert"), std::string::npos) << said;
    EXPECT_EQ(probe.Count(), 0u) << probe.LastText();
    EXPECT_EQ(gGameState.GetState(), GSTATE_EXIT);
    // Exit wrote the configuration back.
    EXPECT_NE(test::TempDir::Read(config).find("[VERSION]"), std::string::npos);
    gConfig.SetFileName(configBefore.c_str());
}

} // namespace
} // namespace qorv
