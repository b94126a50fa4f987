// What keeps a remote game steady although it arrives in bursts: the damped spring that moves
// each remote car towards its interpolated position, the chat lines held until the next frame
// and the spacing of this machine's location updates.
#include "app/net/NetCommImpl.h"

#include "app/player/PlayerFile.h"
#include "app/slots/Event.h"
#include "app/slots/ZipLoc.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// A longer frame is integrated as this one.
constexpr float kMaxDampingStep = 1.0f / 30.0f;
// A target spring within this of the one in use keeps it (and its square root unsaid).
constexpr float kSpringHysteresis = 5.0f;
constexpr float kMaxAcceleration = 50.0f; // m/s^2
constexpr float kSnapDistance = 16.0f;    // m

} // namespace

void NetCommImpl::ResetDamping()
{
    for (SlotDamping& damping : mDamping)
        damping.Reset();
}

void NetCommImpl::DampenEvent(Event& event, float frameTime)
{
    const int32_t slot = event.GetOwner();
    DIALOG_ASSERT_TEXT(slot >= 0 && slot < kSlotCount, "Cannot dampen event with invalid owner.");
    if (slot < 0 || slot >= kSlotCount || frameTime <= 0.0f || !event.IsExpandedZipLoc())
        return;
    SlotDamping& d = mDamping[slot];
    const float dt = std::min(frameTime, kMaxDampingStep);
    ZipLoc loc(event);
    const Vector3 measured = loc.GetExpandedPosition();
    const Vector3 vm = (measured - d.mLastPos) * (1.0f / dt);

    float latency = 0.0f;
    const bool known = mStats.GetLatency(static_cast<NODEID>(event.mNode), latency, true);
    const float minimumLag = gPlrFile.MULTI_smoothing_threshold.Get();
    const float span = gPlrFile.MULTI_collision_threshold.Get() - minimumLag;
    if (!known || latency <= minimumLag || span <= 0.0f)
    {
        d.mPos = measured;
        d.mVel = vm;
        d.mLastPos = measured;
        d.mLastVel = vm;
        return;
    }

    const float t = std::min((latency - minimumLag) / span, 1.0f);
    const float softest = gPlrFile.MULTI_smoothing_min_constant.Get();
    const float stiffest = gPlrFile.MULTI_smoothing_max_constant.Get();
    const float k = softest + (stiffest - softest) * (1.0f - t);
    if (std::fabs(k - d.mSpring) > kSpringHysteresis && k > 0.0f)
    {
        d.mSpring = k;
        d.mDamping = 2.0f * std::sqrt(k) * gPlrFile.MULTI_damping_multiplier.Get();
    }

    const Vector3 predicted = d.mPos + d.mVel * dt;
    Vector3 a = (vm - d.mLastVel) * (1.0f / dt);
    const float aSquared = a.LengthSquared();
    if (aSquared > kMaxAcceleration * kMaxAcceleration)
        a = a * (kMaxAcceleration / std::sqrt(aSquared));
    const Vector3 e = measured - predicted;
    const Vector3 ev = vm - d.mVel;
    if (e.LengthSquared() > kSnapDistance * kSnapDistance)
    {
        d.mPos = measured;
        d.mVel = vm;
    }
    else
    {
        const Vector3 accel = e * d.mSpring + ev * d.mDamping + a;
        const Vector3 v = d.mVel + accel * dt;
        // Trapezoidal from the old smoothed position, not from the prediction.
        d.mPos = d.mPos + (d.mVel + v) * (0.5f * dt);
        d.mVel = v;
    }
    loc.SetExpandedPose(d.mPos, loc.GetExpandedAngles());
    d.mLastPos = measured;
    d.mLastVel = vm;
}

void NetCommImpl::AppendChatLine(std::string line)
{
    mChatQueue.push_back(std::move(line));
    TrimChatQueue();
}

void NetCommImpl::TrimChatQueue()
{
    while (mChatQueue.size() > kMaxChatLines)
        mChatQueue.pop_front();
}

void NetCommImpl::SetMaxUpdates(float maxUpdates)
{
    DIALOG_ASSERT_TEXT(maxUpdates >= 1.0f, "Max updates must be >= 1");
    if (maxUpdates >= 1.0f)
        mUpdateInterval = 1.0f / maxUpdates;
}

} // namespace qorv
