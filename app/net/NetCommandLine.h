// What the command line told the multiplayer layer: serve, host or join at once, and with
// which password, game name, player limit and network name. Read once at start-up; the
// automatic host and join at each menu start act on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qorv
{

struct NetCommandLine
{
    // As long as the join's password field holds.
    static constexpr size_t kMaxPassword = 16;
    static constexpr size_t kMaxAddress = 79;
    static constexpr size_t kMaxGameName = 63;
    static constexpr int32_t kMinPlayers = 2;
    static constexpr int32_t kMaxPlayers = 104;
    // A port the join never uses as given: the address takes the "Host Port Start" option.
    static constexpr uint16_t kReservedPort = 6500;

    std::string mPassword;
    bool mDedicated = false;
    // The configuration's windowed-mode flag before "+dedicated" set it.
    bool mSavedWindowedMode = false;
    bool mAutoHost = false;
    bool mAutoJoin = false;
    std::string mAutoJoinAddress;
    std::string mGameName;
    // -1: not given.
    int32_t mMaxPlayers = -1;
};

} // namespace qorv
