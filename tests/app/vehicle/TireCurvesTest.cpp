/*
 * Checks the load curves of the tyre model by setting each one up from a few parameters and
 * evaluating it at or around its limits. Unusable parameters, such as a zero load, must lead to a
 * fallback that can still be evaluated. Where an assertion box is expected, the probe has to exist
 * before the call that raises it.
 */
#include "app/vehicle/TireCurves.h"

#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace qorv
{
namespace
{

TEST(TireCurves, LoadSensitivityMeetsItsEnds)
{
    struct Case
    {
        double slope;
        double finalFactor;
        double expectedFinal;
    };
    // A positive slope counts as falling; the final factor is kept within 0..1.
    const Case cases[] = {
        {-0.00002, 0.1, 0.1}, {0.00002, 0.1, 0.1}, {-0.00001, 1.5, 1.0}, {-0.00001, -0.5, 0.0}};
    for (const Case& c : cases)
    {
        TireLoadSensCurve curve;
        curve.Init(c.slope, c.finalFactor, 45000.0);
        EXPECT_NEAR(1.0, curve.Evaluate(0.0), 1e-12) << c.slope;
        EXPECT_NEAR(-std::fabs(c.slope), curve.coefficient[2], 1e-15) << c.slope;
        EXPECT_NEAR(c.expectedFinal, curve.Evaluate(45000.0), 1e-9) << c.slope;
        EXPECT_NEAR(c.expectedFinal, curve.Evaluate(90000.0), 1e-9) << "beyond the final load";
    }
}

TEST(TireCurves, LoadSensitivityWithoutAFinalLoadIsConstant)
{
    test::BoxProbe probe;
    TireLoadSensCurve curve;
    // A zero final load raises the assertion, yet Init must still leave a usable curve, equal to 1
    // even for a negative load.
    curve.Init(-0.00002, 0.1, 0.0);
    EXPECT_EQ(test::AssertBoxText("finalLoad > 0.0"), probe.LastText());
    EXPECT_EQ(1.0, curve.Evaluate(0.0));
    EXPECT_EQ(1.0, curve.Evaluate(-5000.0));
}

TEST(TireCurves, PeakRecordAndItsLoadFactor)
{
    TirePeakCurve peak;
    peak.Init(0.1, 0.2, 25000.0);
    EXPECT_DOUBLE_EQ(0.15, peak.mid);
    // Half of the first value minus the second, (0.1 - 0.2) / 2, so the sign tells which is
    // larger.
    EXPECT_DOUBLE_EQ(-0.05, peak.halfDiff);
    EXPECT_EQ(25000.0, peak.loadFactor);
    EXPECT_EQ(1.0 / 25000.0, peak.inverseLoadFactor);

    test::BoxProbe probe;
    peak.Init(0.1, 0.2, 0.0);
    EXPECT_EQ(test::AssertBoxText("!\"Invalid tire load factor\""), probe.LastText());
    // The fallback of 30000 replaces the zero before the inverse is taken, which keeps the inverse
    // finite.
    EXPECT_EQ(30000.0, peak.loadFactor);
    EXPECT_EQ(1.0 / 30000.0, peak.inverseLoadFactor);
}

// The pair takes one cosine for both curves where their load factors agree; either way each
// value is its own curve's to the bit, below, at and beyond the factor.
TEST(TireCurves, APairOfPeakCurvesGivesEachCurvesOwnValues)
{
    TirePeakCurve lat;
    TirePeakCurve sameFactor;
    TirePeakCurve otherFactor;
    lat.Init(0.095, 0.085, 28000.0);
    sameFactor.Init(0.080, 0.070, 28000.0);
    otherFactor.Init(0.080, 0.070, 21000.0);
    for (const TirePeakCurve* second : {&sameFactor, &otherFactor})
    {
        // The loads sit closely around both factors. At 27999.99 the load is beyond 21000 but
        // still below 28000, so the two curves of the second pair are on different sides of their
        // limits.
        for (double load : {0.0, 1234.5678, 6000.0, 20999.0, 27999.99, 28000.0, 28000.01, 45000.0})
        {
            double a = 0.0;
            double b = 0.0;
            TirePeakCurve::EvaluatePair(lat, *second, load, a, b);
            EXPECT_EQ(lat.Evaluate(load), a) << load;
            EXPECT_EQ(second->Evaluate(load), b) << load;
        }
    }
}

TEST(TireCurves, SimplerModelSensitivity)
{
    TireAISens sens;
    sens.Set(0.85, 6000.0);
    EXPECT_EQ(6000.0f, sens.scale);
    // The slope is (0.85 - 1) / 6000, the loss of grip factor per unit of load.
    EXPECT_FLOAT_EQ(-0.15f / 6000.0f, sens.slope);
    sens.Set(0.85, 0.0);
    EXPECT_EQ(FLT_MAX, sens.scale);
}

} // namespace
} // namespace qorv
