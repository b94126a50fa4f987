// The pit order and the cars' pit groups as the garage tests set them up: a "PITORDER" of
// team names (and, when given, a "NUMBERSHARINGPIT" of how many cars share each pit) in the
// game database, and a slot's pit group and race number with its garage forgotten.
#pragma once

#include "app/player/GameDatabase.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace test
{

// The index of a garage's spot in the AI database's garage spots.
inline size_t GarageSpotIndex(int32_t garage, int32_t spot)
{
    return static_cast<size_t>(spot) * static_cast<size_t>(qorv::gAIDatabase.mNumPitSpots) +
           static_cast<size_t>(garage);
}

inline void SetPitOrder(const std::vector<std::string>& names, const std::vector<std::string>& shares = {})
{
    qorv::gSteward.Post();
    qorv::gGameDatabase.Clear();
    DataNode* order = qorv::gGameDatabase.AddNode("PITORDER", nullptr, nullptr, nullptr);
    for (const std::string& name : names)
        qorv::gGameDatabase.AddNode("Team", name.c_str(), nullptr, order);
    if (shares.empty())
        return;
    DataNode* sharing = qorv::gGameDatabase.AddNode("NUMBERSHARINGPIT", nullptr, nullptr, nullptr);
    for (const std::string& share : shares)
        qorv::gGameDatabase.AddNode("Pit", share.c_str(), nullptr, sharing);
}

inline void PreparePitSlot(qorv::Slot& slot, const char* pitGroup, int32_t number)
{
    std::strcpy(slot.mPitGroup, pitGroup);
    slot.mNumber = number;
    slot.UnsetGarage();
}

} // namespace test
