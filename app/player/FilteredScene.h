// One entry of a filtered scene list: a scene of the scene list with its filter properties
// and its place in the game database's "SceneOrder".
#pragma once

#include "engine/util/String.h"

#include <climits>
#include <cstdint>

namespace qorv
{

class FilteredScene
{
public:
    // The order of a scene that "SceneOrder" does not list: after every listed one.
    static constexpr int32_t kUnordered = INT32_MAX;

    // Stores both and looks the scene's order up.
    FilteredScene(int32_t sceneIndex, const char* filterProperties);

    // By order, then by description in any case.
    bool IsBefore(const FilteredScene& other) const;

    int32_t mSceneIndex;
    String mFilterProperties;
    int32_t mOrder;
};

} // namespace qorv
