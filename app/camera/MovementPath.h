// A smooth path through control points (view convention) along which a tracking camera
// travels: a Catmull-Rom spline from point 1 to point count - 2, the end points shaping its
// ends, travelled by distance. A usable path has at least 4 points; a file block gives at
// most 20.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>
#include <vector>

class SmartFile;

namespace qorv
{

struct ControlPoint
{
    // Requires its vector.
    void SetPosition(const Vector3* p);

    Vector3 position;
    // The straight distance from point 0 to this point.
    float cumulativeLength = 0.0f;
};

class MovementPath
{
public:
    static constexpr int32_t kMinPoints = 4;
    static constexpr int32_t kMaxFilePoints = 20;

    // 1, changing nothing, with no positions or fewer than 4; else 0.
    int32_t SetControlPoints(const Vector3* positions, int32_t count);
    // Reads the CONTROLPOINT lines of a path block up to its closing line; 1, changing
    // nothing, with fewer than 4 points.
    int32_t Read(SmartFile& file);
    // 1, writing nothing, with fewer than 4 points.
    int32_t Write(SmartFile& file, int32_t indent) const;
    // Frees the points; the evaluated flag stays.
    void Clear();
    // Nothing when the other has fewer than 4 points.
    void CopyFrom(const MovementPath& other);
    const ControlPoint* GetControlPoint(int32_t i) const;
    // The point at distance d along the path, clamped to its ends; nothing without points.
    void Evaluate(float d);

    int32_t GetCount() const { return static_cast<int32_t>(mPoints.size()); }
    float GetLength() const { return mLength; }
    float GetDistance() const { return mDistance; }
    const Vector3& GetCurrent() const { return mCurrent; }
    bool IsEvaluated() const { return mEvaluated; }
    // The travel state a camera reset starts again from.
    void ResetTravel()
    {
        mDistance = 0.0f;
        mEvaluated = false;
    }

private:
    void ComputeLengths();
    void EvaluateAt(float d);

    std::vector<ControlPoint> mPoints;
    float mLength = 0.0f;
    float mDistance = 0.0f;
    Vector3 mCurrent;
    bool mEvaluated = false;
};

} // namespace qorv
