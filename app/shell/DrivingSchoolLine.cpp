// The driving school's ghost line: painted on the track as marks of the race-line reaction,
// coloured by the instructor's pedals and fading in over its first segments, the goal post at
// its end, and the pupil's car's progress along it.
#include "app/effects/MarkPoint.h"
#include "app/effects/ReactionType.h"
#include "app/effects/SpecialFX.h"
#include "app/player/PlayerFile.h"
#include "app/shell/DrivingSchool.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkInstance.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{
namespace
{

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRedTint = 0x101u;
constexpr uint32_t kBlueTint = 0x10100u;
constexpr uint32_t kGreen = 0x20FF20u;
constexpr int32_t kFadeSegments = 7;
constexpr double kCentreSearch = 1.0;
constexpr double kEdgeSearch = 5.0;

// A pedal as a colour step 0..255: no number counts as 0.
int32_t PedalStep(float pedal)
{
    if (!(pedal > 0.0f))
        return 0;
    return static_cast<int32_t>(std::min(pedal, 1.0f) * 255.0f);
}

uint32_t WithAlpha(uint32_t colour, uint32_t alpha)
{
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}

// The track's height under (x, z) within above metres over y; false without a surface.
bool SurfaceHeight(double x, double y, double z, double above, float& height)
{
    HTreeQuery query;
    query.Set(x, y, z, above, nullptr);
    if (gHTree.FindPoly(query) == nullptr)
        return false;
    height = static_cast<float>(query.height);
    return true;
}

} // namespace

void DrivingSchool::PlaceRibbonPoint(const GhostNode& node, MarkPoint& point) const
{
    point.mPosition = node.mPosition;
    point.mSide = node.mPerpendicular * 2.0f;
    const Vector3& c = node.mPosition;
    float centre = 0.0f;
    if (!SurfaceHeight(c.x, c.y, c.z, kCentreSearch, centre))
        return;
    const Vector3 side = node.mPerpendicular * 2.0f;
    float left = centre;
    float right = centre;
    if (!SurfaceHeight(c.x - side.x, c.y, c.z - side.z, kEdgeSearch, left))
        left = centre;
    if (!SurfaceHeight(c.x + side.x, c.y, c.z + side.z, kEdgeSearch, right))
        right = centre;
    // An edge off the line through the centre and the other edge (a kerb, a wall) is laid as
    // the mirror of the other.
    if (std::fabs(right - (2.0f * centre - left)) > kRibbonTolerance)
    {
        if (std::fabs(right - centre) > std::fabs(left - centre))
            right = 2.0f * centre - left;
        else
            left = 2.0f * centre - right;
    }
    point.mPosition.y = std::max(centre, (left + right) * 0.5f) + gPlrFile.GRAPHIC_overlay_height.Get();
    point.mSide.y = (right - left) * 0.5f;
}

void DrivingSchool::DrawGhostLine(bool standingStart)
{
    int32_t fade = kFadeSegments;
    int32_t previousB = 0;
    MarkPoint previous;
    for (size_t i = 0; i < mNodes.size(); ++i)
    {
        const GhostNode& node = mNodes[i];
        const int32_t a = PedalStep(node.mPedals[0]);
        int32_t b = PedalStep(node.mPedals[1]);
        // Once the line shows, a released pedal 2 keeps its colour after a firm press.
        if (fade < kFadeSegments && b == 0 && previousB > 128)
            b = previousB;
        uint32_t colour = kWhite;
        if (b > 0 && a == 0)
            colour -= static_cast<uint32_t>(b) * kBlueTint;
        else if (a > 0 && b == 0)
            colour -= static_cast<uint32_t>(a) * kRedTint;
        else if (a > 0 && b > 0)
            colour -= a > b ? static_cast<uint32_t>(a) * kRedTint : static_cast<uint32_t>(b) * kBlueTint;
        MarkPoint point;
        PlaceRibbonPoint(node, point);
        if (i > 0 && (node.mTime >= kRollingStartTime || standingStart))
        {
            if (fade >= 1)
                colour = WithAlpha(colour, fade == kFadeSegments ? 0u : 255u / static_cast<uint32_t>(fade));
            if (mLesson.mGhostLineStyle == 2)
                colour = fade >= 1 && fade <= kFadeSegments
                             ? WithAlpha(kGreen, 255u / static_cast<uint32_t>(fade))
                             : WithAlpha(kGreen, 0xFFu);
            point.mAlpha = colour;
            if (mLesson.mGhostLineStyle != 0)
                gSpecialFX.AddReactionMark(RT_DSRACELINE, previous, point);
            --fade;
        }
        point.mAlpha = colour;
        previous = point;
        previousB = b;
    }
    PlaceGoalPost();
}

void DrivingSchool::PlaceGoalPost()
{
    if (mGoalPost == nullptr || mNodes.empty())
        return;
    const GhostNode& last = mNodes.back();
    Vector3 position = last.mPosition;
    const float across = last.mPerpendicular.Length();
    // A line of one node, or a node with no way across, has no frame for the offsets.
    if (mNodes.size() >= 2 && across > 0.0f)
    {
        const Vector3 side = last.mPerpendicular * (1.0f / across);
        const Vector3 travel = last.mPosition - mNodes[mNodes.size() - 2].mPosition;
        const float along = travel.Length();
        position = position + side * mLesson.mGoalXOffset;
        if (along > 0.0f)
            position = position + Vector3::Cross(side, travel * (1.0f / along)) * mLesson.mGoalYOffset;
    }
    mGoalPost->SetPositionAndOrientation(position.x, position.y, position.z, last.mOrientation.x,
                                         last.mOrientation.y, last.mOrientation.z);
}

const GhostNode* DrivingSchool::FindNearestNode(const Vehicle* vehicle)
{
    DIALOG_ASSERT_TEXT(vehicle != nullptr, "veh!=0");
    if (vehicle == nullptr || mCurrentNode < 0)
        return mCurrentNode < 0 ? nullptr : &mNodes[static_cast<size_t>(mCurrentNode)];
    const size_t end = std::min(mNodes.size(), static_cast<size_t>(mCurrentNode + kNearestSearch));
    float best = kNearestRange * kNearestRange;
    for (size_t i = static_cast<size_t>(mCurrentNode); i < end; ++i)
    {
        const Vector3 d = mNodes[i].mPosition - vehicle->mPosition;
        const float squared = d.LengthSquared();
        if (squared < best)
        {
            best = squared;
            mCurrentNode = static_cast<int32_t>(i);
        }
    }
    return &mNodes[static_cast<size_t>(mCurrentNode)];
}

bool DrivingSchool::UpdateProgress(const Vehicle* vehicle)
{
    if (mCurrentNode < 0)
        return false;
    DIALOG_ASSERT_TEXT(vehicle != nullptr, "veh!=0");
    if (vehicle == nullptr)
        return false;
    if (mViolation)
        return true;
    FindNearestNode(vehicle);
    if (static_cast<size_t>(mCurrentNode) + 1 >= mNodes.size())
        return true;
    // The car's distance from the line through the current node and the next, across it.
    const Vector3& from = mNodes[static_cast<size_t>(mCurrentNode)].mPosition;
    const Vector3 line = mNodes[static_cast<size_t>(mCurrentNode) + 1].mPosition - from;
    const Vector3 car = vehicle->mPosition - from;
    const float length = line.Length();
    mDistanceFromLine = length > 0.0f ? Vector3::Cross(line, car).Length() / length : car.Length();
    return false;
}

} // namespace qorv
