/*
 * Checks that a log target turns an entry into one line of text in its attached buffer, and that
 * the type names and time texts used in such lines have the expected form. The fixture creates the
 * target through a resource manager of its own, then gives it a string buffer and a fixed clock. A
 * case logs entries and compares the buffer's whole text, so separators and line ends count too.
 * Entries that break a rule are watched through a probe that records the message boxes.
 */
#include "framework/BufferedLogTarget.h"
#include "framework/ResourceManager.h"
#include "framework/StringOutBuffer.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <regex>

using qorv::BufferedLogTarget;
using qorv::LocalTime;
using qorv::LogType;
using qorv::ResourceId;
using qorv::ResourcePointer;
using qorv::SafePointer;
using qorv::StringOutBuffer;

namespace
{

LocalTime MakeTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   int32_t milliseconds)
{
    LocalTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    // The weekday is not worked out from the date, and the expected time texts below contain none.
    time.dayOfWeek = 1;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.milliseconds = milliseconds;
    return time;
}

class BufferedLogTargetTest : public ::testing::Test
{
protected:
    BufferedLogTargetTest()
    {
        // The name registered here is the one createResource asks for on the next line, so
        // registration has to come first.
        manager.registerClass("BufferedLogTarget", &BufferedLogTarget::create);
        target = manager.createResource<BufferedLogTarget>("BufferedLogTarget", ResourceId());
        // The target writes to the same buffer the fixture holds, which is how a test reads back
        // what was logged.
        target->setLogBuffer(SafePointer<qorv::OutBuffer>(buffer));
        // A fixed time keeps the expected stamp constant: 2005-03-07 14:05.09.042.
        target->setClock([] { return MakeTime(2005, 3, 7, 14, 5, 9, 42); });
    }

    // Members are destroyed in reverse order, so the manager outlives the target created through
    // it.
    qorv::ResourceManager manager;
    ResourcePointer<BufferedLogTarget> target;
    SafePointer<StringOutBuffer> buffer{new StringOutBuffer};
};

} // namespace

TEST_F(BufferedLogTargetTest, WritesOneStampedLinePerEntry)
{
    ASSERT_TRUE(target.isValid());
    // The 42 is printed in parentheses after the file name; the 7 does not show up in the line.
    target->log(LogType::Warning, "slow frame", "gfx", 7, "render", 42);
    // Empty texts keep their separators, which leaves two spaces after the second colon, and a
    // negative line number is printed as it is.
    target->log(LogType::Info, "", "", 0, "", -3);
    EXPECT_EQ("render(42) : Warning gfx: slow frame (2005-03-07 14:05.09.042)\r\n"
              "(-3) : Info :  (2005-03-07 14:05.09.042)\r\n",
              buffer->getString());
}

TEST_F(BufferedLogTargetTest, UnknownTypeIsReportedAndWrittenAsError)
{
    test::BoxProbe probe;
    // The value 3 matches no known type. The entry is reported in a box but still written, with
    // ERROR as its type name.
    target->log(static_cast<LogType>(3), "text", "label", 0, "file.cpp", 1);
    ASSERT_EQ(1u, probe.Count());
    EXPECT_EQ("Break", probe.Boxes()[0].caption);
    EXPECT_NE(std::string::npos, probe.LastText().find("Unknown LogType:3"));
    EXPECT_EQ("file.cpp(1) : ERROR label: text (2005-03-07 14:05.09.042)\r\n", buffer->getString());
}

TEST_F(BufferedLogTargetTest, EntryWithoutBufferIsReportedAndDropped)
{
    // An empty pointer detaches the target from the fixture's buffer, which must then stay empty
    // while the failed check is reported.
    target->setLogBuffer(SafePointer<qorv::OutBuffer>());
    test::BoxProbe probe;
    target->log(LogType::Debug, "lost", "label", 0, "file.cpp", 1);
    EXPECT_EQ(test::AssertBoxText("m_safePointerProxy->targetPointer()"), probe.LastText());
    EXPECT_EQ("", buffer->getString());
}

TEST(LogType, NamesOfTheKnownTypes)
{
    EXPECT_EQ("Info", qorv::logTypeName(LogType::Info));
    EXPECT_EQ("Debug", qorv::logTypeName(LogType::Debug));
    EXPECT_EQ("Warning", qorv::logTypeName(LogType::Warning));
}

TEST(LocalTime, FieldWidths)
{
    // Months, days and clock fields are padded to two digits and milliseconds to three, so 2
    // becomes 002. The year is not padded: 812 stays three digits long.
    const struct
    {
        LocalTime time;
        const char* text;
    } cases[] = {
        {MakeTime(2005, 3, 7, 4, 5, 9, 2), "2005-03-07 04:05.09.002"},
        {MakeTime(1999, 12, 31, 23, 59, 59, 999), "1999-12-31 23:59.59.999"},
        {MakeTime(812, 1, 1, 0, 0, 0, 0), "812-01-01 00:00.00.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.time.toString());
}

TEST(LocalTime, NowIsAPlausibleLocalTime)
{
    // The real clock gives no fixed value to compare with, so only the range of the fields and the
    // shape of the text are checked.
    const LocalTime now = LocalTime::now();
    EXPECT_GE(now.year, 2000);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.day >= 1 && now.day <= 31);
    EXPECT_TRUE(now.dayOfWeek >= 0 && now.dayOfWeek <= 6);
    EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
    EXPECT_TRUE(now.minute >= 0 && now.minute <= 59);
    EXPECT_TRUE(now.second >= 0 && now.second <= 59);
    EXPECT_TRUE(now.milliseconds >= 0 && now.milliseconds <= 999);
    EXPECT_TRUE(std::regex_match(now.toString(), std::regex(R"(\d{4,}-\d\d-\d\d \d\d:\d\d\.\d\d\.\d\d\d)")));
}
