// A dedicated server's console that keeps everything the loop showed it, and hands in the
// commands a test queued, as the operator's would.
#pragma once

#include "app/net/DedicatedConsole.h"
#include "app/net/DedicatedControls.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace test
{

// Plays the operator's console for the server loop: the Show calls leave their data in public
// members, while Begin and Poll pass commands back through the controls they receive. Status,
// buttons and the two event lists hold the latest value alone; client changes, chat lines and
// notices pile up in the order shown.
class RecordingDedicatedConsole : public qorv::DedicatedConsole
{
public:
    void Begin(qorv::DedicatedControls& controls) override
    {
        if (startAtBegin)
            controls.AddCommand(qorv::DEDICATED_START);
    }
    void Poll(qorv::DedicatedControls& controls) override
    {
        ++polls;
        if (onPoll)
            onPoll(controls);
    }
    void ShowStatus(const qorv::DedicatedStatus& shown) override
    {
        status = shown;
        ++statusShown;
    }
    // An empty line vacates the slot: its entry leaves clients and the history gets a dash and the
    // slot number, so slot 3 with an empty line is logged as "-3".
    void ShowClient(int32_t slot, const std::string& line) override
    {
        if (line.empty())
            clients.erase(slot);
        else
            clients[slot] = line;
        clientChanges.push_back(line.empty() ? "-" + std::to_string(slot) : line);
    }
    void ShowButtons(const qorv::DedicatedButtons& shown) override { buttons = shown; }
    void ShowEvents(const std::vector<std::string>& shown) override { events = shown; }
    void ShowAvailableEvents(const std::vector<std::string>& shown) override { availableEvents = shown; }
    void ShowNotice(const std::string& text) override { notices.push_back(text); }

    bool startAtBegin = true;
    // Runs after polls has gone up, so the hook sees 1 on the first poll and can time its commands
    // by that count.
    std::function<void(qorv::DedicatedControls&)> onPoll;
    int polls = 0;
    int statusShown = 0;
    qorv::DedicatedStatus status;
    qorv::DedicatedButtons buttons;
    std::map<int32_t, std::string> clients;
    std::vector<std::string> clientChanges;
    std::vector<std::string> chatShown;
    std::vector<std::string> events;
    std::vector<std::string> availableEvents;
    std::vector<std::string> notices;

protected:
    void ShowChatLine(const std::string& line) override { chatShown.push_back(line); }
};

} // namespace test
