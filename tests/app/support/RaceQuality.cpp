#include "app/support/RaceQuality.h"

#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"
#include "app/track/Waypoint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace test
{

using namespace qorv;

namespace
{

// Above this speed (m/s) a car moving more than 90 degrees off its heading has spun; below the
// second (m/s) its spin is over.
constexpr float kSpinSpeed = 3.0f;
constexpr float kSpinOverSpeed = 1.0f;
// Retirement reasons that are not a drawn mechanical failure: an accident, or none given.
constexpr int32_t kAccident = 6;

// Metres beyond the main track's edge; 0 on it, and in the pit lane or at a pit box, whose
// waypoints are nearer, or by the pit model's word (a box can lie nearer the track's waypoints
// than the lane's), or while its driver follows the lane's waypoints (on the lane's first metres,
// before the entry line, the track's waypoints are still the nearer).
float OffTrack(Vehicle& car)
{
    if (car.mPitModel.mInPitLane != 0 || (car.mSlot != nullptr && car.mSlot->mDriver.mBranch == BID_PIT))
        return 0.0f;
    const Waypoint* w = car.GetBestWaypoint();
    if (w == nullptr || w->mBranchID != BID_MAIN)
        return 0.0f;
    const float d = Vector3::Dot(car.mPosition - w->mPos, w->mPerp);
    const float beyond = d < 0.0f ? -d - w->mWidth[0] : d - w->mWidth[1];
    return std::max(beyond, 0.0f);
}

} // namespace

float CarQuality::BestLap() const
{
    return lapTimes.empty() ? 0.0f : *std::min_element(lapTimes.begin(), lapTimes.end());
}

float CarQuality::MedianLap() const
{
    if (lapTimes.empty())
        return 0.0f;
    std::vector<float> sorted = lapTimes;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    return n % 2 != 0 ? sorted[n / 2] : 0.5f * (sorted[n / 2 - 1] + sorted[n / 2]);
}

void RaceQuality::Begin(double now)
{
    mBegin = now;
    mCars.clear();
    mSeen.clear();
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        Slot* slot = gDynMan.PSlot(i);
        const int32_t control = slot != nullptr ? slot->mVehicle.GetControl() : CONTROL_NONE;
        if (control != CONTROL_AI && control != CONTROL_PLAYER)
            continue;
        CarQuality car;
        car.slot = i;
        mCars.push_back(car);
        Seen seen;
        seen.lastDistance = slot->mVehicle.GetTrackDistance();
        mSeen.push_back(seen);
    }
}

void RaceQuality::Look(double now)
{
    const float half = 0.5f * gAIDatabase.mLapLength;
    for (size_t k = 0; k < mCars.size(); ++k)
    {
        CarQuality& car = mCars[k];
        Seen& seen = mSeen[k];
        Slot& slot = *gDynMan.PSlot(car.slot);
        Vehicle& vehicle = slot.mVehicle;
        // A retired car is taken to its garage, off the track.
        if (slot.mScore.mFinishStatus == FINISH_DNF || slot.mDriver.CheckOutOfRace() || vehicle.IsInGarage())
        {
            if (car.retired.empty() && slot.mScore.mFinishStatus == FINISH_DNF)
            {
                car.retired = GetDnfReasonName(slot.mScore.mDnfReason);
                car.retiredInPits = seen.inPits;
                car.retiredDistance = vehicle.GetTrackDistance();
                car.retiredTime = static_cast<float>(now - mBegin);
            }
            continue;
        }
        const float distance = vehicle.GetTrackDistance();
        if (distance < seen.lastDistance - half)
        {
            // A lap begun with the chequered flag taken (the timing line lies a little before
            // the point where the distance starts again) is the car's way in: no race lap.
            if (seen.lapStart >= 0.0 && !seen.finishedAtLapStart)
                car.lapTimes.push_back(static_cast<float>(now - seen.lapStart));
            seen.lapStart = now;
            seen.finishedAtLapStart = slot.mScore.mFinishStatus == FINISH_FINISHED;
        }
        seen.lastDistance = distance;

        // A car its driver backs away in reverse gear (out of a place it is stuck in) moves
        // against its heading without spinning, and so does a car rolling back from rest: its
        // heading has not turned away from its way, which it set off on backwards. Counted as
        // spins, cars rolling back off their grid spots at the start made a dozen of them.
        const float speed = vehicle.GetSpeed();
        const float heading = vehicle.GetHeadingCosine();
        if (speed <= kSpinOverSpeed)
            seen.fromRest = true;
        else if (seen.fromRest)
        {
            seen.fromRest = false;
            seen.rollingBack = heading < 0.0f;
        }
        if (heading > 0.0f)
            seen.rollingBack = false;
        const bool reversing = vehicle.mGear < 0;
        const bool spinning = speed > kSpinSpeed && heading < 0.0f && !reversing && !seen.rollingBack;
        if (spinning && !seen.spinning)
        {
            ++car.spins;
            car.spinDistances.push_back(distance);
            car.spinTimes.push_back(static_cast<float>(now - mBegin));
        }
        // A car that stopped or turned back to its heading may spin again; one rolling on
        // against its heading about walking pace spins once.
        if (!spinning && (speed <= kSpinOverSpeed || heading > 0.0f))
            seen.spinning = false;
        else if (spinning)
            seen.spinning = true;
        const float off = OffTrack(vehicle);
        if (off > car.worstOffTrack)
        {
            car.worstOffTrack = off;
            car.worstOffDistance = distance;
            car.worstOffTime = static_cast<float>(now - mBegin);
        }
        const Waypoint* w = vehicle.GetBestWaypoint();
        seen.inPits = w != nullptr && w->mBranchID != BID_MAIN;
    }
}

void RaceQuality::ForgetLaps()
{
    for (size_t k = 0; k < mCars.size(); ++k)
    {
        mCars[k].lapTimes.clear();
        mSeen[k].lapStart = -1.0;
    }
}

int32_t RaceQuality::CarLaps() const
{
    int32_t laps = 0;
    for (const CarQuality& car : mCars)
        laps += static_cast<int32_t>(car.lapTimes.size());
    return laps;
}

int32_t RaceQuality::Spins() const
{
    int32_t spins = 0;
    for (const CarQuality& car : mCars)
        spins += car.spins;
    return spins;
}

float RaceQuality::WorstMedianOverBest() const
{
    float worst = 0.0f;
    for (const CarQuality& car : mCars)
        if (car.lapTimes.size() >= 2)
            worst = std::max(worst, car.MedianLap() / car.BestLap() - 1.0f);
    return worst;
}

float RaceQuality::WorstOffTrack() const
{
    float worst = 0.0f;
    for (const CarQuality& car : mCars)
        worst = std::max(worst, car.worstOffTrack);
    return worst;
}

int32_t RaceQuality::UnplannedRetirements() const
{
    int32_t count = 0;
    for (const CarQuality& car : mCars)
        if (!car.retired.empty() && !car.retiredInPits &&
            (car.retired == GetDnfReasonName(kAccident) || car.retired == GetDnfReasonName(0)))
            ++count;
    return count;
}

std::string RaceQuality::Report() const
{
    std::string out;
    char line[256];
    for (const CarQuality& car : mCars)
    {
        std::snprintf(
            line, sizeof(line), "car %3d: %zu laps best %.1f median %.1f, %d spins, %.1f m off (at %.0f m, %.0f s)%s%s\n",
            car.slot, car.lapTimes.size(), static_cast<double>(car.BestLap()),
            static_cast<double>(car.MedianLap()), car.spins, static_cast<double>(car.worstOffTrack),
            static_cast<double>(car.worstOffDistance), static_cast<double>(car.worstOffTime),
            car.retired.empty() ? "" : (car.retiredInPits ? ", retired in the pits: " : ", retired: "),
            car.retired.c_str());
        out += line;
        if (!car.retired.empty())
        {
            std::snprintf(line, sizeof(line), "         retired at %.0f m (%.0f s)\n",
                          static_cast<double>(car.retiredDistance), static_cast<double>(car.retiredTime));
            out += line;
        }
        out += "         laps";
        for (const float t : car.lapTimes)
        {
            std::snprintf(line, sizeof(line), " %.1f", static_cast<double>(t));
            out += line;
        }
        out += " s\n";
        if (!car.spinDistances.empty())
        {
            out += "         spins at";
            for (size_t i = 0; i < car.spinDistances.size(); ++i)
            {
                std::snprintf(line, sizeof(line), " %.0f m (%.0f s)", static_cast<double>(car.spinDistances[i]),
                              static_cast<double>(car.spinTimes[i]));
                out += line;
            }
            out += "\n";
        }
    }
    const int32_t laps = CarLaps();
    std::snprintf(line, sizeof(line),
                  "%d car-laps, %d spins (%.3f a car-lap), worst %.1f m off, worst median over best %.1f %%, "
                  "%d retired without a drawn failure\n",
                  laps, Spins(), laps > 0 ? static_cast<double>(Spins()) / laps : 0.0,
                  static_cast<double>(WorstOffTrack()), 100.0 * static_cast<double>(WorstMedianOverBest()),
                  UnplannedRetirements());
    out += line;
    return out;
}

} // namespace test
