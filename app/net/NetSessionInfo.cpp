#include "app/net/NetSessionInfo.h"

#include "engine/util/LittleEndian.h"
#include "engine/util/StringUtil.h"

#include <cstring>

namespace qorv
{

NetSessionInfo::NetSessionInfo()
{
    Clear();
}

void NetSessionInfo::Clear()
{
    mBytes[kGameName] = 0;
    mBytes[kScene] = 0;
    mBytes[kGameDatabase] = 0;
    PutFloat(mBytes, kRaceLength, 0.0f);
    mBytes[kConnectionlessNodes] = 0;
    mBytes[kClientNodes] = 0;
    mBytes[kMaxPlayers] = 16;
    mBytes[kFuelMultiplier] = 1;
    mBytes[kTireWearMultiplier] = 1;
    mBytes[kDamageMultiplier] = 100;
    mBytes[kFailureRate] = 1;
    mBytes[kServerDataRate] = 0;
    mBytes[kWeather] = 0;
    mBytes[kFlagRules] = 0;
    mBytes[kForceCockpitView] = 0;
    mBytes[kAllowAIControl] = 1;
    mBytes[kTimescaleDedicated] = 0;
    PutInt(mBytes, kRepairMinutes, 0);
    PutInt(mBytes, kResultsMinutes, 0);
    mBytes[kSkipFormation] = 1;
    mBytes[kSessionFlags] = 0;
    PutU16(mBytes, kPing, 0);
    PutU16(mBytes, kPort, 0);
    PutU16(mBytes, kAllowedAids, 0);
    for (size_t run = 0; run < 5; ++run)
        mBytes[kRunPractice1 + run] = 1;
    PutU16(mBytes, kRuleBits, 0);
    PutU16(mBytes, kPitOpen, 0);
    PutU16(mBytes, kPitClosed, 0);
    PutU16(mBytes, kCollisionThreshold, 200);
}

void NetSessionInfo::SetFlag(int32_t bit, bool on)
{
    if (bit < 0 || bit > 7)
        return;
    const uint8_t mask = static_cast<uint8_t>(1u << bit);
    mBytes[kSessionFlags] = on ? (mBytes[kSessionFlags] | mask) : (mBytes[kSessionFlags] & ~mask);
}

bool NetSessionInfo::TestFlag(int32_t bit) const
{
    return bit >= 0 && bit <= 7 && (mBytes[kSessionFlags] & (1u << bit)) != 0;
}

void NetSessionInfo::SetGameDatabase(const char* path)
{
    CopyOut(reinterpret_cast<char*>(mBytes + kGameDatabase), kGameDatabaseLength + 1,
            path != nullptr ? PathFileName(path) : "");
}

std::string NetSessionInfo::GetGameDatabase() const
{
    const char* text = reinterpret_cast<const char*>(mBytes + kGameDatabase);
    return std::string(text, strnlen(text, kGameDatabaseSize));
}

} // namespace qorv
