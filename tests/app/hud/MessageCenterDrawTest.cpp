// The message centre on the screen, with the sample message font on the recording device:
// four lines from the top one line apart, only the shown lines counting down, the shown
// height, Clear and Init; and the chat formatters with long and hostile texts.
#include "app/hud/MessageCenter.h"

#include "app/hud/HudDrawList.h"
#include "app/render/VidMan.h"
#include "engine/graphics/EngineWithImages.h"
#include "engine/graphics/zelkFont.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qorv
{
namespace
{

// Draws posted messages through a real font onto a recording device and checks the recorded items,
// so text, position, colour and font are compared without looking at pixels. SetUp prepares the
// font, a 1280 by 1024 screen and a frame time of one second before it initialises the centre, so
// each Draw counts for one second. Draw appends to the shared gHudDrawList, which DrawnTexts reads
// and empties between frames. The chat formatter test needs none of this and works on plain
// buffers.
class MessageCenterDrawTest : public test::EngineWithImages
{
protected:
    void SetUp() override
    {
        EngineWithImages::SetUp();
        std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content/UIData/Fonts/TvSans_30px.TGA",
                              mDir.Path() + "/TvSans_30px.TGA");
        // The font is asked for by bare file name, so the locator has to search the current folder
        // before ZelkCreateFont runs.
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        ASSERT_EQ(ZelkCreateFont("TvSans_30px.TGA", 17, &mFont), 0) << LastError();
        gVidMan.SetScreenSize(1280, 1024);
        gVidMan.SetRealFrameTime(1.0);
        mCenter.Init();
        gHudDrawList.mRecording = true;
        gZELK->mGDev->BeginScene();
    }
    void TearDown() override
    {
        // Closes the scene that SetUp opened while the base fixture is still up.
        gZELK->mGDev->EndScene();
        EngineWithImages::TearDown();
    }
    std::vector<std::string> DrawnTexts()
    {
        std::vector<std::string> texts;
        for (const HudDrawItem& item : gHudDrawList.mItems)
            texts.push_back(item.mText);
        // Emptying the list makes the next call return just what was drawn since this one;
        // otherwise a second frame would be compared together with the first.
        gHudDrawList.mItems.clear();
        return texts;
    }

    zelkFont* mFont = nullptr;
    MessageCenter mCenter;
};

TEST_F(MessageCenterDrawTest, FourLinesShowFromTheTopAndOnlyTheyCountDown)
{
    const float seconds[] = {1.5f, 5.0f, 5.0f, 5.0f, 5.0f, 5.0f};
    for (int32_t i = 0; i < 6; ++i)
        ASSERT_TRUE(mCenter.PostMessage(("message " + std::to_string(i)).c_str(), 3, 0xFF00FF00, seconds[i]));
    // Six messages are live, but four lines are the most that show at once.
    EXPECT_EQ(mCenter.GetBox().CountShown(), 4);
    EXPECT_FLOAT_EQ(mCenter.GetShownHeight(2), 4 * 0.035f);
    // The height follows the number passed in and is not capped at the four lines that show.
    EXPECT_FLOAT_EQ(mCenter.GetShownHeight(6), 6 * 0.035f);

    mCenter.Draw();
    ASSERT_EQ(gHudDrawList.mItems.size(), 4u);
    // One line is 1024 * 0.035 = 35.84, cut to 35 pixels, so the four lines lie at 0, 35, 70 and
    // 105.
    const int32_t line = static_cast<int32_t>(1024 * 0.035f);
    int32_t width = 0;
    // The expected width is measured at the horizontal scale the centre draws with, then the scale
    // is put back because the font object keeps it.
    mFont->mScaleX = 1.25f;
    mFont->GetTextExtent("message 0", &width, nullptr, 64);
    mFont->mScaleX = 1.0f;
    for (int32_t i = 0; i < 4; ++i)
    {
        const HudDrawItem& item = gHudDrawList.mItems[static_cast<size_t>(i)];
        EXPECT_EQ(item.mY, i * line) << i;
        EXPECT_EQ(item.mAlignment, 2);
        EXPECT_EQ(item.mColour, 0xFF00FF00u);
        EXPECT_EQ(item.mFont, "TVSANS_30PX");
    }
    // mX is the left edge of the centred text: half the 1280 screen less half the measured width.
    EXPECT_EQ(gHudDrawList.mItems[0].mX, 640 - width / 2);
    EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"message 0", "message 1", "message 2", "message 3"}));
    // The waiting lines kept their time.
    for (int32_t index = 4; index < 6; ++index)
        EXPECT_FLOAT_EQ(mCenter.GetEntry(index).mSeconds, 5.0f);

    // The first line runs out: the fifth moves up and starts its own count.
    mCenter.Draw();
    // Message 0 started with 1.5 seconds. The first Draw left 0.5, so it still shows in this
    // second frame, which takes it to -0.5; the third Draw no longer has it.
    EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"message 0", "message 1", "message 2", "message 3"}));
    mCenter.Draw();
    EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"message 1", "message 2", "message 3", "message 4"}));
    // Message 4 has been drawn once, so it went from 5.0 to 4.0, while message 5 still waits with
    // its full time.
    EXPECT_FLOAT_EQ(mCenter.GetEntry(4).mSeconds, 4.0f);
    EXPECT_FLOAT_EQ(mCenter.GetEntry(5).mSeconds, 5.0f);
}

TEST_F(MessageCenterDrawTest, ClearAndInitLeaveEightClearedEntries)
{
    for (int32_t i = 0; i < 5; ++i)
        mCenter.PostMessage(("line " + std::to_string(i)).c_str(), 0, 0xFFFFFFFF, 5.0f);
    // Posting and removing first means the resets below work on a used box, not on a fresh one.
    mCenter.RemoveMessage("line 0", false);
    // The first pass checks Clear and the second Init; both must leave the same cleared entries.
    for (const bool init : {false, true})
    {
        for (int32_t i = 0; i < 3; ++i)
            mCenter.PostMessage(("again " + std::to_string(i)).c_str(), 0, 0xFFFFFFFF, 5.0f);
        if (init)
            mCenter.Init();
        else
            mCenter.Clear();
        EXPECT_EQ(mCenter.GetRingStart(), 0);
        for (int32_t index = 0; index < MSG_MAXIMUM; ++index)
        {
            // A cleared entry has an empty text, opaque white, -1 seconds and priority 3, whatever
            // it held before.
            const MessageCenterEntry& entry = mCenter.GetEntry(index);
            EXPECT_STREQ(entry.mText, "");
            EXPECT_EQ(entry.mColour, 0xFFFFFFFFu);
            EXPECT_FLOAT_EQ(entry.mSeconds, -1.0f);
            EXPECT_EQ(entry.mPriority, 3);
        }
    }
    EXPECT_FLOAT_EQ(mCenter.GetShownHeight(4), 4 * 0.035f);
    EXPECT_EQ(mCenter.GetBox().GetTextArea().GetWidth(), 1280);
    EXPECT_FLOAT_EQ(mCenter.GetBox().GetTextArea().GetTextScaleY(), 1024.0f / 768.0f);
}

TEST(ChatFormat, LinesAreBoundedCutAndFreeOfControlCharacters)
{
    // Name and separator take 64 + 2 = 66 characters. A 256-byte buffer holds 255 and the
    // terminator, leaving 189 for the text; with 1024 bytes the line still stops at 511
    // characters, leaving 445. With 6 bytes only "Ann: " fits, and the call still succeeds. Format
    // signs stay as plain text, and of an escape sequence just the control byte goes, so "[2J"
    // remains.
    const std::string name(64, 'N');
    const std::string text(10000, 't');
    const struct
    {
        const char* sender;
        const char* text;
        size_t size;
        bool result;
        std::string expected;
    } cases[] = {
        {"Ann", "hello", 128, true, "Ann: hello"},
        {nullptr, "hello", 128, true, ": hello"},
        {"Ann", "", 128, false, ""},
        {"Ann", nullptr, 128, false, ""},
        {"Ann", "hello", 6, true, "Ann: "},
        {"Ann", "%s%s%n%x", 128, true, "Ann: %s%s%n%x"},
        {"A\x1b[2Jnn", "line\r\nbreak\x07\x7f!", 128, true, "A[2Jnn: linebreak!"},
        {name.c_str(), text.c_str(), 256, true, name + ": " + std::string(255 - 66, 't')},
        {name.c_str(), text.c_str(), 1024, true, name + ": " + std::string(511 - 66, 't')},
    };
    for (const auto& c : cases)
    {
        // The buffer is exactly the stated size and filled with '#', so a missing terminator shows
        // up as stray signs in the comparison.
        std::string output(c.size, '#');
        EXPECT_EQ(FormatChatMessage(c.sender, c.text, output.data(), c.size), c.result) << c.expected;
        EXPECT_EQ(std::string(output.c_str()), c.expected);
    }

    // Eight bytes hold seven characters and the terminator, so a long name is cut and loses its ":
    // " as well, yet the call returns true.
    char prefix[8];
    EXPECT_TRUE(FormatChatPrefix("Alexandra", prefix, sizeof prefix));
    EXPECT_STREQ(prefix, "Alexand");
    EXPECT_TRUE(FormatChatPrefix(nullptr, prefix, sizeof prefix));
    EXPECT_STREQ(prefix, ": ");
}

} // namespace
} // namespace qorv
