// The help box and the credits scroller over small files in the UI data folder: the page's
// section, then "[GENERAL]", then "No Help available"; the credits plain and enciphered, their
// automatic scroll, fast forward, drag and wrap, and a damaged enciphered file refused.
#include "app/ui/pages/HelpAndCredits.h"

#include "app/core/Config.h"
#include "engine/util/BlowFishFile.h"
#include "support/GizmoFixture.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// A section with a header, a picture and a long line; "[BARE]" ends with the file, its last
// line a marker with no line after it.
constexpr const char* kHelp = "[OPTIONS]\r\n"
                              "<HEADER>\r\n"
                              "Options\r\n"
                              "Set the game up.\r\n"
                              "[ignored]\r\n"
                              "<LOGO>\r\n"
                              "wheel.tga\r\n"
                              "[END]\r\n"
                              "[GENERAL]\n"
                              "<HEADER2>\n"
                              "General help\n"
                              "[END]\n"
                              "[BARE]\n"
                              "First\n"
                              "Last\n"
                              "<HEADER>\n";

constexpr const char* kCredits = "<HEADER>\r\n"
                                 "Chicane\r\n"
                                 "A racing simulation\r\n"
                                 "\r\n"
                                 "<HEADER2>\r\n"
                                 "Physics\r\n"
                                 "Menus\r\n";

class HelpAndCreditsTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        mOptionsFolder = gConfig.GetFolder(CONFIG_OPTIONSDIR);
        gConfig.SetFolder(CONFIG_OPTIONSDIR, "UIData\\");
        BlowFishFile::CreateCipher();
    }
    void TearDown() override
    {
        gConfig.SetFolder(CONFIG_OPTIONSDIR, mOptionsFolder.c_str());
        BlowFishFile::DestroyCipher();
        GizmoFixture::TearDown();
    }
    void WriteText(const std::string& name, const std::string& text) const { mFolder.Write("UIData/" + name, text); }
    void WriteEnciphered(const std::string& name, const std::string& text) const
    {
        BlowFishFile file;
        ASSERT_TRUE(file.WriteOpen(("UIData\\" + name).c_str(), 0, SFMODE_ASCII, true, true));
        ASSERT_EQ(file.Write(text.data(), static_cast<int32_t>(text.size())), static_cast<int32_t>(text.size()));
        ASSERT_TRUE(file.Close());
    }
    static std::vector<std::string> Rows(const Options_HelpBox& box)
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < box.GetCount(); ++i)
            rows.push_back(std::string(box.GetItemText(i)) + "/" + box.GetItemFont(i));
        return rows;
    }
    // The help box's rows on a page of that name (none: no current page).
    std::vector<std::string> HelpOn(const char* page)
    {
        Options_HelpBox box;
        Place(box, 0, 0, 1000, 700);
        if (page != nullptr)
        {
            Options_Layer* layer = test::AddMenuLayer(*mMenus, "HELPLAYER");
            test::AddMenuPage(*layer, page);
            EXPECT_EQ(mMenus->GoToPageByName(page, 0), 1);
        }
        box.OnPageEnter();
        return Rows(box);
    }

    std::string mOptionsFolder;
};

TEST_F(HelpAndCreditsTest, TheHelpShowsThePagesSectionElseTheGeneralOneElseNoHelp)
{
    WriteText("help.txt", kHelp);
    mFrame->SetFont2("HEADFONT");
    mFrame->SetFont3("VALUEFONT");
    using Rows = std::vector<std::string>;
    // The header in the second font, the picture row by its file name, a "[" line skipped.
    EXPECT_EQ(HelpOn("OPTIONS"), (Rows{"Options/HEADFONT", "Set the game up./FTSAMPLE", "wheel.tga/"}));
    EXPECT_EQ(HelpOn("options"), HelpOn("OPTIONS")) << "section names in any case";
    EXPECT_EQ(HelpOn("SOUND"), (Rows{"General help/VALUEFONT"}));
    EXPECT_EQ(HelpOn(nullptr), (Rows{"General help/VALUEFONT"})) << "[MAIN_SIMULATION] has no section";
    // Without "[END]" the section runs to the file's end; a marker there adds nothing.
    EXPECT_EQ(HelpOn("BARE"), (Rows{"First/FTSAMPLE", "Last/FTSAMPLE"}));

    WriteText("help.txt", "[OPTIONS]\nOnly here\n[END]\n");
    EXPECT_EQ(HelpOn("SOUND"), (Rows{"No Help available/FTSAMPLE"}));
    std::filesystem::remove(mFolder / "UIData/help.txt");
    EXPECT_EQ(HelpOn("OPTIONS"), (Rows{"No Help available/FTSAMPLE"})) << "no file, no help";

    EXPECT_EQ(Options_HelpBox::SectionName(nullptr), "[MAIN_SIMULATION]");
    EXPECT_EQ(Options_HelpBox::SectionName(std::string(40, 'P').c_str()), "[" + std::string(30, 'P'));
}

TEST_F(HelpAndCreditsTest, LinesAreCutAt255CharactersAndLoseTheirLineEnds)
{
    WriteText("help.txt", "[GENERAL]\r\n" + std::string(300, 'x') + "\r\n\r\nend");
    Options_HelpBox box;
    Place(box, 0, 0, 1000, 700);
    box.OnPageEnter();
    ASSERT_EQ(box.GetLines().size(), 4u);
    EXPECT_EQ(box.GetLines()[1], std::string(255, 'x'));
    EXPECT_EQ(box.GetLines()[2], "");
    EXPECT_EQ(box.GetLines()[3], "end");
}

TEST_F(HelpAndCreditsTest, PlainAndEncipheredCreditsGiveTheSameLinesAndADamagedFileIsRefused)
{
    WriteText("credits.dok", kCredits);
    Options_CreditsScroller plain;
    Place(plain, 0, 100, 1000, 600);
    plain.OnPageEnter();
    const std::vector<std::string> expected = {"<HEADER>",  "Chicane", "A racing simulation", "",
                                               "<HEADER2>", "Physics", "Menus"};
    EXPECT_EQ(plain.GetLines(), expected);
    ASSERT_EQ(plain.GetValueCount(), 2);
    EXPECT_STREQ(plain.GetValueText(0), "Chicane");
    EXPECT_STREQ(plain.GetValueText(1), "<HEADER2>");
    EXPECT_EQ(plain.GetOffset(), 350) << "the credits start at the gizmo's middle";

    WriteEnciphered("credits.dok", kCredits);
    ASSERT_NE(test::TempDir::Read(mFolder.Path() + "/UIData/credits.dok").substr(4, 8), "<HEADER>") << "enciphered";
    Options_CreditsScroller enciphered;
    Place(enciphered, 0, 100, 1000, 600);
    enciphered.OnPageEnter();
    EXPECT_EQ(enciphered.GetLines(), expected);

    // The length word promises more text than the blocks hold, or less: neither is plain text.
    const std::string bytes = test::TempDir::Read(mFolder.Path() + "/UIData/credits.dok");
    for (const uint8_t length : {200, 3})
    {
        std::string damaged = bytes;
        damaged[0] = static_cast<char>(length);
        WriteText("credits.dok", damaged);
        Options_CreditsScroller refused;
        Place(refused, 0, 100, 1000, 600);
        refused.OnPageEnter();
        EXPECT_TRUE(refused.GetLines().empty()) << int{length};
    }
}

TEST_F(HelpAndCreditsTest, TheCreditsRiseOneUnitAStepRunFastWhileHeldAndPauseAfterADrag)
{
    WriteText("credits.dok", kCredits);
    Options_CreditsScroller credits;
    Place(credits, 0, 100, 1000, 600);
    credits.OnPageEnter();
    credits.Step(0.005f, 300);
    EXPECT_EQ(credits.GetOffset(), 350) << "not a whole step yet";
    credits.Step(0.006f, 300);
    EXPECT_EQ(credits.GetOffset(), 349);

    // Held still: 10 units a frame on top of the steps.
    credits.OnClick();
    for (int32_t frame = 0; frame < 3; ++frame)
        credits.Step(0.0f, 300);
    EXPECT_EQ(credits.GetOffset(), 319);

    // A drag moves the text with the pointer and stops the steps for 2 s.
    credits.Step(0.0f, 280);
    EXPECT_EQ(credits.GetOffset(), 339);
    EXPECT_TRUE(credits.IsDragged());
    credits.Step(1.0f, 280);
    credits.Step(0.99f, 280);
    EXPECT_EQ(credits.GetOffset(), 339) << "still held after the drag: no fast forward, no step";
    credits.Step(0.02f, 280);
    EXPECT_FALSE(credits.IsDragged());
    EXPECT_EQ(credits.GetOffset(), 338);
    credits.OnRelease();
    credits.Step(0.0f, 250);
    EXPECT_EQ(credits.GetOffset(), 338) << "a pointer that moves without the button drags nothing";
}

TEST_F(HelpAndCreditsTest, TheCreditsStartAgainFromBelowOnceTheirEndHasPassedTheTop)
{
    WriteText("credits.dok", kCredits);
    Options_CreditsScroller credits;
    Place(credits, 0, 100, 1000, 600);
    credits.OnPageEnter();
    credits.OnClick();
    int32_t top = 768;
    int32_t bottom = 0;
    int32_t left = 1024;
    int32_t right = 0;
    int32_t last = credits.GetOffset();
    for (int32_t frame = 0; frame < 100 && credits.GetOffset() <= last; ++frame)
    {
        last = credits.GetOffset();
        credits.DrawContents(top, bottom, left, right);
    }
    EXPECT_EQ(credits.GetOffset(), 600);
    // Seven lines of 10 units: the last offset before the wrap put their end above the top.
    EXPECT_LT(last - 10 + 70, 100);
    EXPECT_GE(last + 70, 100);
    EXPECT_GE(top, 100) << "only lines wholly inside the gizmo are drawn";

    // Caption 3 sets the units between two lines: seven lines of 15 units now.
    Options_CreditsScroller spaced;
    Place(spaced, 0, 100, 1000, 600);
    spaced.SetCaption3("5");
    spaced.OnPageEnter();
    spaced.OnClick();
    last = spaced.GetOffset();
    for (int32_t frame = 0; frame < 100 && spaced.GetOffset() <= last; ++frame)
    {
        last = spaced.GetOffset();
        spaced.DrawContents(top, bottom, left, right);
    }
    EXPECT_LT(last - 10 + 105, 100);
    EXPECT_GE(last + 105, 100);
}

} // namespace
} // namespace qorv
