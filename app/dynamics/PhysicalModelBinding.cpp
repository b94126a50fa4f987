// Binding the car's physical model: the bodies and bars the detailed model works with, found
// by their fixed names (letter case ignored), and the track bar of a solid rear axle.
#include "app/dynamics/HDVehicle.h"

#include "app/core/Trace.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace qorv
{

namespace
{

constexpr const char* kTrackBar = "track_bar";
// sin 45 degrees: a hub axis nearer the vertical than this turns no wheel along the road.
constexpr double kSteepestHubAxis = 0.70710678;
// A bar whose ends lie closer than this (m) has no direction to hold.
constexpr double kShortestBar = 1e-3;

// The model may list the two bodies of a bar in either order, so both are tried.
bool Connects(const Bar& bar, const RigidBody* a, const RigidBody* b)
{
    return (bar.mPosBody == a && bar.mNegBody == b) || (bar.mPosBody == b && bar.mNegBody == a);
}

bool NamedTrackBar(const Bar& bar)
{
    return strcasecmp(bar.mName.c_str(), kTrackBar) == 0;
}

// Any body other than the positive one yields the negative half, so the answer has a meaning only
// for a body the bar is attached to.
HalfBar* HalfOn(const Bar& bar, const RigidBody* body)
{
    return bar.mPosBody == body ? bar.mPosHalf : bar.mNegHalf;
}

} // namespace

// Returns 0 for a complete model and -1 otherwise. A failed load, a missing chassis or a missing
// steering arm ends the binding at once, because the steps after it need them; wheels, spindles,
// axle and tank are looked up first and judged together at the end, so one run reports all that
// are absent.
int32_t HDVehicle::BindPhysicalModel(const char* fileName, const char* logFolder)
{
    const int32_t ret = mSystem.LoadPhysicalModel(fileName != nullptr ? fileName : "", logFolder);
    DIALOG_ASSERT((ret == 0) && "Could not find *.SP file");
    if (ret != 0)
        return -1;

    // One entry per body, so the array can only be sized after the model has been loaded.
    mSavedBodyForces = std::make_unique<SavedBodyForces[]>(static_cast<size_t>(mSystem.mNumBodies));

    mBody = mSystem.FindBody("body");
    DIALOG_ASSERT(mBody != 0);
    if (mBody == nullptr)
        return -1;

    const char* const armNames[2] = {"fl_steering", "fr_steering"};
    for (int32_t side = 0; side < 2; ++side)
    {
        const Bar* bar = mSystem.FindBar(armNames[side]);
        if (side == 0)
            DIALOG_ASSERT((bar != 0) && "Left steering arm not found in physical model");
        else
            DIALOG_ASSERT((bar != 0) && "Right steering arm not found in physical model");
        if (bar == nullptr)
            return -1;
        // Picks the arm's end on the chassis, whichever side of the bar that is. The pointer leads
        // into the model's own bar, so moving this end moves the bar.
        mSteeringArm[side].mEnd = bar->mPosBody == mBody ? bar->mPosHalf : bar->mNegHalf;
        // The model's own rack position until the instancing places the steering.
        mSteeringArm[side].mRestX = mSteeringArm[side].mEnd->mOffset.x;
    }

    const char* const wheelNames[W_MAX] = {"fl_wheel", "fr_wheel", "rl_wheel", "rr_wheel"};
    const char* const spindleNames[W_MAX] = {"fl_spindle", "fr_spindle", "rl_spindle", "rr_spindle"};
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        mWheel[i].mWheel = mSystem.FindBody(wheelNames[i]);
        mWheel[i].mSpindle = mSystem.FindBody(spindleNames[i]);
        // Each step ends with the wheel turned from its carrier and spin (SyncWheelBodies).
        if (mWheel[i].mWheel != nullptr)
            mWheel[i].mWheel->mSpunByOwner = true;
    }
    mRearAxle = mSystem.FindBody("rear_axle");
    mFuelTank = mSystem.FindBody("fuel_tank");
    mDriverHead = mSystem.FindBody("driver_head");

    // SetTrackBarHeight finds the track bar by name alone, so the name is settled here. The count
    // stops at two, as only none, one or several matters, and none of the findings in this block
    // makes the binding fail.
    if (mRearAxle != nullptr)
    {
        Bar* sole = nullptr;
        int32_t between = 0;
        for (int32_t b = 0; b < mSystem.mNumBars && between < 2; ++b)
        {
            if (Connects(mSystem.mBar[b], mBody, mRearAxle))
            {
                sole = &mSystem.mBar[b];
                ++between;
            }
        }
        // With several bars between chassis and axle only the name can tell which is the track
        // bar.
        if (between >= 2)
        {
            int32_t named = 0;
            for (int32_t b = 0; b < mSystem.mNumBars; ++b)
                named += NamedTrackBar(mSystem.mBar[b]) ? 1 : 0;
            if (named != 1)
            {
                DIALOG_ASSERT(!"Didn't find exactly 1 suspension bar named track_bar with rear axle ... this "
                               "*may* be a problem?");
                TRACE_LINE(1,
                           "Found %d bars named \"%s\", expected 1 (but this may be okay if suspension "
                           "doesn't have a track bar?)",
                           named, kTrackBar);
            }
        }
        else if (between == 1)
        {
            // A single bar between chassis and axle can only be the track bar, so a nameless one
            // is given the name; one with another name keeps it and is merely reported.
            if (sole->mName.empty())
                sole->mName = kTrackBar;
            else if (!NamedTrackBar(*sole))
                DIALOG_ASSERT(!"Sole suspension bar between rear axle and body was named something other "
                               "than track_bar ... this *may* be a problem?");
        }
    }

    bool complete = true;
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        DIALOG_ASSERT((mWheel[i].mWheel != 0) && "Wheel not found in physical model file (*.SP)");
        complete = complete && mWheel[i].mWheel != nullptr;
    }
    DIALOG_ASSERT((mWheel[W_FL].mSpindle != 0) && "FL spindle not found in physical model file (*.SP)");
    DIALOG_ASSERT((mWheel[W_FR].mSpindle != 0) && "FR spindle not found in physical model file (*.SP)");
    DIALOG_ASSERT((((mWheel[W_RL].mSpindle != 0) && (mWheel[W_RR].mSpindle != 0)) ^ (mRearAxle != 0)) &&
                  "Either both rear spindles or one solid rear axle (but not all three)" &&
                  "are required in the physical model file (*.SP)");
    // Both rear spindles without an axle pass, and so does an axle without spindles; both spindles
    // plus an axle, or neither kind, fail. The comparisons yield bools, so the bitwise ^ acts as a
    // logical exclusive or.
    const bool rearLayout =
        ((mWheel[W_RL].mSpindle != nullptr) && (mWheel[W_RR].mSpindle != nullptr)) ^ (mRearAxle != nullptr);
    DIALOG_ASSERT((mFuelTank != 0) && "No fuel tank found in physical model file (*.SP)");
    DIALOG_ASSERT(
        (mDriverHead != 0) &&
        "Driver's head not found in physical model file (*.SP), but you may safely ignore this assert");
    // The driver's head is left out on purpose: HeadModel counts as inactive without a body, so a
    // model lacking one still binds.
    complete = complete && mWheel[W_FL].mSpindle != nullptr && mWheel[W_FR].mSpindle != nullptr &&
               rearLayout && mFuelTank != nullptr;
    return complete ? 0 : -1;
}

// Returns an empty string when the geometry can be used, else a text on the first problem met,
// hubs before bars. Call it only after BindPhysicalModel has returned 0: the wheel bodies and the
// chassis are used without a null check.
std::string HDVehicle::FindUnusableGeometry() const
{
    char text[256];
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        const HDWheel& wheel = mWheel[i];
        // On a solid axle both rear wheels hang on the axle body itself, and their spindles are
        // not consulted.
        const RigidBody* carrier =
            (i == W_RL || i == W_RR) && mRearAxle != nullptr ? mRearAxle : wheel.mSpindle;
        const Hinge* hub = nullptr;
        for (int32_t h = 0; h < mSystem.mNumHinges && hub == nullptr; ++h)
        {
            const Hinge& hinge = mSystem.mHinge[h];
            const bool joins = (hinge.mPosBody == wheel.mWheel && hinge.mNegBody == carrier) ||
                               (hinge.mPosBody == carrier && hinge.mNegBody == wheel.mWheel);
            // A disabled hinge does not count as a hub, so the search goes on to the next one
            // joining the same two bodies.
            if (joins && !hinge.IsDisabled())
                hub = &hinge;
        }
        if (hub == nullptr)
        {
            std::snprintf(text, sizeof(text), "no hub joins %s to its carrier", wheel.mWheel->mName.c_str());
            return text;
        }
        // The hub's axis in the chassis' frame: across the car, never near the vertical.
        const Vector3d world = hub->mPosBody->mOri.Transform(hub->mPosHalf->mAxis);
        // The axis is stored in the frame of the hinge's positive body, which may be the wheel or
        // the carrier; going through world axes gives the same chassis-frame result for both.
        const Vector3d axis = mBody->mOri.TransformTransposed(world);
        const double length = axis.Length();
        // Scaling by the length spares normalising: (0.8, 0.6, 0) passes since 0.6 is below 0.707,
        // (0.6, 0.8, 0) does not. The test is written negated so that a zero or NaN axis is
        // refused too, as a plain >= would let NaN through.
        if (!(std::fabs(axis.y) < kSteepestHubAxis * length))
        {
            std::snprintf(text, sizeof(text), "hub %s axis=(%g,%g,%g) is not across the car",
                          hub->mName.c_str(), axis.x, axis.y, axis.z);
            return text;
        }
    }
    for (int32_t b = 0; b < mSystem.mNumBars; ++b)
    {
        const Bar& bar = mSystem.mBar[b];
        // Negated for the same reason: a NaN rest length is refused along with one under a
        // millimetre.
        if (!(bar.mPosHalf->mRestLength >= kShortestBar))
        {
            std::snprintf(text, sizeof(text), "bar %s has its ends %g m apart", bar.mName.c_str(),
                          bar.mPosHalf->mRestLength);
            return text;
        }
    }
    return {};
}

// Gives the world position of the bar's end on the given spindle, from the spindle's present pose.
// When an argument is null or the bar is not found, out is left at zero, so the caller can't tell
// that from a point at the origin.
void HDVehicle::GetBarEndWorld(const char* barName, const RigidBody* spindle, Vector3d& out)
{
    DIALOG_ASSERT((barName != 0) && (spindle != 0));
    out = {};
    if (barName == nullptr || spindle == nullptr)
        return;
    const Bar* bar = mSystem.FindBar(barName);
    if (bar == nullptr)
    {
        TRACE_LINE(1, "Could not find suspension bar %s", barName);
        DIALOG_ASSERT(!"Could not find suspension bar (see log file and *.SP file)");
        return;
    }
    const HalfBar* half = HalfOn(*bar, spindle);
    Matrix3d::TransformPoint(spindle->mOri, spindle->mPos, half->mOffset, out);
}

// Moves the chassis end of the track bar to the given height above mTrackBarBaseY. The height is
// not added to the last one: with a base of 0.30, calls with 0.02 and then 0.03 give 0.32 and
// 0.33. Only the first track bar joining chassis and rear axle is changed; without one nothing
// happens.
void HDVehicle::SetTrackBarHeight(double height)
{
    for (int32_t b = 0; b < mSystem.mNumBars; ++b)
    {
        Bar& bar = mSystem.mBar[b];
        if (!NamedTrackBar(bar))
            continue;
        const bool bodyBar = mBody != nullptr && mRearAxle != nullptr && Connects(bar, mBody, mRearAxle);
        DIALOG_ASSERT((bodyBar != 0) && "Suspension bar named track_bar doesn't connect body to rear axle");
        if (!bodyBar)
            continue;
        HalfBar* half = HalfOn(bar, mBody);
        half->mOffset.y = height + mTrackBarBaseY;
        // The world offset is derived from mOffset, so it is refreshed before the bar's rest
        // length is reset and the bar updated; otherwise it would still describe the old height.
        half->mWorldOffset = mBody->ToWorld(half->mOffset);
        bar.ResetRestLength();
        bar.Update();
        return;
    }
}

} // namespace qorv
