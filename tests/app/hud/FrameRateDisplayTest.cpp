// The frame-rate counter's figures over the race view: with the sample's face on the options
// folder the counter is enabled and the S key's display states show one, two and three lines in
// that face, then none again. The face is made on the first showing (or for the input readout,
// which draws in it), not when the counter is set up.
#include "app/hud/FrameRateDisplay.h"

#include "app/hud/HudDrawList.h"
#include "app/render/FrameRateCounter.h"
#include "engine/graphics/EngineWithImages.h"
#include "engine/graphics/zelkFont.h"
#include "support/FaceFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace qorv;

class FrameRateDisplayTest : public test::EngineWithImages
{
protected:
    void TearDown() override
    {
        mCounter.Release();
        gHudDrawList.mRecording = false;
        gHudDrawList.mItems.clear();
        EngineWithImages::TearDown();
    }
    void AddSampleFace()
    {
        const std::string face =
            test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/UIData/FTFRAMERATE.TTF");
        AddFile("UIData/FTFRAMERATE.TTF", std::vector<uint8_t>(face.begin(), face.end()));
    }
    // The lines drawn in one display, each checked to be in the counter's face.
    std::vector<std::string> Drawn()
    {
        gHudDrawList.mItems.clear();
        gHudDrawList.mRecording = true;
        DrawFrameRate(mCounter, 640);
        std::vector<std::string> texts;
        for (const HudDrawItem& item : gHudDrawList.mItems)
        {
            EXPECT_EQ(item.mFont, "FTFRAMERATE");
            EXPECT_EQ(item.mY, 2 + 20 * static_cast<int32_t>(texts.size()));
            texts.push_back(item.mText);
        }
        return texts;
    }

    test::FaceFonts mFaces;
    FrameRateCounter mCounter;
};

TEST_F(FrameRateDisplayTest, EachDisplayStateShowsItsLinesInTheCountersFace)
{
    AddSampleFace();
    mCounter.Setup();
    ASSERT_TRUE(mCounter.IsEnabled()) << LastError();
    EXPECT_EQ(LastError(), "");
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(ZelkFindFont("FTFRAMERATE"), nullptr) << "made before it is shown";
    for (int32_t frame = 0; frame < 3; ++frame)
        mCounter.Measure();

    // The display state after each press of S and the lines' starts.
    struct Case
    {
        int32_t display;
        std::vector<std::string> starts;
    };
    const Case cases[] = {
        {1, {"0.0 fps"}},
        {2, {"0.0 fps", "frame "}},
        {3, {"0.0 fps", "frame ", ""}},
        {0, {}},
    };
    for (const Case& c : cases)
    {
        mCounter.CycleDisplay();
        ASSERT_EQ(mCounter.GetDisplay(), c.display);
        const std::vector<std::string> lines = Drawn();
        ASSERT_EQ(lines.size(), c.starts.size()) << c.display;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            EXPECT_EQ(lines[i].rfind(c.starts[i], 0), 0u) << lines[i];
            EXPECT_NE(lines[i].find(i == 0 ? " fps" : " ms"), std::string::npos) << lines[i];
        }
        EXPECT_EQ(FrameRateLines(mCounter), lines);
    }
}

TEST_F(FrameRateDisplayTest, TheFaceIsMadeOnceWhenFirstNeededFromTheOptionsFolder)
{
    AddSampleFace();
    mCounter.Setup();
    ASSERT_TRUE(mCounter.IsEnabled());
    EXPECT_EQ(ZelkFindFont("FTFRAMERATE"), nullptr);
    // The input readout's first frame opens it while the figures stay hidden; the options
    // folder, off the search list since the set-up, serves the face's file all the same.
    ASSERT_TRUE(mCounter.OpenFace()) << LastError();
    zelkFont* face = ZelkFindFont("FTFRAMERATE");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(LastError(), "") << "the sample's face, not the fallback";
    EXPECT_EQ(mCounter.GetDisplay(), 0);
    // Later needs, the first showing among them, take the same font.
    EXPECT_TRUE(mCounter.OpenFace());
    mCounter.CycleDisplay();
    EXPECT_EQ(ZelkFindFont("FTFRAMERATE"), face);
    EXPECT_EQ(Drawn().size(), 1u);
    // Released with the counter.
    mCounter.Release();
    EXPECT_EQ(ZelkFindFont("FTFRAMERATE"), nullptr);
}

} // namespace
