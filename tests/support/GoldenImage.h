// Golden-image checks of pictures drawn on a real OpenGL driver (screenshots read as
// Screenshot.h reads them): the comparison with a golden PNG that keeps a differing picture in
// the temporary folder for a look and names it in the failure.
#pragma once

#include "support/PngImage.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace test
{

// Within 8 a channel on 99.5 % of the pixels (renderers differ in the last bits), or a failure
// naming where the picture drawn is kept. golden is below the fixtures folder.
inline void ExpectMatchesGolden(const PngImage& drawn, const std::string& golden, const std::string& keptName)
{
    PngImage expected;
    const std::string goldenPath = std::string(CHICANE_FIXTURES_DIR) + "/" + golden;
    EXPECT_TRUE(ReadPng(goldenPath, &expected)) << goldenPath;
    const double matching = ShareOfMatchingPixels(drawn, expected, 8);
    if (matching < 0.995)
    {
        const std::string kept = ::testing::TempDir() + keptName;
        EXPECT_TRUE(WritePng(kept, drawn)) << kept;
        ADD_FAILURE() << "only " << matching << " of the pixels match; the picture drawn is " << kept;
    }
}

} // namespace test
