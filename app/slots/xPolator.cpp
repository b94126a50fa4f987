/*
 * Works out where a car or loose object is shown at a given time from the events stored in
 * mPrevious and mNext. For a replay, TestReplayEvent gathers the events on either side of the
 * current time and Interpolate blends between them. For live cars, TestEvent keeps the newest
 * location in mNext, and Position predicts onward from it and blends from the pose it last
 * produced, which it keeps in mPrevious. Both paths share the two events, so what one leaves there
 * is what the other starts from. Vehicle events must be in expanded form here, since the blending
 * reads the pose as floats.
 */
#include "app/slots/xPolator.h"

#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/SimpleLoc.h"
#include "app/slots/Slot.h"
#include "app/slots/ZipLoc.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/track/Waypoint.h"
#include "engine/util/FPUPrecision.h"
#include "engine/util/Rotation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

// Longest prediction past the newest event, s.
constexpr float kMaxPrediction = 1.25f;
// Two events further apart than this are not blended.
constexpr float kMaxBlendSpan = 5.0f;
// Squared horizontal distance over time above which the car jumps to the newer event
// (about 122 m in one second).
constexpr float kJumpLimit = 14981.386f;
// An event this much older than the newest is taken as a restarted clock.
constexpr float kClockResetAge = 5.0f;
// A placed location is lifted onto the closest surface at most this far above it.
constexpr double kLiftSearchAbove = 4.0;

// The integral over dt of a weight falling from 1 to 0 over c seconds.
float SoftTime(float dt, float c)
{
    // With c = 0.25, a dt of 0.1 gives 0.08, and anything from 0.25 on gives 0.125. The sign of dt
    // is kept. A c of 0 never reaches the division and gives 0.
    if (std::fabs(dt) < c)
        return dt * (2.0f - std::fabs(dt) / c) * 0.5f;
    return dt < 0.0f ? -c * 0.5f : c * 0.5f;
}

bool IsUsableTime(float t)
{
    // The two marker times stand for an empty previous or next event, so an event carrying one of
    // them must not be stored.
    return std::isfinite(t) && t != kNoPreviousTime && t != kNoNextTime;
}

void MakeEmpty(Event& e, float time)
{
    e = Event{};
    std::memset(e.mPayload, 0, sizeof e.mPayload);
    e.mTime = time;
}

Vector3 Unit(const Vector3& v)
{
    const float length = v.Length();
    // A zero vector stays zero instead of being divided by its length.
    return length > 0.0f ? v * (1.0f / length) : Vector3{};
}

Vector3 Blend(const Vector3& a, const Vector3& b, float wa, float wb)
{
    return a * wa + b * wb;
}

} // namespace

Vector3 CatmullRom(const Vector3& p0, const Vector3& v0, const Vector3& p1, const Vector3& v1, float s)
{
    // Coinciding points give p0, and s of 0 or 1 returns an end point without rounding error.
    const float d = (p1 - p0).Length();
    if (!(d > 0.0f) || s == 0.0f)
        return p0;
    if (s == 1.0f)
        return p1;
    // The outer control points lie one chord length behind p0 and ahead of p1 along the
    // velocities, so only the direction of travel shapes the curve, not the speed. Halfway, the
    // four points weigh -1/16, 9/16, 9/16 and -1/16.
    const Vector3 before = p0 - Unit(v0) * d;
    const Vector3 after = p1 + Unit(v1) * d;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (before * (-s + 2.0f * s2 - s3) + p0 * (2.0f - 5.0f * s2 + 3.0f * s3) +
            p1 * (s + 4.0f * s2 - 3.0f * s3) + after * (s3 - s2)) *
           0.5f;
}

xPolator::xPolator()
{
    Reset();
}

int32_t xPolator::Reset()
{
    mLatestTime = kNoPreviousTime;
    mLatestSession = 10;
    ClearPrevious();
    ClearNext();
    return 0;
}

void xPolator::ClearPrevious()
{
    MakeEmpty(mPrevious, kNoPreviousTime);
}

void xPolator::ClearNext()
{
    MakeEmpty(mNext, kNoNextTime);
}

void xPolator::TestReplayEvent(float now, const Event& e)
{
    if (e.GetClass() != ECLASS_LOC || !IsUsableTime(e.mTime))
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Location event of class %d type %d time %g dropped", e.GetClass(),
                   e.GetType(), static_cast<double>(e.mTime));
        return;
    }
    // Narrows the bracket around now: the latest event not after it becomes mPrevious, the
    // earliest one after it mNext. Events may therefore arrive in any order, and one at exactly
    // now counts as previous.
    if (e.mTime <= now && e.mTime > mPrevious.mTime)
        mPrevious = e;
    else if (e.mTime > now && e.mTime < mNext.mTime)
        mNext = e;
}

bool xPolator::TestEvent(float, const Event& e)
{
    const int32_t type = e.GetType();
    if (e.GetClass() != ECLASS_LOC || (type != ETYPE_ZIPLOC && type != ETYPE_SIMPLELOC) ||
        !IsUsableTime(e.mTime) || e.GetOwner() >= kSlotCount)
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Location event of class %d type %d time %g dropped", e.GetClass(), type,
                   static_cast<double>(e.mTime));
        return false;
    }
    const int32_t session = static_cast<int32_t>(e.mSession & 15u);
    // Drops late and repeated events. With the latest at 100 s, one at 97 s is refused, but one at
    // 94 s is accepted and takes mLatestTime back with it. A different session number or an empty
    // mNext also lets an older event in.
    if (e.mTime <= mLatestTime && e.mTime >= mLatestTime - kClockResetAge && NextValid() &&
        session == mLatestSession)
        return false;
    mLatestTime = e.mTime;
    mLatestSession = session;
    if (type == ETYPE_ZIPLOC)
    {
        if (!e.IsExpandedZipLoc())
        {
            // The event is const, so a copy is expanded before it is stored.
            Event expanded = e;
            expanded.ExpandZipLoc();
            mNext = expanded;
        }
        else
        {
            mNext = e;
        }
    }
    else
    {
        SimpleLoc simple;
        simple.Read(e.mPayload);
        // A simple location is turned into a full one when mNext is empty; otherwise it updates
        // the one already there.
        if (!NextValid())
            simple.MakeZipLoc(mNext, e.GetOwner(), e.mTime);
        else
            simple.UpdateZipLoc(mNext, e.mTime);
    }
    // The owner indexes gSlots here, which is why it was checked against kSlotCount above. By now
    // mNext is expanded on every path.
    gSlots[e.GetOwner()].mVehicle.UpdateRideHeight(ZipLoc(mNext).GetExpandedPosition());
    return true;
}

bool xPolator::Interpolate(float t, Event& out, float lift)
{
    if (mPrevious.GetType() == ETYPE_ZIPLOC && mPrevious.GetClass() == ECLASS_LOC)
    {
        if (!NextValid())
            return false;
        const bool result = InterpolateVehicle(t, mPrevious, mNext, out);
        // The result tells whether a pose was made, not whether it had to be lifted.
        if (result)
            LiftAboveGround(out, lift);
        return result;
    }
    return InterpolateObject(t, out);
}

bool xPolator::InterpolateObject(float t, Event& out) const
{
    // A loose object is placed only between two of its events.
    if (!PreviousValid() || !NextValid())
        return false;
    out.Set(mPrevious.GetClass(), mPrevious.GetType(), mPrevious.GetSize(), mPrevious.GetOwner(), t,
            ESEND_NORMAL);
    const float span = mNext.mTime - mPrevious.mTime;
    // Events with the same time would divide by zero; the previous one is then used alone.
    const float wNext = span > 0.0f ? (t - mPrevious.mTime) / span : 0.0f;
    const float wPrev = 1.0f - wNext;
    LooseLocation prev;
    LooseLocation next;
    prev.Read(mPrevious.mPayload);
    next.Read(mNext.mPayload);
    // Starting from the older event keeps its values for whatever is not blended below.
    LooseLocation result = prev;
    result.mPosition = Blend(prev.mPosition, next.mPosition, wPrev, wNext);

    const Matrix3 rPrev = QuaternionToMatrix(prev.mOrientation);
    const Matrix3 rNext = QuaternionToMatrix(next.mOrientation);
    // The spin is brought into the object's own frame, because it is applied to a matrix that
    // already holds the object's orientation.
    const Vector3 omegaLocal = Matrix3TransposeTransform(rPrev, prev.mRotation);
    Matrix3 carried = rPrev;
    AxisAngleToMatrix(carried, omegaLocal * span);
    Matrix3 carriedT;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            carriedT(r, c) = carried(c, r);
    // Spinning on at the old rate for the whole span rarely ends exactly at the next orientation.
    // A rotation's transpose is its inverse, so this product is the turn still missing, and it is
    // added in proportion to wNext. The object keeps its spin in between and still arrives at
    // rNext.
    const Vector3 error = QuaternionToRotationVector(MatrixToQuaternion(Matrix3Multiply(carriedT, rNext)));
    Matrix3 shown = rPrev;
    AxisAngleToMatrix(shown, omegaLocal * (t - mPrevious.mTime));
    AxisAngleToMatrix(shown, error * wNext);
    result.mOrientation = MatrixToQuaternion(shown);

    result.mVelocity = Blend(prev.mVelocity, next.mVelocity, wPrev, wNext);
    result.mRotation = Blend(prev.mRotation, next.mRotation, wPrev, wNext);
    result.Write(out.mPayload);
    return true;
}

// Gathers what depends on the two events but not on the time shown, and decides whether they can
// be blended at all. A fixedWeight of zero or more overrides the time-based weight in
// BlendVehicleRun.
xPolator::VehicleRun xPolator::MakeVehicleRun(const Event& prev, const Event& next, bool previousValid)
{
    // Read-only views of the two events.
    const ZipLoc a(const_cast<Event&>(prev));
    const ZipLoc b(const_cast<Event&>(next));
    VehicleRun run;
    run.prevTime = prev.mTime;
    // The end is never before the start, as std::clamp requires, even when the events are out of
    // order.
    run.nextTime = std::max(prev.mTime, next.mTime);
    run.span = next.mTime - prev.mTime;
    run.pa = a.GetExpandedPosition();
    run.pb = b.GetExpandedPosition();
    run.va = a.GetVelocity();
    run.vb = b.GetVelocity();
    run.qa = EulerToQuaternion(a.GetExpandedAngles());
    run.qb = EulerToQuaternion(b.GetExpandedAngles());
    const float dx = run.pb.x - run.pa.x;
    const float dz = run.pb.z - run.pa.z;
    // Too long a span holds the older event if there is a valid one. A jump shows the newer event
    // at once; the distance is squared but the time is not, so over 0.25 s the limit is about 61
    // m. Height is left out of the test. Without a positive span the older event stays, which also
    // keeps BlendVehicleRun from dividing by zero.
    if (run.span > kMaxBlendSpan)
        run.fixedWeight = previousValid ? 0.0f : 1.0f;
    else if (run.span > 0.0f && (dx * dx + dz * dz) / run.span >= kJumpLimit)
        run.fixedWeight = 1.0f;
    else if (!(run.span > 0.0f))
        run.fixedWeight = 0.0f;
    return run;
}

float xPolator::BlendVehicleRun(const VehicleRun& run, float t, Vector3& position, Vector3& angles)
{
    t = std::clamp(t, run.prevTime, run.nextTime);
    float portion = 0.0f;
    float wNext = run.fixedWeight;
    if (wNext < 0.0f)
        wNext = portion = std::clamp((t - run.prevTime) / run.span, 0.0f, 1.0f);
    const float wPrev = 1.0f - wNext;
    // The curve is used only strictly between the events; at a weight of 0 or 1 the plain blend
    // gives the end position.
    position = wPrev > 0.0f && wPrev < 1.0f ? CatmullRom(run.pa, run.va, run.pb, run.vb, portion)
                                            : Blend(run.pa, run.pb, wPrev, wNext);
    Quat q;
    QuaternionSlerp(q, run.qa, run.qb, wNext);
    angles = QuaternionToEuler(q);
    return wNext;
}

bool xPolator::InterpolateVehicle(float t, const Event& prev, const Event& next, Event& out) const
{
    // The same limits as in BlendVehicleRun, so the time stamped on the result matches the pose it
    // holds.
    t = std::clamp(t, prev.mTime, std::max(prev.mTime, next.mTime));
    // ZipLoc needs a non-const event, hence the copies.
    Event prevCopy = prev;
    Event nextCopy = next;
    ZipLoc a(prevCopy);
    ZipLoc b(nextCopy);
    out.Set(prev.GetClass(), prev.GetType(), prev.GetSize(), prev.GetOwner(), t, ESEND_NORMAL);
    Vector3 position;
    Vector3 angles;
    const float wNext = BlendVehicleRun(MakeVehicleRun(prev, next, PreviousValid()), t, position, angles);
    const float wPrev = 1.0f - wNext;
    const float span = next.mTime - prev.mTime;

    ZipLoc o(out);
    o.SetExpandedPose(position, angles);
    for (int32_t w = 0; w < 4; ++w)
    {
        float ya = 0.0f, sa = 0.0f, yb = 0.0f, sb = 0.0f;
        a.GetWheel(w, ya, sa);
        b.GetWheel(w, yb, sb);
        o.SetWheel(w, ya * wPrev + yb * wNext, sa * wPrev + sb * wNext);
    }
    o.SetVelocityAndRotation(Blend(a.GetVelocity(), b.GetVelocity(), wPrev, wNext),
                             Blend(a.GetRotation(), b.GetRotation(), wPrev, wNext));
    o.SetPlanarAcceleration(Blend(a.GetPlanarAcceleration(), b.GetPlanarAcceleration(), wPrev, wNext));

    // Words A and B: the older event's until the blend starts, then the newer one's with the
    // controls blended.
    std::memcpy(out.mPayload, (wNext <= 0.0f ? prev : next).mPayload, 8);
    if (wNext > 0.0f && wNext < 1.0f)
    {
        o.SetSteering(a.GetSteering() * wPrev + b.GetSteering() * wNext);
        o.SetThrottle(a.GetThrottle() * wPrev + b.GetThrottle() * wNext);
        // Engine speed is averaged only within one gear, as a mean across a shift would fit
        // neither. Across a shift the older speed holds for the first half of the span, then the
        // newer one, already copied with word A, applies.
        if (a.GetGear() == b.GetGear())
            o.SetEngineSpeed(a.GetEngineSpeed() * wPrev + b.GetEngineSpeed() * wNext);
        else if (t < prev.mTime + span * 0.5f)
            o.SetEngineSpeed(a.GetEngineSpeed());
    }
    return true;
}

bool xPolator::Predict(float t, const Event& src, Event& out, float gravityFactor) const
{
    // The pose is carried at most 1.25 s either way, while the event is still stamped with the
    // full time t.
    const float dt = std::clamp(t - src.mTime, -kMaxPrediction, kMaxPrediction);
    out = src;
    out.mTime = t;
    Event srcCopy = src;
    ZipLoc in(srcCopy);
    const Vector3 v = in.GetVelocity();
    const Vector3 planar = in.GetPlanarAcceleration();
    const Vector3 a{planar.x, -9.81f * gravityFactor, planar.z};
    const Vector3 p = in.GetExpandedPosition();
    // The acceleration counts fully at first and fades out over 0.25 s, so a brief peak is not
    // carried on. With dt = 0.5 and 4 m/s², it adds 0.125 m instead of the 0.5 m of a constant
    // acceleration.
    const Vector3 h = p + (v + a * (0.5f * SoftTime(dt, 0.25f))) * dt;

    Vector3 lineAcceleration;
    float follow = 0.0f;
    const int32_t owner = src.GetOwner();
    // The car's last known waypoint is passed as a hint; an owner beyond the slots has none and
    // must not index gSlots.
    Waypoint* hint = owner < kSlotCount ? gSlots[owner].mVehicle.mBestWaypoint : nullptr;
    const Waypoint* wp = gAIDatabase.FindNearestWaypoint(h, hint);
    if (wp != nullptr)
    {
        const Vector3 l0 = TrackVelocityAt(wp, p);
        const Vector3 l1 = TrackVelocityAt(wp, h);
        if (dt != 0.0f)
            lineAcceleration = (l1 - l0) * (1.0f / dt);
        // The more the car's velocity differs from the track line's, the less it is bent along the
        // line. With a setting of 1, a car at 50 m/s that differs by 10 m/s gets about 0.8. The
        // 0.01 avoids dividing by zero for a standing car.
        follow = gPlrFile.MULTI_path_prediction.Get() -
                 std::sqrt((v - l0).LengthSquared() / (v.LengthSquared() + 0.01f));
        follow = std::clamp(follow, 0.0f, 1.0f);
    }
    ZipLoc o(out);
    const Vector3 position = h + lineAcceleration * (0.5f * follow * dt * (dt - SoftTime(dt, 0.25f)));

    const Vector3 omega = in.GetRotation();
    const float pitchRoll = gPlrFile.MULTI_pitch_roll_extrapolation.Get();
    const float yaw = gPlrFile.MULTI_yaw_rotate_extrapolation.Get();
    Matrix3 orientation = EulerToMatrix(in.GetExpandedAngles());
    // Yaw has a fade time of its own, apart from pitch and roll, so each turn stops growing once
    // dt passes its setting.
    AxisAngleToMatrix(orientation, {omega.x * SoftTime(dt, pitchRoll), omega.y * SoftTime(dt, yaw),
                                    omega.z * SoftTime(dt, pitchRoll)});
    o.SetExpandedPose(position, MatrixToEuler(orientation));
    return true;
}

Vector3 xPolator::TrackVelocityAt(const Waypoint* wp, const Vector3& x)
{
    if (wp == nullptr)
        return {};
    // The walks stop at missing links and after as many steps as there are waypoints.
    const int32_t limit = std::max(gAIDatabase.mNumWaypoints, 1);
    // The projection is the distance along the waypoint's direction. A negative one means the
    // point lies behind, so the search steps back; one beyond the distance to the next waypoint
    // steps forward.
    float projection = Vector3::Dot(x - wp->mPathPoint, wp->mDir);
    for (int32_t step = 0; projection < 0.0f && wp->prev != nullptr && step < limit; ++step)
    {
        wp = wp->prev;
        projection = Vector3::Dot(x - wp->mPathPoint, wp->mDir);
    }
    for (int32_t step = 0; projection > wp->DistanceToNext() && wp->next != nullptr && step < limit; ++step)
    {
        wp = wp->next;
        projection = Vector3::Dot(x - wp->mPathPoint, wp->mDir);
    }
    const float distance = wp->DistanceToNext();
    // The point's share of the way to the next waypoint, held to 0..1 for when a walk stopped
    // early.
    const float u = distance > 0.0f ? std::clamp(projection / distance, 0.0f, 1.0f) : 0.0f;
    const Waypoint* n = wp->next != nullptr ? wp->next : wp;
    const Waypoint* after = n->next != nullptr ? n->next : n;
    const Waypoint* before = wp->prev != nullptr ? wp->prev : wp;
    // At the end of a branch the direction falls back on the waypoint's own.
    Vector3 nextDir = Unit(after->mPathPoint - wp->mPathPoint);
    // Each direction runs between the neighbours on either side of its waypoint, so it changes
    // smoothly from one stretch to the next.
    Vector3 hereDir = Unit(n->mPathPoint - before->mPathPoint);
    if (nextDir.IsZero())
        nextDir = n->mDir;
    if (hereDir.IsZero())
        hereDir = wp->mDir;
    const Vector3 atNext = nextDir * n->mPredictedSpeed;
    const Vector3 atHere = hereDir * wp->mPredictedSpeed;
    // Directions are scaled by the planned speeds before blending, so the result turns and changes
    // speed together.
    return atHere + (atNext - atHere) * u;
}

bool xPolator::LiftAboveGround(Event& event, float lift)
{
    ZipLoc loc(event);
    Vector3 position = loc.GetExpandedPosition();
    // False here means the position was left as it was, so the payload needs no rewriting.
    if (!LiftAboveGround(position, lift))
        return false;
    loc.SetExpandedPose(position, loc.GetExpandedAngles());
    return true;
}

bool xPolator::LiftAboveGround(Vector3& position, float lift)
{
    HTreeQuery query;
    query.x = position.x;
    query.y = position.y;
    query.z = position.z;
    query.maxAbove = kLiftSearchAbove;
    if (gHTree.FindPoly(query) == nullptr)
        return false;
    const float lifted = static_cast<float>(query.height) + lift;
    // A car is only ever raised, never pulled down. With the surface at 12.0 and a lift of 0.3, a
    // height of 12.1 becomes 12.3, while 12.5 stays.
    if (!(lifted > position.y))
        return false;
    position.y = lifted;
    return true;
}

bool xPolator::Position(float t, Event& out, float lift, bool doLift)
{
    if (!NextValid() || !IsUsableTime(t))
        return false;
    bool result = false;
    // Without an earlier pose, or when time has not moved past it, there is nothing to blend from
    // and the prediction is used directly.
    if (PreviousValid() && mPrevious.mTime < t)
    {
        // Aims as far ahead as the last pose lies behind, so the car covers about half the way to
        // the prediction per call, and a correction is spread over several calls. From 10.00 to
        // 10.02 the target is 10.04, a weight of 0.5. After a long gap the 0.5 s limit raises the
        // weight: 2 s gives 2 / 2.5 = 0.8. The 1 ms minimum keeps the target ahead of t.
        const float delta = std::clamp(t - mPrevious.mTime, 0.001f, 0.5f);
        Event predicted;
        Predict(t + delta, mNext, predicted, 1.0f);
        result = InterpolateVehicle(t, mPrevious, predicted, out);
    }
    else
    {
        result = Predict(t, mNext, out, 1.0f);
    }
    // Stored before the lift, so the next blend starts from the unlifted pose and the correction
    // does not build up from call to call.
    mPrevious = out;
    if (result && doLift)
    {
        // The ground query works with doubles, so the floating-point precision is raised for it
        // and put back afterwards for the caller.
        const uint16_t precision = SetFPUPrecision(kFPUPrecisionDouble);
        LiftAboveGround(out, lift);
        RestoreFPUPrecision(precision);
    }
    return result;
}

} // namespace qorv
