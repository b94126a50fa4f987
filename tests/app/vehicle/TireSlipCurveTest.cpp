/*
 * Checks how a tire slip curve is built from evenly spaced samples and then evaluated for a given
 * peak slip and actual slip. Built feeds samples straight to Build, while the last test has Read
 * take them from text and build from there. The expected figures follow one path: cubic segments
 * through the samples, division by the curve's maximum, then a lookup that puts the maximum at the
 * given peak slip.
 */
#include "app/vehicle/TireSlipCurve.h"

#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// dropoff is assigned before Build because Build derives dropoffSlope from it; set afterwards, the
// slope would still belong to the old value.
TireSlipCurve Built(const std::vector<double>& values, double step = 0.01, double dropoff = 1.0)
{
    TireSlipCurve curve;
    curve.dropoff = dropoff;
    curve.Build(values, step);
    return curve;
}

void ExpectSegment(const std::array<double, 4>& expected, const std::array<double, 4>& actual, int segment)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-9) << "segment " << segment << ", coefficient " << i;
}

TEST(TireSlipCurve, ThreePointsPeakAtTheLastPoint)
{
    const TireSlipCurve curve = Built({0.0, 0.5, 1.0});
    ASSERT_EQ(3u, curve.mNumPoints);
    ExpectSegment({0.0, 0.0, 0.5, 0.0}, curve.mPoint[0], 0);
    ExpectSegment({-0.5, 2.0, -2.0, 1.0}, curve.mPoint[1], 1);
    ExpectSegment({0.0, 0.0, 0.0, 1.0}, curve.mPoint[2], 2);
    EXPECT_DOUBLE_EQ(2.0, curve.mNominalPeakOffset);
    EXPECT_DOUBLE_EQ(0.0, curve.dropoffSlope);
    EXPECT_DOUBLE_EQ(1.0, curve.Evaluate(0.02, 0.02)); // 1 at the peak
    // x = 0.005 × 2 / 0.02 = 0.5, which lies in segment 0, so the result is 0.5 × 0.5 = 0.25.
    EXPECT_DOUBLE_EQ(0.25, curve.Evaluate(0.02, 0.005));
}

TEST(TireSlipCurve, APeakBetweenPointsScalesTheCurve)
{
    const TireSlipCurve curve = Built({0.0, 0.5, 1.0, 0.8});
    ASSERT_EQ(4u, curve.mNumPoints);
    // The maximum lies 0.0909091 of a step past the sample 1.0, because the cubic still rises
    // there with slope (0.8 - 0.5) / 2 = 0.15 before it falls.
    EXPECT_NEAR(2.0909091, curve.mNominalPeakOffset, 1e-7);
    // The last segment is 0.8 divided by the maximum 1.0066116.
    EXPECT_NEAR(0.7947455, curve.mPoint[3][3], 1e-7);
    EXPECT_NEAR(0.8 / 1.0066116, curve.mPoint[3][3], 1e-7);
    // x = 0.03 × 2.0909091 / 0.02 = 3.1363636, beyond the last point.
    EXPECT_NEAR(0.7947455, curve.Evaluate(0.02, 0.03), 1e-7);
    EXPECT_NEAR(1.0, curve.Evaluate(0.02, 0.02), 1e-12);
}

TEST(TireSlipCurve, DropoffBelowOneStretchesTheFallBeyondThePeak)
{
    const TireSlipCurve curve = Built({0.0, 0.5, 1.0, 0.8}, 0.01, 0.5);
    const double offset = curve.mNominalPeakOffset;
    EXPECT_DOUBLE_EQ((1.0 - 0.5) / (0.01 * offset), curve.dropoffSlope);
    // Below the peak the dropoff changes nothing.
    const TireSlipCurve plain = Built({0.0, 0.5, 1.0, 0.8});
    EXPECT_DOUBLE_EQ(plain.Evaluate(0.04, 0.01), curve.Evaluate(0.04, 0.01));
    // Beyond it: x = offset × (1 + (slip - peak) × (dropoff / peak + slope)).
    const double x = offset * (1.0 + (0.045 - 0.04) * (0.5 / 0.04 + curve.dropoffSlope));
    // Here x is about 2.4716, against 2.3523 with a dropoff of 1. It has to stay below 3, or the
    // lookup would land on the constant last segment and the falling cubic would go untested.
    ASSERT_LT(x, 3.0);
    const auto& s = curve.mPoint[static_cast<size_t>(x)];
    EXPECT_NEAR(((s[0] * x + s[1]) * x + s[2]) * x + s[3], curve.Evaluate(0.04, 0.045), 1e-12);
}

TEST(TireSlipCurve, CurvesThatCannotBeBuiltStayEmptyAndEvaluateToZero)
{
    struct Case
    {
        const char* what;
        std::vector<double> values;
        double step;
        const char* report;
    };
    const Case cases[] = {
        {"step of zero", {0.0, 0.5, 1.0}, 0.0, "!\"Tire slip curve step must be positive (see log)\""},
        {"two points", {0.0, 1.0}, 0.01, "!\"Not enough data points found for tire slip curve (see log)\""},
        {"first point not zero",
         {0.1, 0.5, 1.0},
         0.01,
         "!\"First data point is not zero in tire slip curve (see log)\""},
        {"no positive maximum",
         {0.0, -0.5, -1.0},
         0.01,
         "(peakReaction > 0.0) && (mNominalPeakOffset > 0.0) && "
         "(mNominalPeakOffset < mNumPoints)"},
    };
    for (const Case& c : cases)
    {
        test::BoxProbe probe;
        const TireSlipCurve curve = Built(c.values, c.step);
        // The build's report is compared before Evaluate runs, since Evaluate raises a box of its
        // own and would replace the last text.
        EXPECT_EQ(test::AssertBoxText(c.report), probe.LastText()) << c.what;
        EXPECT_EQ(0u, curve.mNumPoints) << c.what;
        EXPECT_TRUE(curve.mPoint.empty()) << c.what;
        EXPECT_EQ(0.0, curve.Evaluate(0.02, 0.01)) << c.what;
        // Peak and slip are valid here, so it is the empty mPoint that fails the condition.
        EXPECT_EQ(test::AssertBoxText("(mPoint != 0) && (peak > 0.0 ) && (slip >= 0.0)"), probe.LastText());
    }
}

TEST(TireSlipCurve, ReadsItsSectionFromAFile)
{
    test::TempDir dir;
    const std::string path = dir.Write("curve.txt", "Name=\"Grip Lat\" // kept as written\n"
                                                    "Step=0.02\n"
                                                    "DropoffFunction=0.8\n"
                                                    "// a comment line\n"
                                                    "Data:\n"
                                                    "0.0, 0.5\n"
                                                    "1.0 x9 0.8\n"
                                                    "\n"
                                                    "0.1 0.2\n");
    BlowFishFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
    FileLine line;
    TireSlipCurve curve;
    test::BoxProbe probe;
    // Commas and blanks both separate samples. The word x9 is reported and skipped without ending
    // the data, which leaves 0, 0.5, 1 and 0.8.
    curve.Read(file, line);
    EXPECT_EQ(test::AssertBoxText("!\"Skipping unexpected tire slip curve data point (see log)\""),
              probe.LastText());
    EXPECT_STREQ("Grip Lat", curve.name.c_str());
    EXPECT_EQ(0.8, curve.dropoff);
    EXPECT_EQ(4u, curve.mNumPoints); // the section ends at the empty line
    EXPECT_DOUBLE_EQ((1.0 - 0.8) / (0.02 * curve.mNominalPeakOffset), curve.dropoffSlope);
}

} // namespace
} // namespace qorv
