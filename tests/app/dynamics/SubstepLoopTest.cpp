/*
 * Checks how RunSubsteps divides a step, using a model without physics that answers each
 * FinishSubstep with a scripted fraction. A low fraction makes the loop rewind and try a shorter
 * sub-step, then cover what remains. The tests compare the lengths tried, the rewinds and the
 * final clock.
 */
#include "app/dynamics/SubstepLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

constexpr double kLoopDt = 1.0 / 400.0;

// A model whose sub-steps report the fractions given, in turn (1 once they are used up), and
// that records the length of every sub-step it is asked to finish.
struct ScriptedModel
{
    std::vector<double> fractions;
    size_t next = 0;
    std::vector<double> finished;
    int rewinds = 0;

    // Forces and half steps do nothing, so the fractions returned below are all that steers the
    // loop.
    void ComputeForces() {}
    void HalfStep(double) {}
    double FinishSubstep(double h)
    {
        finished.push_back(h);
        return next < fractions.size() ? fractions[next++] : 1.0;
    }
    void RewindSubstep() { ++rewinds; }
};

TEST(SubstepLoop, AShortenedSubstepIsTakenOnceAndTheRestFollows)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        double dt;
        bool halfRate;
        std::vector<double> fractions;
        // Attempts that were rewound are listed too, so the sum can exceed dt: in the 0.8 case the
        // first full length is undone and the two halves make up the step.
        std::vector<double> lengths; // of the sub-steps finished, in order
    };
    const double cut03 = 0.3 * 0.999 * kLoopDt;
    // The 0.2 in the third case is ignored because a shortened sub-step is not cut again. At half
    // rate, a fraction of a short sub-step counts double: 0.4 acts as 0.8 and halves it, 0.6 as
    // 1.2 and keeps it.
    const Case cases[] = {
        {"forces that change little", kLoopDt, false, {1.0}, {kLoopDt}},
        {"not a number", kLoopDt, false, {nan}, {kLoopDt}},
        {"0.8 halves, then the other half", kLoopDt, false, {0.8, 0.2}, {kLoopDt, kLoopDt / 2, kLoopDt / 2}},
        {"0.3 cuts to 0.2997", kLoopDt, false, {0.3}, {kLoopDt, cut03, kLoopDt - cut03}},
        {"the floor is 2^-18 s", kLoopDt, false, {1e-9}, {kLoopDt, 3.814697265625e-6, kLoopDt - 3.814697265625e-6}},
        {"half rate measures a short sub-step against the whole step",
         2 * kLoopDt,
         true,
         {0.8, 1.0, 0.4},
         {2 * kLoopDt, kLoopDt, kLoopDt, kLoopDt / 2, kLoopDt / 2}},
        {"half rate keeps a short sub-step that the whole step allows",
         2 * kLoopDt,
         true,
         {0.8, 1.0, 0.6},
         {2 * kLoopDt, kLoopDt, kLoopDt}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedModel model;
        model.fractions = c.fractions;
        double clock = 10.0;
        qorv::RunSubsteps(model, clock, c.dt, c.halfRate);
        // Stops here on a different count, since the loop below indexes both lists.
        ASSERT_EQ(c.lengths.size(), model.finished.size());
        for (size_t i = 0; i < c.lengths.size(); ++i)
            EXPECT_DOUBLE_EQ(c.lengths[i], model.finished[i]) << i;
        // The next step starts where this one ends, not half a sub-step early.
        EXPECT_DOUBLE_EQ(10.0 + c.dt, clock);
    }
}

TEST(SubstepLoop, TheFloorIsExactAndTheClockEndsAtTheStepsEnd)
{
    ScriptedModel model;
    model.fractions = {1e-9};
    double clock = 0.0;
    qorv::RunSubsteps(model, clock, kLoopDt, false);
    ASSERT_GE(model.finished.size(), 2u);
    // A power of two is exact in a double, so no tolerance is needed. Without the floor the
    // sub-step would be about 2.5e-12 s.
    EXPECT_EQ(std::ldexp(1.0, -18), model.finished[1]);
    EXPECT_EQ(1, model.rewinds);
    EXPECT_DOUBLE_EQ(kLoopDt, clock);
}

} // namespace
