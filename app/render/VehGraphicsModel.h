// What a car's set-up reads from its graphics model and hands back to it: the wheel centres,
// the bounding box and reference height, the scene instances of the body, wheels, wings and
// detachable parts with their positions and vertices, and, written by the set-up, the body
// offset, wheel alignment, collision segments and body points. Filled from the car's meshes
// when its scene loads; without a scene (dedicated server, headless test) it keeps what it is
// given, and a car whose definition gives its wheel tracks, wheel bases and feelers needs
// nothing more.
#pragma once

#include "app/vehicle/WheelIndex.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <vector>

namespace qorv
{

// One scene instance of the car: whether the model has it, where it sits in the model and
// the vertices of its meshes in its own frame.
struct VehModelInstance
{
    // The vertex farthest along d, or (0, 0, 0) when no vertex lies on d's positive side.
    Vector3 SupportPoint(const Vector3& d) const;

    bool mExists = false;
    Vector3 mPosition;
    std::vector<Vector3> mVertices;
};

struct VehGraphicsModel
{
    static constexpr int32_t kNumParts = 8;
    static constexpr int32_t kNumCollisionPoints = 13;
    // The thirteen collision points and twelve undertray points.
    static constexpr int32_t kNumBodyPoints = W_MAX + 4 + 4 + 1 + 12;

    Vector3 BoundsCentre() const { return (mBoundsMin + mBoundsMax) * 0.5f; }
    // Body point i (0..24) in the model frame; an index outside is reported and ignored.
    void SetBodyPoint(int32_t i, const Vector3& point);

    Vector3 mWheelCentre[W_MAX];
    Vector3 mBoundsMin;
    Vector3 mBoundsMax;
    float mReferenceHeight = 0.0f;
    Vector3 mBodyReference;
    VehModelInstance mBody;
    VehModelInstance mWheel[W_MAX];
    VehModelInstance mFrontWing;
    VehModelInstance mRearWing;
    VehModelInstance mPart[kNumParts];

    // Written by the set-up.
    Vector3 mBodyOffset;
    float mToe[W_MAX] = {};
    float mCamber[W_MAX] = {};
    // Start and end of each collision segment, model frame.
    Vector3 mCollisionSegment[kNumCollisionPoints][2];
    Vector3 mBodyPoint[kNumBodyPoints];
};

} // namespace qorv
