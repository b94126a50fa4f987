/*
 * Exercises a string class that owns a growable buffer, through its text, its capacity and its
 * result codes. Capacity counts characters without the terminator and is -1 while there is no
 * buffer; such a string still reads as empty text. Edits return 0 when done and -1 when refused.
 * Several tests pass a string its own text, because the source then lies in the buffer that is
 * being changed or replaced.
 */
#include "engine/util/String.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

using test::AssertBoxText;
using test::BoxProbe;

TEST(String, NewStringReadsEmptyWithoutBuffer)
{
    String s;
    EXPECT_STREQ("", s.c_str());
    EXPECT_TRUE(s.Equals(""));
    EXPECT_EQ(0, s.Differs(""));
    EXPECT_EQ(-1, s.Capacity());
    EXPECT_FALSE(s.Equals(nullptr));
}

TEST(String, AssignKeepsABufferThatFitsAndReplacesOneThatDoesNot)
{
    String s("abcdef");
    EXPECT_EQ(6, s.Capacity());
    EXPECT_EQ(0, s.Assign("xy"));
    EXPECT_STREQ("xy", s.c_str());
    EXPECT_EQ(6, s.Capacity());
    s = "0123456789";
    EXPECT_STREQ("0123456789", s.c_str());
    EXPECT_EQ(10, s.Capacity());
    EXPECT_EQ(-1, s.Assign(nullptr));
    EXPECT_STREQ("0123456789", s.c_str());
    // The six characters fit the capacity of 10, so source and target overlap and the copy must
    // cope with that.
    EXPECT_EQ(0, s.Assign(s.c_str() + 4)); // from its own buffer
    EXPECT_STREQ("456789", s.c_str());
}

TEST(String, CopiesOwnTheirBuffers)
{
    String a("car");
    String b(a);
    b.Append("s");
    String c;
    c = a;
    // "bus" fits the buffer of a and is written over "car", so a buffer shared with c would show
    // here.
    a.Assign("bus");
    EXPECT_STREQ("cars", b.c_str());
    EXPECT_STREQ("car", c.c_str());
    // Assigning a string without a buffer must still empty c, not leave "car" standing.
    c = String();
    EXPECT_STREQ("", c.c_str());
}

TEST(String, AppendGrowsAtLeastTwofold)
{
    String s;
    s.Append("ab");
    EXPECT_EQ(2, s.Capacity());
    s.Append("c");
    EXPECT_EQ(4, s.Capacity()); // twice the old buffer, not the three characters asked
    // Five characters exceed the capacity of 4, so it doubles to 8.
    s.Append("de");
    EXPECT_STREQ("abcde", s.c_str());
    EXPECT_EQ(8, s.Capacity());
    s.Append("0123456789abcdefghijklmn"); // more than twice: the length asked
    EXPECT_EQ(29, s.Capacity());
    EXPECT_STREQ("abcde0123456789abcdefghijklmn", s.c_str());
    s.Append(nullptr);
    EXPECT_STREQ("abcde0123456789abcdefghijklmn", s.c_str());

    String own("abcde");
    // Ten characters do not fit in five, so the old buffer must last until its text has been
    // copied.
    own.Append(own.c_str()); // its own text, while the buffer is replaced
    EXPECT_STREQ("abcdeabcde", own.c_str());
    own.Assign("a");
    // The first character copied lands on the terminator of the source, so the length has to be
    // known before copying starts.
    own.Append(own.c_str()); // its own text, in place
    EXPECT_STREQ("aa", own.c_str());
    // Length kept through inserts and deletes.
    own.Insert(1, "xyz", 0);
    // "aa" became "axyza" and is now "yza"; a stale length would put the "!" in the wrong place.
    own.Delete(0, 2);
    own.Append("!");
    EXPECT_STREQ("yza!", own.c_str());
}

TEST(String, InsertUsesGrowthAndBounds)
{
    String s;
    EXPECT_EQ(0, s.Insert(0, "ab", 16));
    EXPECT_STREQ("ab", s.c_str());
    EXPECT_EQ(16, s.Capacity());
    EXPECT_EQ(0, s.Insert(2, "cd", 16)); // at the length: appends
    EXPECT_EQ(0, s.Insert(1, "X", 16));
    EXPECT_STREQ("aXbcd", s.c_str());
    EXPECT_EQ(16, s.Capacity());
    EXPECT_EQ(-1, s.Insert(-1, "z", 16));
    // The length is 5, so 5 is the last position accepted and 6 is refused.
    EXPECT_EQ(-1, s.Insert(6, "z", 16));
    EXPECT_EQ(-1, s.Insert(0, nullptr, 16));

    String full("abc");
    EXPECT_EQ(0, full.Insert(0, "12", 1));
    EXPECT_EQ(5, full.Capacity()); // 3 plus the larger of 2 and 1
    // Growth 0 still makes room: five characters are added to a full buffer of 5, from text inside
    // that buffer.
    EXPECT_EQ(0, full.Insert(5, full.c_str(), 0));
    EXPECT_STREQ("12abc12abc", full.c_str());
}

TEST(String, DeleteRemovesARangeAndRefusesBadOnes)
{
    String s("abcd");
    // The end is exclusive: from 2 to 3 removes just the "c".
    EXPECT_EQ(0, s.Delete(2, 3));
    EXPECT_STREQ("abd", s.c_str());
    EXPECT_EQ(-1, s.Delete(2, 1)); // first after end
    EXPECT_EQ(-1, s.Delete(-1, 1));
    EXPECT_EQ(-1, s.Delete(0, 4));
    EXPECT_STREQ("abd", s.c_str());
    EXPECT_EQ(0, s.Delete(0, 3));
    EXPECT_STREQ("", s.c_str());

    String none;
    // An empty range is valid even without a buffer, while an end of 1 lies past the length 0.
    EXPECT_EQ(0, none.Delete(0, 0));
    EXPECT_EQ(-1, none.Delete(0, 1));
}

TEST(String, ClearKeepsTheBuffer)
{
    String s("abc");
    EXPECT_EQ(0, s.Clear());
    EXPECT_STREQ("", s.c_str());
    EXPECT_EQ(3, s.Capacity());
    String none;
    EXPECT_EQ(0, none.Clear());
    EXPECT_EQ(-1, none.Capacity());
}

TEST(String, AddBackslashOnlyWhereMissing)
{
    String empty;
    empty.AddBackslash();
    EXPECT_STREQ("", empty.c_str());
    String path("data\\cars");
    path.AddBackslash();
    EXPECT_STREQ("data\\cars\\", path.c_str());
    path.AddBackslash();
    EXPECT_STREQ("data\\cars\\", path.c_str());
}

TEST(String, SizedConstructorAndItsAssertion)
{
    String sized(8);
    EXPECT_STREQ("", sized.c_str());
    EXPECT_EQ(8, sized.Capacity());

    BoxProbe probe;
    // The bad size is reported, yet the object stays usable and behaves like one made without a
    // size.
    String bad(0);
    EXPECT_EQ(AssertBoxText("initialSize > 0"), probe.LastText());
    EXPECT_EQ(-1, bad.Capacity());
    bad.Append("ok");
    EXPECT_STREQ("ok", bad.c_str());
}

TEST(String, EqualsIsCaseSensitive)
{
    String s("Monza");
    EXPECT_TRUE(s.Equals("Monza"));
    EXPECT_FALSE(s.Equals("MONZA"));
    EXPECT_EQ(1, s.Differs("MONZA"));
}
