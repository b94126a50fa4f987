/*
 * Sets, reports, reads back and clears the last error through the Zelk error functions, passing
 * nullptr as their first argument throughout. The error state and the list of reported codes
 * outlive a single test, so the fixture resets both before each test and the error state again
 * afterwards. A report passes through the callback level, while reading the error back does not
 * depend on it.
 */
#include "engine/device/zelkLastError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The callback gets a code and a text but no context pointer, so what it collects has to live at
// file scope.
std::vector<int32_t> sReported;

void Collect(int32_t code, const char*)
{
    sReported.push_back(code);
}

class zelkLastErrorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZelkResetErrorState();
        sReported.clear();
    }
    void TearDown() override { ZelkResetErrorState(); }
};

TEST_F(zelkLastErrorTest, EachLevelReportsItsCodes)
{
    struct Case
    {
        int32_t level;
        std::vector<int32_t> reported;
    };
    const Case cases[] = {
        {ZELK_REPORT_ALL, {-1, -2, -3}},
        {ZELK_REPORT_WARNINGS, {-1, -2}},
        {ZELK_REPORT_ERRORS, {-1}},
        {ZELK_REPORT_NOTHING, {}},
        {0, {}},
    };
    for (const Case& c : cases)
    {
        sReported.clear();
        ZelkSetErrorCallback(Collect, c.level);
        // Code -4 is in none of the expected lists, so even ZELK_REPORT_ALL must not pass it on.
        // Setting and reporting are separate steps, hence the pair of calls for each code.
        for (int32_t code : {-1, -2, -3, -4})
        {
            ZelkSetLastError(nullptr, code, "code %d", code);
            ZelkReportLastError(nullptr);
        }
        EXPECT_EQ(sReported, c.reported) << "level " << c.level;
    }
}

TEST_F(zelkLastErrorTest, AtTheStartLevelNoCallbackRunsThoughTheErrorIsSet)
{
    ZelkSetErrorCallback(Collect, ZELK_REPORT_NOTHING);
    ZelkSetLastError(nullptr, -1, "Invalid texture pointer");
    ZelkReportLastError(nullptr);
    EXPECT_TRUE(sReported.empty());
    int32_t code = 0;
    char text[ZELK_LAST_ERROR_SIZE];
    ZelkGetLastError(nullptr, &code, text);
    EXPECT_EQ(code, -1);
    EXPECT_STREQ(text, "Invalid texture pointer");
}

TEST_F(zelkLastErrorTest, NullOutPointersAreHarmlessAndEachOneIsWrittenAlone)
{
    ZelkSetLastError(nullptr, -2, "Could not locate file %s", "A.SCN");
    ZelkGetLastError(nullptr, nullptr, nullptr);
    int32_t code = 0;
    ZelkGetLastError(nullptr, &code, nullptr);
    EXPECT_EQ(code, -2);
    char text[ZELK_LAST_ERROR_SIZE] = "untouched";
    ZelkGetLastError(nullptr, nullptr, text);
    EXPECT_STREQ(text, "Could not locate file A.SCN");
}

TEST_F(zelkLastErrorTest, ALongTextIsCutToTheBufferAndDataIsNeverTheFormat)
{
    const std::string longName(5000, 'x');
    ZelkSetLastError(nullptr, -2, "Could not locate file %s", longName.c_str());
    char text[ZELK_LAST_ERROR_SIZE + 16];
    // With no zero in the buffer beforehand, the terminator found below must come from the call.
    // The 16 spare bytes show a write that runs too far.
    std::fill(std::begin(text), std::end(text), '#');
    ZelkGetLastError(nullptr, nullptr, text);
    EXPECT_EQ(std::string(text).size(), ZELK_LAST_ERROR_SIZE - 1);
    EXPECT_EQ(text[ZELK_LAST_ERROR_SIZE], '#'); // nothing written past the text's zero

    // The format characters arrive as an argument. If the stored text were formatted a second
    // time, its %n would write through an argument that was never passed.
    ZelkSetLastError(nullptr, -1, "%s", "%s%n%s");
    ZelkGetLastError(nullptr, nullptr, text);
    EXPECT_STREQ(text, "%s%n%s");
}

TEST_F(zelkLastErrorTest, ClearingEmptiesTheTextAndTheCode)
{
    ZelkSetLastError(nullptr, -1, "broken");
    ZelkClearLastError(nullptr);
    // The start values differ from the expected 0 and empty text, so a call that wrote nothing
    // would fail here.
    int32_t code = 5;
    char text[ZELK_LAST_ERROR_SIZE] = "x";
    ZelkGetLastError(nullptr, &code, text);
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(text, "");
}

} // namespace
