// The render step's choice of the cars to draw when there are more than the player allows:
// each car's distance from the viewed car in the camera's frame, weighted, and the nearest
// ones by that weight.
#pragma once

#include "engine/util/Matrix3.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <vector>

namespace qorv
{

// The car's distance from origin in the view's frame: a car behind counts a fifth of its
// distance along the view, a car in its garage twice its distance, and a car drawn last
// frame 5 m nearer, so that it keeps its place against a near tie.
float WeightedCarDistance(const Matrix3& view, const Vector3& origin, const Vector3& position, bool inGarage,
                          bool shown);
// Which cars to draw: those whose weighted distance is below the (allowed + 1)-th smallest;
// cars tied with it are all left out, so fewer than allowed may be drawn. Every car when there
// are no more than allowed.
std::vector<bool> ChooseVisibleCars(const std::vector<float>& distances, int32_t allowed);

} // namespace qorv
