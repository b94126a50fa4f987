// The thinning of the vehicle location samples still in the ring: a sample goes where the
// interpolation between the ends of its run places and turns the car within the fidelity's
// tolerances.
#include "app/player/PlayerFile.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/replay/ReplaySlotTable.h"
#include "app/slots/Event.h"
#include "app/slots/ZipLoc.h"
#include "app/vehicle/Vehicle.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qorv
{
namespace
{

struct Tolerances
{
    float positionBase;
    float positionSlope;
    float angleBase;
    float angleSlope;
};

constexpr float kPi = std::numbers::pi_v<float>;
// By fidelity 0..4 (metres, radians).
constexpr Tolerances kThinningTolerances[] = {
    {0.066f, 0.045f, kPi / 32.0f, 0.1f},     {0.045f, 0.03f, kPi / 64.0f, 0.0888f},
    {0.022f, 0.015f, kPi / 128.0f, 0.0667f}, {0.01f, 0.008f, kPi / 192.0f, 0.0225f},
    {0.007f, 0.005f, kPi / 256.0f, 0.015f},
};
// The longest span of a run the position tolerance grows with, and the shortest it grows at, m.
constexpr float kLongestSpan = 7.5f;
constexpr float kShortestSpan = 2.0f;
// The player's samples with "Super Player Replay" stay unless their ends lie this close, s.
constexpr float kPlayerSpan = 0.02f;
// Samples collected of one owner, and the fewest worth a pass.
constexpr int32_t kBatchSize = 12;
constexpr int32_t kFewestInBatch = 9;
// The discrete states whose change keeps samples at fidelity 3 and 4.
constexpr uint32_t kStateBits = (1u << 14) - 1;

const Tolerances& TolerancesOf(int32_t fidelity)
{
    return kThinningTolerances[fidelity >= 1 && fidelity <= 4 ? fidelity : 0];
}

bool IsVehicleSample(const Event& e)
{
    return e.GetClass() == ECLASS_LOC && e.GetType() == ETYPE_ZIPLOC && e.IsExpandedZipLoc();
}

float CappedAtPi(float angle)
{
    return angle > kPi ? kPi : angle;
}

} // namespace

bool ReplayFileImpl::IsPositionErrorSmall(float error, float span) const
{
    const Tolerances& t = TolerancesOf(mFidelity);
    if (std::fabs(error) <= t.positionBase)
        return true;
    const float s = std::min(std::fabs(span), kLongestSpan);
    return s >= kShortestSpan && std::fabs(error) <= t.positionSlope * s;
}

bool ReplayFileImpl::IsAngleErrorSmall(float error, float span) const
{
    const Tolerances& t = TolerancesOf(mFidelity);
    if (std::fabs(error) <= t.angleBase)
        return true;
    return std::fabs(error) <= std::max(2.0f * t.angleBase, t.angleSlope * span);
}

bool ReplayFileImpl::IsRedundant(const Event& a, const Event& b, const Event& c)
{
    return LoadRun(a, c) && FitsRun(b);
}

bool ReplayFileImpl::LoadRun(const Event& a, const Event& c)
{
    // Only vehicle samples are thinned: their payloads are what the tests read.
    if (!IsVehicleSample(a) || !IsVehicleSample(c))
        return false;
    const int32_t owner = a.GetOwner();
    if (gPlrFile.GAMEOPT_super_player_replay.Get() && mSlotTable->GetControl(owner) == CONTROL_PLAYER &&
        !(std::fabs(a.mTime - c.mTime) < kPlayerSpan))
        return false;
    // Read-only views: the location's accessors take the event as it is stored.
    const ZipLoc za(const_cast<Event&>(a));
    const ZipLoc zc(const_cast<Event&>(c));
    if (mFidelity >= 3 && (za.GetPartFlags() & kStateBits) != (zc.GetPartFlags() & kStateBits))
        return false;
    // The blend playback places the car with, its ends read once for the run.
    mRun = xPolator::MakeVehicleRun(a, c, true);
    mRunSpan = za.GetExpandedPosition() - zc.GetExpandedPosition();
    mRunAngles[0] = za.GetExpandedAngles();
    mRunAngles[1] = zc.GetExpandedAngles();
    return true;
}

bool ReplayFileImpl::FitsRun(const Event& b)
{
    if (!IsVehicleSample(b))
        return false;
    // Placed as playback places the car: the interpolation's pose, lifted onto the ground alike.
    Vector3 pp;
    Vector3 ap;
    xPolator::BlendVehicleRun(mRun, b.mTime, pp, ap);
    xPolator::LiftAboveGround(pp, 0.0f);
    const ZipLoc zb(const_cast<Event&>(b));
    const Vector3 pb = zb.GetExpandedPosition();
    // A vertical error counts twice.
    if (!IsPositionErrorSmall(pp.x - pb.x, mRunSpan.x) || !IsPositionErrorSmall(2.0f * (pp.y - pb.y), mRunSpan.y) ||
        !IsPositionErrorSmall(pp.z - pb.z, mRunSpan.z))
        return false;
    const Vector3 ab = zb.GetExpandedAngles();
    const float spans[3] = {mRunAngles[0].x - mRunAngles[1].x, mRunAngles[0].y - mRunAngles[1].y,
                            mRunAngles[0].z - mRunAngles[1].z};
    const float errors[3] = {ab.x - ap.x, ab.y - ap.y, ab.z - ap.z};
    for (int32_t k = 0; k < 3; ++k)
    {
        // Differences beyond half a turn count as half a turn: a wrap past +-pi keeps samples.
        if (!IsAngleErrorSmall(CappedAtPi(std::fabs(errors[k])), CappedAtPi(std::fabs(spans[k]))))
            return false;
    }
    return true;
}

void ReplayFileImpl::RemoveRedundantEvents(int32_t owner)
{
    if (mNumChunks <= 0 || mSlotTable->GetControl(owner) < 0)
        return;
    // Only the location list holds vehicle samples; the other lists have nothing to thin.
    constexpr int32_t list = TimeChunk::kLocationList;
    Event* items[kBatchSize];
    TimeChunk* chunks[kBatchSize];
    int32_t n = 0;
    const int32_t valid = GetNumValidChunks();
    for (int32_t back = 0; back < valid && n < kBatchSize; ++back)
    {
        TimeChunk& chunk = mChunks[static_cast<size_t>((mHead - back + mNumChunks) % mNumChunks)];
        bool checked = false;
        Event* found = chunk.FindEvent(list, owner, checked);
        if (found == nullptr)
            continue;
        if (checked)
            break;
        items[n] = found;
        chunks[n] = &chunk;
        ++n;
    }
    if (n < kFewestInBatch)
        return;
    // The two oldest stay unchecked: the next pass takes them as the ends of its runs.
    for (int32_t i = 0; i <= n - 3; ++i)
        chunks[i]->SetChecked(list, owner);

    int32_t anchor = n - 1;
    while (anchor > 1)
    {
        int32_t reach = anchor - 1;
        for (int32_t candidate = anchor - 2; candidate >= 1; --candidate)
        {
            // IsRedundant for every item between, with the run loaded once.
            bool good = LoadRun(*items[anchor], *items[candidate]);
            for (int32_t b = candidate + 1; b < anchor && good; ++b)
                good = FitsRun(*items[b]);
            if (!good)
                break;
            reach = candidate;
        }
        for (int32_t b = reach + 1; b < anchor; ++b)
        {
            const bool removed = chunks[b]->RemoveEvent(items[b]);
            DIALOG_ASSERT(removed && "could not remove omitted event from specified time chunk");
        }
        anchor = reach;
    }
}

} // namespace qorv
