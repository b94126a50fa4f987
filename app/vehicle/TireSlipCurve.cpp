/*
 * Turns the numbers of a slip curve section into cubic segments and looks up force on them. Read
 * gathers name, step, dropoff and data points, then hands the points to Build, which checks them,
 * joins them smoothly, finds the maximum and scales it to 1. Evaluate works on the table Build
 * leaves, stretching the slip axis so that the maximum falls at the caller's peak. A Build that
 * fails leaves the table empty, and Evaluate then answers 0.
 */
#include "app/vehicle/TireSlipCurve.h"

#include "app/core/Trace.h"
#include "app/vehicle/TireFileLines.h"
#include "engine/util/FileLine.h"
#include "engine/util/GaussJordan.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qorv
{
namespace
{

constexpr int32_t kMinPoints = 3;

// Appends every number of a data line (pieces split at blanks and commas).
void ReadDataLine(char* text, const char* curveName, std::vector<double>& values)
{
    // The line is cut up in place: a zero byte overwrites the separator after each piece, so the
    // buffer no longer holds the whole line afterwards.
    const char* const separators = " \t,";
    for (char* cursor = text + std::strspn(text, separators); *cursor != '\0';
         cursor += std::strspn(cursor, separators))
    {
        char* piece = cursor;
        cursor += std::strcspn(cursor, separators);
        if (*cursor != '\0')
            *cursor++ = '\0';
        char* end = nullptr;
        const double value = std::strtod(piece, &end);
        // strtod leaves end at the start when it finds no number. A piece such as "0.5x" still
        // counts as 0.5, since only its beginning has to be numeric.
        if (end == piece)
        {
            TRACE_LINE(TRACE_ERROR, "Skipping unexpected data point \"%s\" in tire slip curve \"%s\"", piece,
                       curveName);
            DIALOG_ASSERT(!"Skipping unexpected tire slip curve data point (see log)");
            continue;
        }
        values.push_back(value);
    }
}

// Solves for the cubic that has value y0 and slope t0 at x = i, and y1 and t1 at i + 1. Neighbours
// share the tangent at their common point, so the joined curve has no kink there.
std::array<double, 4> Segment(int32_t i, double y0, double y1, double t0, double t1)
{
    const double x0 = i;
    const double x1 = i + 1.0;
    double system[4][5] = {
        {x0 * x0 * x0, x0 * x0, x0, 1.0, y0},
        {3.0 * x0 * x0, 2.0 * x0, 1.0, 0.0, t0},
        {x1 * x1 * x1, x1 * x1, x1, 1.0, y1},
        {3.0 * x1 * x1, 2.0 * x1, 1.0, 0.0, t1},
    };
    double* rows[4] = {system[0], system[1], system[2], system[3]};
    if (GaussJordanSolve(rows, 4) == 0)
        return {system[0][4], system[1][4], system[2][4], system[3][4]};
    // Without a solution the segment is a straight line. For i = 2, y0 = 0.5 and y1 = 0.8, c is
    // 0.3 and d is -0.1, which gives 0.5 at 2 and 0.8 at 3.
    const double c = y1 - y0;
    return {0.0, 0.0, c, y0 - x0 * c};
}

double Cubic(const std::array<double, 4>& s, double x)
{
    return ((s[0] * x + s[1]) * x + s[2]) * x + s[3];
}

} // namespace

void TireSlipCurve::Read(BlowFishFile& file, FileLine& line)
{
    double step = 0.01;
    dropoff = 1.0;
    bool data = false;
    std::vector<double> values;
    while (NextTireSectionLine(file, line))
    {
        // Once the DATA: line has passed, each further line holds only numbers. Numbers on the
        // DATA: line itself are not taken.
        if (data)
        {
            ReadDataLine(line.mLine, name.c_str(), values);
            continue;
        }
        char text[FileLine::kLineSize];
        if (line.ReadString("Name", text))
            name.Assign(text);
        line.ReadDoubles("Step", &step);
        line.ReadDoubles("DropoffFunction", &dropoff);
        if (std::strstr(line.mLine, "DATA:") != nullptr)
            data = true;
    }
    Build(values, step);
}

void TireSlipCurve::Build(const std::vector<double>& values, double step)
{
    mPoint.clear();
    mNumPoints = 0;
    mNominalPeakOffset = 0.0;
    // Written as a negation so that a NaN step is refused too.
    if (!(step > 0.0))
    {
        TRACE_LINE(TRACE_ERROR, "Tire slip curve step must be positive for curve \"%s\"", name.c_str());
        DIALOG_ASSERT(!"Tire slip curve step must be positive (see log)");
        return;
    }
    if (values.size() < kMinPoints)
    {
        TRACE_LINE(TRACE_ERROR, "Need at least %d data points found for tire slip curve \"%s\"", kMinPoints,
                   name.c_str());
        DIALOG_ASSERT(!"Not enough data points found for tire slip curve (see log)");
        return;
    }
    if (values[0] != 0.0)
    {
        TRACE_LINE(TRACE_ERROR, "First data point must be zero in tire slip curve \"%s\"", name.c_str());
        DIALOG_ASSERT(!"First data point is not zero in tire slip curve (see log)");
        return;
    }

    const int32_t n = static_cast<int32_t>(values.size());
    std::vector<double> tangent(n, 0.0);
    // The first slope continues the trend of the next two: points 0, 1, 3, 6 have slopes 1.5 and
    // 2.5 at points 1 and 2, so point 0 gets 0.5. The last slope stays 0, to meet the constant
    // segment flat.
    tangent[0] =
        n >= 4 ? ((values[2] - values[0]) * 2.0 - (values[3] - values[1])) * 0.5 : values[1] - values[0];
    for (int32_t i = 1; i < n - 1; ++i)
        tangent[i] = (values[i + 1] - values[i - 1]) * 0.5;
    std::vector<std::array<double, 4>> segments;
    for (int32_t i = 0; i < n - 1; ++i)
        segments.push_back(Segment(i, values[i], values[i + 1], tangent[i], tangent[i + 1]));
    segments.push_back({0.0, 0.0, 0.0, values[n - 1]});

    // The maximum: at segment ends and where a segment's slope is zero; the first
    // wins a tie.
    double best = 0.0;
    double bestX = 0.0;
    auto consider = [&](const std::array<double, 4>& s, double x)
    {
        const double value = Cubic(s, x);
        if (value > best)
        {
            best = value;
            bestX = x;
        }
    };
    for (int32_t j = 0; j < n; ++j)
    {
        const std::array<double, 4>& s = segments[j];
        consider(s, j);
        const double a3 = 3.0 * s[0];
        // The slope is 3a x^2 + 2b x + c; its roots count only strictly inside this segment, as
        // the cubic means nothing elsewhere.
        const double discriminant = (2.0 * s[1]) * (2.0 * s[1]) - 12.0 * s[0] * s[2];
        if (a3 != 0.0 && discriminant >= 0.0)
        {
            for (const double root : {(-0.5 / a3) * (2.0 * s[1] + std::sqrt(discriminant)),
                                      (-0.5 / a3) * (2.0 * s[1] - std::sqrt(discriminant))})
            {
                if (root > j && root < j + 1)
                    consider(s, root);
            }
        }
        consider(s, j + 1);
    }
    const bool peakFound = best > 0.0 && bestX > 0.0 && bestX < n;
    DIALOG_ASSERT_TEXT(peakFound, "(peakReaction > 0.0) && (mNominalPeakOffset > "
                                  "0.0) && (mNominalPeakOffset < mNumPoints)");
    if (!peakFound)
        return; // no maximum to scale by: the curve stays empty
    for (std::array<double, 4>& s : segments)
    {
        for (double& coefficient : s)
            coefficient *= 1.0 / best;
    }
    mPoint = std::move(segments);
    mNumPoints = static_cast<uint32_t>(n);
    mNominalPeakOffset = bestX;
    // With step 0.01, offset 10 and dropoff 0.8 this is 0.2 / 0.1 = 2. Evaluate at peak 0.2 and
    // slip 0.3 then reads x = 10 * (1 + 0.1 * (4 + 2)) = 16. At the data's own peak, 0.1, the
    // dropoff cancels out and x is simply slip / step.
    dropoffSlope = (1.0 - dropoff) / (step * mNominalPeakOffset);
}

double TireSlipCurve::Evaluate(double peak, double slip) const
{
    DIALOG_ASSERT_TEXT(!mPoint.empty() && peak > 0.0 && slip >= 0.0,
                       "(mPoint != 0) && (peak > 0.0 ) && (slip >= 0.0)");
    if (mPoint.empty() || !(peak > 0.0))
        return 0.0;
    const double x = slip <= peak
                         ? slip * mNominalPeakOffset / peak
                         : mNominalPeakOffset * (1.0 + (slip - peak) * (dropoff / peak + dropoffSlope));
    // The range is tested on the double, before the cast, because converting a value too large for
    // the integer is undefined.
    const double index = std::floor(x);
    // Anything outside the table, negative positions included, takes the last
    // segment.
    const uint32_t segment = index >= 0.0 && index < static_cast<double>(mNumPoints)
                                 ? static_cast<uint32_t>(index)
                                 : mNumPoints - 1;
    return Cubic(mPoint[segment], x);
}

} // namespace qorv
