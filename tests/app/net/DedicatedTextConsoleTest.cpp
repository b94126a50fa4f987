/*
 * Drives the text console of a dedicated server line by line and checks both ends of it: what
 * lands in the controls for the server to take, and what is printed for the operator. Each test
 * builds its own fixture, shows the console some state (buttons, status, clients or events), types
 * lines through Command, then drains the controls with the Take calls and searches the printed
 * text. State has to be shown before a line that depends on it, because the console answers from
 * what it was last shown.
 */
#include "app/net/DedicatedTextConsole.h"

#include "app/net/DedicatedControls.h"
#include "app/net/DedicatedServerSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace qorv;

namespace
{

struct ConsoleFixture
{
    // The members are built in declaration order, so input and output exist before console is
    // given them. Moving console above either one would hand it an unconstructed member.
    ConsoleFixture() : output(std::tmpfile()), console(input, output) {}
    ~ConsoleFixture() { std::fclose(output); }
    // Returns everything printed since the fixture was made, not just the text since the last
    // call, because it rewinds to the start each time. A search can therefore match output from an
    // earlier step.
    std::string Printed()
    {
        std::fflush(output);
        std::rewind(output);
        std::string text;
        // The int keeps EOF apart from a byte of value 0xFF. Reading right up to the end of the
        // file also lets the console write to the same stream again, and the new text lands after
        // the old.
        for (int c = std::fgetc(output); c != EOF; c = std::fgetc(output))
            text += static_cast<char>(c);
        return text;
    }

    platform::LineInput input{-1};
    std::FILE* output;
    DedicatedTextConsole console;
    DedicatedControls controls;
};

} // namespace

TEST(DedicatedTextConsole, WordsBecomeCommandsWhileTheirButtonsAreEnabled)
{
    ConsoleFixture f;
    f.console.Begin(f.controls);
    // Begin queues a start by itself. Taking it here empties the queue, so the emptiness check
    // below sees only what the typed lines add.
    EXPECT_EQ(f.controls.TakeCommands(), std::vector<int32_t>{DEDICATED_START});

    // No button, status or client has been shown yet, so all four lines must be turned down
    // without leaving a command or a boot behind.
    f.console.Command("next session", f.controls);
    f.console.Command("next event", f.controls);
    f.console.Command("boot 3", f.controls);
    f.console.Command("start clients", f.controls);
    EXPECT_TRUE(f.controls.TakeCommands().empty());
    EXPECT_TRUE(f.controls.TakeBoots().empty());
    EXPECT_NE(f.Printed().find("Not now: Next Session"), std::string::npos);

    DedicatedButtons buttons;
    buttons.nextSession = true;
    buttons.nextEvent = true;
    buttons.bootClient = true;
    f.console.ShowButtons(buttons);
    DedicatedStatus status;
    status.startClients = true;
    f.console.ShowStatus(status);
    // A boot needs the bootClient button and also a named client in that slot, which is why slot 3
    // is filled and slot 4 is left empty.
    f.console.ShowClient(3, "Ann (id: 3)");
    for (const char* line : {"  Next Session ", "next event", "start clients", "profiler reset", "profiler log",
                             "start", "boot 3", "boot 4", "boot x", "boot 999", "chat Vote passed.", "what"})
        f.console.Command(line, f.controls);
    // Commands come out in the order typed, while boots and chat have queues of their own. Of the
    // twelve lines, six become commands, one a boot and one a chat text; "boot 4", "boot x", "boot
    // 999" and "what" leave nothing in the controls.
    EXPECT_EQ(f.controls.TakeCommands(),
              (std::vector<int32_t>{DEDICATED_NEXT_SESSION, DEDICATED_NEXT_EVENT, DEDICATED_START_CLIENTS,
                                    DEDICATED_PROFILER_RESET, DEDICATED_PROFILER_LOG, DEDICATED_START}));
    EXPECT_EQ(f.controls.TakeBoots(), std::vector<int32_t>{3});
    EXPECT_EQ(f.controls.TakeChat(), "Vote passed.");
    const std::string printed = f.Printed();
    EXPECT_NE(printed.find("No player in slot 4"), std::string::npos);
    EXPECT_NE(printed.find("No player in slot 999"), std::string::npos);
    EXPECT_NE(printed.find("Player: Ann (id: 3)"), std::string::npos);

    EXPECT_EQ(f.controls.PeekStop(), DEDICATED_STOP_NONE);
    f.console.Command("stop", f.controls);
    // A stop is not taken from the command queue: it is a separate state that reads as
    // DEDICATED_STOP_NONE until the word is typed.
    EXPECT_EQ(f.controls.PeekStop(), DEDICATED_STOP_CONSOLE);
}

TEST(DedicatedTextConsole, PrintsStatusWhenItChangesAndKeepsTheNewestChatLines)
{
    ConsoleFixture f;
    DedicatedStatus status;
    status.game = "My Server";
    status.session = "Practice 1";
    status.drops = "drops: transport 0, layer 0";
    status.uptime = "0:00:01";
    status.frameRate = "N/A";
    f.console.ShowStatus(status);
    // Only the uptime differs from the status before, and that alone must not print a new line, or
    // the console would scroll every second.
    status.uptime = "0:00:02";
    f.console.ShowStatus(status);
    status.drops = "drops: transport 2, layer 0";
    f.console.ShowStatus(status);
    const std::string printed = f.Printed();
    EXPECT_NE(printed.find("Status: My Server | Practice 1 | drops: transport 0, layer 0 | up 0:00:01 | N/A\n"),
              std::string::npos);
    // Had the second status been printed, its line would end in "0:00:02 | N/A" and be followed by
    // the third "Status". The third line ends the same way but is the last one, so it does not
    // match.
    EXPECT_EQ(printed.find("0:00:02 | N/A\nStatus"), std::string::npos);
    EXPECT_NE(printed.find("drops: transport 2, layer 0 | up 0:00:02"), std::string::npos);

    for (int i = 0; i < 130; ++i)
        f.console.AddChatLine("line " + std::to_string(i));
    ASSERT_EQ(f.console.ChatLines().size(), DedicatedConsole::kChatLines);
    EXPECT_EQ(f.console.ChatLines().front(), "line 2");
    EXPECT_EQ(f.console.ChatLines().back(), "line 129");
    f.console.ShowClient(5, "Bo (id: 5)");
    // An empty name means the slot is vacated. The message can still name the player because the
    // console remembers the name from the call before.
    f.console.ShowClient(5, "");
    EXPECT_NE(f.Printed().find("Player left: Bo (id: 5)"), std::string::npos);
}

// The set-up forms: settings lines and the chosen events go to the server with "apply" (and
// only events the operator changed).
TEST(DedicatedTextConsole, SetUpFormsGoWithApply)
{
    ConsoleFixture f;
    f.console.ShowEvents({"Eastmoor 300", "Ridgeway 200"});
    f.console.ShowAvailableEvents({"Eastmoor 300", "Ridgeway 200", "Coast 100"});
    // "set nothing" has no equals sign and is refused. "events" stands before the removals, so
    // Ridgeway 200 is still listed as number 2, and the removal then finds it despite the lower
    // case.
    for (const char* line : {"set MaxPlayers=8", "set RaceName=\"Night Cup\"", "set nothing", "events",
                             "event remove ridgeway 200", "event remove Nowhere", "event add Coast 100", "apply"})
        f.console.Command(line, f.controls);
    EXPECT_EQ(f.controls.TakeSettingLines(), (std::vector<std::string>{"MaxPlayers=8", "RaceName=\"Night Cup\""}));
    std::vector<std::string> events;
    ASSERT_TRUE(f.controls.TakeEvents(events));
    EXPECT_EQ(events, (std::vector<std::string>{"Eastmoor 300", "Coast 100"}));
    // Begin is not called in this test, so the start comes from "apply" itself.
    EXPECT_EQ(f.controls.TakeCommands(), std::vector<int32_t>{DEDICATED_START});
    const std::string printed = f.Printed();
    EXPECT_NE(printed.find("Event 2: Ridgeway 200"), std::string::npos);
    EXPECT_NE(printed.find("Available: Coast 100"), std::string::npos);
    EXPECT_NE(printed.find("No such event chosen: Nowhere"), std::string::npos);
    EXPECT_NE(printed.find("set takes Key=value"), std::string::npos);

    // A second apply without changes leaves the events alone.
    f.console.Command("apply", f.controls);
    EXPECT_FALSE(f.controls.TakeEvents(events));
}

// A scene's description is found whatever its case and kept as the scene list spells it; an
// event's own name goes to the server as typed. What the settings file cannot hold as typed
// (it cuts a track at a comment mark or a line end, and any line at a line end or beyond its
// length) is refused with a line that says why, and the forms stay as they were.
TEST(DedicatedTextConsole, RefusesWhatTheSettingsFileCannotHoldAsTyped)
{
    struct Case
    {
        const char* name;
        std::string typed;
        const char* said;
    };
    // Must outlive the table below, whose rows keep pointers into this string.
    const std::string cannotHoldEvent = "Not added: DedicatedServer.ini cannot hold that event name as typed";
    // The long setting is 10 characters up to its opening quote, 510 of x and a closing quote, 521
    // in all.
    const Case cases[] = {
        {"a comment mark", "event add //", cannotHoldEvent.c_str()},
        {"a comment mark after a real name", "event add Coast 100 // Cup", cannotHoldEvent.c_str()},
        {"a carriage return", "event add \rU", cannotHoldEvent.c_str()},
        {"a carriage return and an escape", "event add Coast\r\x1b", cannotHoldEvent.c_str()},
        {"an event longer than a line", "event add " + std::string(512, 'E'), cannotHoldEvent.c_str()},
        {"a carriage return in a setting", "set RaceName=\"Night\rCup\"", "Not set: DedicatedServer.ini cannot hold"},
        {"a setting longer than a line", "set RaceName=\"" + std::string(510, 'x') + "\"",
         "Not set: DedicatedServer.ini cannot hold"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConsoleFixture f;
        f.console.ShowEvents({"Eastmoor 300"});
        f.console.ShowAvailableEvents({"2006_Eastmoor", "Coast 100"});
        f.console.Command(c.typed, f.controls);
        f.console.Command("apply", f.controls);
        std::vector<std::string> events;
        // "apply" has run, so a refused line that had marked the event list as changed would show
        // up here.
        EXPECT_FALSE(f.controls.TakeEvents(events));
        EXPECT_TRUE(f.controls.TakeSettingLines().empty());
        EXPECT_NE(f.Printed().find(c.said), std::string::npos) << f.Printed();
    }

    ConsoleFixture f;
    f.console.ShowEvents({"Eastmoor 300"});
    f.console.ShowAvailableEvents({"2006_Eastmoor", "Coast 100"});
    // Exactly kMaxLine characters is the longest name still accepted.
    const std::string longest(DedicatedServerSettings::kMaxLine, 'E');
    for (const std::string& line :
         {std::string("event add coast 100"), std::string("event add   2006_EASTMOOR  "),
          std::string("event add Eastmoor 300"), "event add " + longest,
          std::string("set RaceName=\"Night // Cup\""), std::string("apply")})
        f.console.Command(line, f.controls);
    std::vector<std::string> events;
    ASSERT_TRUE(f.controls.TakeEvents(events));
    // "Eastmoor 300" appears twice because adding an event already chosen is allowed. The padded,
    // upper-case name comes back trimmed and in the scene list's spelling.
    EXPECT_EQ(events, (std::vector<std::string>{"Eastmoor 300", "Coast 100", "2006_Eastmoor", "Eastmoor 300", longest}));
    // The comment mark that rules out an event name is accepted inside a setting.
    EXPECT_EQ(f.controls.TakeSettingLines(), std::vector<std::string>{"RaceName=\"Night // Cup\""});
    EXPECT_EQ(f.Printed().find("Not "), std::string::npos);
}
