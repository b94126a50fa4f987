/*
 * Turns a compound's few tyre numbers into curves over load. Each curve is set up once by Init or
 * Set, which does the costly or dividing work, and is then evaluated from the stored coefficients.
 * Unusable input falls back to a defined curve: a constant factor of 1, a default load factor or a
 * near-zero slope.
 */
#include "app/vehicle/TireCurves.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "engine/util/GaussJordan.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace qorv
{
namespace
{

// The load factor a compound has when its file gives none that works.
constexpr double kDefaultLoadFactor = 30000.0;

} // namespace

void TireLoadSensCurve::Init(double slope, double finalFactor, double load)
{
    // The curve must fall from 1, so a slope given without its minus sign is turned round.
    if (slope > 0.0)
        slope = -slope;
    finalFactor = std::clamp(finalFactor, 0.0, 1.0);
    DIALOG_ASSERT_TEXT(load > 0.0, "finalLoad > 0.0");
    finalLoad = load;
    // A constant 1, which stays in force if the load isn't positive or the solver fails.
    coefficient[0] = 0.0;
    coefficient[1] = 0.0;
    coefficient[2] = 0.0;
    coefficient[3] = 1.0;
    if (!(load > 0.0))
        return;
    const double l2 = load * load;
    // Rows are the conditions on the cubic, with the right-hand side last: value 1 and the given
    // slope at no load, the final factor and slope 0 at the final load. With -0.00002, 0.1 and
    // 45000 the factor at 22500 is 0.4375.
    double system[4][5] = {
        {0.0, 0.0, 0.0, 1.0, 1.0},
        {0.0, 0.0, 1.0, 0.0, slope},
        {l2 * load, l2, load, 1.0, finalFactor},
        {3.0 * l2, 2.0 * load, 1.0, 0.0, 0.0},
    };
    double* rows[4] = {system[0], system[1], system[2], system[3]};
    if (GaussJordanSolve(rows, 4) != 0)
    {
        DIALOG_ASSERT(!"Failed to initialize tire load sensitivity curve");
        return;
    }
    // The solver leaves the solution in the right-hand column.
    for (int32_t i = 0; i < 4; ++i)
        coefficient[i] = system[i][4];
}

double TireLoadSensCurve::Evaluate(double load) const
{
    const double x = std::min(load, finalLoad);
    return ((coefficient[0] * x + coefficient[1]) * x + coefficient[2]) * x + coefficient[3];
}

void TirePeakCurve::Init(double a, double b, double factor)
{
    if (factor <= 0.0)
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Tire load factor should be positive");
        DIALOG_ASSERT(!"Invalid tire load factor");
        factor = kDefaultLoadFactor;
    }
    mid = (a + b) / 2.0;
    halfDiff = (a - b) / 2.0;
    loadFactor = factor;
    inverseLoadFactor = 1.0 / factor;
}

double TirePeakCurve::Evaluate(double tireLoad) const
{
    DIALOG_ASSERT(tireLoad >= 0.0);
    // Past the load factor the cosine would swing back towards a, so the curve is held at b.
    if (tireLoad > loadFactor)
        return mid - halfDiff;
    // For a = 0.1, b = 0.2 and a factor of 30000, a load of 15000 makes the cosine 0 and gives
    // 0.15.
    return mid + halfDiff * std::cos(tireLoad * inverseLoadFactor * 3.14159265358979323846);
}

void TirePeakCurve::EvaluatePair(const TirePeakCurve& first, const TirePeakCurve& second, double tireLoad,
                                 double& firstPeak, double& secondPeak)
{
    // Beyond the load factor Evaluate returns the held end value, so the shared cosine can't stand
    // in for it.
    if (first.loadFactor != second.loadFactor || first.inverseLoadFactor != second.inverseLoadFactor ||
        tireLoad > first.loadFactor)
    {
        firstPeak = first.Evaluate(tireLoad);
        secondPeak = second.Evaluate(tireLoad);
        return;
    }
    DIALOG_ASSERT(tireLoad >= 0.0);
    const double wave = std::cos(tireLoad * first.inverseLoadFactor * 3.14159265358979323846);
    firstPeak = first.mid + first.halfDiff * wave;
    secondPeak = second.mid + second.halfDiff * wave;
}

void TireAISens::Set(double a, double b)
{
    // Without a positive load b the huge scale avoids a division by zero and leaves the slope near
    // 0. With a = 0.8 and b = 5000 the slope is -0.00004, so a load of 2500 gives a factor of 0.9.
    scale = b > 0.0 ? static_cast<float>(b) : FLT_MAX;
    slope = static_cast<float>((a - 1.0) / scale);
}

} // namespace qorv
