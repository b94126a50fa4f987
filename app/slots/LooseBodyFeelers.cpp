// Where a loose object feels the world: up to nine points of its shape, each the end of a
// collision point (a segment from the body origin) of its scene instance.
#include "app/slots/LooseBody.h"

#include "app/render/InstanceBounds.h"
#include "engine/graphics/zelkInstance.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace qorv
{

void LooseBody::AimPoint(int32_t i) const
{
    const Vector3& f = mFeeler[i];
    const float segment[6] = {0.0f, 0.0f, 0.0f, f.x, f.y, f.z};
    mInstance->SetCollisionPoint(segment, i);
}

void LooseBody::BuildFeelers()
{
    DIALOG_ASSERT(mInstance != 0);
    DIALOG_ASSERT(mSpring > 0.0);
    if (mInstance == nullptr || !(mSpring > 0.0))
        return;
    const float skin = static_cast<float>(mBody.mMass / mSpring * 1.4142135623730951 + 0.015);

    // Farthest-point sampling of at most eight vertices, starting with the one farthest from
    // the origin.
    const zelkMesh* mesh = mInstance->GetLargestMesh();
    const int32_t n = mesh != nullptr ? mesh->GetVertexCount() : 0;
    const int32_t limit = std::min(8, n);
    mNumFeelers = 0;
    while (mNumFeelers < limit)
    {
        int32_t best = 0;
        float bestScore = -1.0f;
        for (int32_t v = 0; v < n; ++v)
        {
            const zelkVertexPosition& p = mesh->GetVertex(v);
            const Vector3 point{p.x, p.y, p.z};
            float score = mNumFeelers == 0 ? point.LengthSquared() : FLT_MAX;
            for (int32_t f = 0; f < mNumFeelers; ++f)
                score = std::min(score, (point - mFeeler[f]).LengthSquared());
            if (score > bestScore)
            {
                bestScore = score;
                best = v;
            }
        }
        const zelkVertexPosition& p = mesh->GetVertex(best);
        mFeeler[mNumFeelers++] = {p.x, p.y, p.z};
    }

    mRadius = 0.0f;
    for (int32_t f = 0; f < mNumFeelers; ++f)
    {
        const float length = mFeeler[f].Length();
        if (!(length > 0.0f))
            continue;
        const float reach = skin + length;
        mRadius = std::max(mRadius, reach);
        mFeeler[f] = mFeeler[f] * (reach / length);
    }
    // Feeler 0 is the origin; the vertex it held moves to the end.
    mFeeler[mNumFeelers] = mFeeler[0];
    ++mNumFeelers;
    mFeeler[0] = {};

    mInstance->CreateCollisionPoints(nullptr, mNumFeelers);
    for (int32_t i = 0; i < mNumFeelers; ++i)
        AimPoint(i);
}

void WheelBody::BuildFeelers()
{
    DIALOG_ASSERT(mInstance != 0);
    DIALOG_ASSERT(mSpring > 0.0);
    if (mInstance == nullptr || !(mSpring > 0.0))
        return;
    const double skin = mBody.mMass / mSpring;
    float low[3] = {};
    float high[3] = {};
    ComputeInstanceBounds(*mInstance, low, high);
    mHalfWidth = (high[0] - low[0]) / 2.0 + skin;
    mWheelRadius = std::max(high[1] - low[1], high[2] - low[2]) / 2.0 + skin;
    mRadius = static_cast<float>(std::sqrt(mHalfWidth * mHalfWidth + mWheelRadius * mWheelRadius));
    mNumFeelers = kMaxFeelers;
    for (Vector3& feeler : mFeeler)
        feeler = {};
    mInstance->CreateCollisionPoints(nullptr, mNumFeelers);
    for (int32_t i = 0; i < mNumFeelers; ++i)
        AimPoint(i);
}

void WheelBody::UpdateFeelers()
{
    DIALOG_ASSERT(mNumFeelers == 9);
    if (mNumFeelers != kMaxFeelers || mInstance == nullptr)
        return;
    // The world's downward direction in wheel axes: the negated second row.
    const Matrix3d& m = mBody.mOri;
    const double dx = -m.m[3];
    const double dy = -m.m[4];
    const double dz = -m.m[5];
    // The face that looks down, and the lowest point of the rim.
    const float e = static_cast<float>(dx < 0.0 ? -mHalfWidth : mHalfWidth);
    const double across = std::sqrt(dy * dy + dz * dz);
    float l = static_cast<float>(mWheelRadius);
    float n = 0.0f;
    if (across > 0.0)
    {
        l = static_cast<float>(mWheelRadius * dy / across);
        n = static_cast<float>(mWheelRadius * dz / across);
    }
    mFeeler[1] = {e, l, n};
    mFeeler[2] = {e, n, -l};
    mFeeler[3] = {e, -l, -n};
    mFeeler[4] = {e, -n, l};
    mFeeler[5] = {e, 0.0f, 0.0f};
    mFeeler[6] = {-e, l, n};
    mFeeler[7] = {-e, n, -l};
    mFeeler[8] = {-e, -n, l};
    for (int32_t i = 1; i < kMaxFeelers; ++i)
        AimPoint(i);
}

} // namespace qorv
