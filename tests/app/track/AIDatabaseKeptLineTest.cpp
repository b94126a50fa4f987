// The tuned racing line kept between sessions: a kept line plans exactly what tuning plans,
// a line kept for other inputs (a moved waypoint, another dry line or link, another car,
// another surface) is never taken, and a broken or foreign file is ignored and replaced.
#include "app/support/AIWText.h"
#include "app/support/TrackSurface.h"
#include "support/TempDir.h"

#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/vehicle/VehicleCapability.h"
#include "engine/util/ByteDigest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Corners with a lateral grip that grows a little on a crest's far side, so that the tuning
// moves the line on the bumpy circle below; it tells its answers by its two figures.
class KeyedCar : public VehicleCapability
{
public:
    // The square root of the grip left over the curvature, capped at mTopSpeed. On flat ground
    // without gravity a curvature of 0.01 gives sqrt(9 / 0.0101), about 29.9; a positive
    // vertCurvature takes grip away, and the max keeps the root's argument from going below zero.
    float ComputeMaxCornerSpeed(float vertCurvature, const Vector3& gravity, float curvature,
                                float) const override
    {
        // The small term keeps a straight from dividing by zero: at curvature 0 on flat ground the
        // root is sqrt(9 / 0.0001) = 300, which mTopSpeed then cuts to 70.
        const float k = std::fabs(curvature) + 1e-4f;
        return std::min(mTopSpeed,
                        std::sqrt(std::max(mGrip - 4.0f * vertCurvature - 0.1f * gravity.x, 0.0f) / k));
    }
    float GetMaxDeceleration(float, float, const Vector3&, float) const override { return 10.0f; }
    float GetMaxAcceleration(float, float, const Vector3&, float) const override { return 3.0f; }
    // Both figures that ComputeMaxCornerSpeed reads go into the digest. A new field that changes
    // the corner speed must be added here too, or two cars that corner differently would share a
    // key.
    bool AddCornerSpeedInputs(ByteDigest& digest) const override
    {
        digest.AddFloat(mTopSpeed);
        digest.AddFloat(mGrip);
        return true;
    }

    float mTopSpeed = 70.0f;
    float mGrip = 9.0f;
};

// Everything the plan leaves on the waypoints, by its bits.
std::vector<uint32_t> Plan()
{
    std::vector<uint32_t> bits;
    for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
    {
        const Waypoint& w = *gAIDatabase.GetWaypoint(i);
        // Eight values a waypoint, so the 126-waypoint loop gives 1008 words and the lap time
        // makes 1009. Comparing bits rather than floats lets no rounding difference pass.
        for (const float value : {w.mMaxAllowableSpeed, w.mPredictedSpeed, w.mLapTime, w.mCurvature,
                                  w.mVertCurvature, w.mLocalGravity.x, w.mLocalGravity.y, w.mLocalGravity.z})
            bits.push_back(std::bit_cast<uint32_t>(value));
    }
    bits.push_back(std::bit_cast<uint32_t>(gAIDatabase.mPredictedLapTime));
    return bits;
}

class AIDatabaseKeptLineTest : public ::testing::Test
{
protected:
    // The database and the height tree are globals that outlive the fixture, so each test has to
    // leave both empty for the next.
    void TearDown() override
    {
        gAIDatabase.Post();
        gHTree.Clear();
    }

    // A loop about a circle of 100 m, each waypoint up to 30 cm in or out of it, on ground with
    // a gentle wave across it, the tree read back from its cache as a session reads it; the
    // loop's dry line 1 m out.
    static void LoadTrack(float wave = 0.3f,
                          const std::function<void(std::vector<test::AIWWaypoint>&)>& change = {})
    {
        test::TrackSurface()
            .AddGrid(-110.0f, -110.0f, 110.0f, 110.0f, 22, 22,
                     [wave](float x, float z) { return wave * std::sin(0.09f * x) * std::cos(0.07f * z); })
            .Build(0);
        // Decoding the tree's own packed bytes makes it a tree read from a cache. Left as built
        // from the grid it would have no digest, and RacingLineKey would fail.
        const std::vector<uint8_t> packed = gHTree.GetPackedCache();
        ASSERT_EQ(gHTree.DecodeCache(packed.data(), packed.size()), 0);
        std::vector<test::AIWWaypoint> loop = test::CircleLoop(126, 100.0f);
        for (size_t i = 0; i < loop.size(); ++i)
        {
            // (i * 7) % 5 runs through 0, 2, 4, 1, 3, so the factor is 0.997, 1, 1.003, 0.9985,
            // 1.0015: at 100 m that is -30, 0, +30, -15 and +15 cm. The cast to int comes before
            // the subtraction because an unsigned 0 - 2 would wrap.
            loop[i].pos =
                loop[i].pos * (1.0f + 0.003f * static_cast<float>(static_cast<int>((i * 7) % 5) - 2) / 2.0f);
            loop[i].pathDry = 1.0f;
        }
        // Runs after the defaults above, so a case can override them, and before the text is made.
        // An empty function must be skipped, as calling it would throw.
        if (change)
            change(loop);
        test::LoadAIW(test::WaypointBlocks(loop));
    }

    // The plan with no line kept.
    static std::vector<uint32_t> TunedPlan(const KeyedCar& car)
    {
        // The empty path means no file is read or written, which makes this the reference the
        // other plans are compared with. It works on the loaded globals, so LoadTrack has to come
        // first.
        gAIDatabase.ComputeSpeedProfile(car, "");
        return Plan();
    }

    test::TempDir mDir;
    // Starts as an empty file, which is no valid line, so the first profile given this path has to
    // tune and write it. It is built through mDir and must stay declared after it.
    const std::string mKept = mDir.Write("HAT/track.line", "");
};

TEST_F(AIDatabaseKeptLineTest, AKeptLinePlansExactlyWhatTuningPlans)
{
    LoadTrack();
    const KeyedCar car;
    const std::vector<uint32_t> tuned = TunedPlan(car);
    // The tuning moved the line somewhere, or nothing here would tell a kept line from none.
    const std::vector<float> offsets = gAIDatabase.TuneRacingLine(car);
    // LoadTrack sets every dry line to 1 m, so an offset other than 1 is one the tuning chose.
    EXPECT_TRUE(std::any_of(offsets.begin(), offsets.end(), [](float o) { return o != 1.0f; }));

    gAIDatabase.ComputeSpeedProfile(car, mKept);
    EXPECT_EQ(Plan(), tuned) << "the start that keeps the line";
    uint64_t key = 0;
    ASSERT_TRUE(gAIDatabase.RacingLineKey(car, key));
    // Asked directly, because ComputeSpeedProfile gives the same plan whether it takes the line or
    // tunes again; equal plans alone would not show that the file was used.
    ASSERT_TRUE(gAIDatabase.TakeKeptRacingLine(mKept, key));
    for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
    {
        const Waypoint& w = *gAIDatabase.GetWaypoint(i);
        // The path point is the waypoint moved along its perpendicular by the kept offset. Only x
        // and z are compared.
        const Vector3 expected = w.mPos + w.mPerp * offsets[static_cast<size_t>(i)];
        EXPECT_EQ(std::bit_cast<uint32_t>(w.mPathPoint.x), std::bit_cast<uint32_t>(expected.x)) << i;
        EXPECT_EQ(std::bit_cast<uint32_t>(w.mPathPoint.z), std::bit_cast<uint32_t>(expected.z)) << i;
    }
    const std::string bytes = test::TempDir::Read(mKept);
    gAIDatabase.ComputeSpeedProfile(car, mKept);
    EXPECT_EQ(Plan(), tuned) << "the start that takes it";
    EXPECT_EQ(test::TempDir::Read(mKept), bytes);
}

TEST_F(AIDatabaseKeptLineTest, ALineKeptForOtherInputsIsNeverTaken)
{
    struct Case
    {
        const char* name;
        float wave;
        std::function<void(std::vector<test::AIWWaypoint>&)> change;
        std::function<void(KeyedCar&)> car;
    };
    // Each case changes one input and leaves the rest at the values the line was kept for, so a
    // wrongly taken line points at the input missing from the key.
    const Case cases[] = {
        {"a waypoint moved 1 mm", 0.3f, [](auto& loop) { loop[40].pos.x += 0.001f; }, {}},
        {"a dry line moved", 0.3f, [](auto& loop) { loop[40].pathDry = 1.01f; }, {}},
        {"a waypoint's perpendicular turned", 0.3f, [](auto& loop) { loop[7].perp.z += 0.01f; }, {}},
        {"the loop opened",
         0.3f,
         [](auto& loop)
         {
             loop.back().next = -1;
             loop.front().prev = -1;
         },
         {}},
        {"another car's grip", 0.3f, {}, [](KeyedCar& car) { car.mGrip = 9.5f; }},
        {"another car's top speed", 0.3f, {}, [](KeyedCar& car) { car.mTopSpeed = 40.0f; }},
        {"another surface", 0.5f, {}, {}},
    };
    for (const Case& c : cases)
    {
        // Each round keeps a fresh line for the unchanged inputs, since the round before left the
        // file holding its own case's line.
        LoadTrack();
        gAIDatabase.ComputeSpeedProfile(KeyedCar(), mKept);
        const std::string kept = test::TempDir::Read(mKept);
        // An empty file would be refused whatever its key, and the case would prove nothing.
        ASSERT_FALSE(kept.empty()) << c.name;

        LoadTrack(c.wave, c.change);
        KeyedCar car;
        if (c.car)
            c.car(car);
        const std::vector<uint32_t> tuned = TunedPlan(car);
        uint64_t key = 0;
        ASSERT_TRUE(gAIDatabase.RacingLineKey(car, key)) << c.name;
        // Has to come before the next ComputeSpeedProfile, which replaces the file with a line for
        // the new inputs.
        EXPECT_FALSE(gAIDatabase.TakeKeptRacingLine(mKept, key)) << c.name;
        gAIDatabase.ComputeSpeedProfile(car, mKept);
        EXPECT_EQ(Plan(), tuned) << c.name;
        EXPECT_NE(test::TempDir::Read(mKept), kept) << c.name << ": the line kept for the new inputs";
        gAIDatabase.Post();
        gHTree.Clear();
    }
}

TEST_F(AIDatabaseKeptLineTest, ABrokenOrForeignFileIsIgnoredAndReplaced)
{
    LoadTrack();
    const KeyedCar car;
    const std::vector<uint32_t> tuned = TunedPlan(car);
    gAIDatabase.ComputeSpeedProfile(car, mKept);
    const std::string good = test::TempDir::Read(mKept);
    uint64_t key = 0;
    ASSERT_TRUE(gAIDatabase.RacingLineKey(car, key));
    const std::vector<float> offsets = gAIDatabase.TuneRacingLine(car);

    const auto flipped = [&good](size_t at)
    {
        std::string bytes = good;
        // Flips a single bit and keeps the length, so the size alone cannot give the damage away.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"empty", [&] { mDir.Write("HAT/track.line", ""); }},
        {"cut short by a byte", [&] { mDir.Write("HAT/track.line", good.substr(0, good.size() - 1)); }},
        {"a byte more", [&] { mDir.Write("HAT/track.line", good + '\0'); }},
        {"another kind's text", [&] { mDir.Write("HAT/track.line", flipped(3)); }},
        {"an offset's byte changed", [&] { mDir.Write("HAT/track.line", flipped(28 + 4 * 50 + 1)); }},
        {"its digest changed", [&] { mDir.Write("HAT/track.line", flipped(good.size() - 2)); }},
        {"zeros", [&] { mDir.Write("HAT/track.line", std::string(good.size(), '\0')); }},
        {"the height tree's cache",
         [&]
         {
             const std::vector<uint8_t>& packed = gHTree.GetPackedCache();
             mDir.Write("HAT/track.line", std::string(packed.begin(), packed.end()));
         }},
        {"whole, but an offset the tuning never tries",
         [&]
         {
             std::vector<float> wrong = offsets;
             // KeepRacingLine writes this with the right key and a matching digest, so only a
             // check of the offset's value can refuse it.
             wrong[50] = 1.5f;
             gAIDatabase.KeepRacingLine(mKept, key, wrong);
         }},
        {"whole, but one waypoint short",
         [&]
         {
             std::vector<float> shorter(offsets.begin(), offsets.end() - 1);
             // The count is lowered so that it matches the shorter list while the file is written,
             // then put back; otherwise the plans that follow would cover 125 waypoints instead of
             // 126.
             gAIDatabase.mNumWaypoints -= 1;
             gAIDatabase.KeepRacingLine(mKept, key, shorter);
             gAIDatabase.mNumWaypoints += 1;
         }},
    };
    for (const Case& c : cases)
    {
        c.write();
        // Guards the case itself: if the write had left the good bytes in place, the refusal below
        // would fail for the wrong reason.
        ASSERT_NE(test::TempDir::Read(mKept), good) << c.name;
        EXPECT_FALSE(gAIDatabase.TakeKeptRacingLine(mKept, key)) << c.name;
        gAIDatabase.ComputeSpeedProfile(car, mKept);
        EXPECT_EQ(Plan(), tuned) << c.name;
        EXPECT_EQ(test::TempDir::Read(mKept), good) << c.name << ": replaced by the tuned line";
    }
}

TEST_F(AIDatabaseKeptLineTest, OnlyATreeReadFromItsCacheHasAKeyAndNoBuildButTheSessionsKeepsALine)
{
    test::TrackSurface()
        .AddGrid(-110.0f, -110.0f, 110.0f, 110.0f, 22, 22, [](float, float) { return 0.0f; })
        .Build();
    test::LoadAIW(test::WaypointBlocks(test::CircleLoop(126, 100.0f)));
    uint64_t key = 0;
    uint64_t digest = 0;
    EXPECT_FALSE(gHTree.GetCacheDigest(digest)) << "a tree built from its scene";
    EXPECT_FALSE(gAIDatabase.RacingLineKey(KeyedCar(), key));

    const std::vector<uint8_t> packed = gHTree.GetPackedCache();
    const std::string cache = mDir.Write("HAT/track.hat", std::string(packed.begin(), packed.end()));
    HTreeBuildSources sources;
    // Only the cache path is given, so the tree comes from the file just written, and the two
    // calls refused above now succeed.
    sources.cachePath = cache;
    ASSERT_EQ(gHTree.Build(sources, 2), 0);
    EXPECT_TRUE(gHTree.GetCacheDigest(digest));
    EXPECT_TRUE(gAIDatabase.RacingLineKey(KeyedCar(), key));
    // A car that cannot tell its answers keys nothing.
    struct UnkeyedCar : KeyedCar
    {
        // Everything else is inherited from KeyedCar, so the missing key comes from this return
        // value alone.
        bool AddCornerSpeedInputs(ByteDigest&) const override { return false; }
    };
    EXPECT_FALSE(gAIDatabase.RacingLineKey(UnkeyedCar(), key));
    // A build other than the session's (a test's, a tool's) names no place to keep a line in,
    // so none is written beside a cache it reads.
    EXPECT_TRUE(gHTree.GetSessionCachePath().empty());
    gAIDatabase.ComputeSpeedProfile(KeyedCar());
    // mKept is the name MakeKeptLinePath would give for HAT/track.hat, so it is where a stray line
    // would have landed.
    EXPECT_TRUE(test::TempDir::Read(mKept).empty());

    std::string line;
    EXPECT_TRUE(AIDatabase::MakeKeptLinePath("UserData\\Log\\HAT\\2006_Eastmoor.hat", line));
    EXPECT_EQ(line, "UserData\\Log\\HAT\\2006_Eastmoor.line");
    // Only a dot after the last separator starts an extension. Here the dot belongs to the folder
    // Log.d, so .line is appended instead of cutting the path there; the next case checks the same
    // with backslashes.
    EXPECT_TRUE(AIDatabase::MakeKeptLinePath("Log.d/HAT/track", line));
    EXPECT_EQ(line, "Log.d/HAT/track.line");
    EXPECT_TRUE(AIDatabase::MakeKeptLinePath("Log.d\\HAT\\track", line));
    EXPECT_EQ(line, "Log.d\\HAT\\track.line");
    EXPECT_FALSE(AIDatabase::MakeKeptLinePath("", line));
    // The string still held the previous case's path, so this shows that a refused name also
    // clears the output.
    EXPECT_TRUE(line.empty());
}

} // namespace
} // namespace qorv
