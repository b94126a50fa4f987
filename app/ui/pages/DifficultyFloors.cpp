/*
 * Each floor starts from the difficulty entry's number, or from a default when that node is
 * missing or holds no number, and takes the larger of it and the database's number. Nothing is
 * kept between calls, so a change of difficulty shows in the next one.
 */
#include "app/ui/pages/DifficultyFloors.h"

#include "app/core/DataNumber.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "engine/util/DataNode.h"

#include <algorithm>

namespace qorv
{

namespace
{

constexpr float kMinAIStrength = 70.0f;
constexpr float kMaxAIStrength = 120.0f;

// A number of the database or the difficulty entry; fallback when the node is absent or holds
// no number.
float NodeNumber(const DataNode* node, float fallback)
{
    if (node == nullptr)
        return fallback;
    const NumberRead<float> read = ReadDataFloat(node->GetName(), node->GetValue());
    return read.status == NumberStatus::NoNumber ? fallback : read.value;
}

} // namespace

int32_t DamageFloor()
{
    const float own = NodeNumber(gPlrFile.GetDifficultyValue("Damage"),
                                 static_cast<float>(gPlrFile.GAMEOPT_damage_multiplier.mMin));
    return static_cast<int32_t>(std::max(own, NodeNumber(gGameDatabase.Find("Damage"), 0.0f)));
}

int32_t AIStrengthFloor(int32_t fallback)
{
    // A difficulty of 85 over a database value of 90 gives 90, and 130 is held to 120. The cast
    // drops the fraction, so 84.6 over a lower database value gives 84.
    float floor = NodeNumber(gPlrFile.GetDifficultyValue("AIStrength"), static_cast<float>(fallback));
    floor = std::max(floor, NodeNumber(gGameDatabase.Find("AIStrength"), kMinAIStrength));
    return static_cast<int32_t>(std::clamp(floor, kMinAIStrength, kMaxAIStrength));
}

float AIRealismFloor()
{
    const float minimum = gPlrFile.GAMEOPT_ai_realism.mMin;
    return std::max(NodeNumber(gPlrFile.GetDifficultyValue("AIAggression"), minimum),
                    NodeNumber(gGameDatabase.Find("AIRealism"), minimum));
}

} // namespace qorv
