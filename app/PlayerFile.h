// The player profile: its option table. The profile file and the career come with the
// player data; until then the life-cycle steps only write their trace lines.
#pragma once

#include "app/PlayerOptionTable.h"

#include <cstdint>

namespace qorv
{

class CommandLine;

class PlayerFile : public PlayerOptionTable
{
public:
    void ParseCommandLine(const CommandLine& line);

    void Enter();
    // Non-zero ends the program.
    int32_t Setup();
    void Restart();
    void Post();

    // Milliseconds the message pump sleeps per pass while the window is inactive: -1 (no
    // sleep) on a dedicated server, 0 on a session server, else "Inactive Sleep Time".
    int32_t GetInactiveSleepTime() const;
};

extern PlayerFile gPlrFile;

} // namespace qorv
