/*
 * Feeds a pipe to the line reader and checks that it returns only finished lines, without their
 * line ends, and keeps the rest for the next call.
 */
#include "platform/LineInput.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

TEST(LineInput, TakesCompleteLinesWithoutWaitingAndNoticesTheEnd)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    platform::LineInput input(ends[0]);
    EXPECT_TRUE(input.TakeLines().empty());
    const std::string typed = "start\r\nchat hello there\nnext ses";
    ASSERT_EQ(::write(ends[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    EXPECT_EQ(input.TakeLines(), (std::vector<std::string>{"start", "chat hello there"}));
    // Completes the kept "next ses"; the 3000 characters after it come back cut to kMaxLine.
    const std::string rest = "sion\n" + std::string(3000, 'x') + "\n";
    ASSERT_EQ(::write(ends[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    const std::vector<std::string> lines = input.TakeLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "next session");
    EXPECT_EQ(lines[1].size(), platform::LineInput::kMaxLine);
    EXPECT_FALSE(input.IsClosed());
    ::close(ends[1]);
    // The end is noticed by the read, so IsClosed is asked after it.
    EXPECT_TRUE(input.TakeLines().empty());
    EXPECT_TRUE(input.IsClosed());
    ::close(ends[0]);
}
