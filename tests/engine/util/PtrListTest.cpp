#include "engine/util/PtrList.h"

#include <gtest/gtest.h>

namespace
{

// Counts live instances so that ownership shows.
struct Tracked
{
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
    EXPECT_EQ(&b, list.Next());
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
    EXPECT_TRUE(list.Remove(&b, true));
    list.Append(&c, false); // linked after the new tail
    EXPECT_EQ(&c, list.PeekAt(1));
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
        EXPECT_EQ(4, Tracked::alive);

        EXPECT_TRUE(list.Remove(rescued, false));
        EXPECT_EQ(4, Tracked::alive);
        EXPECT_EQ(2, rescued->value);
        delete rescued;

        EXPECT_TRUE(list.Remove(owned, true));
        EXPECT_EQ(2, Tracked::alive);

        list.Clear();
        EXPECT_EQ(0, list.Count());
        EXPECT_EQ(1, Tracked::alive);
        EXPECT_EQ(nullptr, list.GetAt(0));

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
    list.Clear();
    EXPECT_EQ(2, Tracked::alive);
    EXPECT_EQ(0, list.Count());
}
