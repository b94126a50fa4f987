// The mesh's and its sections' oriented boxes: the eigenvectors of the vertex positions'
// covariance give the box axes, worked in double precision.
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/FPUPrecision.h"

#include <algorithm>
#include <cmath>

namespace
{

// Corner signs in the box frame: 1 the maximum along that axis, 0 the minimum.
constexpr int kBoxCornerMax[8][3] = {{1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0, 0},
                                     {1, 1, 0}, {1, 1, 1}, {0, 1, 1}, {0, 1, 0}};

} // namespace

// Projects the points onto the covariance's eigenvectors and takes the extent along each, so the
// corners come out in the points' own space. centre may be null, and radius is then left
// unwritten; otherwise radius must be valid too.
void zelkMesh::FitBox(const std::vector<Vector3>& points, Vector3 corners[8], Vector3* centre, float* radius) const
{
    // Held until the restore at the end, so a return added in between must restore it too.
    const uint16_t precision = SetFPUPrecision(kFPUPrecisionDouble);
    // At least one, so an empty list divides by one instead of zero.
    const double count = std::max<double>(1.0, static_cast<double>(points.size()));
    double mean[3] = {0.0, 0.0, 0.0};
    double products[3][3] = {};
    for (const Vector3& p : points)
    {
        const double v[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i)
        {
            mean[i] += v[i];
            for (int j = 0; j < 3; ++j)
                products[i][j] += v[i] * v[j];
        }
    }
    double covariance[3][3];
    for (int i = 0; i < 3; ++i)
        mean[i] /= count;
    for (int i = 0; i < 3; ++i)
    {
        // The mean of the products less the product of the means: x values 1 and 3 give 10 / 2 - 2
        // * 2 = 1.
        for (int j = 0; j < 3; ++j)
            covariance[i][j] = products[i][j] / count - mean[i] * mean[j];
    }
    double values[3];
    double axes[3][3];
    zelkMath::Jacobi3(covariance, values, axes);
    float low[3] = {1e12f, 1e12f, 1e12f};
    float high[3] = {-1e12f, -1e12f, -1e12f};
    for (const Vector3& p : points)
    {
        for (int j = 0; j < 3; ++j)
        {
            // Column j of axes is the direction of box axis j, so this is the point's coordinate
            // along it.
            const float q = static_cast<float>(p.x * axes[0][j] + p.y * axes[1][j] + p.z * axes[2][j]);
            low[j] = std::min(low[j], q);
            high[j] = std::max(high[j], q);
        }
    }
    // Undoes the projection with the transpose, which is the inverse because the axes are
    // orthonormal.
    auto toModel = [&](const double q[3])
    {
        Vector3 out;
        out.x = static_cast<float>(q[0] * axes[0][0] + q[1] * axes[0][1] + q[2] * axes[0][2]);
        out.y = static_cast<float>(q[0] * axes[1][0] + q[1] * axes[1][1] + q[2] * axes[1][2]);
        out.z = static_cast<float>(q[0] * axes[2][0] + q[1] * axes[2][1] + q[2] * axes[2][2]);
        return out;
    };
    for (int c = 0; c < 8; ++c)
    {
        double q[3];
        for (int j = 0; j < 3; ++j)
            q[j] = kBoxCornerMax[c][j] != 0 ? high[j] : low[j];
        corners[c] = toModel(q);
    }
    if (centre != nullptr)
    {
        double q[3];
        for (int j = 0; j < 3; ++j)
            q[j] = (static_cast<double>(low[j]) + high[j]) * 0.5;
        *centre = toModel(q);
        // The sphere is measured from the box's centre, not from the mean, and grows to the
        // furthest point; the square root is taken once, at the end.
        float largest = 0.0f;
        for (const Vector3& p : points)
            largest = std::max(largest, (p - *centre).LengthSquared());
        *radius = std::sqrt(largest);
    }
    RestoreFPUPrecision(precision);
}

void zelkMesh::FitSectionBox(zelkMeshSection& section, bool withCentre)
{
    std::vector<Vector3> points(static_cast<size_t>(section.vertexCount));
    for (int32_t i = 0; i < section.vertexCount; ++i)
        points[static_cast<size_t>(i)] = section.Position(i);
    // A null centre also keeps section.radius as it was.
    FitBox(points, section.localCorners, withCentre ? &section.localCentre : nullptr, &section.radius);
    if (withCentre)
    {
        if (mInstance != nullptr)
            zelkMath::TransformPoint(section.localCentre, section.worldCentre, mInstance->GetWorld().matrix);
        else
            section.worldCentre = section.localCentre;
    }
}

// The mesh's box is fitted to the vertices of all sections together, because the sections' boxes
// have axes of their own and cannot simply be merged.
void zelkMesh::ComputeOrientedBox(bool withCentre)
{
    std::vector<Vector3> points;
    points.reserve(static_cast<size_t>(GetVertexCount()));
    for (const auto& section : mSections)
    {
        for (int32_t i = 0; i < section->vertexCount; ++i)
            points.push_back(section->Position(i));
    }
    FitBox(points, mLocalCorners, withCentre ? &mLocalCentre : nullptr, &mRadius);
    if (withCentre)
    {
        if (mInstance != nullptr)
            zelkMath::TransformPoint(mLocalCentre, mWorldCentre, mInstance->GetWorld().matrix);
        else
            mWorldCentre = mLocalCentre;
    }
    // The sections get a centre and radius even when withCentre is false.
    for (const auto& section : mSections)
        FitSectionBox(*section, true);
}
