// The weather file: the value keywords, the session block chosen by candidates and race length,
// the nodes by minute or lap, hand-edited files, and generated forecasts written and read back.
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/track/AIDatabase.h"
#include "engine/util/RandomTable.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

using namespace qorv;

// Exercises the weather forecast from text to nodes and back: single values, whole files read for
// a session, and generated weekends that are written and read again. Loading depends on global
// state, since the session picks the block, the race length its variant and the lap time the place
// of lap nodes, so these are set before each load. The first node holds the start of a session and
// later ones inherit what they do not state. The random table is seeded before each generation,
// which makes a failure repeatable.
TEST(WeatherForecastTest, ValueKeywordsAndNumbers)
{
    struct Case
    {
        float (*parse)(const char*);
        const char* text;
        float value; // NaN: unreadable
    };
    const float nan = NAN;
    // Plain numbers for conditions and wetness are percentages, so 73 gives 0.73, and they are
    // clamped: 150 becomes 1.0 and -3 becomes 0.0. An unknown word such as fog reads as 0.0, while
    // a number that is not finite is unreadable, and 1e39 counts as such because it exceeds a
    // float. Temperatures are taken as degrees, and 1000 is refused rather than clamped.
    for (const Case& c : {Case{ParseConditions, "Drizzle", 0.73f}, Case{ParseConditions, "drizzle", 0.73f},
                          Case{ParseConditions, "73", 0.73f}, Case{ParseConditions, "150", 1.0f},
                          Case{ParseConditions, "-3", 0.0f}, Case{ParseConditions, "Monsoon", 0.97f},
                          Case{ParseConditions, "fog", 0.0f}, Case{ParseConditions, "nan", nan},
                          Case{ParseConditions, "1e39", nan}, Case{ParseWetness, "Wet", 0.5f},
                          Case{ParseWetness, "DAMP", 0.25f}, Case{ParseWetness, "Monsoon", 1.0f},
                          Case{ParseWetness, "inf", nan}, Case{ParseTemperature, "Hot", 32.5f},
                          Case{ParseTemperature, "cold", 7.5f}, Case{ParseTemperature, "-20", -20.0f},
                          Case{ParseTemperature, "1000", nan}, Case{ParseTemperature, "-inf", nan}})
    {
        const float value = c.parse(c.text);
        // NaN is unequal to everything, itself included, so EXPECT_NEAR could not check it.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(value)) << c.text;
        else
            EXPECT_NEAR(value, c.value, 1e-6f) << c.text;
    }
}

// Gives each test its own folder and one Weather that is reused by all reads in that test, so a
// later read must fully replace the nodes of an earlier one.
class WeatherFileTest : public ::testing::Test
{
protected:
    // Reads text as the weather file for a session.
    int32_t Read(const std::string& text, int32_t session)
    {
        // LoadForecast takes no session; it picks the block from this global, which therefore has
        // to be set first.
        gGameState.mSession = session;
        return mWeather.LoadForecast(mFolder.Write("weather.txt", text).c_str());
    }

    test::TempDir mFolder;
    Weather mWeather;
};

TEST_F(WeatherFileTest, WetnessAndTemperatureKeysFillTheStart)
{
    ASSERT_EQ(Read("Weather\n{\n Practice1\n {\n  OnPathWetness=Wet\n  OffPathWetness=Damp\n  AmbientTemp=Hot\n }\n}\n",
                   GSESS_PRACTICE1),
              0);
    EXPECT_EQ(mWeather.GetOnPathWetness(), 0.5f);
    EXPECT_EQ(mWeather.GetOffPathWetness(), 0.5f);
    EXPECT_EQ(mWeather.mConditions.ambientTemp, 32.5f);
    // Without a TrackTemp key the track starts 2 degrees above the ambient 32.5.
    EXPECT_EQ(mWeather.mConditions.trackTemp, 34.5f);
    ASSERT_EQ(mWeather.mNodes.size(), 1u);
    // A block without Conditions starts from 0.2.
    EXPECT_EQ(mWeather.mNodes[0].conditions, 0.2f);

    ASSERT_EQ(Read("Weather\n{\n Qualify\n {\n  Conditions=Rain\n  TrackWetness=Soaked\n  OnPathWetness=25\n"
                   "  AmbientTemp=10\n  TrackTemp=Cool\n }\n}\n",
                   GSESS_QUALIFY),
              0);
    // TrackWetness sets both values to 0.75, then OnPathWetness replaces the one on the line. The
    // 0.25 stands although the rain is 0.5, so loading does not lift the wetness to the rain.
    EXPECT_EQ(mWeather.GetOnPathWetness(), 0.25f);
    EXPECT_EQ(mWeather.GetOffPathWetness(), 0.75f);
    EXPECT_NEAR(mWeather.GetRain(), 0.5f, 1e-5f);
    EXPECT_EQ(mWeather.mConditions.trackTemp, 13.75f);
}

TEST_F(WeatherFileTest, SessionsFallBackToTheirCandidateBlocks)
{
    const std::string text = "Weather\n{\n Practice1\n {\n  Conditions=10\n }\n Qualify\n {\n  Conditions=20\n }\n"
                             " Race1\n {\n  Conditions=30\n }\n}\n";
    struct Case
    {
        int32_t session;
        float conditions;
    };
    // The file holds just three blocks, so most sessions here must borrow one. The second
    // qualifying takes Practice1 with 0.1, not Qualify with 0.2, while the warm-up takes Race1.
    for (const Case& c : {Case{GSESS_TESTDAY, 0.1f}, Case{GSESS_PRACTICE2, 0.1f}, Case{GSESS_QUALIFY2, 0.1f},
                          Case{GSESS_WARMUP, 0.3f}, Case{GSESS_REPAIR, 0.2f}, Case{GSESS_OVERALLRESULT, 0.2f},
                          Case{GSESS_RACE1, 0.3f}})
    {
        ASSERT_EQ(Read(text, c.session), 0) << c.session;
        EXPECT_NEAR(mWeather.mNodes[0].conditions, c.conditions, 1e-6f) << c.session;
    }
    // A test day has no use for a Race2 block, so the load fails rather than taking whatever block
    // is there. A file whose outer block is not named Weather fails as well.
    EXPECT_EQ(Read("Weather\n{\n Race2\n {\n }\n}\n", GSESS_TESTDAY), -1);
    EXPECT_EQ(Read("Climate\n{\n Race1\n {\n }\n}\n", GSESS_RACE1), -1);
    EXPECT_EQ(mWeather.LoadForecast((mFolder / "missing.txt").c_str()), -1);
}

TEST_F(WeatherFileTest, RaceLengthChoosesTheVariant)
{
    struct Case
    {
        float scale;
        const char* blocks;
        float conditions;
    };
    // The rows fit a race length of 100 / scale percent, so 2.0 means 50. A variant serves when
    // its number is not below that: 50 is taken wherever it stands, 40 is passed over for the
    // plain block, and of 75 and 60 the closer 60 wins. At scale 1.0 the length is 100, so the
    // variant of 50 is not used.
    for (const Case& c : {Case{2.0f, " Race1\n {\n  Conditions=10\n }\n Race1=50\n {\n  Conditions=20\n }\n", 0.2f},
                          Case{2.0f, " Race1=50\n {\n  Conditions=10\n }\n Race1\n {\n  Conditions=20\n }\n", 0.1f},
                          Case{2.0f, " Race1\n {\n  Conditions=10\n }\n Race1=40\n {\n  Conditions=20\n }\n", 0.1f},
                          Case{2.0f, " Race1\n {\n  Conditions=10\n }\n race1=75\n {\n  Conditions=20\n }\n"
                                     " Race1=60\n {\n  Conditions=30\n }\n", 0.3f},
                          Case{1.0f, " Race1\n {\n  Conditions=10\n }\n Race1=50\n {\n  Conditions=20\n }\n", 0.1f}})
    {
        gSteward.mRaceLengthFactor = c.scale;
        ASSERT_EQ(Read(std::string("Weather\n{\n") + c.blocks + "}\n", GSESS_RACE1), 0);
        EXPECT_NEAR(mWeather.mNodes[0].conditions, c.conditions, 1e-6f) << c.blocks;
    }
}

TEST_F(WeatherFileTest, NodesByMinuteOrLapInOrderWithoutRepeats)
{
    // A predicted lap of 10 s is not used as it stands. The expected times count 92 s a lap, so
    // lap 2 falls at 184 s and lap 3 at 276 s.
    gAIDatabase.mPredictedLapTime = 10.0f;
    ASSERT_EQ(Read("Weather\n{\n Race1\n {\n  Conditions=Nice\n  AmbientTemp=15\n  Lap=2\n  {\n   Conditions=90\n  }\n"
                   "  Lap=3\n  {\n   AmbientTemp=18\n  }\n }\n}\n",
                   GSESS_RACE1),
              0);
    ASSERT_EQ(mWeather.mNodes.size(), 3u);
    EXPECT_EQ(mWeather.mNodes[1].et, 184.0f);
    EXPECT_NEAR(mWeather.mNodes[1].conditions, 0.9f, 1e-6f);
    // The node of lap 2 states no temperature and keeps the 15 of the start; the node of lap 3
    // likewise keeps the conditions of lap 2.
    EXPECT_EQ(mWeather.mNodes[1].ambientTemp, 15.0f);
    EXPECT_EQ(mWeather.mNodes[2].et, 276.0f);
    EXPECT_NEAR(mWeather.mNodes[2].conditions, 0.9f, 1e-6f);
    EXPECT_EQ(mWeather.mNodes[2].ambientTemp, 18.0f);

    // Hand-edited: out of order, a repeated time, a time before the start, an unreadable
    // time and values, and a foreign key that ends the list.
    ASSERT_EQ(Read("Weather\n{\n Race1\n {\n  Minute=10\n  {\n   Conditions=90\n  }\n  Minute=5\n  {\n   Conditions=50\n"
                   "  }\n  Minute=5\n  {\n   Conditions=70\n  }\n  Minute=-3\n  {\n  }\n  Minute=nan\n  {\n  }\n"
                   "  Minute=20\n  {\n   Conditions=inf\n   AmbientTemp=500\n  }\n  Note=1\n  Minute=30\n }\n}\n",
                   GSESS_RACE1),
              0);
    // The start and minutes 5, 10 and 20 remain. The second minute 5, minute -3 and the unreadable
    // time are dropped, and minute 30 is not reached because Note ends the list.
    ASSERT_EQ(mWeather.mNodes.size(), 4u);
    const float times[] = {0.0f, 300.0f, 600.0f, 1200.0f};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(mWeather.mNodes[i].et, times[i]) << i;
    // Of the two nodes at minute 5 the first in the file stays. The dropped one still passes its
    // 0.7 on to the nodes that follow it, as the last node shows.
    EXPECT_NEAR(mWeather.mNodes[1].conditions, 0.5f, 1e-6f);
    // Unreadable values keep those of the node before it in the file.
    EXPECT_NEAR(mWeather.mNodes[3].conditions, 0.7f, 1e-6f);
    EXPECT_EQ(mWeather.mNodes[3].ambientTemp, 20.0f);
}

TEST_F(WeatherFileTest, MissingFileFallsBackToTheFineForecast)
{
    // The folder is given with its closing slash.
    gConfig.SetFolder(CONFIG_LOGDIR, (mFolder.Path() + "/").c_str());
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(0);
    mWeather.Restart(0);
    // The folder is still empty here, so choice 0, which reads the file, has to settle for a
    // single node.
    ASSERT_EQ(mWeather.mNodes.size(), 1u);
    EXPECT_EQ(mWeather.mNodes[0].conditions, 0.2f);

    // Loading writes the weekend's file there, and the next restart reads its block.
    gGameState.mSession = GSESS_QUALIFY;
    mWeather.Init();
    EXPECT_FALSE(test::TempDir::Read(mFolder / "weather.txt").empty());
    mWeather.Restart(0);
    // The fallback has one node, so more than one shows that the forecast came from the file.
    EXPECT_GT(mWeather.mNodes.size(), 1u);
}

// A lesson of the driving school restarts the weather while its session runs: no assertion box.
TEST_F(WeatherFileTest, ARestartWhileTheSessionRunsShowsNoBox)
{
    gConfig.SetFolder(CONFIG_LOGDIR, (mFolder.Path() + "/").c_str());
    test::BoxProbe probe;
    // The game state is global, so the old one is put back before the check.
    const int32_t state = gGameState.GetState();
    gGameState.SetState(GSTATE_DYN);
    mWeather.Restart(1);
    gGameState.SetState(state);
    EXPECT_EQ(0u, probe.Count()) << probe.LastText();
}

TEST(WeatherForecastGenerateTest, SessionStartsAndSpan)
{
    // Seconds from the midnight that begins the weekend. For example 212400 is two days of 86400
    // plus 39600, which is 11:00 on the third day. Sessions 3 and 4 share one start.
    const float starts[] = {129600.0f, 212400.0f, 219600.0f, 306000.0f, 306000.0f,
                            379800.0f, 399600.0f, 401220.0f, 403200.0f, 404820.0f};
    for (int32_t s = 0; s < 10; ++s)
        EXPECT_NEAR(GetDefaultSessionStartTime(s), starts[s], 0.05f) << s;
    // The span reaches 180 minutes past the start of the last session, to 415620 s.
    EXPECT_NEAR(Weather::GetForecastSpan(), 404820.0f + 180.0f * 60.0f, 0.05f);
}

TEST(WeatherForecastGenerateTest, GeneratedForecastsKeepTheirSpacingValuesAndOrder)
{
    for (const uint32_t seed : {1u, 7u, 2026u, 99991u})
    {
        gRandomTable.Init(seed);
        Weather weather;
        const float end = Weather::GetForecastSpan();
        weather.Generate(0.0f, end);
        const std::vector<WeatherNode>& nodes = weather.mNodes;
        ASSERT_GT(nodes.size(), 2u);
        // Generation stops with the first node beyond the end, so there is always a node on either
        // side of any moment in the span.
        EXPECT_GT(nodes.back().et, end);
        EXPECT_LE(nodes[nodes.size() - 2].et, end);
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            // Values between 0.6 and 0.65 are left out of generated forecasts.
            EXPECT_FALSE(nodes[i].conditions > 0.6f && nodes[i].conditions < 0.65f) << i;
            EXPECT_GE(nodes[i].conditions, 0.0f);
            EXPECT_LE(nodes[i].conditions, 1.0f);
            if (i == 0)
                continue;
            const float gap = nodes[i].et - nodes[i - 1].et;
            // The time of day of the earlier node decides the allowed gap. Between 8:00 (28800)
            // and 16:00 (57600) nodes come every 120 to 680 s, at other hours every 300 to 2100 s.
            const float timeOfDay = std::fmod(nodes[i - 1].et, 86400.0f);
            if (timeOfDay > 28800.0f && timeOfDay < 57600.0f)
            {
                EXPECT_GE(gap, 120.0f - 0.01f) << i;
                EXPECT_LE(gap, 680.0f + 0.01f) << i;
            }
            else
            {
                EXPECT_GE(gap, 300.0f - 0.01f) << i;
                EXPECT_LE(gap, 2100.0f + 0.01f) << i;
            }
        }

        // Stepping through the whole weekend keeps 0 <= rain <= on the line <= off it <= 1.
        weather.mConditions.trackTemp = 20.0f;
        // Steps of 30 s make about 13,900 rounds for the span. The assertions inside end the test
        // at the first broken step instead of reporting every later one.
        for (int32_t step = 0; step * 30.0f < end; ++step)
        {
            weather.Advance(30.0f, static_cast<float>(step) * 30.0f, 20);
            const WeatherConditions& c = weather.mConditions;
            ASSERT_LE(0.0f, c.rain) << step;
            ASSERT_LE(c.rain, c.onPathWetness) << step;
            ASSERT_LE(c.onPathWetness, c.offPathWetness) << step;
            ASSERT_LE(c.offPathWetness, 1.0f) << step;
        }
    }
}

TEST(WeatherForecastGenerateTest, WrittenForecastReadsBackAtTwoDecimals)
{
    gRandomTable.Init(4242u);
    test::TempDir folder;
    const std::string path = folder / "weather.txt";
    Weather generated;
    generated.Generate(0.0f, Weather::GetForecastSpan());
    // Kept at full precision, to compare with what the file's two decimals give back.
    const std::vector<WeatherNode> nodes = generated.mNodes;
    ASSERT_EQ(generated.WriteForecast(path.c_str()), 0);
    const std::string text = test::TempDir::Read(path);
    EXPECT_EQ(text.rfind("Weather\n{\n TestDay\n {\n  Conditions=", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 5), " }\n}\n");

    for (int32_t session = 0; session < 10; ++session)
    {
        gGameState.mSession = session;
        Weather read;
        ASSERT_EQ(read.LoadForecast(path.c_str()), 0) << session;
        const WeatherConditions& c = read.mConditions;
        EXPECT_LE(c.onPathWetness, c.offPathWetness);
        // Every node of the session's span comes back at its minute, to 0.6 s, and its value.
        const float start = GetDefaultSessionStartTime(session);
        size_t matched = 0;
        // Node 0 is the start of the block and need not be a generated node, so the comparison
        // begins at 1.
        for (size_t i = 1; i < read.mNodes.size(); ++i)
        {
            // Times in a block count from the start of its session; the generated nodes count from
            // the start of the weekend.
            const float at = start + read.mNodes[i].et;
            // A hundredth of a minute is 0.6 s. Generated nodes lie at least 120 s apart, so no
            // more than one can match. The value tolerance is half a hundredth plus a little for
            // float rounding.
            for (const WeatherNode& node : nodes)
                if (std::fabs(node.et - at) <= 0.6f)
                {
                    EXPECT_NEAR(node.conditions, read.mNodes[i].conditions, 0.00501f);
                    EXPECT_NEAR(node.ambientTemp, read.mNodes[i].ambientTemp, 0.00501f);
                    ++matched;
                }
        }
        // Equality means that each node read has its generated partner and none was made up.
        EXPECT_EQ(matched, read.mNodes.size() - 1) << session;
        // The races and the result are covered too.
        EXPECT_GT(read.mNodes.size(), 1u) << session;
    }

    // A plain file now stands where the path below needs a folder, so the forecast cannot be
    // opened for writing.
    std::FILE* file = std::fopen((folder / "blocked").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(generated.WriteForecast((folder / "blocked/weather.txt").c_str()), -1);
}

} // namespace
