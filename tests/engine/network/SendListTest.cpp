/*
 * Checks the recipient list of an outgoing message, which holds node identities and addresses in
 * order beside a to-all flag. The first test drives one list through a table of additions and
 * removals and compares the whole list after each step, so a row depends on the rows above it. The
 * second follows what an added address, a copy, a removal and a reset do to that state.
 */
#include "engine/network/SendList.h"

#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<NODEID> Nodes(const SendList& list)
{
    std::vector<NODEID> nodes;
    for (int32_t i = 0; i < list.NodeCount(); ++i)
        nodes.push_back(list.NodeAt(i));
    return nodes;
}

} // namespace

TEST(SendList, NodeIdentitiesAreKeptOnceAndInOrder)
{
    struct Step
    {
        const char* what;
        bool add;
        NODEID node;
        bool result;
        std::vector<NODEID> after;
    };
    const Step steps[] = {
        {"add 5", true, 5, false, {5}},
        {"add 9", true, 9, false, {5, 9}},
        {"add 5 again", true, 5, true, {5, 9}},
        {"add 2", true, 2, false, {5, 9, 2}},
        {"remove 9", false, 9, true, {5, 2}},
        {"remove an absent 9", false, 9, true, {5, 2}},
    };
    SendList list;
    for (const Step& step : steps)
    {
        // AddNode returns true when the identity was already there, so 5 gives false at first and
        // true the second time. RemoveNode returns true even for a 9 that has already gone.
        EXPECT_EQ(step.add ? list.AddNode(step.node) : list.RemoveNode(step.node), step.result) << step.what;
        EXPECT_EQ(Nodes(list), step.after) << step.what;
    }
    EXPECT_EQ(list.NodeCount(), 2);
    EXPECT_EQ(list.NodeAt(-1), NODEID_UNKNOWN);
    EXPECT_EQ(list.NodeAt(list.NodeCount()), NODEID_UNKNOWN);
    EXPECT_TRUE(list.ContainsNode(2));
    EXPECT_FALSE(list.ContainsNode(9));
    EXPECT_FALSE(list.IsToAll());
    list.SetToAll(true);
    // The to-all flag answers for identities that are not in the list, here the removed 9.
    EXPECT_TRUE(list.ContainsNode(9));
}

TEST(SendList, AnAddressEndsToAllAndACopyTakesEverything)
{
    SendList list;
    list.SetToAll(true);
    list.AddNode(3);
    EXPECT_TRUE(list.AddAddress(WSAddress(10, 0, 0, 7, 27393)));
    EXPECT_TRUE(list.AddAddress(WSAddress(10, 0, 0, 8, 27393)));
    EXPECT_FALSE(list.IsToAll());
    ASSERT_EQ(list.AddressCount(), 2);

    SendList copy;
    copy.AddNode(99);
    ASSERT_TRUE(copy.CopyFrom(&list));
    // The copy's own 99 is gone: CopyFrom replaces the old content and does not merge.
    EXPECT_EQ(Nodes(copy), std::vector<NODEID>{3});
    ASSERT_EQ(copy.AddressCount(), 2);
    EXPECT_TRUE(copy.AddressAt(1)->SameEndpoint(WSAddress(10, 0, 0, 8, 27393)));

    list.RemoveAddressAt(0);
    ASSERT_EQ(list.AddressCount(), 1);
    // Removal closes the gap, so the second address moves down to place 0 and place 1 is past the
    // end.
    EXPECT_TRUE(list.AddressAt(0)->SameEndpoint(WSAddress(10, 0, 0, 8, 27393)));
    EXPECT_EQ(list.AddressAt(1), nullptr);
    list.Reset();
    EXPECT_EQ(list.AddressCount() + list.NodeCount(), 0);
    EXPECT_FALSE(list.IsToAll());

    test::BoxProbe probe;
    EXPECT_FALSE(copy.CopyFrom(nullptr));
    EXPECT_EQ(probe.Count(), 1u);
}
