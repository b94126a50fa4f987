/*
 * Converts node placements to row-vector matrices and inverts such matrices, with the basis and
 * the translation row handled separately.
 */
#include "app/animation/NodeTransform.h"

#include "engine/util/Matrix3.h"

namespace qorv
{

zelkMatrix RowMatrixOf(const NodeMatrix& placement)
{
    zelkMatrix out = zelkMatrix::Identity();
    // The indices swap because a column-vector basis is the transpose of the row-vector one.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = placement.basis(c, r);
    out.m[3][0] = placement.translation.x;
    out.m[3][1] = placement.translation.y;
    out.m[3][2] = placement.translation.z;
    return out;
}

zelkMatrix LocalRowMatrix(const Vector3& position, const Quat& rotation, const Vector3& scale, int32_t order)
{
    return RowMatrixOf(NodeLocalMatrix(position, rotation, scale, order));
}

zelkMatrix AffineInverse(const zelkMatrix& matrix)
{
    Matrix3 block;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            block(r, c) = matrix.m[r][c];
    zelkMatrix out = zelkMatrix::Identity();
    const float det = Matrix3Determinant(block);
    if (det == 0.0f)
        return out;
    const Matrix3 inverse = Matrix3Inverse(block, det);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = inverse(r, c);
    // From q = p x A + t follows p = q x inverse(A) - t x inverse(A), so this needs the inverted
    // block already in out. A scale of 2 with translation 6 inverts to scale 0.5 and translation
    // -3.
    for (int c = 0; c < 3; ++c)
        out.m[3][c] =
            -(matrix.m[3][0] * out.m[0][c] + matrix.m[3][1] * out.m[1][c] + matrix.m[3][2] * out.m[2][c]);
    return out;
}

} // namespace qorv
