/*
 * Weighs each car's distance from a viewpoint, then marks as visible the cars whose weighted
 * distance lies below a cut-off.
 */
#include "app/render/CarVisibility.h"

#include <algorithm>

namespace qorv
{

float WeightedCarDistance(const Matrix3& view, const Vector3& origin, const Vector3& position, bool inGarage,
                          bool shown)
{
    Vector3 local = WorldToLocal(view, origin, position);
    if (local.z < 0.0f)
        local.z *= 0.2f;
    float distance = local.Length();
    if (inGarage)
        distance *= 2.0f;
    if (shown)
        distance -= 5.0f;
    return distance;
}

std::vector<bool> ChooseVisibleCars(const std::vector<float>& distances, int32_t allowed)
{
    const auto count = static_cast<int32_t>(distances.size());
    // A negative limit means no limit.
    if (allowed < 0 || count <= allowed)
        return std::vector<bool>(distances.size(), true);
    std::vector<float> sorted = distances;
    std::sort(sorted.begin(), sorted.end());
    // Distances 10, 20, 20, 30 with 2 allowed give a threshold of 20, so only the first car is
    // drawn.
    const float threshold = sorted[static_cast<size_t>(allowed)];
    std::vector<bool> visible(distances.size());
    for (size_t i = 0; i < distances.size(); ++i)
        visible[i] = distances[i] < threshold;
    return visible;
}

} // namespace qorv
