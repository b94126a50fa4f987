// A soak of the racing over the sessions a player meets: BM_RaceSoak/<kind>/<seed>/<cars> runs one
// session of the sample content from its start, watched after every frame by the tests'
// RaceQuality and for the faults a steward would stop a session for: a car standing on the track
// for 30 s (not in the pit lane or its garage; the longest standstill is noted too), a car state
// that is not finite, a car that spins twice within 50 m of the lap, laps the timing lines did not
// count, a race that does not end, a car that has taken the flag standing 30 s on its way to its
// garage (the longest such stand is noted too), a computer car not in its garage 240 s after the
// session's end (a race's once every car has taken the flag or retired), and a results file whose
// cars, laps and times do not agree with the scores. Kinds: 0 the sample's quick race to its end, 1
// practice, 2 qualifying, 3 warm-up (five minutes from the green light, then the session's end and
// the cars' way home), 4 a twelve-lap race with fuel used as in a season (pit stops), 5 the quick
// race in heavy rain, 6 a twelve-lap race under the weekend's changing weather, 7 a twelve-lap race
// on the track with marshal posts (race control runs its caution cycle only there) with full-course
// yellows allowed and one called 90 s after the green flag (safety car), 8 a time trial (the
// player's car alone, on its computer driver, watched with the rest), 9 a twelve-lap race without
// pit stops (no fuel used, no tyre wear), 10 and 11 the twelve-lap race with stops of kind 4
// from a formation lap and a standing start and from a rolling start (race control runs the
// start as the game database names it; the field's order as it takes the green flag is noted
// against the grid's). In every race the player's car (on its computer driver) starts from the
// back of the grid, so that the field's racing is the computer cars' own and not a train behind
// the one car they follow; the passes between cars on the track are counted.
// Every session also notes the cars' contacts and stops (SoakContacts): pairs of bodies
// beginning to touch (every touch, the deep ones apart, and the deepest), cars turned over or
// thrown up, the stops asked for and served, with their tyres and repairs. Seeds 11 and 12 at
// 21 cars are registered; CHICANE_SOAK_SEEDS=<first>-<last> and CHICANE_SOAK_CARS=<cars>
// register others. Each session's notes go to stderr; CHICANE_TRACE_CAR follows one car
// (bench/TraceCar.h):
//     CHICANE_SOAK_SEEDS=11-60 chicane_bench --benchmark_filter='BM_RaceSoak/0/'
#include "app/support/BodyOverlap.h"
#include "app/support/RaceQuality.h"
#include "app/support/SampleContent.h"
#include "app/support/SampleRace.h"
#include "app/support/TimingLines.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/shell/Game.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"
#include "app/track/DriverShared.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "app/track/Waypoint.h"
#include "bench/BenchFolder.h"
#include "bench/FreshGame.h"
#include "bench/TraceCar.h"
#include "bench/TyreWear.h"
#include "platform/DataPath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace qorv;

enum SoakKind
{
    SOAK_QUICK_RACE,
    SOAK_PRACTICE,
    SOAK_QUALIFYING,
    SOAK_WARMUP,
    SOAK_PIT_STOPS,
    SOAK_RAIN,
    SOAK_CHANGING_WEATHER,
    SOAK_SAFETY_CAR,
    SOAK_TIME_TRIAL,
    SOAK_NO_STOPS,
    SOAK_FORMATION,
    SOAK_ROLLING,
    SOAK_KINDS
};

constexpr double kSoakFrame = 1.0 / 40.0;
// A timed session is watched this long from its green light, then ended.
constexpr double kTimedSeconds = 300.0;
// After a session's end its cars have this long to reach their garages.
constexpr double kHomeSeconds = 240.0;
// A race that has not ended this long after its leader could have run every lap at 150 s a
// lap has not ended.
constexpr double kLapAllowance = 150.0;
constexpr double kRaceGrace = 300.0;
// The laps of the longer races.
constexpr int32_t kLongRaceLaps = 12;
// The caution of the safety-car race is called this long after the green flag.
constexpr double kCautionAt = 90.0;
// A car that has not moved this far in this long, out on the track, is stuck.
constexpr float kStuckMetres = 2.0f;
// A car standing with its centre this close across to the driving line stands in the way of the
// cars coming up on it (its half width and the half width of a car passing it), m.
constexpr float kOnLineMetres = 2.0f;
constexpr double kStuckSeconds = 30.0;
// Two spins of one car this close together along the lap are one place it keeps spinning at.
constexpr float kSamePlaceMetres = 50.0f;
// A results time may differ from the scores' by the file's millisecond rounding of each lap.
constexpr float kTimeSlack = 0.01f;

bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// What the soak notes besides the race quality.
struct SoakFaults
{
    struct Watch
    {
        Vector3 anchor;
        double since = 0.0;
        bool stuck = false;
        bool notFinite = false;
    };
    // The longest stand of the cars watched, s, where along the lap and when it began.
    struct Longest
    {
        double seconds = 0.0;
        float at = 0.0f;
        double since = 0.0;
    };
    std::vector<Watch> watch;
    int32_t stuck = 0;
    int32_t notFinite = 0;
    // The longest any car stood on the track while the race ran.
    Longest stand;
    // The cars that have taken the flag, on their way to their garages (in the pit lane and their
    // boxes too): how many stood kStuckSeconds, and the longest any stood.
    std::vector<Watch> home;
    int32_t homeStands = 0;
    Longest homeStand;
    // The cars whose failure or empty tank stopped them on the track, and the longest any of them
    // stood within kOnLineMetres of the driving line, in the way of the cars behind.
    std::vector<double> brokenOnLineSince;
    std::vector<uint8_t> broken;
    int32_t brokenCars = 0;
    Longest brokenOnLine;

    void Begin(double now)
    {
        watch.assign(static_cast<size_t>(gNumVehicles), Watch{});
        for (int32_t i = 0; i < gNumVehicles; ++i)
        {
            watch[static_cast<size_t>(i)].anchor = gDynMan.PSlot(i)->mVehicle.mPosition;
            watch[static_cast<size_t>(i)].since = now;
        }
        home = watch;
        brokenOnLineSince.assign(static_cast<size_t>(gNumVehicles), -1.0);
        broken.assign(static_cast<size_t>(gNumVehicles), 0);
    }

    void LookBroken(int32_t i, Slot& slot, double now)
    {
        Vehicle& v = slot.mVehicle;
        const size_t k = static_cast<size_t>(i);
        const int32_t control = v.GetControl();
        const bool isBroken = (control == CONTROL_AI || control == CONTROL_PLAYER) && IsBroken(v) &&
                              !v.IsInGarage() && v.mPitModel.mInPitLane == 0;
        if (isBroken && broken[k] == 0)
        {
            broken[k] = 1;
            ++brokenCars;
        }
        const Waypoint* w = v.GetBestWaypoint();
        const bool onLine = isBroken && v.GetSpeed() < kStandingSpeed && w != nullptr &&
                            w->mBranchID == BID_MAIN &&
                            std::fabs(Vector3::Dot(v.mPosition - w->mPathPoint, w->mPerp)) < kOnLineMetres;
        if (!onLine)
        {
            brokenOnLineSince[k] = -1.0;
            return;
        }
        if (brokenOnLineSince[k] < 0.0)
            brokenOnLineSince[k] = now;
        if (now - brokenOnLineSince[k] > brokenOnLine.seconds)
            brokenOnLine = {now - brokenOnLineSince[k], v.GetTrackDistance(), brokenOnLineSince[k]};
    }

    // Follows the stand of a car while watched holds, from where it last moved kStuckMetres: true
    // once, when it has stood kStuckSeconds.
    static bool Stands(Watch& w, Vehicle& v, bool watched, double now, Longest& longest)
    {
        if (!watched || (v.mPosition - w.anchor).Length() > kStuckMetres)
        {
            w.anchor = v.mPosition;
            w.since = now;
            return false;
        }
        if (now - w.since > longest.seconds)
            longest = {now - w.since, v.GetTrackDistance(), w.since};
        if (w.stuck || now - w.since <= kStuckSeconds)
            return false;
        w.stuck = true;
        return true;
    }

    void LookHome(int32_t i, Slot& slot, double now)
    {
        Vehicle& v = slot.mVehicle;
        Watch& w = home[static_cast<size_t>(i)];
        const bool heading =
            slot.mScore.mFinishStatus == FINISH_FINISHED && !slot.mDriver.CheckOutOfRace() && !v.IsInGarage();
        if (!Stands(w, v, heading, now, homeStand))
            return;
        ++homeStands;
        std::fprintf(
            stderr,
            "  car %d: standing on its way home at %.0f m since %.1f s (pit state %d, in the lane %d)\n", i,
            static_cast<double>(v.GetTrackDistance()), w.since, v.mPitModel.mState, v.mPitModel.mInPitLane);
    }

    // The cars on the grid at the start; a car added later (a time trial's ghost) is not watched.
    int32_t Count() const
    {
        return std::min(gNumVehicles, static_cast<int32_t>(watch.size()));
    }

    void Look(double now)
    {
        for (int32_t i = 0; i < Count(); ++i)
        {
            Slot& slot = *gDynMan.PSlot(i);
            Vehicle& v = slot.mVehicle;
            Watch& w = watch[static_cast<size_t>(i)];
            if (!w.notFinite && (!Finite(v.mPosition) || !Finite(v.mVelocity) || !std::isfinite(v.GetSpeed())))
            {
                w.notFinite = true;
                ++notFinite;
                std::fprintf(stderr, "  car %d: state not finite at %.1f s\n", i, now);
            }
            LookHome(i, slot, now);
            LookBroken(i, slot, now);
            const Waypoint* at = v.GetBestWaypoint();
            const bool away = slot.mScore.mFinishStatus != FINISH_RUNNING || slot.mDriver.CheckOutOfRace() ||
                              v.IsInGarage() || v.mPitModel.mInPitLane != 0 ||
                              (at != nullptr && at->mBranchID != BID_MAIN);
            const bool running = gGameState.mPhase >= GPHASE_GREEN && gGameState.mPhase <= GPHASE_SAFETY_CAR;
            if (Stands(w, v, !away && running, now, stand))
            {
                ++stuck;
                std::fprintf(stderr, "  car %d: stuck at %.0f m since %.1f s (speed cap %.1f, state %d)\n", i,
                             static_cast<double>(v.GetTrackDistance()), w.since,
                             static_cast<double>(slot.mDriver.mSpeedCap), slot.mDriver.mDriveState);
            }
        }
    }
};

// What the soak notes of the cars' contacts and stops: pairs of cars whose bodies begin to touch
// (their body boxes in the horizontal plane, all at the time of the computer cars' states), once
// for each touch until they are kApartMetres apart again, those among them that overlap more than
// kOverlapMetres, and the deepest overlap; cars turned over (their up axis pointing below the
// horizon) or risen more than kRiseMetres above the road beneath them against their height there
// at the start, and the pit stops asked for, served, and what a service did.
constexpr float kOverlapMetres = 0.3f;
constexpr float kApartMetres = 0.05f;
constexpr float kRiseMetres = 1.0f;

struct SoakContacts
{
    struct Car
    {
        float clearance = 0.0f;
        bool overturned = false;
        bool risen = false;
        int32_t pitState = 0;
        bool askedSinceServed = false;
        float wearAtArrival = 1.0f;
        float dragAtArrival = 0.0f;
        const HTreePoly* hint = nullptr;
    };
    std::vector<Car> cars;
    // Pairs touching now and pairs overlapping deeply now, a byte per pair, so that one long
    // touch counts once.
    std::vector<uint8_t> touchingPairs;
    std::vector<uint8_t> overlapping;
    int32_t contacts = 0;
    int32_t overlaps = 0;
    float worstOverlap = 0.0f;
    int32_t overturned = 0;
    int32_t risen = 0;
    float worstRise = 0.0f;
    int32_t requested = 0;
    int32_t served = 0;
    int32_t unserved = 0;
    int32_t tyreChanges = 0;
    int32_t damagedAtStops = 0;
    int32_t repairs = 0;
    float wearAtStops = 0.0f;
    // The player's detailed car (slot 0 on its computer driver): its touches with other cars
    // (their body boxes beginning to overlap), its worst lean (its up axis from the vertical,
    // degrees) and its worst rise above the road; its worst lean and roll rate (about its
    // lengthwise axis) while touching another car or within a second of it.
    static constexpr double kAfterTouchSeconds = 1.0;
    int32_t playerTouches = 0;
    float playerWorstLean = 0.0f;
    float playerWorstRise = 0.0f;
    float playerTouchLean = 0.0f;
    float playerTouchRoll = 0.0f;
    double playerLastTouch = -1e9;
    std::vector<uint8_t> playerTouching;

    // A car that comes in with more extra drag than this is damaged; its stop repaired it when
    // it leaves with no more than this share of it (a repair of the bodywork takes half the
    // extra drag off).
    static constexpr float kDamagedDrag = 0.005f;
    static constexpr float kRepairedShare = 0.55f;

    static bool Watched(const Slot& slot)
    {
        const int32_t control = slot.mVehicle.GetControl();
        return (control == CONTROL_AI || control == CONTROL_PLAYER) &&
               slot.mScore.mFinishStatus != FINISH_DNF && !slot.mDriver.CheckOutOfRace() &&
               !slot.mVehicle.IsInGarage();
    }

    // The height of the car's origin above the road under it; 0 without a road.
    float Clearance(Car& car, const Vehicle& v)
    {
        HTreeQuery query;
        query.Set(v.mPosition.x, v.mPosition.y, v.mPosition.z, 1.0, car.hint);
        const HTreePoly* poly = gHTree.FindPoly(query);
        car.hint = poly;
        return poly != nullptr ? v.mPosition.y - static_cast<float>(query.height) : 0.0f;
    }

    // The cars on the grid at the start; a car added later (a time trial's ghost) is not watched.
    int32_t Count() const
    {
        return std::min(gNumVehicles, static_cast<int32_t>(cars.size()));
    }

    void Begin()
    {
        cars.assign(static_cast<size_t>(gNumVehicles), Car{});
        touchingPairs.assign(static_cast<size_t>(gNumVehicles * gNumVehicles), 0);
        overlapping.assign(static_cast<size_t>(gNumVehicles * gNumVehicles), 0);
        playerTouching.assign(static_cast<size_t>(gNumVehicles), 0);
        for (int32_t i = 0; i < gNumVehicles; ++i)
        {
            Vehicle& v = gDynMan.PSlot(i)->mVehicle;
            Car& car = cars[static_cast<size_t>(i)];
            car.clearance = Clearance(car, v);
            car.pitState = v.mPitModel.mState;
        }
    }

    void NotServed(int32_t car, double now)
    {
        ++unserved;
        std::fprintf(stderr, "  car %d: stop asked for and not served by %.1f s\n", car, now);
    }

    // The requests still not served when the session ends, of cars still running.
    void End(double now)
    {
        for (int32_t i = 0; i < Count(); ++i)
            if (cars[static_cast<size_t>(i)].askedSinceServed &&
                gDynMan.PSlot(i)->mScore.mFinishStatus == FINISH_RUNNING)
                NotServed(i, now);
    }

    void Look(double now)
    {
        for (int32_t i = 0; i < Count(); ++i)
        {
            Slot& slot = *gDynMan.PSlot(i);
            Vehicle& v = slot.mVehicle;
            Car& car = cars[static_cast<size_t>(i)];
            const int32_t state = v.mPitModel.mState;
            if (state != car.pitState)
            {
                // A request with the last one still not served: that one was not (a request
                // that expired on the way stays asked for, the car coming in all the same).
                if (state == PITSTATE_REQUESTED)
                {
                    ++requested;
                    if (car.askedSinceServed)
                        NotServed(i, now);
                    car.askedSinceServed = true;
                }
                // Taken as the car enters the lane: its service may begin in the frame it arrives.
                if (state == PITSTATE_ENTERING)
                {
                    car.wearAtArrival = MeanTyreWear(v);
                    car.dragAtArrival = v.mDragZ - v.mBaseDragZ;
                }
                if (car.pitState == PITSTATE_SERVICE && state == PITSTATE_LEAVING)
                {
                    ++served;
                    car.askedSinceServed = false;
                    wearAtStops += car.wearAtArrival;
                    tyreChanges += MeanTyreWear(v) > car.wearAtArrival ? 1 : 0;
                    const float drag = v.mDragZ - v.mBaseDragZ;
                    const bool damaged = car.dragAtArrival > kDamagedDrag;
                    damagedAtStops += damaged ? 1 : 0;
                    repairs += damaged && drag <= kRepairedShare * car.dragAtArrival ? 1 : 0;
                    if (damaged)
                        std::fprintf(stderr, "  car %d: stop at %.1f s, extra drag %.3f in, %.3f out\n", i,
                                     now, static_cast<double>(car.dragAtArrival), static_cast<double>(drag));
                }
                car.pitState = state;
            }
            if (!Watched(slot))
                continue;
            if (!car.overturned && v.mOrientation(1, 1) < 0.0f)
            {
                car.overturned = true;
                ++overturned;
                std::fprintf(stderr, "  car %d: overturned at %.0f m, %.1f s\n", i,
                             static_cast<double>(v.GetTrackDistance()), now);
            }
            const float rise = Clearance(car, v) - car.clearance;
            worstRise = std::max(worstRise, rise);
            if (i == 0 && v.GetControl() == CONTROL_PLAYER)
            {
                const float up = std::clamp(v.mOrientation(1, 1), -1.0f, 1.0f);
                const float lean = std::acos(up) * 57.29578f;
                playerWorstLean = std::max(playerWorstLean, lean);
                playerWorstRise = std::max(playerWorstRise, rise);
                if (now - playerLastTouch <= kAfterTouchSeconds)
                {
                    playerTouchLean = std::max(playerTouchLean, lean);
                    playerTouchRoll = std::max(playerTouchRoll, std::fabs(v.mAngularVelocity.z));
                }
            }
            if (!car.risen && rise > kRiseMetres)
            {
                car.risen = true;
                ++risen;
                std::fprintf(stderr, "  car %d: %.1f m above the road at %.0f m, %.1f s\n", i,
                             static_cast<double>(rise), static_cast<double>(v.GetTrackDistance()), now);
            }
        }
        // The cars at the time of the computer cars' states, their last 40 Hz update: the
        // player's car, stepped on since, is taken back to it.
        std::optional<float> statesAt;
        for (int32_t i = 0; i < Count(); ++i)
        {
            const Slot& slot = *gDynMan.PSlot(i);
            if (slot.mVehicle.GetControl() == CONTROL_AI && Watched(slot))
                statesAt = std::max(statesAt.value_or(slot.mVehicle.mUpdateTime), slot.mVehicle.mUpdateTime);
        }
        const float measuredAt = statesAt.value_or(static_cast<float>(gSimClock.mTime));
        for (int32_t i = 0; i < Count(); ++i)
        {
            Slot& a = *gDynMan.PSlot(i);
            const bool watchA = Watched(a);
            for (int32_t j = i + 1; j < Count(); ++j)
            {
                const size_t pair = static_cast<size_t>(i) * cars.size() + static_cast<size_t>(j);
                uint8_t& was = overlapping[pair];
                uint8_t& touched = touchingPairs[pair];
                const Slot& b = *gDynMan.PSlot(j);
                if (!watchA || !Watched(b) ||
                    (a.mVehicle.mPosition - b.mVehicle.mPosition).LengthSquared() > 64.0f)
                {
                    was = 0;
                    touched = 0;
                    if (i == 0)
                        playerTouching[static_cast<size_t>(j)] = 0;
                    continue;
                }
                const float depth = test::BodyOverlap(a.mVehicle, b.mVehicle, measuredAt);
                worstOverlap = std::max(worstOverlap, depth);
                if (depth > 0.0f && touched == 0)
                    ++contacts;
                if (depth > 0.0f)
                    touched = 1;
                else if (depth < -kApartMetres)
                    touched = 0;
                if (i == 0 && a.mVehicle.GetControl() == CONTROL_PLAYER)
                {
                    uint8_t& touching = playerTouching[static_cast<size_t>(j)];
                    if (depth > 0.0f && touching == 0)
                        ++playerTouches;
                    touching = depth > 0.0f ? 1 : 0;
                    if (touching != 0)
                        playerLastTouch = now;
                }
                if (depth > kOverlapMetres && was == 0)
                {
                    ++overlaps;
                    std::fprintf(
                        stderr, "  cars %d and %d overlap %.2f m at %.0f m, %.1f s (speeds %.1f, %.1f)\n", i,
                        j, static_cast<double>(depth), static_cast<double>(a.mVehicle.GetTrackDistance()),
                        now, static_cast<double>(a.mVehicle.GetSpeed()),
                        static_cast<double>(b.mVehicle.GetSpeed()));
                }
                if (depth > kOverlapMetres)
                    was = 1;
                else if (depth < 0.0f)
                    was = 0;
            }
        }
    }
};

// A car's distance over all its laps, m.
float RaceDistance(Slot& slot)
{
    return static_cast<float>(slot.mScore.mLaps) * gAIDatabase.mLapLength +
           slot.mVehicle.GetTrackDistanceForLap();
}

// Racing on the track: running, not retired, on the main line and out of the pit lane.
bool OnTrack(Slot& slot)
{
    const Vehicle& v = slot.mVehicle;
    const int32_t control = v.GetControl();
    const Waypoint* at = slot.mVehicle.GetBestWaypoint();
    return (control == CONTROL_AI || control == CONTROL_PLAYER) &&
           slot.mScore.mFinishStatus == FINISH_RUNNING && !slot.mDriver.CheckOutOfRace() &&
           v.mPitModel.mInPitLane == 0 && at != nullptr && at->mBranchID == BID_MAIN;
}

// The passes on the track in the green phase: a car that was behind another and is now ahead of
// it, both on the track at both looks and within kPassMetres of each other (a car that gains a
// place while the other is in the pit lane has not passed it). Looked at every kPassLook s.
constexpr float kPassMetres = 30.0f;
constexpr double kPassLook = 0.25;

struct SoakPasses
{
    std::vector<float> distance;
    std::vector<uint8_t> onTrack;
    double nextLook = 0.0;
    int32_t passes = 0;

    void Look(double now)
    {
        if (now < nextLook)
            return;
        nextLook = now + kPassLook;
        const size_t n = static_cast<size_t>(gNumVehicles);
        const bool green = gGameState.mPhase == GPHASE_GREEN;
        std::vector<float> d(n, 0.0f);
        std::vector<uint8_t> on(n, 0);
        for (size_t i = 0; i < n; ++i)
        {
            Slot& slot = *gDynMan.PSlot(static_cast<int32_t>(i));
            on[i] = green && OnTrack(slot) ? 1 : 0;
            d[i] = on[i] != 0 ? RaceDistance(slot) : 0.0f;
        }
        if (distance.size() == n)
            for (size_t i = 0; i < n; ++i)
                for (size_t j = i + 1; j < n; ++j)
                {
                    if (on[i] == 0 || on[j] == 0 || onTrack[i] == 0 || onTrack[j] == 0)
                        continue;
                    const float before = distance[i] - distance[j];
                    const float after = d[i] - d[j];
                    passes += (before < 0.0f) != (after < 0.0f) && std::fabs(after) < kPassMetres ? 1 : 0;
                }
        distance = std::move(d);
        onTrack = std::move(on);
    }
};

// The field as it takes the green flag of a start race control runs, against its grid: how many
// cars of the start are out of their grid order along the road and by how many places at most,
// and how far apart the two cars of a row of the grid are along the road at most (a rolling
// start's field rolls two by two).
struct SoakStart
{
    bool seen = false;
    double greenAt = -1.0;
    int32_t outOfPlace = 0;
    int32_t worstShift = 0;
    float worstRowGap = 0.0f;

    void Look(double now)
    {
        if (seen || gGameState.mPhase != GPHASE_GREEN)
            return;
        seen = true;
        greenAt = now;
        struct Car
        {
            int32_t startPlace;
            float distance;
        };
        std::vector<Car> field;
        for (int32_t i = 0; i < gNumVehicles; ++i)
        {
            Slot& slot = *gDynMan.PSlot(i);
            const int32_t control = slot.mVehicle.GetControl();
            if ((control == CONTROL_AI || control == CONTROL_PLAYER) && !slot.mDriver.CheckOutOfRace() &&
                slot.mScore.mFinishStatus == FINISH_RUNNING)
                field.push_back({slot.mScore.mStartPlace, RaceDistance(slot)});
        }
        std::sort(field.begin(), field.end(),
                  [](const Car& a, const Car& b) { return a.startPlace < b.startPlace; });
        std::vector<float> byGrid;
        for (const Car& car : field)
            byGrid.push_back(car.distance);
        std::vector<float> byRoad = byGrid;
        std::sort(byRoad.begin(), byRoad.end(), std::greater<float>());
        for (size_t k = 0; k < byGrid.size(); ++k)
        {
            const auto road =
                static_cast<int32_t>(std::find(byRoad.begin(), byRoad.end(), byGrid[k]) - byRoad.begin());
            const int32_t shift = std::abs(road - static_cast<int32_t>(k));
            outOfPlace += shift != 0 ? 1 : 0;
            worstShift = std::max(worstShift, shift);
            if (k % 2 == 1)
                worstRowGap = std::max(worstRowGap, std::fabs(byGrid[k] - byGrid[k - 1]));
        }
        std::fprintf(stderr,
                     "  green at %.1f s: %d of %zu cars out of their grid order (by %d at most), rows %.1f m "
                     "apart at most\n",
                     now, outOfPlace, field.size(), worstShift, static_cast<double>(worstRowGap));
        for (size_t k = 0; k < byGrid.size(); ++k)
            std::fprintf(stderr, "    grid %zu: %.1f m\n", k + 1, static_cast<double>(byGrid[k]));
    }
};

// Cars that spun twice or more within kSamePlaceMetres of one place along the lap.
int32_t RepeatedSpinPlaces(const test::RaceQuality& quality, float lapLength)
{
    int32_t places = 0;
    for (const test::CarQuality& car : quality.Cars())
    {
        bool repeated = false;
        for (size_t a = 0; a < car.spinDistances.size() && !repeated; ++a)
            for (size_t b = a + 1; b < car.spinDistances.size() && !repeated; ++b)
            {
                const float gap = std::fabs(car.spinDistances[a] - car.spinDistances[b]);
                repeated = std::min(gap, lapLength - gap) < kSamePlaceMetres;
            }
        places += repeated ? 1 : 0;
    }
    return places;
}

// Cars whose score counted fewer laps than they were seen to drive across the line, less one
// for a lap begun before watching and one for the lap of a car parked after the flag.
int32_t UncountedLaps(const test::RaceQuality& quality)
{
    int32_t cars = 0;
    for (const test::CarQuality& car : quality.Cars())
    {
        const Score& score = gDynMan.PSlot(car.slot)->mScore;
        if (static_cast<int32_t>(car.lapTimes.size()) > score.mLaps)
        {
            ++cars;
            std::fprintf(stderr, "  car %d: seen to drive %zu laps, counted %d\n", car.slot, car.lapTimes.size(),
                         score.mLaps);
        }
    }
    return cars;
}

// Seconds of "h:mm:ss.sss" or "m:ss.sss"; -1 for anything else.
double ClockSeconds(const std::string& text)
{
    double total = 0.0;
    std::stringstream in(text);
    std::string part;
    int32_t parts = 0;
    while (std::getline(in, part, ':'))
    {
        char* end = nullptr;
        const double value = std::strtod(part.c_str(), &end);
        if (end == part.c_str())
            return -1.0;
        total = total * 60.0 + value;
        ++parts;
    }
    return parts >= 2 ? total : -1.0;
}

// The faults of the race's results file against the scores: a car in the race missing from
// it or in it twice, laps that differ, a finished car whose race time is not the sum of its
// laps, a finisher placed ahead of one that ran more laps or the same laps in less time.
int32_t ResultsFaults()
{
    std::string path;
    if (!gSteward.GetResultsPath(path, false, false))
    {
        std::fprintf(stderr, "  no results file\n");
        return 1;
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    std::ifstream file(platform::ResolveDataPath(path));
    if (!file)
    {
        std::fprintf(stderr, "  results file %s does not open\n", path.c_str());
        return 1;
    }
    struct Entry
    {
        int32_t slot = -1;
        int32_t laps = -1;
        double lapSum = 0.0;
        double raceTime = -1.0;
    };
    std::vector<Entry> entries;
    bool ended = false;
    std::string line;
    while (std::getline(file, line))
    {
        if (line.rfind("[Slot", 0) == 0)
            entries.push_back(Entry{std::atoi(line.c_str() + 5), -1, 0.0, -1.0});
        else if (line == "[END]")
            ended = true;
        else if (!entries.empty() && line.rfind("Laps=", 0) == 0)
            entries.back().laps = std::atoi(line.c_str() + 5);
        else if (!entries.empty() && line.rfind("Lap=(", 0) == 0)
        {
            const size_t comma = line.rfind(", ");
            entries.back().lapSum += ClockSeconds(line.substr(comma + 2, line.size() - comma - 3));
        }
        else if (!entries.empty() && line.rfind("RaceTime=", 0) == 0)
            entries.back().raceTime = ClockSeconds(line.substr(9));
    }
    int32_t faults = ended ? 0 : 1;
    if (!ended)
        std::fprintf(stderr, "  results file without its end\n");
    std::vector<int32_t> seen(static_cast<size_t>(gNumVehicles), 0);
    for (const Entry& e : entries)
    {
        if (e.slot < 0 || e.slot >= gNumVehicles)
        {
            ++faults;
            std::fprintf(stderr, "  results of slot %d outside the field\n", e.slot);
            continue;
        }
        ++seen[static_cast<size_t>(e.slot)];
        const Score& score = gDynMan.PSlot(e.slot)->mScore;
        const double laps = e.lapSum;
        // A lap with no time (one the car cut) has no lap line, so the lines add to the timed
        // laps alone and to the race time only where every lap has its time.
        double timed = 0.0;
        bool everyLapTimed = true;
        for (int32_t lap = 0; lap < score.mLaps; ++lap)
        {
            const float time = score.GetLapTime(lap);
            if (time > 0.0f)
                timed += time;
            else
                everyLapTimed = false;
        }
        const double slack = kTimeSlack * std::max(score.mLaps, 1);
        const bool lapsWrong = e.laps != score.mLaps;
        const bool timeWrong = std::fabs(laps - timed) > slack ||
                               (everyLapTimed && score.mFinishStatus == FINISH_FINISHED &&
                                std::fabs(laps - e.raceTime) > slack);
        if (lapsWrong || timeWrong)
        {
            ++faults;
            std::fprintf(stderr, "  results of car %d: %d laps (score %d), race time %.3f s, laps add to %.3f s\n",
                         e.slot, e.laps, score.mLaps, e.raceTime, laps);
        }
    }
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        const Score& score = gDynMan.PSlot(i)->mScore;
        if (seen[static_cast<size_t>(i)] != 1 && score.mLaps > 0)
        {
            ++faults;
            std::fprintf(stderr, "  car %d (%d laps) is in the results %d times\n", i, score.mLaps,
                         seen[static_cast<size_t>(i)]);
        }
        if (score.mFinishStatus != FINISH_FINISHED)
            continue;
        for (int32_t j = 0; j < gNumVehicles; ++j)
        {
            const Score& other = gDynMan.PSlot(j)->mScore;
            if (other.mFinishStatus != FINISH_FINISHED || other.mPlace <= score.mPlace)
                continue;
            const bool ahead = other.mLaps > score.mLaps ||
                               (other.mLaps == score.mLaps && other.mRaceTime < score.mRaceTime - kTimeSlack);
            if (ahead)
            {
                ++faults;
                std::fprintf(stderr, "  car %d placed %d (%d laps, %.3f s) ahead of car %d placed %d (%d laps, %.3f s)\n",
                             i, score.mPlace, score.mLaps, static_cast<double>(score.mRaceTime), j, other.mPlace,
                             other.mLaps, static_cast<double>(other.mRaceTime));
            }
        }
    }
    return faults;
}

// What the lights going out do besides the green flag, which the race fixture leaves as the
// earlier runs of its benchmarks had them: the race's time and every car's first lap run from
// now (the fixture's race would otherwise end at the first crossing after 300 s, and its
// first laps would be timed from the line).
void TimeTheRaceFromGreen()
{
    gSteward.mPhaseEnd = gSteward.mPhaseStart + gSteward.mRaceDuration;
    for (int32_t i = 0; i < gNumVehicles; ++i)
        gDynMan.PSlot(i)->mScore.StartTiming(gSteward.mPhaseStart);
}

// A race condition of the quick race: the mode's own value, which the game copies into the
// session's current one when the mode is chosen, and the current one.
template <class Options, class Value> void SetQuickRaceOption(Options& options, Value value)
{
    options[SETTING_QUICKRACE].Set(value);
    options[SETTING_CURRENT].Set(value);
}

bool IsTimed(int32_t kind)
{
    return kind == SOAK_PRACTICE || kind == SOAK_QUALIFYING || kind == SOAK_WARMUP;
}

int32_t TimedSession(int32_t kind)
{
    return kind == SOAK_PRACTICE ? GSESS_PRACTICE1 : kind == SOAK_QUALIFYING ? GSESS_QUALIFY : GSESS_WARMUP;
}

bool IsAway(const Slot& slot)
{
    return slot.mVehicle.GetControl() == CONTROL_AI && !slot.mVehicle.IsInGarage() &&
           slot.mScore.mFinishStatus != FINISH_DNF && !slot.mDriver.CheckOutOfRace();
}

// The computer cars not in their garages.
int32_t CarsAway()
{
    int32_t away = 0;
    for (int32_t i = 0; i < gNumVehicles; ++i)
        away += IsAway(*gDynMan.PSlot(i)) ? 1 : 0;
    return away;
}

// After the session's end its cars drive home: the session runs on until every computer car is in
// its garage, or for kHomeSeconds at most. The cars still away then, each told where it is.
int32_t DriveHome(test::SampleRace& race, SoakFaults& faults)
{
    const double end = race.Now() + kHomeSeconds;
    while (race.Now() < end && !(gGameState.mPhase == GPHASE_CHECKERED && CarsAway() == 0))
    {
        race.Run(kSoakFrame);
        faults.Look(race.Now());
        TraceCar(race.Now());
    }
    const int32_t away = CarsAway();
    if (away == 0)
        return 0;
    std::fprintf(stderr, "  %d cars not in their garages %.0f s after the session's end\n", away,
                 kHomeSeconds);
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        Slot& slot = *gDynMan.PSlot(i);
        if (IsAway(slot))
            std::fprintf(stderr, "  car %d away at %.0f m, %.1f m/s (pit state %d, in the lane %d)\n", i,
                         static_cast<double>(slot.mVehicle.GetTrackDistance()),
                         static_cast<double>(slot.mVehicle.GetSpeed()), slot.mVehicle.mPitModel.mState,
                         slot.mVehicle.mPitModel.mInPitLane);
    }
    return away;
}

void BM_RaceSoak(benchmark::State& state)
{
    const auto kind = static_cast<int32_t>(state.range(0));
    const auto seed = static_cast<uint32_t>(state.range(1));
    const auto cars = static_cast<int32_t>(state.range(2));
    for (auto _ : state)
    {
        setenv("CHICANE_RACE_SEED", std::to_string(seed).c_str(), 1);
        FreshGame();
        test::SampleRace race;
        race.mPlayerStartsLast = true;
        const bool raceControlStarts = kind == SOAK_FORMATION || kind == SOAK_ROLLING;
        if (raceControlStarts)
            race.mContentEdits = [kind](const std::string& content)
            {
                test::SetSampleStartMode(content, kind == SOAK_ROLLING ? "FormationRollingStart"
                                                                       : "FormationStandingStart");
            };
        race.mProfileOptions = [kind]
        {
            gPlrFile.GAMEOPT_extra_stats.Set(1);
            if (kind == SOAK_RAIN)
                SetQuickRaceOption(gPlrFile.RACECOND_weather, 3);
            if (kind == SOAK_CHANGING_WEATHER)
                SetQuickRaceOption(gPlrFile.RACECOND_weather, 0);
            if (kind == SOAK_SAFETY_CAR)
                SetQuickRaceOption(gPlrFile.RACECOND_full_course_yellows, 1);
        };
        const std::string folder = "soak" + std::to_string(kind) + "_" + std::to_string(seed) + "_" +
                                   std::to_string(cars);
        if (!race.Start(BenchFolder(folder), cars, kind == SOAK_TIME_TRIAL ? SETTING_TIMETRIAL : SETTING_QUICKRACE))
        {
            state.SkipWithError(race.Error().c_str());
            return;
        }
        if (kind == SOAK_PIT_STOPS || kind == SOAK_CHANGING_WEATHER || kind == SOAK_SAFETY_CAR ||
            kind == SOAK_NO_STOPS || raceControlStarts)
        {
            gPlrFile.GAMEOPT_race_laps[SETTING_CURRENT].Set(kLongRaceLaps);
            gPlrFile.GAMEOPT_race_distance_in_laps.Set(1);
            if (kind == SOAK_PIT_STOPS || raceControlStarts)
                gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Set(1);
            if (kind == SOAK_NO_STOPS)
            {
                gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Set(0);
                gPlrFile.GAMEOPT_tire_mult[SETTING_CURRENT].Set(0);
            }
        }
        if (IsTimed(kind))
            race.RestartTimedSession(seed, TimedSession(kind));
        else if (kind == SOAK_TIME_TRIAL)
            race.RestartTimedSession(seed, GSESS_TESTDAY);
        else if (raceControlStarts)
            race.RestartRace(seed);
        else
        {
            race.RestartAndGoGreen(seed);
            TimeTheRaceFromGreen();
        }
        test::RaceQuality quality;
        quality.Begin(race.Now());
        SoakFaults faults;
        faults.Begin(race.Now());
        SoakContacts contacts;
        contacts.Begin();
        SoakPasses passes;
        SoakStart start;
        const bool isRace = !IsTimed(kind) && kind != SOAK_TIME_TRIAL;
        // Race control's start takes a formation lap and the time to line up as well.
        const double startAllowance = raceControlStarts ? 2.0 * kLapAllowance : 0.0;
        const double limit =
            isRace ? gSteward.mMaxLaps * kLapAllowance + kRaceGrace + startAllowance : kTimedSeconds;
        bool cautionCalled = false;
        int32_t phaseSafetyCar = 0;
        // Race control runs its caution cycle on a track with marshal posts only.
        std::optional<test::SampleMarshalPosts> posts;
        if (kind == SOAK_SAFETY_CAR)
            posts.emplace();
        float leastRain = gWeather.GetRain();
        float mostRain = leastRain;
        while (race.Now() < limit && !(isRace && race.RaceOver()))
        {
            race.Run(kSoakFrame);
            if (kind == SOAK_CHANGING_WEATHER)
                gWeather.Update(nullptr);
            if (kind == SOAK_SAFETY_CAR && !cautionCalled && race.Now() >= kCautionAt)
            {
                cautionCalled = true;
                gSteward.UpdateCaution(true, -1);
            }
            phaseSafetyCar += gGameState.mPhase == GPHASE_SAFETY_CAR ? 1 : 0;
            leastRain = std::min(leastRain, gWeather.GetRain());
            mostRain = std::max(mostRain, gWeather.GetRain());
            quality.Look(race.Now());
            faults.Look(race.Now());
            contacts.Look(race.Now());
            passes.Look(race.Now());
            if (raceControlStarts && !start.seen && gGameState.mPhase == GPHASE_GREEN)
            {
                start.Look(race.Now());
                // The formation lap is no race lap: laps are counted from the start.
                quality.ForgetLaps();
            }
            TraceCar(race.Now());
        }
        // When the session ended: a race's when every car had taken the flag or retired, before its
        // cars' way home.
        double ended = race.Now();
        int32_t unended = 0;
        int32_t notHome = 0;
        int32_t results = 0;
        if (isRace)
        {
            unended = race.RaceOver() ? 0 : 1;
            if (unended != 0)
                std::fprintf(stderr, "  the race has not ended at %.0f s (phase %d)\n", race.Now(),
                             gGameState.mPhase);
            // The session's end writes the cars not yet in the file and closes it.
            gSteward.WriteSessionResults(true, true);
            results = ResultsFaults();
            if (unended == 0)
                notHome = DriveHome(race, faults);
        }
        else if (IsTimed(kind))
        {
            // The session's clock runs out now; its cars drive home.
            gSteward.mPhaseEnd = static_cast<float>(gSimClock.mTime);
            notHome = DriveHome(race, faults);
            ended = race.Now();
            unended = gGameState.mPhase == GPHASE_CHECKERED ? 0 : 1;
        }
        contacts.End(race.Now());
        const int32_t uncounted = UncountedLaps(quality);
        const int32_t repeated = RepeatedSpinPlaces(quality, race.LapLength());
        std::fprintf(
            stderr,
            "kind %d seed %u cars %d: %d laps, fuel and tyre wear multipliers %d and %d, ended at %.0f s, "
            "rain %.2f to %.2f\n%s",
            kind, seed, cars, gSteward.mMaxLaps, gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Get(),
            gPlrFile.GAMEOPT_tire_mult[SETTING_CURRENT].Get(), ended, static_cast<double>(leastRain),
            static_cast<double>(mostRain), quality.Report().c_str());
        std::fprintf(
            stderr,
            "stuck %d, not finite %d, repeated spins %d, uncounted laps %d, unended %d, not home %d, "
            "results faults %d, longest standstill %.1f s (at %.0f m from %.1f s), on the way home %d stood "
            "%.0f s, the longest %.1f s (at %.0f m from %.1f s), %d cars broken down, the longest on the "
            "driving line %.1f s (at %.0f m from %.1f s), the player's car cut the track %d times\n",
            faults.stuck, faults.notFinite, repeated, uncounted, unended, notHome, results,
            faults.stand.seconds, static_cast<double>(faults.stand.at), faults.stand.since, faults.homeStands,
            kStuckSeconds, faults.homeStand.seconds, static_cast<double>(faults.homeStand.at),
            faults.homeStand.since, faults.brokenCars, faults.brokenOnLine.seconds,
            static_cast<double>(faults.brokenOnLine.at), faults.brokenOnLine.since,
            gDynMan.PSlot(0)->mScore.mCutCount);
        std::fprintf(
            stderr,
            "contacts %d, %d of them over %.1f m (worst %.2f m), passes %d, overturned %d, risen %d (worst "
            "%.2f m), stops asked %d, served %d, not served %d, new tyres %d (tyre wear at the stops %.3f), "
            "damaged %d, repaired %d\n",
            contacts.contacts, contacts.overlaps, static_cast<double>(kOverlapMetres),
            static_cast<double>(contacts.worstOverlap), passes.passes, contacts.overturned, contacts.risen,
            static_cast<double>(contacts.worstRise), contacts.requested, contacts.served, contacts.unserved,
            contacts.tyreChanges,
            static_cast<double>(contacts.served > 0 ? contacts.wearAtStops / contacts.served : 1.0f),
            contacts.damagedAtStops, contacts.repairs);
        std::fprintf(stderr,
                     "the player's car: %d touches with other cars, worst lean %.1f degrees, worst rise %.2f m, "
                     "within a second of a touch worst lean %.1f degrees and roll rate %.2f rad/s, overturned %d\n",
                     contacts.playerTouches, static_cast<double>(contacts.playerWorstLean),
                     static_cast<double>(contacts.playerWorstRise), static_cast<double>(contacts.playerTouchLean),
                     static_cast<double>(contacts.playerTouchRoll),
                     contacts.cars.empty() ? 0 : static_cast<int32_t>(contacts.cars[0].overturned));
        const int32_t laps = quality.CarLaps();
        state.counters["car_laps"] = laps;
        state.counters["spins"] = quality.Spins();
        state.counters["worst_off_m"] = quality.WorstOffTrack();
        int32_t wide = 0;
        for (const test::CarQuality& car : quality.Cars())
            wide += car.worstOffTrack > 1.0f ? 1 : 0;
        state.counters["cars_over_1m_wide"] = wide;
        state.counters["unplanned_retired"] = quality.UnplannedRetirements();
        state.counters["stuck"] = faults.stuck;
        state.counters["longest_stand_s"] = faults.stand.seconds;
        state.counters["broken_cars"] = faults.brokenCars;
        state.counters["broken_on_line_s"] = faults.brokenOnLine.seconds;
        state.counters["player_cuts"] = gDynMan.PSlot(0)->mScore.mCutCount;
        state.counters["home_stands"] = faults.homeStands;
        state.counters["longest_home_stand_s"] = faults.homeStand.seconds;
        state.counters["not_finite"] = faults.notFinite;
        state.counters["repeated_spins"] = repeated;
        state.counters["uncounted_laps"] = uncounted;
        state.counters["unended"] = unended;
        state.counters["not_home"] = notHome;
        state.counters["results_faults"] = results;
        state.counters["contacts"] = contacts.contacts;
        state.counters["contacts_over_0_3m"] = contacts.overlaps;
        state.counters["worst_overlap_m"] = contacts.worstOverlap;
        state.counters["passes"] = passes.passes;
        state.counters["overturned"] = contacts.overturned;
        state.counters["risen"] = contacts.risen;
        state.counters["stops_served"] = contacts.served;
        state.counters["stops_not_served"] = contacts.unserved;
        state.counters["stops_new_tyres"] = contacts.tyreChanges;
        state.counters["stops_damaged"] = contacts.damagedAtStops;
        state.counters["stops_repaired"] = contacts.repairs;
        state.counters["player_touches"] = contacts.playerTouches;
        state.counters["player_lean_deg"] = contacts.playerWorstLean;
        state.counters["player_rise_m"] = contacts.playerWorstRise;
        state.counters["player_touch_lean_deg"] = contacts.playerTouchLean;
        state.counters["player_touch_roll"] = contacts.playerTouchRoll;
        if (kind == SOAK_SAFETY_CAR)
            state.counters["safety_car_s"] = phaseSafetyCar * kSoakFrame;
        if (raceControlStarts)
        {
            state.counters["green_at_s"] = start.greenAt;
            state.counters["start_out_of_place"] = start.outOfPlace;
            state.counters["start_worst_shift"] = start.worstShift;
            state.counters["start_worst_row_gap_m"] = start.worstRowGap;
        }
    }
}

// The registered runs: seeds 11 and 12 at 21 cars of every kind unless the environment asks
// for others.
[[maybe_unused]] const bool gSoakRegistered = []
{
    int64_t first = 11;
    int64_t last = 12;
    if (const char* seeds = std::getenv("CHICANE_SOAK_SEEDS"))
    {
        char* end = nullptr;
        first = std::strtol(seeds, &end, 10);
        last = *end == '-' ? std::strtol(end + 1, nullptr, 10) : first;
    }
    const char* carsText = std::getenv("CHICANE_SOAK_CARS");
    const int64_t cars = carsText != nullptr ? std::strtol(carsText, nullptr, 10) : 21;
    benchmark::internal::Benchmark* bench = benchmark::RegisterBenchmark("BM_RaceSoak", BM_RaceSoak);
    for (int64_t kind = 0; kind < SOAK_KINDS; ++kind)
        for (int64_t seed = first; seed <= last; ++seed)
            bench->Args({kind, seed, kind == SOAK_TIME_TRIAL ? 1 : cars});
    bench->Iterations(1)->Unit(benchmark::kSecond);
    return true;
}();

} // namespace
