/*
 * Turns lines typed on a terminal into requests on DedicatedControls, and prints what the server
 * reports as lines of text. Poll hands each typed line to Command, which matches it against the
 * known words. The Show methods keep the last reported buttons, status, players and events, and
 * Command consults these copies to accept or refuse a word. Edits to the event list stay in the
 * console's own copy until "apply" hands them over, while a "set" line is passed on as soon as it
 * is typed.
 */
#include "app/net/DedicatedTextConsole.h"

#include "app/net/DedicatedControls.h"
#include "app/net/DedicatedServerSettings.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace qorv
{

namespace
{

// Printed at the start and for any line Command does not recognise, which is how "help" gets its
// answer without a branch of its own.
constexpr const char* kHelp = "Commands: start, stop, next session, next event, start clients, boot <slot>, "
                              "chat <text>, profiler reset, profiler log; set <Key>=<value>, events, "
                              "event add <name>, event remove <name>, apply";

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool Is(std::string_view text, std::string_view word)
{
    return platform::EqualsAsciiNoCase(text, word);
}

// A word followed by its argument: the argument, or false.
bool Takes(std::string_view text, std::string_view word, std::string_view& argument)
{
    // The length test comes first so that the character after the word exists when it is read.
    // That character must be a space: "chatter" is not "chat" with an argument, and a bare "boot"
    // does not match either. As Command passes a trimmed line, a match leaves a non-empty
    // argument.
    if (text.size() <= word.size() || !platform::EqualsAsciiNoCase(text.substr(0, word.size()), word) ||
        text[word.size()] != ' ')
        return false;
    argument = Trim(text.substr(word.size() + 1));
    return true;
}

} // namespace

// The input is kept by reference and the output as a plain pointer, so both must outlive the
// console, which does not close the stream.
DedicatedTextConsole::DedicatedTextConsole(platform::LineInput& input, std::FILE* output)
    : mInput(input), mOutput(output)
{
}

void DedicatedTextConsole::Print(const std::string& line)
{
    // The text goes through "%s" because chat and player lines may contain a percent sign. The
    // flush brings each line out at once even where the stream is buffered, as in a pipe.
    std::fprintf(mOutput, "%s\n", line.c_str());
    std::fflush(mOutput);
}

void DedicatedTextConsole::Begin(DedicatedControls& controls)
{
    Print(kHelp);
    controls.AddCommand(DEDICATED_START);
}

void DedicatedTextConsole::Poll(DedicatedControls& controls)
{
    for (const std::string& line : mInput.TakeLines())
        Command(line, controls);
}

void DedicatedTextConsole::Command(const std::string& typed, DedicatedControls& controls)
{
    // A view into typed, as is argument below; whatever is handed on or stored is first copied
    // into a string.
    const std::string_view line = Trim(typed);
    std::string_view argument;
    if (line.empty())
        return;
    if (Is(line, "stop") || Is(line, "exit") || Is(line, "quit"))
        controls.RequestStop(DEDICATED_STOP_CONSOLE);
    else if (Is(line, "start"))
        controls.AddCommand(DEDICATED_START);
    else if (Is(line, "next session"))
    {
        if (mButtons.nextSession)
            controls.AddCommand(DEDICATED_NEXT_SESSION);
        else
            Print("Not now: " + mButtons.nextSessionText);
    }
    else if (Is(line, "next event"))
    {
        if (mButtons.nextEvent)
            controls.AddCommand(DEDICATED_NEXT_EVENT);
        else
            Print("Not now: next event");
    }
    else if (Is(line, "start clients"))
    {
        if (mStartClients)
            controls.AddCommand(DEDICATED_START_CLIENTS);
        else
            Print("Not now: the clients are not ready");
    }
    else if (Is(line, "profiler reset"))
        controls.AddCommand(DEDICATED_PROFILER_RESET);
    else if (Is(line, "profiler log"))
        controls.AddCommand(DEDICATED_PROFILER_LOG);
    else if (Takes(line, "boot", argument))
    {
        int32_t slot = -1;
        const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), slot);
        // The whole argument must be a number, so "3x" is refused although its digits parse. The
        // range is tested before mClients is indexed, and an empty entry means that no player is
        // known in that slot.
        if (!mButtons.bootClient)
            Print("Not now: boot");
        else if (error != std::errc() || end != argument.data() + argument.size() || slot < 0 ||
                 slot >= static_cast<int32_t>(std::size(mClients)) || mClients[slot].empty())
            Print("No player in slot " + std::string(argument));
        else
            controls.AddBoot(slot);
    }
    else if (Takes(line, "chat", argument))
        controls.SetChat(std::string(argument));
    else if (Takes(line, "set", argument))
    {
        if (argument.find('=') == std::string_view::npos)
            Print("set takes Key=value, as in DedicatedServer.ini");
        else if (!FitsDedicatedSettingsLine(argument))
            Print("Not set: DedicatedServer.ini cannot hold that line as typed (one line of at most " +
                  std::to_string(DedicatedServerSettings::kMaxLine) + " characters)");
        else
            controls.AddSettingLine(std::string(argument));
    }
    else if (Is(line, "events"))
    {
        for (size_t i = 0; i < mEvents.size(); ++i)
            Print("Event " + std::to_string(i + 1) + ": " + mEvents[i]);
        for (const std::string& event : mAvailableEvents)
            Print("Available: " + event);
    }
    else if (Takes(line, "event add", argument))
    {
        // A scene's description is kept as the scene list spells it. Another name (an event's
        // own name) goes to the server, which keeps it only when it names a scene, and only
        // when the settings file can hold it as typed: the file cuts a track at "//" or at a
        // line end, and the event read back would not be the one chosen.
        const auto found = std::find_if(mAvailableEvents.begin(), mAvailableEvents.end(),
                                        [argument](const std::string& event) { return Is(event, argument); });
        if (found == mAvailableEvents.end() && !FitsDedicatedTrackLine(argument))
            Print("Not added: DedicatedServer.ini cannot hold that event name as typed (no \"//\", "
                  "no line end, at most " +
                  std::to_string(DedicatedServerSettings::kMaxLine) + " characters)");
        else
        {
            // A match is stored in the list's spelling, whatever case was typed. Duplicates are
            // allowed, so an event can be chosen twice.
            mEvents.push_back(found != mAvailableEvents.end() ? *found : std::string(argument));
            mEventsChanged = true;
        }
    }
    else if (Takes(line, "event remove", argument))
    {
        const auto found = std::find_if(mEvents.begin(), mEvents.end(),
                                        [argument](const std::string& event) { return Is(event, argument); });
        if (found == mEvents.end())
            Print("No such event chosen: " + std::string(argument));
        else
        {
            // Takes out only the first match: an event chosen twice stays in the list once.
            mEvents.erase(found);
            mEventsChanged = true;
        }
    }
    else if (Is(line, "apply"))
    {
        // An unchanged list is not sent. When there is one to send, it goes ahead of the start
        // command.
        if (mEventsChanged)
            controls.SetEvents(mEvents);
        mEventsChanged = false;
        controls.AddCommand(DEDICATED_START);
    }
    else
        Print(kHelp);
}

void DedicatedTextConsole::ShowEvents(const std::vector<std::string>& events)
{
    // The reported list replaces the operator's copy, so edits not yet applied are dropped and the
    // next "apply" sends no list.
    mEvents = events;
    mEventsChanged = false;
}

void DedicatedTextConsole::ShowAvailableEvents(const std::vector<std::string>& events)
{
    mAvailableEvents = events;
}

void DedicatedTextConsole::ShowStatus(const DedicatedStatus& status)
{
    // Taken before the early return below, so that "start clients" follows the latest status even
    // when nothing is printed.
    mStartClients = status.startClients;
    // The uptime and the frame rate change at every refresh: a line is printed when
    // anything else did, and now and then.
    std::string line = status.game;
    for (const std::string* field : {&status.track, &status.event, &status.session, &status.connection,
                                     &status.players, &status.difficulty, &status.vote, &status.drops})
    {
        if (!field->empty())
            line += " | " + *field;
    }
    // The counter advances only while the text stays the same: after a printed line, 29 equal
    // refreshes are silent and the 30th prints again.
    if (line == mLastStatus && ++mRefreshes < kRefreshesPerLine)
        return;
    // Stored before the uptime and frame rate are appended; with them in it, the comparison would
    // differ at almost every refresh.
    mLastStatus = line;
    mRefreshes = 0;
    if (!status.uptime.empty())
        line += " | up " + status.uptime + " | " + status.frameRate;
    Print("Status: " + line);
}

void DedicatedTextConsole::ShowClient(int32_t slot, const std::string& line)
{
    if (slot < 0 || slot >= static_cast<int32_t>(std::size(mClients)))
        return;
    // An empty line means the slot was vacated. The entry is overwritten only after printing,
    // since the old text is what names the player who left.
    if (line.empty())
        Print("Player left: " + mClients[slot]);
    else
        Print("Player: " + line);
    mClients[slot] = line;
}

void DedicatedTextConsole::ShowChatLine(const std::string& line)
{
    Print("Chat: " + line);
}

} // namespace qorv
