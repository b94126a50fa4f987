/*
 * Holds a chain of control points and turns a distance along it into a position on a smooth curve.
 * SetControlPoints, Read and CopyFrom fill the points and recompute the lengths; Evaluate then
 * sets mCurrent and mDistance. The first and last points only shape the curve, and the travelled
 * part runs from the second point to the last but one. Filling puts the distance back to 0 and
 * clears mCurrent, so Evaluate must follow before the position is used.
 */
#include "app/camera/MovementPath.h"

#include "app/camera/CameraFileReport.h"
#include "engine/util/FileLine.h"
#include "engine/util/SmartFile.h"
#include "framework/DialogAssert.h"

#include <cstring>
#include <string>

namespace qorv
{

void ControlPoint::SetPosition(const Vector3* p)
{
    DIALOG_ASSERT(p != nullptr && "p");
    if (p != nullptr)
        position = *p;
}

int32_t MovementPath::SetControlPoints(const Vector3* positions, int32_t count)
{
    // Checked before Clear, so a refused call leaves the old path as it was.
    if (positions == nullptr || count < kMinPoints)
        return 1;
    Clear();
    mPoints.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        mPoints[static_cast<size_t>(i)].SetPosition(&positions[i]);
    ComputeLengths();
    return 0;
}

int32_t MovementPath::Read(SmartFile& file)
{
    // Points gather here first, so a block with too few of them does not disturb the present path.
    std::vector<Vector3> read;
    bool droppedSaid = false;
    FileLine line;
    line.mStrict = true;
    while (line.ReadFrom(file))
    {
        const int32_t kind = line.ProcessStr();
        if (kind == FILELINE_NOWORD)
            break;
        Vector3 point;
        if ((kind == FILELINE_DATA || kind == FILELINE_BRACE) &&
            line.ReadFloats("CONTROLPOINT", &point.x, &point.y, &point.z))
        {
            if (static_cast<int32_t>(read.size()) < kMaxFilePoints)
                read.push_back(point);
            else if (!droppedSaid)
            {
                // The path's first point too many is said, once for the path.
                droppedSaid = true;
                SayCameraFileError(file, "a movement path holds more than " + std::to_string(kMaxFilePoints) +
                                             " control points; the rest are left out");
            }
        }
        // Tested after the point is taken, so a brace closing a ControlPoint line ends the block
        // without losing that point. Points over the limit are still read, which brings the file
        // to the end of the block.
        const size_t length = std::strlen(line.mLine);
        if (length > 0 && line.mLine[length - 1] == '}')
            break;
    }
    if (static_cast<int32_t>(read.size()) < kMinPoints)
        return 1;
    return SetControlPoints(read.data(), static_cast<int32_t>(read.size()));
}

int32_t MovementPath::Write(SmartFile& file, int32_t indent) const
{
    if (static_cast<int32_t>(mPoints.size()) < kMinPoints)
        return 1;
    const std::string pad(static_cast<size_t>(indent > 0 ? indent : 0), ' ');
    file.FPrintf("%s%s\n", pad.c_str(), "MovementPath");
    file.FPrintf("%s{\n", pad.c_str());
    for (const ControlPoint& point : mPoints)
        file.FPrintf("%s  ControlPoint=(%f, %f, %f)\n", pad.c_str(), static_cast<double>(point.position.x),
                     static_cast<double>(point.position.y), static_cast<double>(point.position.z));
    file.FPrintf("%s}\n", pad.c_str());
    return 0;
}

void MovementPath::Clear()
{
    mPoints.clear();
    mLength = 0.0f;
    mDistance = 0.0f;
    mCurrent = {};
}

void MovementPath::CopyFrom(const MovementPath& other)
{
    if (other.GetCount() < kMinPoints)
        return;
    Clear();
    mPoints = other.mPoints;
    ComputeLengths();
}

const ControlPoint* MovementPath::GetControlPoint(int32_t i) const
{
    if (i < 0 || i >= GetCount())
        return nullptr;
    return &mPoints[static_cast<size_t>(i)];
}

void MovementPath::ComputeLengths()
{
    for (size_t i = 0; i < mPoints.size(); ++i)
        mPoints[i].cumulativeLength =
            i == 0 ? 0.0f : mPoints[i - 1].cumulativeLength + (mPoints[i].position - mPoints[i - 1].position).Length();
    // The eye travels all spans but the first and last, and distance is measured one span behind
    // it, so the length stops at the third point from the end. Points at 0, 10, 20, 30 and 40 m
    // give a length of 20 m, over which the eye goes from 10 to 30 m.
    mLength = mPoints.size() >= 3 ? mPoints[mPoints.size() - 3].cumulativeLength : 0.0f;
}

void MovementPath::Evaluate(float d)
{
    if (mPoints.empty())
        return;
    mEvaluated = true;
    EvaluateAt(d);
}

void MovementPath::EvaluateAt(float d)
{
    const size_t count = mPoints.size();
    // A distance that is no number counts as the start.
    if (!(d >= 0.0f))
    {
        mCurrent = mPoints[1].position;
        mDistance = 0.0f;
        return;
    }
    // Also catches a path whose points all coincide: its length is 0, so distance 0 already gives
    // the last point but one.
    if (d >= mLength)
    {
        mCurrent = mPoints[count - 2].position;
        mDistance = mLength;
        return;
    }
    // The span from P(i + 1) to P(i + 2) is travelled over the distance from P(i) to
    // P(i + 1); a span of no length is never chosen, so t never divides by zero.
    for (size_t i = 0; i + 3 < count; ++i)
    {
        const float l0 = mPoints[i].cumulativeLength;
        const float l1 = mPoints[i + 1].cumulativeLength;
        if (!(l0 <= d && d < l1))
            continue;
        // With points 10 m apart, d = 5 gives i = 0 and t = 0.5, which puts the eye at 15 m. Where
        // neighbouring spans differ, the eye does not move at the rate of d: a 4 m span followed
        // by an 8 m one carries it 8 m for 4 m of distance.
        const float t = (d - l0) / (l1 - l0);
        const float t2 = t * t;
        const float t3 = t2 * t;
        // A Catmull-Rom spline: after halving, only P(i + 1) has weight at t = 0 and only P(i + 2)
        // at t = 1, so the curve passes through its points and the spans meet.
        mCurrent = (mPoints[i].position * (-t3 + 2.0f * t2 - t) + mPoints[i + 1].position * (3.0f * t3 - 5.0f * t2 + 2.0f) +
                    mPoints[i + 2].position * (-3.0f * t3 + 4.0f * t2 + t) + mPoints[i + 3].position * (t3 - t2)) *
                   0.5f;
        mDistance = d;
        return;
    }
}

} // namespace qorv
