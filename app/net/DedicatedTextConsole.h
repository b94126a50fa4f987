// The dedicated server's console on a terminal: the status, the players and the chat printed
// as lines, the buttons typed as words, one command a line:
//   start, stop, next session, next event, start clients, boot <slot>, chat <text>,
//   profiler reset, profiler log, help;
// and the set-up forms: "set <Key>=<value>" in the settings file's own form, "events" to list
// the events chosen and those there are to choose from, "event add <name>" and "event remove <name>", then "apply" (as "start"
// once running) hands them to the server, which loads the next event with them.
// A word whose button is disabled now is refused with a line that says so. The console
// issues "start" itself when it begins, so a server without an operator runs its events.
#pragma once

#include "app/net/DedicatedConsole.h"
#include "app/slots/SlotLimits.h"
#include "platform/LineInput.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qorv
{

class DedicatedTextConsole : public DedicatedConsole
{
public:
    // Reads words from input and prints to output.
    DedicatedTextConsole(platform::LineInput& input, std::FILE* output);

    void Begin(DedicatedControls& controls) override;
    void Poll(DedicatedControls& controls) override;
    void ShowStatus(const DedicatedStatus& status) override;
    void ShowClient(int32_t slot, const std::string& line) override;
    void ShowButtons(const DedicatedButtons& buttons) override { mButtons = buttons; }
    void ShowEvents(const std::vector<std::string>& events) override;
    void ShowAvailableEvents(const std::vector<std::string>& events) override;
    void ShowNotice(const std::string& text) override { Print(text); }
    // One typed line carried out.
    void Command(const std::string& line, DedicatedControls& controls);

    // Status refreshes between two full lines even when nothing but the clock changed.
    static constexpr int kRefreshesPerLine = 30;

protected:
    void ShowChatLine(const std::string& line) override;

private:
    void Print(const std::string& line);

    platform::LineInput& mInput;
    std::FILE* mOutput;
    DedicatedButtons mButtons;
    bool mStartClients = false;
    std::string mLastStatus;
    int mRefreshes = 0;
    std::string mClients[kMaxRaceVehicles];
    // The set-up form's events, and whether the operator changed them since the last apply.
    std::vector<std::string> mEvents;
    std::vector<std::string> mAvailableEvents;
    bool mEventsChanged = false;
};

} // namespace qorv
