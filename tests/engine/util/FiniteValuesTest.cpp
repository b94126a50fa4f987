#include "engine/util/FiniteValues.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

using Limits = std::numeric_limits<double>;

// Every value, at every place of a run of finite values of either sign, gives the answer
// std::isfinite gives it: the edges of the exponent's range (the largest finite value, the
// smallest subnormal, zeros of either sign) stay finite, infinities and NaNs of either sign
// and any payload do not.
TEST(FiniteValues, AgreesWithIsFiniteAtEveryPlaceOfARun)
{
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            -3.5e300,
                            Limits::max(),
                            -Limits::max(),
                            Limits::min(),
                            Limits::denorm_min(),
                            -Limits::denorm_min(),
                            Limits::infinity(),
                            -Limits::infinity(),
                            Limits::quiet_NaN(),
                            -Limits::quiet_NaN(),
                            Limits::signaling_NaN(),
                            std::bit_cast<double>(uint64_t{0x7ff0000000000001ull}),
                            std::bit_cast<double>(uint64_t{0xfff8000000000123ull})};
    for (const int32_t count : {1, 2, 3, 9, 40})
    {
        for (int32_t place = 0; place < count; ++place)
        {
            for (const double value : cases)
            {
                std::vector<double> run(static_cast<size_t>(count));
                for (int32_t i = 0; i < count; ++i)
                    run[static_cast<size_t>(i)] = i % 2 == 0 ? 1.0e10 * (i + 1) : -1.0e-10 * (i + 1);
                run[static_cast<size_t>(place)] = value;
                SCOPED_TRACE(::testing::Message() << count << " values, " << value << " at " << place);
                EXPECT_EQ(static_cast<bool>(std::isfinite(value)), AllFinite(run.data(), count));
            }
        }
    }
}

TEST(FiniteValues, AnEmptyRunIsFinite)
{
    EXPECT_TRUE(AllFinite(nullptr, 0));
}

} // namespace
