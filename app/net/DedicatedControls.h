// What the operator's console hands the dedicated loop: a stop request, a list of command
// codes and a chat text, each taken under its own lock so that a console reading on another
// thread can fill them while the loop runs.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace qorv
{

enum DedicatedCommand : int32_t
{
    DEDICATED_NEXT_SESSION = 1,
    DEDICATED_NEXT_EVENT = 2,
    DEDICATED_PROFILER_RESET = 3,
    DEDICATED_PROFILER_LOG = 4,
    DEDICATED_START_CLIENTS = 5,
    DEDICATED_START = 6,
};

// The stop request's values: 3 closes from the console, 4 from the system.
enum DedicatedStop : int32_t
{
    DEDICATED_STOP_NONE = 0,
    DEDICATED_STOP_CONSOLE = 3,
    DEDICATED_STOP_SIGNAL = 4,
};

class DedicatedControls
{
public:
    void RequestStop(int32_t request);
    int32_t PeekStop();
    void AddCommand(int32_t code);
    // The codes in the order they came, the list then empty.
    std::vector<int32_t> TakeCommands();
    // A text to send to every player; a later one replaces one the loop has not taken.
    void SetChat(const std::string& text);
    std::string TakeChat();
    // The race slot of a player to boot.
    void AddBoot(int32_t slot);
    std::vector<int32_t> TakeBoots();
    // The set-up forms, taken with the next start command: settings lines as the settings file
    // writes them ("MaxPlayers=8"), and the events to run when the operator chose them.
    void AddSettingLine(const std::string& line);
    std::vector<std::string> TakeSettingLines();
    void SetEvents(const std::vector<std::string>& events);
    // False when no events were chosen since the last call.
    bool TakeEvents(std::vector<std::string>& events);

private:
    std::mutex mStopLock;
    int32_t mStop = DEDICATED_STOP_NONE;
    std::mutex mCommandLock;
    std::vector<int32_t> mCommands;
    std::vector<int32_t> mBoots;
    std::mutex mChatLock;
    std::string mChat;
    std::mutex mFormLock;
    std::vector<std::string> mSettingLines;
    std::vector<std::string> mEvents;
    bool mEventsChosen = false;
};

} // namespace qorv
