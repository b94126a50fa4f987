// The track file name's parts that the track's movie, map and hot spots are named after.
#include "app/ui/TrackFileName.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

TEST(TrackFilePart, IsTheTextAfterTheLastSlashOfEitherKind)
{
    EXPECT_STREQ(TrackFilePart("GameData\\Locations/Eastmoor\\2006_Eastmoor.trk"), "2006_Eastmoor.trk");
    EXPECT_STREQ(TrackFilePart("2006_Eastmoor.trk"), "2006_Eastmoor.trk");
    EXPECT_STREQ(TrackFilePart("Locations\\"), "");
}

// The name before the extension: the last four characters dropped, a shorter name cut at its
// last dot, never a negative length, and at most the length asked.
TEST(TrackFileStem, DropsTheExtensionAndNeverCutsPastTheStart)
{
    struct Case
    {
        const char* part;
        size_t maxLength;
        const char* stem;
    };
    const Case cases[] = {
        {"2006_Eastmoor.trk", 123, "2006_Eastmoor"}, {"X.trk", 123, "X"}, {"2006_Eastmoor.trk", 4, "2006"},
        {".trk", 123, ""},                             {"X.t", 123, "X"}, {"ab", 123, "ab"},
        {".", 123, ""},                                {"", 123, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackFileStem(c.part, c.maxLength), c.stem) << c.part;
}

} // namespace
} // namespace qorv
