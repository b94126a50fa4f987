// The tab bar: its CUSTOMDATA block read, written and read again to the same tree; the bar
// without a block; rows placed under their parents and kept on the screen; automatic children,
// presses and pages shown from elsewhere; a second root and a tree deeper than the bar keeps.
#include "app/ui/Options_TabNavBar.h"

#include "app/render/VidMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_OSC_Reader.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/util/SmartFile.h"
#include "support/CopyFolder.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Recurses depth first into one line, name[page|automatic child]{children}, so a single string
// comparison covers names, pages, nesting and order. The comma test compares child pointers, not
// names, so tabs with equal names would still be separated correctly. A childless tab gets no
// braces: Tracks gives "Tracks[Tracks|]".
std::string TabTree(const Options_Tab* tab)
{
    std::string out = tab->mName + "[" + tab->mPage + "|" + tab->mAutoSelectChild + "]";
    if (!tab->mChildren.empty())
    {
        out += "{";
        for (const auto& child : tab->mChildren)
            out += TabTree(child.get()) + (child == tab->mChildren.back() ? "" : ",");
        out += "}";
    }
    return out;
}

// Puts the bar's settings and its tree into one string that two bars can be compared by. Floats
// are rounded to three decimals and colours are shown as eight hex digits, so a smaller float
// difference goes unnoticed.
std::string BarDump(const Options_TabNavBar& bar)
{
    char settings[512];
    std::snprintf(settings, sizeof settings, "%d %d %d %d %08x %08x %08x %.3f %.3f %08x %08x %08x '%s' ",
                  bar.mTabWidth, bar.mTabHeight, bar.mTabSpaceHorizontal, bar.mTabSpaceVertical,
                  bar.mColorNotSelected, bar.mColorSelected, bar.mColorRollover,
                  static_cast<double>(bar.mRolloverPulseTime), static_cast<double>(bar.mTabFontScale),
                  bar.mTabFontColorNotSelected, bar.mTabFontColorSelected, bar.mTabFontColorRollover,
                  bar.mTexture.c_str());
    return settings + (bar.GetRoot() != nullptr ? TabTree(bar.GetRoot()) : std::string("no tree"));
}

// The selected tabs of the shown rows, in row order.
std::string SelectedNames(const Options_TabNavBar& bar)
{
    std::string out;
    for (const Options_Tab* row : bar.GetRows())
    {
        for (const auto& child : row->mChildren)
        {
            if (child->mSelected)
                out += child->mName + " ";
        }
    }
    return out;
}

// A row goes by the name of the tab whose children it shows, so "Root Cars " means the root's
// children and Cars' children are on show. The order is that of GetRows, and the tests compare it
// too.
std::string RowNames(const Options_TabNavBar& bar)
{
    std::string out;
    for (const Options_Tab* row : bar.GetRows())
        out += row->mName + " ";
    return out;
}

class OptionsTabNavBarTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the tab files are copied into mFolder. A failed ASSERT
        // here makes gtest skip the test body.
        MenuResources::SetUp();
        std::error_code failed;
        test::CopyFolderKeepingTimes(std::string(CHICANE_FIXTURES_DIR) + "/app/ui/tabs", mFolder.Path(), failed);
        ASSERT_FALSE(failed) << failed.message();
    }
    // The menu file read into a new manager; its bar, or null.
    Options_TabNavBar* Read(const std::string& name)
    {
        OptionsScreens& menus = Scan();
        menus.SetMenuFile(name.c_str());
        // A nonzero result means the menu file was not read, and the caller gets null. The cast
        // below also gives null when BAR is missing or is another class, so callers test one
        // pointer for each of these failures.
        if (Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1) != 0)
            return nullptr;
        return dynamic_cast<Options_TabNavBar*>(menus.FindGizmo("BAR"));
    }
    // A layer holding one bar whose block is the text.
    Options_TabNavBar* ReadBlock(const std::string& block)
    {
        // The block goes last inside the gizmo's braces. Text a test adds after the block is
        // therefore read as further keys of the same gizmo, which the deep tree case uses for
        // CAPTION1.
        mFolder.Write("UIData/Block.mnu", "LAYER=Normal\n{\nNAME=Main\nPAGE=P\n{\nNAME=P\n}\n"
                                          "GIZMO=Generic_Tab_NavBar\n{\nNAME=Bar\nPOS-W-H=(100,50,10,10)\n" +
                                              block + "}\n}\n");
        return Read("UIData\\Block.mnu");
    }
};

TEST_F(OptionsTabNavBarTest, TheBlockWrittenReadsBackToTheSameTree)
{
    Options_TabNavBar* bar = Read("UIData\\Tabs.mnu");
    ASSERT_NE(bar, nullptr);
    // Kept as a string because the second read below goes into a new manager; the first bar is not
    // used after that.
    const std::string dump = BarDump(*bar);
    // Colours appear as ARGB bytes in hex: ff010203 is alpha 255, red 1, green 2, blue 3, the same
    // colour the written text must hold as (255, 1, 2, 3).
    EXPECT_EQ(dump, "120 30 4 6 0a141e28 ff010203 80090807 0.500 1.250 ffc8c8c8 ffffff00 ff00ffff 'Tab Face.tga' "
                    "Root[|Cars]{Cars[Cars|Models]{Makes[Makes|]{Deep[Deep|]},Models[Models|]},Tracks[Tracks|]}");

    const std::string written = mFolder.Path() + "/Written.txt";
    SmartFile file;
    ASSERT_TRUE(file.WriteOpen(written.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    // The 4 is the indent of the CUSTOMDATA line. Keys stand two deeper at 6, and the keys inside
    // the root tab's braces at 8, as the expected texts below spell out.
    EXPECT_TRUE(bar->WriteCustomData(&file, 4));
    ASSERT_TRUE(file.Close());
    const std::string text = test::TempDir::Read(written);
    // The first 61 characters are four whole lines (15 + 6 + 19 + 19 = 59) and two spaces of the
    // next, so nothing may come before the block.
    EXPECT_EQ(text.substr(0, 61), "    CUSTOMDATA\n    {\n      TabWidth=120\n      TabHeight=30\n  ");
    EXPECT_NE(text.find("      ColorSelected_ARGB=(255, 1, 2, 3)\n"), std::string::npos);
    EXPECT_NE(text.find("      RolloverPulseTime=0.500\n      Texture=\"Tab Face.tga\"\n"), std::string::npos);
    EXPECT_NE(text.find("      Tab=\"Root\"\n      {\n        Page=\"\"\n        AutoSelectChild=\"Cars\"\n"
                        "        Tab=\"Cars\"\n"),
              std::string::npos);
    // Empty values are treated differently by key: the root's empty page is written as Page="",
    // while Makes, which has no automatic child, gets no AutoSelectChild line.
    EXPECT_EQ(text.find("AutoSelectChild=\"\""), std::string::npos) << "an empty automatic child is not written";

    // The written text is fed back as the block of a different menu, so equal dumps show that the
    // settings and tree came from the text and not from Tabs.mnu.
    Options_TabNavBar* again = ReadBlock(text);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(BarDump(*again), dump);
}

TEST_F(OptionsTabNavBarTest, BlocksOfUnusualShapeReadAsTheBarKeepsThem)
{
    struct Case
    {
        const char* what;
        std::string block;
        std::string tree;
    };
    const std::string deep = [] {
        std::string opened;
        std::string closed;
        // Nests T0 to T39, a chain 39 steps deep below its root. The count has to stay above
        // kMaxTabDepth: at a limit of 40 nothing would be cut and the check would still pass, and
        // at a higher limit it would fail.
        for (int32_t i = 0; i < 40; ++i)
        {
            opened += "Tab=\"T" + std::to_string(i) + "\"\n{\n";
            closed += "}\n";
        }
        return "CUSTOMDATA\n{\n" + opened + closed + "}\n";
    }();
    // Without a block the bar makes a small default tree. A tab without braces must not take the
    // next tab as its child, so Bare and Next come out as siblings.
    const Case cases[] = {
        {"no block", "", "Root[|]{Empty[|]}"},
        {"two roots: the first stays", "CUSTOMDATA\n{\nTab=\"A\"\n{\nTab=\"A1\"\n{\n}\n}\nTab=\"B\"\n{\nTab=\"B1\"\n{\n}\n}\n}\n",
         "A[|]{A1[|]}"},
        {"names cut at their buffers",
         "CUSTOMDATA\n{\nTab=\"R\"\n{\nPage=\"" + std::string(100, 'p') + "\"\nTab=\"" + std::string(80, 'n') +
             "\"\n{\n}\n}\n}\n",
         "R[" + std::string(Options_Tab::kMaxText, 'p') + "|]{" + std::string(Options_Tab::kMaxText, 'n') + "[|]}"},
        {"keys in any case and a tab without a block",
         "CUSTOMDATA\n{\ntab=\"R\"\n{\npage=\"Home\"\nTAB=\"Bare\"\nTab=\"Next\"\n{\n}\n}\n}\n",
         "R[Home|]{Bare[|],Next[|]}"},
    };
    for (const Case& c : cases)
    {
        Options_TabNavBar* bar = ReadBlock(c.block);
        ASSERT_NE(bar, nullptr) << c.what;
        EXPECT_EQ(TabTree(bar->GetRoot()), c.tree) << c.what;
        // The file says NAME=Bar, yet the gizmo is found as BAR and reports that name, whatever
        // the block held.
        EXPECT_STREQ(mMenus->FindGizmo("BAR")->GetName(), "BAR") << c.what;
    }

    // A tree deeper than the bar keeps is cut at its depth and the menu goes on after it.
    Options_TabNavBar* bar = ReadBlock(deep + "CAPTION1=\"After\"\n");
    ASSERT_NE(bar, nullptr);
    int32_t depth = 0;
    // Counts steps from the root down the first children. The root itself is not counted, so a
    // tree of kMaxTabDepth levels gives kMaxTabDepth - 1.
    for (const Options_Tab* tab = bar->GetRoot(); !tab->mChildren.empty(); tab = tab->mChildren[0].get())
        ++depth;
    EXPECT_EQ(depth, Options_TabNavBar::kMaxTabDepth - 1);
    // CAPTION1 follows the block, so it reaches this bar only if the reader also consumed the
    // braces of the tabs it dropped.
    EXPECT_STREQ(bar->GetCaptionText(), "After");
}

// Sizes beyond any screen (a found input of the tab bar's fuzz entry had a width of 2^31 - 1,
// whose pitch overflowed) are kept within a coordinate, and the rows still lay out.
TEST_F(OptionsTabNavBarTest, SizesBeyondAnyScreenAreKeptWithinACoordinate)
{
    const std::string tree = "Tab=\"R\"\n{\nTab=\"A\"\n{\nTab=\"A1\"\n{\n}\nTab=\"A2\"\n{\n}\n}\nTab=\"B\"\n{\n}\n}\n";
    struct Case
    {
        const char* sizes;
        int32_t width;
        int32_t space;
    };
    // The first width does not even fit 32 bits, and the last case checks the negative limit. With
    // width and space both at the limit, the pitch is twice kLargestCoordinate, which still fits
    // an int32_t.
    const Case cases[] = {
        {"TabWidth=99999999999\nTabSpaceHorizontal=5\n", Options_OSC_Reader::kLargestCoordinate, 5},
        {"TabWidth=2147483647\nTabSpaceHorizontal=2147483647\nTabHeight=2147483647\nTabSpaceVertical=9\n",
         Options_OSC_Reader::kLargestCoordinate, Options_OSC_Reader::kLargestCoordinate},
        {"TabWidth=-2147483648\nTabSpaceHorizontal=-40000\n", -Options_OSC_Reader::kLargestCoordinate,
         -Options_OSC_Reader::kLargestCoordinate},
    };
    for (const Case& c : cases)
    {
        Options_TabNavBar* bar = ReadBlock("CUSTOMDATA\n{\n" + std::string(c.sizes) + tree + "}\n");
        ASSERT_NE(bar, nullptr) << c.sizes;
        EXPECT_EQ(bar->mTabWidth, c.width) << c.sizes;
        EXPECT_EQ(bar->mTabSpaceHorizontal, c.space) << c.sizes;
        // Only an upper bound is checked, because two of the cases give no TabHeight and leave the
        // bar's own value.
        EXPECT_LE(bar->mTabHeight, Options_OSC_Reader::kLargestCoordinate) << c.sizes;
        EXPECT_EQ(TabTree(bar->GetRoot()), "R[|]{A[|]{A1[|],A2[|]},B[|]}") << c.sizes;
    }
}

// A bar at left whose root row's tab number index has count children.
struct RowCase
{
    int32_t left;
    // Zero-based. The test gives the root index + 1 tabs, so the parent is the last one and stands
    // at left + index * (width + space): 90 + 2 * 105 = 300.
    int32_t index;
    int32_t count;
    int32_t width;
    int32_t space;
    int32_t parentX;
    int32_t firstX;
};

TEST_F(OptionsTabNavBarTest, RowsCentreUnderTheirParentAndStayOnTheScreen)
{
    // Rows move by whole pitches, which keeps children in the columns of the parent's row. In the
    // second case two pitches would leave the end at 1055, past 1024, so three are needed; 425 is
    // then the bar's left 215 plus 2 * 105.
    const RowCase cases[] = {
        {90, 2, 3, 100, 5, 300, 195},  // centred: 300 - 105 * 1
        {215, 7, 5, 100, 5, 950, 425}, // 950 - 210 reaches 1265: moved left by 315 to end at 950
        {20, 0, 5, 100, 5, 20, 20},    // 20 - 210 starts left of the bar: moved right by 2 pitches
        {500, 3, 4, 0, 0, 500, 500},   // a pitch of 0 shifts nothing
    };
    for (const RowCase& c : cases)
    {
        Options_TabNavBar bar;
        bar.SetRect(50, 60, c.left, c.left + 10);
        bar.mTabWidth = c.width;
        bar.mTabSpaceHorizontal = c.space;
        bar.mRoot = std::make_unique<Options_Tab>();
        for (int32_t i = 0; i <= c.index; ++i)
            bar.mRoot->AddChild("R" + std::to_string(i));
        Options_Tab* parent = bar.mRoot->mChildren.back().get();
        for (int32_t i = 0; i < c.count; ++i)
            parent->AddChild("C" + std::to_string(i));
        // No tab has been pressed or has an automatic child, yet the parent's children have
        // positions afterwards: BuildTabs places the tree and not just the rows on show.
        bar.BuildTabs();
        ASSERT_EQ(parent->mX, c.parentX);
        EXPECT_EQ(parent->mChildren[0]->mX, c.firstX) << c.parentX << " " << c.count;
        const Options_Tab& last = *parent->mChildren.back();
        EXPECT_LE(last.mX + c.width, 1024) << c.parentX << " " << c.count;
        // The 50 is the top given to SetRect; the other 45 come from the tab height and vertical
        // space, which this test leaves at the bar's defaults.
        EXPECT_EQ(last.mY, 50 + 40 + 5) << "a row below its parent's";
    }
}

TEST_F(OptionsTabNavBarTest, AutomaticChildrenPressesAndPagesShownElsewhereLightTheirTabs)
{
    Options_TabNavBar* bar = Read("UIData\\Tabs.mnu");
    ASSERT_NE(bar, nullptr);
    Options_Layer* layer = mMenus->FindLayer("MAIN");
    ASSERT_NE(layer, nullptr);
    // No tab of the tree has the page Home, so the page found after BuildTabs must have been
    // chosen by the bar.
    mMenus->GoToPageByName("Home", 0);
    bar->BuildTabs();
    // The root picks Cars, and Cars its child Models, whose page shows rather than Cars'.
    EXPECT_EQ(SelectedNames(*bar), "Cars Models ");
    EXPECT_EQ(RowNames(*bar), "Root Cars ");
    EXPECT_STREQ(mMenus->GetCurrentPageName(), "MODELS");

    struct Press
    {
        const char* tab;
        const char* selected;
        const char* rows;
        const char* page;
    };
    // The order matters, as each press starts from the rows the one before left. Tracks has no
    // children and closes Cars' row, so Makes can be found only after Cars is pressed again. Makes
    // names no automatic child: its row opens with Deep unlit and its own page shows. Selected
    // names follow row order, hence "Makes Cars ".
    const Press presses[] = {
        {"Tracks", "Tracks ", "Root ", "TRACKS"},
        {"Cars", "Cars Models ", "Cars Root ", "MODELS"},
        {"Makes", "Makes Cars ", "Cars Root Makes ", "MAKES"},
    };
    for (const Press& press : presses)
    {
        Options_Tab* tab = nullptr;
        for (const Options_Tab* row : bar->GetRows())
        {
            if (Options_Tab* found = row->FindChild(press.tab))
                tab = found;
        }
        ASSERT_NE(tab, nullptr) << press.tab;
        // The mouse on the tab's lower right corner (edges count), in menu units.
        ASSERT_EQ(bar->FindTabAt(tab->mX + bar->mTabWidth, tab->mY + bar->mTabHeight), tab) << press.tab;
        ASSERT_EQ(bar->FindTabAt(tab->mX, tab->mY), tab) << press.tab;
        // Leaves the page of the previous press, so the page check below cannot pass on an old
        // result.
        mMenus->GoToPageByName("Home", 0);
        Options_Tab* pressed = bar->FindTabAt(tab->mX + 1, tab->mY + 1);
        // Emptied by hand so that the rows checked next are those SelectTab adds. The tree owns
        // the tabs, so pressed stays valid.
        bar->mRows.clear();
        // Unlights the children first, so a lit child afterwards comes from this press: Cars must
        // light Models again through its automatic child.
        for (const auto& child : pressed->mChildren)
            child->mSelected = false;
        bar->SelectTab(pressed, true, true, true);
        EXPECT_EQ(SelectedNames(*bar), press.selected) << press.tab;
        EXPECT_STREQ(mMenus->GetCurrentPageName(), press.page) << press.tab;
    }

    // A page shown by other means lights its tab and the tab's parents and keeps the page.
    mMenus->GoToPageByName("Deep", 0);
    // Cars' automatic child Models must not be applied on this path, or the page would change from
    // DEEP to MODELS.
    bar->OnPageEnter();
    EXPECT_EQ(SelectedNames(*bar), "Deep Makes Cars ");
    EXPECT_STREQ(mMenus->GetCurrentPageName(), "DEEP");
    for (const char* row : {"Root", "Cars", "Makes"})
        EXPECT_NE(RowNames(*bar).find(row), std::string::npos) << row;
    EXPECT_EQ(bar->FindTabByPage(bar->GetRoot(), "tracks")->mName, "Tracks") << "pages compare in any case";
    EXPECT_EQ(bar->FindTabByPage(bar->GetRoot(), "Nowhere"), nullptr);
}

TEST_F(OptionsTabNavBarTest, EachShownTabDrawsItsSpriteAndItsNameAtItsRectangle)
{
    const int32_t oldWidth = gVidMan.GetScreenWidth();
    const int32_t oldHeight = gVidMan.GetScreenHeight();
    // At this size the drawn vertices can be compared directly with the tabs' menu coordinates.
    // The old size is put back at the end because gVidMan is shared with other tests.
    gVidMan.SetScreenSize(1024, 768);
    CopyContent("UIData/FTSAMPLE.TGA");
    Write("UIData/Tab Face.tga", ZelkWriteTGA(test::MakePlainImage(16, 16, 0xFF336699), false));
    Options_TabNavBar* bar = Read("UIData\\Tabs.mnu");
    ASSERT_NE(bar, nullptr);
    // The extent of every tab of the tree, the deepest row included.
    EXPECT_EQ(bar->mRight, 224 + 120) << "the widest row ends at Tracks' and Models' right edge";
    // Rows are 36 apart, at 50, 86 and 122, so the bottom is 152. Deep counts towards it although
    // its row is not on show.
    EXPECT_EQ(bar->mBottom, 50 + 2 * (30 + 6) + 30) << "the deepest row is Deep's";
    // Drops what was recorded while the menu was loading, so the order and batch counts below
    // belong to this one DrawContents.
    test::RecordingDevice::Calls().clear();
    Device().drawnPrimitiveBatches.clear();
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t left = 0;
    int32_t right = 0;
    bar->DrawContents(top, bottom, left, right);

    std::vector<const Options_Tab*> shown;
    for (const Options_Tab* row : bar->GetRows())
    {
        for (const auto& tab : row->mChildren)
            shown.push_back(tab.get());
    }
    // Cars, Tracks, Makes and Models. The loop below uses this order to pair tab i with text batch
    // i, so the sizes must match first.
    ASSERT_EQ(shown.size(), 4u) << "the root's row and Cars' row";
    std::string order;
    for (const std::string& call : test::RecordingDevice::Calls())
    {
        if (call.rfind("DrawBuffers(", 0) == 0)
            order += "S";
        else if (call.rfind("DrawUserPrimitives(", 0) == 0)
            order += "T";
    }
    // A sprite drawn after its name would cover it, so the calls must alternate and not come as
    // four sprites followed by four names.
    EXPECT_EQ(order, "STSTSTST") << "each sprite, then its name on it";
    ASSERT_EQ(Device().drawnPrimitiveBatches.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i)
    {
        const Options_Tab& tab = *shown[i];
        EXPECT_EQ(tab.mSprite.GetX(), tab.mX) << tab.mName;
        EXPECT_EQ(tab.mSprite.GetY(), tab.mY) << tab.mName;
        EXPECT_EQ(tab.mSprite.GetWidth(), bar->mTabWidth) << tab.mName;
        EXPECT_EQ(tab.mSprite.GetHeight(), bar->mTabHeight) << tab.mName;
        float textLeft = 1e9f;
        float textRight = -1e9f;
        float textBottom = -1e9f;
        for (const zelkScreenVertex& v : Device().drawnPrimitiveBatches[i])
        {
            textLeft = std::min(textLeft, v.x);
            textRight = std::max(textRight, v.x);
            textBottom = std::max(textBottom, v.y);
        }
        // The name centred on the tab, standing on 1.1 times its height.
        EXPECT_NEAR((textLeft + textRight) / 2.0f, static_cast<float>(tab.mX) + bar->mTabWidth / 2.0f, 2.0f)
            << tab.mName;
        // With a height of 30 the text's lower edge lies 33 below the tab's top, so for a tab at
        // 50 it is near 83.
        EXPECT_NEAR(textBottom, static_cast<float>(tab.mY) + bar->mTabHeight * 1.1f, 2.0f) << tab.mName;
    }
    gVidMan.SetScreenSize(oldWidth, oldHeight);
}

} // namespace
} // namespace qorv
