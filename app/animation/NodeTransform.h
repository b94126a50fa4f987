// The matrices of an actor's nodes in the engine's row-vector form (a point p goes to p x M; the
// last row is the translation): made from a translation, rotation and scale, from the animation
// files' column-vector placements, and inverted.
#pragma once

#include "engine/animation/ActorData.h"
#include "engine/graphics/zelkMath.h"
#include "engine/util/Quat.h"
#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

// The row-vector matrix of a column-vector placement.
zelkMatrix RowMatrixOf(const NodeMatrix& placement);
// A node's local matrix from its translation, rotation and scale in the multiplication order.
zelkMatrix LocalRowMatrix(const Vector3& position, const Quat& rotation, const Vector3& scale, int32_t order);
// The inverse of an affine row-vector matrix (upper 3 x 3 and translation row); the identity
// for a matrix of no volume.
zelkMatrix AffineInverse(const zelkMatrix& matrix);
// The translation row.
inline Vector3 MatrixTranslation(const zelkMatrix& matrix)
{
    return {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
}

} // namespace qorv
