/*
 * Exercises a linked list of pointers that carries a cursor and remembers for each element whether
 * the list owns it. GetAt places the cursor and Next moves it before returning, while PeekAt
 * leaves it alone. Removing, clearing and destroying the list delete only owned elements, which a
 * counter of live instances makes visible. The later tests cover the merge sort and the reuse of
 * freed nodes. Many of them append after another operation, because a stale tail link shows only
 * then.
 */
#include "engine/util/PtrList.h"
#include "support/AllocationCounter.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Counts live instances so that ownership shows.
struct Tracked
{
    // Each instance adds one to the shared count and its destructor takes one off, so the tests
    // set the count to 0 before creating any.
    explicit Tracked(int v) : value(v) { ++alive; }
    ~Tracked() { --alive; }
    int value;
    static int alive;
};
int Tracked::alive = 0;

} // namespace

TEST(PtrList, AppendLeavesTheCursorOnTheFirstElement)
{
    int a = 1, b = 2, c = 3;
    PtrList<int> list;
    EXPECT_FALSE(list.Append(nullptr, false));
    EXPECT_TRUE(list.Append(&a, false));
    EXPECT_TRUE(list.Append(&b, false));
    EXPECT_TRUE(list.Append(&c, false));
    EXPECT_EQ(3, list.Count());
    // The cursor already stands on a, and Next steps first, so the first call gives b.
    EXPECT_EQ(&b, list.Next());
    // GetAt returns the element and leaves the cursor on it, so the walk starts over from a.
    EXPECT_EQ(&a, list.GetAt(0));
    EXPECT_EQ(&b, list.Next());
    EXPECT_EQ(&c, list.Next());
    EXPECT_EQ(nullptr, list.Next());
    EXPECT_EQ(nullptr, list.Next());
}

TEST(PtrList, PrependPutsTheHeadFirst)
{
    int a = 1, b = 2;
    PtrList<int> list;
    EXPECT_FALSE(list.Prepend(nullptr, false));
    EXPECT_TRUE(list.Prepend(&a, false));
    EXPECT_TRUE(list.Prepend(&b, false));
    EXPECT_EQ(&b, list.PeekAt(0));
    EXPECT_EQ(&a, list.PeekAt(1));
    int c = 3;
    list.Append(&c, false); // the tail stayed right
    EXPECT_EQ(&c, list.PeekAt(2));
}

TEST(PtrList, GetAtOutOfRangeClearsTheCursorButPeekAtDoesNot)
{
    int a = 1, b = 2;
    PtrList<int> list;
    list.Append(&a, false);
    list.Append(&b, false);
    EXPECT_EQ(nullptr, list.PeekAt(list.Count()));
    EXPECT_EQ(nullptr, list.PeekAt(-1));
    EXPECT_EQ(&b, list.Next()); // the cursor stayed on the first element
    list.GetAt(0);
    // An index equal to the count is already out of range. It leaves no cursor, so Next has
    // nothing to step from.
    EXPECT_EQ(nullptr, list.GetAt(list.Count()));
    EXPECT_EQ(nullptr, list.Next());
    EXPECT_EQ(nullptr, list.GetAt(-1));
}

TEST(PtrList, RemovingTheCursorMovesItOn)
{
    int v[4] = {0, 1, 2, 3};
    PtrList<int> list;
    for (int& x : v)
        list.Append(&x, false);
    list.GetAt(1);
    // Passing true does not delete a stack variable here, because the element was appended as not
    // owned. Deletion needs both the element's ownership and this argument.
    EXPECT_TRUE(list.Remove(&v[1], true));
    EXPECT_EQ(&v[3], list.Next()); // the cursor stood on v[2]; one element skipped
    EXPECT_EQ(3, list.Count());
    EXPECT_FALSE(list.Remove(&v[1], true));
    EXPECT_FALSE(list.Remove(nullptr, true));
}

TEST(PtrList, RemovingTheTailAndTheOnlyElement)
{
    int a = 1, b = 2, c = 3;
    PtrList<int> list;
    list.Append(&a, false);
    list.Append(&b, false);
    // The tail must go back to a. If it still pointed at the removed node, the append below would
    // be lost from the chain.
    EXPECT_TRUE(list.Remove(&b, true));
    list.Append(&c, false); // linked after the new tail
    EXPECT_EQ(&c, list.PeekAt(1));
    // a is now the head and c the tail, so the two removals take first the head and then the only
    // element.
    EXPECT_TRUE(list.Remove(&a, true));
    EXPECT_TRUE(list.Remove(&c, true));
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(nullptr, list.GetAt(0));
    list.Append(&b, false); // an emptied list starts again cleanly
    EXPECT_EQ(&b, list.GetAt(0));
}

TEST(PtrList, RemoveTakesTheFirstOfRepeatedElements)
{
    int a = 1, b = 2;
    PtrList<int> list;
    list.Append(&a, false);
    list.Append(&b, false);
    list.Append(&a, false);
    // The list is a, b, a. Taking the first match leaves b, a; taking the last would leave a, b.
    EXPECT_TRUE(list.Remove(&a, true));
    EXPECT_EQ(&b, list.PeekAt(0));
    EXPECT_EQ(&a, list.PeekAt(1));
}

TEST(PtrList, OwnershipDecidesWhatIsDeleted)
{
    Tracked::alive = 0;
    Tracked kept(0);
    {
        PtrList<Tracked> list;
        Tracked* owned = new Tracked(1);
        Tracked* rescued = new Tracked(2);
        list.Append(owned, true);
        list.Append(rescued, true);
        list.Append(&kept, false);
        list.Append(new Tracked(3), true);
        // kept, owned, rescued and the unnamed third instance.
        EXPECT_EQ(4, Tracked::alive);

        // False hands an owned element back to the caller, who must delete it: the count stays at
        // 4 here and falls to 3 with the delete below.
        EXPECT_TRUE(list.Remove(rescued, false));
        EXPECT_EQ(4, Tracked::alive);
        EXPECT_EQ(2, rescued->value);
        delete rescued;

        EXPECT_TRUE(list.Remove(owned, true));
        EXPECT_EQ(2, Tracked::alive);

        // Deletes the unnamed instance, the last one owned, and leaves kept alive, since that one
        // belongs to the test.
        list.Clear();
        EXPECT_EQ(0, list.Count());
        EXPECT_EQ(1, Tracked::alive);
        EXPECT_EQ(nullptr, list.GetAt(0));

        // The list is usable after Clear, and this element is left in it for the destructor to
        // delete.
        list.Append(new Tracked(4), true);
        EXPECT_EQ(2, Tracked::alive);
    } // the destructor clears
    EXPECT_EQ(1, Tracked::alive);
}

TEST(PtrList, ClearOfUnownedElementsFreesOnlyNodes)
{
    Tracked::alive = 0;
    Tracked a(1), b(2);
    PtrList<Tracked> list;
    list.Append(&a, false);
    list.Prepend(&b, false);
    // Both elements are stack objects appended as not owned, so deleting them here would be an
    // error; the count must stay at 2.
    list.Clear();
    EXPECT_EQ(2, Tracked::alive);
    EXPECT_EQ(0, list.Count());
}

TEST(PtrList, MergeSortPutsTheSecondHalfFirstOnTies)
{
    // Values with a tag: the sort compares the values only.
    struct Item
    {
        int value;
        char tag;
    };
    Item items[] = {{3, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {3, 'e'}, {2, 'f'}, {1, 'g'}};
    PtrList<Item> list;
    for (Item& item : items)
        list.Append(&item, false);
    // The first half sorts to 1b 2c 3a and the second to 1g 1d 2f 3e. Merging them takes g and d
    // before b, f before c, and e before a, which gives gdbfcea. An element of the earlier half
    // goes first only when it is strictly less.
    list.MergeSort([](const Item& a, const Item& b) { return a.value < b.value; });
    // Split after 3 nodes {3a 1b 2c | 1d 3e 2f 1g}; each merge takes the later half's element
    // on a tie.
    std::string order;
    for (Item* item = list.GetAt(0); item != nullptr; item = list.Next())
        order += item->tag;
    EXPECT_EQ(order, "gdbfcea");
    EXPECT_EQ(list.Count(), 7);
    // The cursor is on the head and the tail is the last node.
    EXPECT_EQ(list.PeekAt(0)->tag, 'g');
    // Appending after the sort shows that the tail was moved to 3a; a tail left on the old last
    // node, 1g, would cut off the rest.
    Item last{9, 'z'};
    list.Append(&last, false);
    EXPECT_EQ(list.PeekAt(7), &last);
    EXPECT_EQ(list.PeekAt(6)->tag, 'a');

    // The empty and the one-element list stay as they are.
    PtrList<Item> empty;
    empty.MergeSort([](const Item& a, const Item& b) { return a.value < b.value; });
    EXPECT_EQ(empty.GetAt(0), nullptr);
    PtrList<Item> one;
    one.Append(&items[0], false);
    one.MergeSort([](const Item& a, const Item& b) { return a.value < b.value; });
    EXPECT_EQ(one.GetAt(0), &items[0]);
    // The sort of a single element must leave the tail valid too.
    one.Append(&items[1], false);
    EXPECT_EQ(one.PeekAt(1), &items[1]);
}

TEST(PtrList, SpareNodesAreReusedWithoutAllocating)
{
    if (!test::AllocationCounter::Available())
        GTEST_SKIP() << "allocations are counted only under the address sanitizer";
    int v[3] = {0, 1, 2};
    PtrList<int> list;
    list.KeepSpareNodes(true);
    for (int& x : v)
        list.Append(&x, false);
    // This frees one node and Clear the other two, so three spares are ready when counting starts.
    list.Remove(&v[1], false);
    list.Clear();
    test::AllocationCounter::Start();
    for (int& x : v)
        list.Prepend(&x, false);
    // The list is v[2], v[1], v[0] here. Removing v[0] frees a node that the append takes again,
    // so the order ends the same.
    list.Remove(&v[0], false);
    list.Append(&v[0], false);
    EXPECT_EQ(test::AllocationCounter::Stop(), 0);
    EXPECT_EQ(list.PeekAt(0), &v[2]);
    EXPECT_EQ(list.PeekAt(2), &v[0]);
    EXPECT_EQ(list.Count(), 3);
    // A fourth node is new; letting spares go frees them (the leak check sees the rest).
    int w = 3;
    test::AllocationCounter::Start();
    // All three nodes are in use, so this append has to allocate one.
    list.Append(&w, false);
    EXPECT_EQ(test::AllocationCounter::Stop(), 1);
    list.Clear();
    list.KeepSpareNodes(false);
}

TEST(PtrList, TakeHeadHandsOverTheElementsInOrder)
{
    Tracked::alive = 0;
    PtrList<Tracked> list;
    list.Append(new Tracked(1), true);
    list.Append(new Tracked(2), true);
    EXPECT_EQ(1, list.First()->value);
    // TakeHead unlinks the element without deleting it, even though the list owned it, so the
    // caller has to delete it.
    Tracked* first = list.TakeHead();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, first->value);
    EXPECT_EQ(2, Tracked::alive); // taken, not deleted
    delete first;
    EXPECT_EQ(1, list.Count());
    // The cursor was on the removed head and moved to the second element, which has no successor.
    EXPECT_EQ(nullptr, list.Next()); // the cursor moved on to the new head, the last node
    Tracked* second = list.TakeHead();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(2, second->value);
    delete second;
    EXPECT_EQ(nullptr, list.TakeHead());
    EXPECT_EQ(nullptr, list.First());
    EXPECT_EQ(0, list.Count());
    Tracked third(3);
    list.Append(&third, false); // an emptied list links again from its head
    EXPECT_EQ(&third, list.First());
    EXPECT_EQ(&third, list.TakeHead());
}

TEST(PtrList, AListKeepingSpareNodesAllocatesOnlyPastItsLongest)
{
    if (!test::AllocationCounter::Available())
        GTEST_SKIP() << "allocations are counted under the address sanitizer only";
    int values[8] = {};
    PtrList<int> queue;
    queue.KeepSpareNodes(true);
    for (int& value : values)
        queue.Append(&value, false);
    // Each call gives its node back to the spares, and the loop ends on the null of the empty
    // list. Eight spares are left.
    while (queue.TakeHead() != nullptr)
    {
    }
    queue.Append(&values[0], false);
    queue.Remove(&values[0], false);

    test::AllocationCounter::Start();
    for (int round = 0; round < 100; ++round)
    {
        // Even rounds append and odd rounds prepend. No round holds more than the eight elements
        // of the first filling, so 100 rounds must not allocate.
        for (int& value : values)
            round % 2 == 0 ? queue.Append(&value, false) : queue.Prepend(&value, false);
        queue.Remove(&values[3], false);
        queue.Clear();
    }
    EXPECT_EQ(0, test::AllocationCounter::Stop());
    EXPECT_EQ(0, queue.Count());

    // Shows that the links are still right after so much reuse: the head comes off first and the
    // second element takes its place.
    queue.Append(&values[0], false);
    queue.Append(&values[1], false);
    EXPECT_EQ(&values[0], queue.TakeHead());
    EXPECT_EQ(&values[1], queue.PeekAt(0));
}
