// A tyre's normalised force against slip: data points a step of slip apart,
// joined by cubic segments and scaled so that the curve's maximum is 1.
#pragma once

#include "engine/util/String.h"

#include <array>
#include <cstdint>
#include <vector>

class BlowFishFile;
class FileLine;

namespace qorv
{

struct TireSlipCurve
{
    String name;
    double dropoffSlope = 0.0;
    double dropoff = 1.0;
    // Where the maximum lies, in data points (0 < offset < mNumPoints once
    // built).
    double mNominalPeakOffset = 0.0;
    uint32_t mNumPoints = 0;
    // Segment i: a, b, c, d of a x^3 + b x^2 + c x + d for x in [i, i + 1), x
    // counted in data points from the first; the last segment is the last point's
    // constant.
    std::vector<std::array<double, 4>> mPoint;

    // Reads the lines of one [SLIPCURVE] section that follow its header.
    void Read(BlowFishFile& file, FileLine& line);
    // Builds the segments from the data points; the curve stays empty when they
    // do not make one (a step that is not positive, fewer than three points, a
    // first point other than 0 or no positive maximum).
    void Build(const std::vector<double>& values, double step);
    // The curve's value at slip when its maximum shall lie at the slip peak; 1
    // there. An empty curve gives 0.
    double Evaluate(double peak, double slip) const;
};

} // namespace qorv
