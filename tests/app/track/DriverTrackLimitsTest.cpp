// The computer cars keep within the track's edges through the sample circuit's tightest bend
// (37 m at its centre line, some 1,230 m into the lap) on the first lap, the field still close
// together, some cars passing others on the inside. A car aims at its line some waypoints
// ahead and so runs inside it round a bend: given the whole margin beside the line there, a
// car passing on the inside ran 2 to 3 m past the edge.
#include "app/support/RaceQuality.h"
#include "app/support/SampleRace.h"

#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace qorv
{
namespace
{

constexpr int32_t kCars = 12;
// Past the tightest bend on the first lap, the last car too.
constexpr double kRaceSeconds = 60.0;
constexpr float kTightestBend = 1234.0f;
// How far past the edge a car's centre may stray, m.
constexpr float kWide = 1.0f;

TEST(DriverTrackLimitsTest, TheFieldKeepsWithinTheEdgesThroughTheTightestBend)
{
    test::TempDir dir;
    test::SampleRace race;
    race.mPlayerStartsLast = true;
    ASSERT_TRUE(race.Start(dir.Path() + "/content", kCars)) << race.Error();
    race.RestartAndGoGreen(3);
    test::RaceQuality quality;
    quality.Begin(race.Now());
    int32_t throughTheBend = 0;
    std::vector<float> distance(kCars, 0.0f);
    while (race.Now() < kRaceSeconds)
    {
        race.Run(1.0 / 40.0);
        quality.Look(race.Now());
        for (int32_t i = 0; i < kCars; ++i)
        {
            const float now = gDynMan.PSlot(i)->mVehicle.GetTrackDistance();
            throughTheBend += distance[static_cast<size_t>(i)] < kTightestBend && now >= kTightestBend &&
                                      now < kTightestBend + 100.0f
                                  ? 1
                                  : 0;
            distance[static_cast<size_t>(i)] = now;
        }
    }
    EXPECT_EQ(throughTheBend, kCars);
    for (const test::CarQuality& car : quality.Cars())
        EXPECT_LE(car.worstOffTrack, kWide)
            << "car " << car.slot << " at " << car.worstOffDistance << " m, " << car.worstOffTime << " s";
}

} // namespace
} // namespace qorv
