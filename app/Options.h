// The application flow object: decides from the menus and the race when a session starts,
// restarts or ends, and when the program quits. The menus, the transitions between menus
// and driving, the weekend steps and the race-end handling come with the menu pages;
// until then a session starts as soon as the menus would be shown, and only the requests
// below end it.
#pragma once

#include <cstdint>

namespace qorv
{

class CommandLine;

class Options
{
public:
    void ParseCommandLine(const CommandLine& line);

    // 0 starts a session, 1 quits the program.
    int32_t Setup();
    // GSTATE_RESTART restarts the session, GSTATE_POST leaves it; otherwise the game state
    // word (GSTATE_DYN while nothing changes).
    int32_t Update();
    void Restart();
    void Post();

    // Switches the UI to the in-session page of the game mode; 0.
    int32_t ShowMonitorPage();

    // True while the menus are shown over the running session.
    bool IsMenuMode() const;

    // One-shot requests, acted on in the next Update: restart the session, leave it.
    void RequestSessionEnd() { mEndSessionRequested = true; }
    void RequestLeave() { mLeaveRequested = true; }
    // Quit the program: leaves a running session and ends the next Setup. Never cleared.
    void RequestQuit() { mQuitRequested = true; }

private:
    bool mEndSessionRequested = false;
    bool mLeaveRequested = false;
    bool mQuitRequested = false;
};

extern Options gOptions;

} // namespace qorv
