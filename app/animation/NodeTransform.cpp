#include "app/animation/NodeTransform.h"

namespace qorv
{

zelkMatrix RowMatrixOf(const NodeMatrix& placement)
{
    zelkMatrix out = zelkMatrix::Identity();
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
    const float(&m)[4][4] = matrix.m;
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    zelkMatrix out = zelkMatrix::Identity();
    if (det == 0.0f)
        return out;
    const float inv = 1.0f / det;
    out.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    out.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    out.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    out.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    out.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    out.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    out.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    out.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    out.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    for (int c = 0; c < 3; ++c)
        out.m[3][c] = -(m[3][0] * out.m[0][c] + m[3][1] * out.m[1][c] + m[3][2] * out.m[2][c]);
    return out;
}

} // namespace qorv
