// The runtime skeletons and motions built from the animation files: the shipped sample files
// read to the skeletons and motions they gave before the reader grew into the whole format.
#include "app/animation/AnimationBuilder.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Reads a fixed list of sample animation files, turns each into plain text and compares the joined
// text with a stored fixture. Files ending in .FXA go through the actor reader and the others
// through the motion reader, both from bytes loaded into memory. The descriptions are joined in
// the order of this list, so adding, removing or moving an entry changes the text the fixture must
// hold.
const char* const kSampleAnimationFiles[] = {
    "GameData/Animations/Objects/SPECTATOR.FXA",
    "GameData/Animations/Objects/SPECTATOR_IDLE.FXM",
    "GameData/Animations/Objects/SPECTATOR_WATCH.FXM",
    "GameData/Teams/KVLS_2006/Aurel/Aurel_Works/Aurel_CPITWIPER.FXA",
    "GameData/Teams/KVLS_2006/Aurel/Aurel_Works/Aurel_CPITWIPER.FXM",
    "GameData/Teams/KVLS_2006/Brenna/Brenna_Racing/Brenna_CPITWIPER.FXA",
    "GameData/Teams/KVLS_2006/Brenna/Brenna_Racing/Brenna_CPITWIPER.FXM",
    "GameData/Teams/KVLS_2006/Corvid/Corvid_Sport/Corvid_CPITWIPER.FXA",
    "GameData/Teams/KVLS_2006/Corvid/Corvid_Sport/Corvid_CPITWIPER.FXM",
    "GameData/Teams/KVLS_2006/Dunmore/Dunmore_Privateers/Dunmore_CPITWIPER.FXA",
    "GameData/Teams/KVLS_2006/Dunmore/Dunmore_Privateers/Dunmore_CPITWIPER.FXM",
};

// snprintf cuts off whatever exceeds the buffer, so only numbers pass through here; node and part
// names of unknown length are appended as strings by the caller.
template <class... Values> std::string Line(const char* format, Values... values)
{
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Every node with its parent and world position, or every part with its keys and the length.
std::string Describe(const std::string& path)
{
    // The readers get a bare pointer into this string, so it has to outlive both calls.
    const std::string text = test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/" + path);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    std::string out = path + "\n";
    if (path.ends_with(".FXA"))
    {
        const std::unique_ptr<AnimationActor> actor = ReadAnimationActor(bytes, text.size(), "A");
        // A file that fails to read becomes a line of text, so the remaining files are still
        // described and the failure shows up in the comparison.
        if (actor == nullptr)
            return out + "  not an actor\n";
        for (int32_t i = 0; i < actor->GetNumNodes(); ++i)
        {
            const ActorNode* node = actor->GetNode(i);
            const Vector3 at = node->GetWorldPosition();
            // Nine significant digits tell any two different floats apart: 0.3f prints as
            // 0.300000012. A node without a parent gets "-" in its place.
            out += "  node " + node->mName + " below " +
                   (node->mParent != nullptr ? node->mParent->mName : "-") +
                   Line(" at %.9g %.9g %.9g\n", double{at.x}, double{at.y}, double{at.z});
        }
        return out;
    }
    const std::unique_ptr<SkeletalMotion> motion = ReadAnimationMotion(bytes, text.size(), "M");
    if (motion == nullptr)
        return out + "  not a motion\n";
    out += Line("  length %.9g\n", double{motion->mLength});
    for (const MotionPart& part : motion->mParts)
    {
        out += "  part " + part.mNodeName + "\n";
        // Of a part's keys, only the position keys enter the text, each as its time followed by x,
        // y and z.
        for (int32_t k = 0; k < part.mPosition.GetNumKeys(); ++k)
        {
            const PositionKey& key = part.mPosition.GetKey(k);
            out += Line("    key %.9g %.9g %.9g %.9g\n", double{key.mTime}, double{key.mValue.x},
                        double{key.mValue.y}, double{key.mValue.z});
        }
    }
    return out;
}

TEST(AnimationBuilderTest, TheSampleFilesReadToTheSkeletonsAndMotionsTheyGaveBefore)
{
    std::string described;
    for (const char* path : kSampleAnimationFiles)
        described += Describe(path);
    // The match is exact, so even a change to spacing or number format in Describe needs a new
    // fixture.
    const std::string expected =
        test::TempDir::Read(std::string(CHICANE_FIXTURES_DIR) + "/app/animation/SampleAnimations.txt");
    EXPECT_EQ(expected, described);
}

} // namespace
} // namespace qorv
