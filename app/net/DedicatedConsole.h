// The dedicated server's control surface: the status texts, the client list, the buttons and
// the chat list that the loop keeps up to date, and the operator's commands, which reach the
// loop only through DedicatedControls. The program's console prints to the standard output
// and reads words from the standard input (DedicatedTextConsole); tests record.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace qorv
{

class DedicatedControls;

struct DedicatedStatus
{
    std::string game;       // the session's name, or "Starting server..." / "Loading..."
    std::string track;
    std::string event;
    std::string connection; // "%s (%d kbps)"
    std::string version;
    std::string frameRate;  // "%d fps", "N/A" while no car takes part
    std::string players;    // "%d / %d"
    std::string difficulty;
    std::string session;    // the session's name and, in races, the phase
    std::string uptime;     // "%d:%.02d:%.02d"
    std::string vote;
    std::string drops;      // the transport's and the layer's dropped messages
    bool clientsEnabled = false;
    bool startClients = false;
};

struct DedicatedButtons
{
    bool nextSession = false;
    std::string nextSessionText = "Next Session"; // or "Restart Race"
    bool nextEvent = false;
    bool reconfigure = false;
    bool bootClient = false;
};

class DedicatedConsole
{
public:
    // The chat lines kept, the newest last.
    static constexpr size_t kChatLines = 128;

    virtual ~DedicatedConsole() = default;

    // The console begins: it may hand in its first commands (the program's issues the start).
    virtual void Begin(DedicatedControls& controls) = 0;
    // Reads what the operator asked for since the last pass into controls.
    virtual void Poll(DedicatedControls& controls) = 0;
    virtual void ShowStatus(const DedicatedStatus& status) = 0;
    // The line of a race slot changed: "" takes it off the list.
    virtual void ShowClient(int32_t slot, const std::string& line) = 0;
    virtual void ShowButtons(const DedicatedButtons& buttons) = 0;
    // The events the server runs, in order (the set-up form's list starts from them).
    virtual void ShowEvents(const std::vector<std::string>& events) = 0;
    // The events the game database allows, each a scene's description, for choosing from.
    virtual void ShowAvailableEvents(const std::vector<std::string>& events) = 0;
    // A line for the operator (a set-up choice refused).
    virtual void ShowNotice(const std::string& text) = 0;

    void AddChatLine(const std::string& line);
    const std::deque<std::string>& ChatLines() const { return mChat; }

protected:
    virtual void ShowChatLine(const std::string& line) = 0;

private:
    std::deque<std::string> mChat;
};

} // namespace qorv
