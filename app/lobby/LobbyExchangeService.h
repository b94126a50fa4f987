// The online exchange of car setups and of time-trial laps that the garage and time-trial
// pages query. This program takes no part in an exchange: every query answers 0, false or
// the empty text, and nothing is transferred.
#pragma once

#include <cstdint>
#include <string>

namespace qorv
{

class LobbyExchangeService
{
public:
    int32_t GetRemoteCount() const { return 0; }
    std::string GetRemoteName(int32_t) const { return std::string(); }
    std::string GetLocalFolder() const { return std::string(); }
    bool Upload(const std::string&) { return false; }
    bool Download(int32_t) { return false; }
    bool Rate(int32_t, int32_t) { return false; }
    bool Delete(int32_t) { return false; }
    bool Save(int32_t, const std::string&) { return false; }
};

} // namespace qorv
