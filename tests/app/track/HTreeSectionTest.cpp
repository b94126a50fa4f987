// The section tree: node counts, the split directions tried, the cells' sections and the
// 1 cm border rule.
#include "app/track/HTreeSection.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"

#include <gtest/gtest.h>

namespace
{

using qorv::gHTree;
using qorv::HTree;
using qorv::HTreeSection;

TEST(HTreeSection, NodeCounts)
{
    const struct
    {
        // Up to two triangles share one leaf and more are split in half, so 5 becomes 3 + 2,
        // giving 3 + 1 + 1 = 5 nodes, and 6 becomes 3 + 3, giving 3 + 3 + 1 = 7.
        int64_t n, nodes;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {6, 7}, {7, 7}, {8, 7}, {100000, 131071}};
    for (const auto& c : cases)
        EXPECT_EQ(c.nodes, HTree::CountSections(c.n)) << c.n;
    // The recurrence itself, for the sizes a cache may name.
    for (int64_t n = 3; n < 300; ++n)
        EXPECT_EQ(HTree::CountSections(n - n / 2) + HTree::CountSections(n / 2) + 1, HTree::CountSections(n))
            << n;
    // About two thousand million triangles must still give a positive count, not one wrapped below
    // zero.
    EXPECT_GT(HTree::CountSections(2000000000), 0);
}

TEST(HTreeSection, DirectionsTriedBySize)
{
    const struct
    {
        // The sizes sit on both sides of the changes in step, after 10 and after 100.
        int32_t count, step, first;
    } cases[] = {{3, 1, 0}, {7, 1, 0}, {10, 1, 0}, {11, 2, 1}, {100, 2, 0}, {101, 4, 1}, {104, 4, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.step, HTreeSection::DirectionStep(c.count)) << c.count;
        // The first direction is the remainder of count by step: 101 % 4 = 1, while 104 % 4 = 0.
        EXPECT_EQ(c.first, c.count % HTreeSection::DirectionStep(c.count)) << c.count;
    }
}

TEST(HTreeSection, SmallTreesAndTheirCells)
{
    test::TrackSurface one;
    one.Add({0, 0, 0}, {10, 0, 0}, {0, 0, 10});
    one.Build(0);
    ASSERT_EQ(1, gHTree.GetNumSections());
    EXPECT_EQ(HTreeSection::SECTION_LEAF_ONE, gHTree.GetSection(0).mFlags);
    // The cell at the far corner of the extent lies outside the triangle: no section.
    EXPECT_EQ(&gHTree.GetSection(0), gHTree.GetCellSection(0));
    EXPECT_EQ(nullptr, gHTree.GetCellSection(HTree::kCells - 1));

    test::TrackSurface three;
    three.Add({0, 0, 0}, {10, 0, 0}, {0, 0, 10})
        .Add({20, 0, 0}, {30, 0, 0}, {20, 0, 10})
        .Add({40, 0, 0}, {50, 0, 0}, {40, 0, 10});
    // Building again replaces the first tree, so 3 sections are expected here and not 4.
    three.Build(0);
    ASSERT_EQ(3, gHTree.GetNumSections());
    const HTreeSection& root = gHTree.GetSection(0);
    EXPECT_FALSE(root.IsLeaf());
    // The two children lie side by side from mChildren, and their leaf counts must add up to all
    // three triangles.
    EXPECT_EQ(3, gHTree.GetSection(root.mChildren).LeafCount() +
                     gHTree.GetSection(root.mChildren + 1).LeafCount());
    // gHTree is shared by the whole program, so it is emptied for later tests.
    gHTree.Clear();
}

TEST(HTreeSection, ATriangleWithinOneCentimetreOfACellTouchesIt)
{
    test::TrackSurface surface;
    surface.Add({0, 0, 0}, {10, 0, 0}, {0, 0, 10});
    surface.Build(0);
    const qorv::HTreePoly& poly = gHTree.GetPoly(0);
    // The triangle's corner is at x = 10, so this rectangle starts 0.5 cm beyond it and the next
    // one 2 cm.
    EXPECT_TRUE(poly.OverlapsRect(10.005f, 12.0f, -1.0f, 1.0f));
    EXPECT_FALSE(poly.OverlapsRect(10.02f, 12.0f, -1.0f, 1.0f));
    EXPECT_TRUE(poly.OverlapsRect(2.0f, 3.0f, 2.0f, 3.0f));     // inside
    EXPECT_TRUE(poly.OverlapsRect(-5.0f, 20.0f, -5.0f, 20.0f)); // around it
    gHTree.Clear();
}

} // namespace
