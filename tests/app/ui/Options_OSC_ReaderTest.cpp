// The menu reader: a tree of menu files read into a manager equals its dump; the line syntax,
// the blocks' ends, includes (relative, refused when missing, outside the UI data folder, on
// the open-file stack or too deep), SOURCE_MAS's first lines, enciphered files, the default
// gizmo size, cut values and lines, and the fatal layer type.
#include "app/ui/Options_OSC_Reader.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Action.h"
#include "app/ui/Options_Button.h"
#include "app/ui/Options_CheckBox.h"
#include "app/ui/Options_Font.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_Text.h"
#include "app/ui/Options_ToggleButton.h"
#include "support/CopyFolder.h"
#include "support/MenuResources.h"
#include "support/PrintedBoxes.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Kind names for the dump. The toggle test stands before the button test, so a gizmo that passes
// both casts is reported as a toggle. A text is told apart by its alignment alone: 1 gives left, 2
// gives centre and any other value gives right. A null gizmo fails every cast and comes out as
// "other".
const char* MenuKindOf(const Options_Gizmo* gizmo)
{
    if (dynamic_cast<const Options_ToggleButton*>(gizmo) != nullptr)
        return "toggle";
    if (dynamic_cast<const Options_Button*>(gizmo) != nullptr)
        return "button";
    if (dynamic_cast<const Options_CheckBox*>(gizmo) != nullptr)
        return "checkbox";
    if (const auto* text = dynamic_cast<const Options_Text*>(gizmo))
        return text->mAlignment == 1 ? "text-left" : (text->mAlignment == 2 ? "text-centre" : "text-right");
    return "other";
}

// Writes a chain of actions as " type:target:gizmo" in the chain's order, leaving the empty parts
// empty: type 1 on target OPTIONS gives " 1:OPTIONS:", type 6 on gizmo QUIT gives " 6::QUIT". The
// leading space lets the caller append it straight after "click" or "release"; a null chain gives
// an empty string.
std::string MenuActions(const Options_Action* action)
{
    std::string out;
    for (; action != nullptr; action = action->mNext)
        out += " " + std::to_string(action->mType) + ":" + action->mTargetName.c_str() + ":" +
               action->mGizmoName.c_str();
    return out;
}

// Walks siblings in a loop and children by recursion, each level two spaces further in, so the
// indentation alone shows who is whose child. A null gizmo writes nothing, which ends the
// recursion and lets callers pass an empty list.
void DumpMenuGizmos(std::ostringstream& out, const Options_Gizmo* gizmo, const std::string& indent)
{
    for (; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
    {
        // The rectangle is written as top, bottom, left, right, not in the x, y order of the menu
        // files: POSITION=(7,9) with the default size of 100 appears as (9,109,7,107).
        out << indent << "gizmo " << gizmo->GetName() << " " << MenuKindOf(gizmo) << " (" << gizmo->mTop
            << "," << gizmo->mBottom << "," << gizmo->mLeft << "," << gizmo->mRight << ") '"
            << gizmo->GetCaptionText() << "' '" << gizmo->mCaption2.c_str() << "'";
        if (gizmo->GetFrame() != nullptr)
            out << " set=" << gizmo->GetFrame()->GetName();
        if (gizmo->IsDisabled())
            out << " disabled";
        // Friends have no count here: the first index that gives null ends the list.
        for (int32_t i = 0; gizmo->GetFriendName(i) != nullptr; ++i)
            out << " friend=" << gizmo->GetFriendName(i);
        // All four points are tried and the missing ones skipped, so the number after "p" is the
        // point's own index even when an earlier one is absent.
        for (int32_t i = 0; i < 4; ++i)
        {
            int32_t x = 0;
            int32_t y = 0;
            if (gizmo->GetPointOffset(i, &x, &y))
                out << " p" << i << "=" << x << "," << y;
        }
        if (gizmo->GetClickActions() != nullptr)
            out << " click" << MenuActions(gizmo->GetClickActions());
        if (gizmo->GetReleaseActions() != nullptr)
            out << " release" << MenuActions(gizmo->GetReleaseActions());
        out << "\n";
        DumpMenuGizmos(out, gizmo->GetFirstChild(), indent + "  ");
    }
}

// Turns what a manager holds into text in a fixed order: attribute sets, font, layers with their
// pages, floating gizmos, then the page state. Tests compare this text whole, so a new field or a
// changed separator alters every expected string. LinesAreReadAsTheFormatSays also cuts its part
// out by the words "floating" and "page -".
std::string DumpMenus(OptionsScreens& menus)
{
    std::ostringstream out;
    for (const Options_Frame* set = menus.GetFrames().GetFirst(); set != nullptr; set = set->mNext)
    {
        int32_t w = 0;
        int32_t h = 0;
        set->GetSize(&w, &h);
        out << "set " << set->GetName() << " " << w << "x" << h << " fonts=" << set->GetFont(0) << ","
            << set->GetFont(1) << " align=" << set->GetAlignment() << " click=" << set->GetClickSound()
            << " points=" << set->GetPointCount();
        // Only the states of the set are listed here; the sub-frames chained behind a state show
        // up just as its "sub" count.
        for (int32_t i = 0; i < set->GetElementCount(); ++i)
        {
            const Options_PictureFrames* picture = set->GetElement(i);
            out << " [" << picture->mName.c_str() << " " << picture->mTop << "," << picture->mBottom << ","
                << picture->mLeft << "," << picture->mRight << " sub=" << picture->mSubFrameCount
                << " t=" << picture->mFrameTime << " rule=" << picture->mAnimRule << "]";
        }
        out << "\n";
    }
    // Just the font SMALL is dumped. Font maps such as ARIAL12 depend on the faces the machine can
    // draw, so listing every font would make the text differ between machines. std::hex stays set
    // on a stream, hence std::dec right after the colour; without it the integers of the layers
    // and gizmos below would come out in hexadecimal.
    if (const Options_Font* font = menus.FindFont("SMALL"))
        out << "font " << font->mName.c_str() << " file=" << font->mFile.c_str() << " colour=" << std::hex
            << font->mColour << std::dec << " scale=" << font->mScaleX << "," << font->mScaleY << "\n";
    out << "default font " << menus.GetDefaultFontName() << "\n";
    for (int32_t i = 0; i < menus.GetLayerCount(); ++i)
    {
        const Options_Layer* layer = menus.GetLayer(i);
        out << "layer " << layer->GetName() << " type=" << layer->mType << " focus=" << layer->mFocusSound
            << "\n";
        // Pages are written before the layer's own gizmos. Both kinds of line start with two
        // spaces, so a gizmo at that depth, like CLOCK in MAIN, belongs to the layer and one at
        // four spaces belongs to the page above it.
        for (const Options_Page* page = layer->mFirstPage; page != nullptr; page = page->mNextPage)
        {
            out << "  page " << page->GetName() << " (" << page->mTop << "," << page->mBottom << ","
                << page->mLeft << "," << page->mRight << ") client=" << page->mClientLeft << ","
                << page->mClientTop << " esc=" << page->mEscTarget.c_str()
                << " enter=" << page->mEnterTarget.c_str() << " pointer=" << page->mTargetPageName.c_str()
                << "\n";
            DumpMenuGizmos(out, page->mFirstGizmo, "    ");
        }
        DumpMenuGizmos(out, layer->mFirstGizmo, "  ");
    }
    out << "floating\n";
    DumpMenuGizmos(out, menus.GetFloatingGizmos(), "  ");
    // Both names may be null, and streaming a null character pointer is undefined, so a dash
    // stands in for them.
    out << "page " << (menus.GetCurrentPageName() != nullptr ? menus.GetCurrentPageName() : "-")
        << " history " << menus.GetHistoryCount() << " loading "
        << (menus.GetLoadingScreenPage() != nullptr ? menus.GetLoadingScreenPage()->GetName() : "-") << "\n";
    return out.str();
}

// Each test gets its own copy of the menu fixtures in a temporary folder, so it can add or
// overwrite menu files there without touching the source tree. Read and ReadText leave the result
// in mMenus for the checks.
class OptionsOSCReaderTest : public test::MenuResources
{
protected:
    // The base class goes first, since the fixtures are copied into the folder it provides. A
    // fatal failure here keeps the test's body from running, so no test reads a half-copied tree.
    void SetUp() override
    {
        MenuResources::SetUp();
        std::error_code failed;
        test::CopyFolderKeepingTimes(std::string(CHICANE_FIXTURES_DIR) + "/app/ui/menus", mFolder.Path(),
                                     failed);
        ASSERT_FALSE(failed) << failed.message();
        CopyContent("UIData/FTSAMPLE.TGA");
    }
    // The file read into a new manager: ReadMenuFile's result.
    int32_t Read(const std::string& file)
    {
        // Each call puts a new manager behind mMenus. Layers, pages and gizmos taken from mMenus
        // before a second Read belong to the earlier manager, so a test that compares two reads
        // must keep text, not pointers.
        OptionsScreens& menus = Scan();
        menus.SetMenuFile(file.c_str());
        return Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1);
    }
    // A menu file of the given text, written below UIData, read.
    int32_t ReadText(const std::string& text, const std::string& name = "UIData/Test.mnu")
    {
        // With the default name each call replaces the file of the call before, which lets a loop
        // of cases reuse one path.
        mFolder.Write(name, text);
        return Read(name);
    }
};

// The whole dump is compared, so a gizmo, page or set too many fails the test just as a missing
// one does. Changes to the Main.mnu fixture must be carried into this text.
TEST_F(OptionsOSCReaderTest, AMenuTreeFromFilesEqualsItsDump)
{
    ASSERT_EQ(Read("UIData\\Main.mnu"), 0);
    // START and QUIT both show p0=4,5 along with set=BUTTONSET, the set with a single point; SOUND
    // has no set and lists four points of its own. SOUND is a child of START, hence its deeper
    // indentation.
    const std::string expected =
        "set BUTTONSET 120x30 fonts=FTSAMPLE,FTSAMPLE align=C click=CLICK.WAV points=1"
        " [UP 0,16,0,64 sub=0 t=0.1 rule=0] [DOWN 16,32,0,64 sub=1 t=0.25 rule=1]\n"
        "font SMALL file=FTSAMPLE colour=ffc86432 scale=0.5,0.75\n"
        "default font SMALL\n"
        "layer MAIN type=0 focus=FOCUS.WAV\n"
        "  page MAIN MENU (10,700,20,1000) client=-1,-1 esc=QUIT enter=Start pointer=\n"
        "    gizmo START button (30,60,30,129) 'Start Race' 'R' set=BUTTONSET friend=QUIT p0=4,5 release "
        "1:OPTIONS: "
        "6::QUIT 4::\n"
        "      gizmo SOUND checkbox (10,110,20,120) 'SOUND ON' '' p0=0,0 p1=20,20 p2=24,0 p3=200,20\n"
        "    gizmo QUIT toggle (410,440,320,440) '' '' set=BUTTONSET disabled p0=4,5 click 5:: 7::\n"
        "    gizmo TITLE text-centre (10,50,20,320) 'Main } Menu' ''\n"
        "  page OPTIONS (50,350,100,500) client=10,20 esc= enter= pointer=MAIN MENU\n"
        "  gizmo CLOCK text-right (0,20,900,1000) '' ''\n"
        "layer POPUP type=1 focus=\n"
        "  page LOADING (0,767,0,1023) client=-1,-1 esc= enter= pointer=\n"
        "floating\n"
        "  gizmo STATUS text-left (0,100,0,100) 'Status line' ''\n"
        "page MAIN MENU history 1 loading LOADING\n";
    EXPECT_EQ(DumpMenus(*mMenus), expected);
    // The sub-frame is chained behind its head, not a state of its own.
    const Options_PictureFrames* down = mMenus->GetFrames().Find("BUTTONSET")->GetElement(1);
    ASSERT_NE(down->mNextSubFrame, nullptr);
    // The head DOWN covers rows 16 to 32 of the picture, so its sub-frame begins right below it,
    // at 32.
    EXPECT_EQ(down->mNextSubFrame->mTop, 32);
    // The font folder is searched only while a file is read.
    EXPECT_EQ(mMenus->GetReader().GetFileName(), "UIData\\Main.mnu");
}

// Each case is a file of its own; what the case looks at follows from it.
TEST_F(OptionsOSCReaderTest, LinesAreReadAsTheFormatSays)
{
    struct Case
    {
        const char* what;
        std::string text;
        // A gizmo without a NAME leaves two spaces after "gizmo", one on each side of the empty
        // name.
        std::string expected; // the dump's floating gizmos
    };
    // The line built from this is 10 + 600 + 1 characters long: CAPTION1=" takes ten and the
    // closing quote one. Cut at 511 it keeps 501 of the x's and loses the closing quote, yet the
    // caption must still be taken.
    const std::string longCaption(600, 'x');
    // In the case of the limits, the width of 0 counts as no size, so the given height of 2 is
    // dropped too and the gizmo becomes 100 x 100. The limit applies to the value read and not to
    // the edge worked out from it: a top of 32767 gives a bottom of 32867.
    const Case cases[] = {
        {"a quoted caption keeps its case, an unquoted one is upper-cased",
         "GIZMO=Generic_Text_Align_Left\n{\nCAPTION1=\"Mixed Case\"\nCAPTION2=Mixed Case\n}\n",
         "  gizmo  text-left (0,100,0,100) 'Mixed Case' 'MIXED CASE'\n"},
        {"a \"}\" inside a caption closes the block",
         "GIZMO=Generic_Text_Align_Left\n{\nNAME=A\nCAPTION1=\"x } y\"\nCAPTION2=late\n}\n",
         "  gizmo A text-left (0,100,0,100) 'x } y' ''\n"},
        {"a gizmo without a size is 100 x 100 where it stands",
         "GIZMO=Generic_Text_Align_Left\n{\nPOSITION=(7,9)\n}\n", "  gizmo  text-left (9,109,7,107) '' ''\n"},
        {"decimal positions are truncated toward zero",
         "GIZMO=Generic_Text_Align_Left\n{\nPOS-W-H=(1.9,-2.7,30.5,40.99)\n}\n",
         "  gizmo  text-left (-2,38,1,31) '' ''\n"},
        {"a position or size beyond the menu's range is taken as its limit",
         "GIZMO=Generic_Text_Align_Left\n{\nPOS-W-H=(0,3333333333,0,2)\n}\n"
         "GIZMO=Generic_Text_Align_Left\n{\nPOSITION=(-99999999999,5)\n}\n",
         "  gizmo  text-left (32767,32867,0,100) '' ''\n  gizmo  text-left (5,105,-32767,-32667) '' ''\n"},
        {"blank, comment and brace lines are skipped",
         "\n   \n// GIZMO=Generic_Text_Align_Left\nGIZMO=Generic_Text_Align_Left // a text\n{\n\n  NAME = X\n"
         "NAME=Y//cut\n}\n",
         "  gizmo Y text-left (0,100,0,100) '' ''\n"},
        {"an unknown gizmo type's block is skipped to its balancing brace",
         "GIZMO=NoSuchType\n{\nNAME=A\n{\n}\nCAPTION1=B\n}\nGIZMO=Generic_Text_Align_Left\n{\nNAME=C\n}\n",
         "  gizmo C text-left (0,100,0,100) '' ''\n"},
        {"a line over 511 characters is cut",
         "GIZMO=Generic_Text_Align_Left\n{\nCAPTION1=\"" + longCaption + "\"\n}\n",
         "  gizmo  text-left (0,100,0,100) '" + std::string(511 - 10, 'x') + "' ''\n"},
        {"a keyword without a value matches nothing",
         "GIZMO=Generic_Text_Align_Left\n{\nNAME=\nCAPTION1\nCAPTION2=\"\"\n}\n",
         "  gizmo  text-left (0,100,0,100) '' ''\n"},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(ReadText(c.text), 0) << c.what;
        const std::string dump = DumpMenus(*mMenus);
        // The expected text is what lies between the "floating" heading, nine characters with its
        // newline, and the last line. That line begins with "page -" because no case makes a page;
        // a case that did would need another end mark.
        const size_t floating = dump.find("floating\n");
        ASSERT_NE(floating, std::string::npos);
        const size_t end = dump.find("page -", floating);
        EXPECT_EQ(dump.substr(floating + 9, end - floating - 9), c.expected) << c.what;
    }
}

// A gizmo knows where its file defines it, for the reports of what the file got wrong.
TEST_F(OptionsOSCReaderTest, AGizmoKnowsTheFileAndLineThatDefineIt)
{
    mFolder.Write("UIData/Child.mnu", "\nGIZMO=Generic_Text_Align_Left\n{\nNAME=INNER\n}\n");
    ASSERT_EQ(ReadText("// first\nGIZMO=Generic_Text_Align_Left\n{\nNAME=OUTER\n}\ninclude=Child.mnu\n"), 0);
    ASSERT_NE(mMenus->FindGizmo("OUTER"), nullptr);
    EXPECT_EQ(mMenus->FindGizmo("OUTER")->DefinedAt(), "\"UIData/Test.mnu\", line 2");
    ASSERT_NE(mMenus->FindGizmo("INNER"), nullptr);
    // The unquoted include value is upper-cased like any other, so the file is reported as
    // CHILD.MNU though it was written as Child.mnu, and it is still found. The outer file keeps
    // the spelling it was opened with.
    EXPECT_EQ(mMenus->FindGizmo("INNER")->DefinedAt(), "\"UIData/CHILD.MNU\", line 2");
}

TEST_F(OptionsOSCReaderTest, ActionsAndAttributeSetsFollowTheirKeywords)
{
    // The two gizmos differ in the order of size and set: Sized names the set first and its
    // position and size after, Given has its own size before the set. The Hover block is there to
    // show that its action reaches neither the release nor the click list.
    ASSERT_EQ(
        ReadText("ATTRIBUTESET=Set\n{\nSIZE=(50,20)\nSECONDARYOFFSET=(1,2,3,4)\nOFFSET_PAIR=(5,6)\n}\n"
                 "ATTRIBUTESET=Set\n{\nSIZE=(1,1)\n}\n"
                 "GIZMO=Generic_Button_Normal\n{\nNAME=Sized\nATTRIBUTESET=Set\nPOS-W-H=(0,0,10,10)\n"
                 "ACTIONS=Release\n{\nDROP_POPUPS\nDROP_POPUPS=1\nDO_LAYER=Pop\n}\n"
                 "ACTIONS=Hover\n{\nDO_PAGE=Lost\n}\n}\n"
                 "GIZMO=Generic_Button_Normal\n{\nNAME=Given\nWIDTH_HEIGHT=(10,10)\nATTRIBUTESET=Set\n}\n"),
        0);
    Options_Frame* set = mMenus->GetFrames().Find("SET");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->mNext, nullptr) << "a second set of a name is ignored";
    int32_t w = 0;
    int32_t h = 0;
    set->GetSize(&w, &h);
    EXPECT_EQ(w, 50);
    // SECONDARYOFFSET=(1,2,3,4) gives two points, (1,2) and (3,4), and OFFSET_PAIR adds the third,
    // (5,6), which is therefore at index 2.
    ASSERT_EQ(set->GetPointCount(), 3);
    int16_t x = 0;
    int16_t y = 0;
    set->GetPoint(2, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    Options_Gizmo* sized = mMenus->FindGizmo("SIZED");
    ASSERT_NE(sized, nullptr);
    // Type 4 is DROP_POPUPS and type 2 is DO_LAYER. The line without "=" adds nothing, and the 1
    // after the other's "=" is not kept as a target.
    EXPECT_EQ(MenuActions(sized->GetReleaseActions()), " 4:: 2:POP:") << "DROP_POPUPS needs its \"=\"";
    EXPECT_EQ(sized->GetClickActions(), nullptr);
    Options_Gizmo* given = mMenus->FindGizmo("GIVEN");
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->mRight - given->mLeft, 10) << "a size given before the set stays";
    EXPECT_EQ(sized->mRight - sized->mLeft, 10) << "POS-W-H after the set sets the size";
}

// Every value is cut to fit where it is kept: the layer's sound names to 39 characters, names
// to 127; a caption keeps what the line holds.
TEST_F(OptionsOSCReaderTest, ValuesAreCutToWhereTheyAreKept)
{
    // Both strings are longer than any place that keeps them, 60 against 39 and 200 against 127,
    // so a cut must happen. The caption of 400 makes a line of 411 characters, which stays below
    // the line limit and so is kept whole.
    const std::string sound(60, 's');
    const std::string name(200, 'N');
    ASSERT_EQ(ReadText("LAYER=NORMAL\n{\nNAME=" + name + "\nSOUND_FOCUS=\"" + sound +
                       "\"\nSOUND_LOSTFOCUS=" + sound + "\nPAGE=P\n{\nNAME=" + name +
                       "\nGIZMO=Generic_Button_Normal\n{\nNAME=" + name + "\nCAPTION1=\"" +
                       std::string(400, 'c') + "\"\n}\n}\n}\n"),
              0);
    ASSERT_EQ(mMenus->GetLayerCount(), 1);
    const Options_Layer* layer = mMenus->GetLayer(0);
    // One sound is quoted and the other is not, so the same letters come back once in lower and
    // once in upper case; each is cut at 39 either way.
    EXPECT_EQ(std::string(layer->mFocusSound), std::string(39, 's'));
    EXPECT_EQ(std::string(layer->mLostFocusSound), std::string(39, 'S'));
    EXPECT_EQ(std::string(layer->GetName()), std::string(127, 'N'));
    ASSERT_NE(layer->mFirstPage, nullptr);
    EXPECT_EQ(std::string(layer->mFirstPage->GetName()), std::string(127, 'N'));
    const Options_Gizmo* gizmo = layer->mFirstPage->mFirstGizmo;
    ASSERT_NE(gizmo, nullptr);
    EXPECT_EQ(std::string(gizmo->GetName()), std::string(127, 'N'));
    EXPECT_EQ(std::string(gizmo->GetCaptionText()), std::string(400, 'c'));
    // A font map is named after its block and its size, and keeps the face (where an installed
    // face, or the engine's fallback for it, can be drawn at all).
    ASSERT_EQ(Read("UIData\\Main.mnu"), 0);
    EXPECT_EQ(mMenus->FindFont("ARIAL"), nullptr);
    // On a machine that can draw neither the face nor its fallback the map does not exist, and the
    // check is passed over.
    if (const Options_Font* map = mMenus->FindFont("ARIAL12"))
    {
        EXPECT_STREQ(map->mFile.c_str(), "Arial");
    }
}

// Children nested deeper than the reader allows are skipped with their blocks; the gizmos
// around them and the lines after them are read.
TEST_F(OptionsOSCReaderTest, BlocksNestedTooDeepAreSkipped)
{
    std::string text = "GIZMO=Generic_Text_Align_Left\n{\nNAME=ROOT\n";
    for (int32_t i = 0; i < 100; ++i)
        text += "CHILD=Generic_Text_Align_Left\n{\nNAME=C" + std::to_string(i) + "\n";
    // One more closing brace than there are children, since ROOT's own block has to be closed as
    // well.
    for (int32_t i = 0; i < 101; ++i)
        text += "}\n";
    text += "GIZMO=Generic_Text_Align_Left\n{\nNAME=AFTER\n}\n";
    ASSERT_EQ(ReadText(text), 0);
    // Each gizmo here has at most one child, so following first children counts the levels. ROOT
    // counts as the first of them, and the result equals the limit itself.
    int32_t depth = 0;
    for (const Options_Gizmo* gizmo = mMenus->GetFloatingGizmos(); gizmo != nullptr;
         gizmo = gizmo->GetFirstChild())
        ++depth;
    EXPECT_EQ(depth, Options_OSC_Reader::kMaxTreeDepth);
    ASSERT_NE(mMenus->GetFloatingGizmos(), nullptr);
    // AFTER must be ROOT's sibling and not a descendant: this shows that skipping the deep blocks
    // used up exactly their own braces and brought the reader back to the top level.
    ASSERT_NE(mMenus->GetFloatingGizmos()->GetNextSibling(), nullptr);
    EXPECT_STREQ(mMenus->GetFloatingGizmos()->GetNextSibling()->GetName(), "AFTER");
}

// A gizmo of the application's that reads the lines of its CUSTOMDATA block through the reader.
class CustomDataGizmo : public test::ProbeGizmo
{
public:
    using ProbeGizmo::ProbeGizmo;
    // Called with the reader standing before the block's opening brace, so the first line it gets
    // is "{". It has to consume the closing line too; otherwise the enclosing gizmo block would
    // take that brace for its own end and CAPTION1 would be lost.
    bool ReadCustomData(Options_OSC_Reader* reader) override
    {
        // The end of the file also ends the loop, so a block that is never closed does not hang.
        while (reader->ReadNextLine())
        {
            // Stored before the test for the brace, so that "}" is among the lines. Each is copied
            // into a string and outlives the reader's move to the next line.
            lines.push_back(reader->GetLine().mLine);
            if (std::strchr(reader->GetLine().mLine, '}') != nullptr)
                break;
        }
        return true;
    }
    std::vector<std::string> lines;
};

// Makes the application's gizmo for its type name and answers null for other names. The name
// arrives upper-cased: the file says App_Custom, the comparison is with APP_CUSTOM.
class CustomDataMenus : public OptionsScreens
{
public:
    Options_Gizmo* CreateGizmo(const char* typeName) override
    {
        if (std::string(typeName) != "APP_CUSTOM")
            return nullptr;
        made = new CustomDataGizmo("CUSTOM");
        return made;
    }
    // Only a way for the test to look at the gizmo; the manager holds it in its floating list.
    CustomDataGizmo* made = nullptr;
};

TEST_F(OptionsOSCReaderTest, AnApplicationGizmoReadsItsCustomDataLinesThroughTheReader)
{
    Scan();
    mFolder.Write("UIData/Custom.mnu", "GIZMO=App_Custom\n{\nNAME=Own\nCUSTOMDATA\n{\n// a comment\n"
                                       "ROWS=(3)\nLABEL=\"a b\"\n}\nCAPTION1=\"After\"\n}\n");
    // A manager of the derived class is needed for CreateGizmo to be reached, so this test calls
    // ReadMenuFile itself; Read would fill the fixture's plain manager.
    CustomDataMenus menus;
    menus.SetMenuFile("UIData\\Custom.mnu");
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    ASSERT_NE(menus.made, nullptr);
    // The comment line inside the block is missing from the list because ReadNextLine skips it for
    // the gizmo as well.
    EXPECT_EQ(menus.made->lines, (std::vector<std::string>{"{", "ROWS=(3)", "LABEL=\"a b\"", "}"}));
    EXPECT_STREQ(menus.made->GetName(), "OWN");
    EXPECT_STREQ(menus.made->GetCaptionText(), "After") << "the block goes on after the gizmo's own lines";
    EXPECT_EQ(menus.GetFloatingGizmos(), menus.made);
    // Comes last, since the checks above still look at the gizmo through made.
    menus.FreeAll();
}

TEST_F(OptionsOSCReaderTest, IncludesResolveFromTheIncludingFileAndRefusedOnesAreSkipped)
{
    // This file lies beside UIData and not in it. Were an include able to reach it, a layer
    // OUTSIDE would turn up among the names.
    mFolder.Write("Outside.mnu", "LAYER=NORMAL\n{\nNAME=Outside\n}\n");
    mFolder.Write("UIData/Broken/Nothing.txt", "");
    ASSERT_EQ(Read("UIData\\Broken\\Includes.mnu"), 0);
    std::string names;
    for (int32_t i = 0; i < mMenus->GetLayerCount(); ++i)
        names += std::string(mMenus->GetLayer(i)->GetName()) + ";";
    // Cycle.mnu is read once: from CycleBack.mnu it and Includes.mnu are on the stack.
    EXPECT_EQ(names, "CYCLE;AFTER;");

    // A chain deeper than the stack allows stops at its limit; the files read so far stay.
    std::string chain;
    // Each file includes the next one before it declares its own layer, so the layers come out
    // deepest first. With a limit of 16 the files D0 to D16 are read, 17 in all, and the first
    // layer is L16. Twenty files are more than that, so it is the limit that ends the chain and
    // not a missing file.
    for (int32_t i = 0; i < 20; ++i)
        mFolder.Write("UIData/Deep/D" + std::to_string(i) + ".mnu", "include=D" + std::to_string(i + 1) +
                                                                        ".mnu\nLAYER=NORMAL\n{\nNAME=L" +
                                                                        std::to_string(i) + "\n}\n");
    // The path differs in case from the folder and file written above and uses backslashes; it
    // must be found all the same.
    ASSERT_EQ(Read("UIData\\deep\\d0.MNU"), 0);
    EXPECT_EQ(mMenus->GetLayerCount(), Options_OSC_Reader::kMaxIncludeDepth + 1);
    EXPECT_STREQ(mMenus->GetLayer(0)->GetName(), "L16");
}

TEST_F(OptionsOSCReaderTest, TheArchivesOfTheFirstLinesOpenAndLaterOnesDoNot)
{
    const std::string archive =
        test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/UIData/UIASSETS.QVF");
    // An empty string would mean the archive could not be read, and the two copies below would
    // then be empty files that prove nothing.
    ASSERT_FALSE(archive.empty());
    mFolder.Write("UIData/Early.QVF", archive);
    mFolder.Write("UIData/Late.QVF", archive);
    std::string text = "SOURCE_MAS=Early.QVF\n";
    for (int32_t line = 2; line < 34; ++line)
        text += "// line " + std::to_string(line) + "\n";
    text += "SOURCE_MAS=Late.QVF\nSOURCE_MAS=..\\..\\Early.QVF\n";
    ASSERT_EQ(ReadText(text), 0);
    ASSERT_EQ(mMenus->GetArchiveCount(), 1);
    EXPECT_STREQ(mMenus->GetArchive(0)->mName.c_str(), "EARLY.QVF");
    // The first pass goes through 33 lines looking for archives and the second reads the file's 35
    // lines from the start, which makes 68.
    EXPECT_EQ(mMenus->GetReader().GetLineCount(), 33 + 35) << "the first pass's lines count too";
}

TEST_F(OptionsOSCReaderTest, AnEncipheredMenuFileReadsAsThePlainOne)
{
    // The cipher has to exist both while the file is written and while it is read back, so it is
    // destroyed only after the last comparison.
    BlowFishFile::CreateCipher();
    const std::string plain = test::TempDir::Read(mFolder / "UIData/Main.mnu");
    {
        BlowFishFile out;
        ASSERT_TRUE(out.WriteOpen((mFolder / "UIData/Secret.mnu").c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, true,
                                  false));
        out.Write(plain.data(), static_cast<int32_t>(plain.size()));
        // The file is closed, and the result checked, before anything reads it, so that the reader
        // finds all of its data on disk.
        ASSERT_TRUE(out.Close());
    }
    ASSERT_NE(test::TempDir::Read(mFolder / "UIData/Secret.mnu").find("LAYER"), 0u);
    ASSERT_EQ(Read("UIData\\Main.mnu"), 0);
    // Kept as text because the next Read replaces the manager. File names are not part of the
    // dump, so the two files can give equal text.
    const std::string expected = DumpMenus(*mMenus);
    ASSERT_EQ(Read("UIData\\Secret.mnu"), 0);
    EXPECT_EQ(DumpMenus(*mMenus), expected);
    BlowFishFile::DestroyCipher();
}

TEST_F(OptionsOSCReaderTest, AMissingFileReadsNothing)
{
    // A null manager and a missing file both give -1, where a file that was read gives 0.
    EXPECT_EQ(Options_OSC_Reader::ReadMenuFile(nullptr, 0, 0, 1), -1);
    EXPECT_EQ(Read("UIData\\None.mnu"), -1);
    EXPECT_FALSE(mMenus->GetReader().IsFileRead());
    EXPECT_EQ(mMenus->GetLayerCount(), 0);
}

// Death tests run again in a process of their own (the threadsafe style): the child reads
// the fixture in the folder the parent made, which it finds in the environment, so that it
// leaves no folder of its own behind.
TEST(OptionsOSCReaderDeathTest, AnUndefinedLayerTypeIsLoggedShownAndEndsTheProgram)
{
    constexpr const char* kFolderVariable = "CHICANE_OSC_DEATH_FOLDER";
    // GoogleTest sets this flag only in the process it starts again for the death test, so it
    // tells the child from the parent.
    const bool child = !GTEST_FLAG_GET(internal_run_death_test).empty();
    // Stays null in the child. The child ends through an exit that runs no destructors of local
    // objects, so a folder it had made itself would stay behind.
    std::unique_ptr<test::TempDir> folder;
    std::string path;
    if (child)
        path = std::getenv(kFolderVariable) != nullptr ? std::getenv(kFolderVariable) : "";
    else
    {
        folder = std::make_unique<test::TempDir>();
        path = folder->Path();
        folder->Write("UIData/BadLayer.mnu", test::TempDir::Read(std::string(CHICANE_FIXTURES_DIR) +
                                                                 "/app/ui/menus/UIData/Broken/BadLayer.mnu"));
        // Must be set before EXPECT_EXIT, because the child inherits the environment at the moment
        // it is started.
        setenv(kFolderVariable, path.c_str(), 1);
    }
    // The child works inside the shared folder, so the relative menu path resolves there and the
    // log is written there too. EXPECT_EXIT matches its pattern against the child's standard
    // error, which is why the message box is replaced by one that prints; the bar between title
    // and text is escaped because it would otherwise mean "or".
    EXPECT_EXIT(
        {
            const test::CurrentFolder current(path);
            test::PrintedBoxes boxes;
            platform::SetMessageBoxBackend(&boxes);
            OptionsScreens menus;
            menus.SetMenuFile("UIData\\BadLayer.mnu");
            Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1);
        },
        ::testing::ExitedWithCode(1),
        "Options Error\\|OSC Critical Error on line 6 : \"undefined layer type Popup\"");
    // The rest belongs to the parent: folder is null in the child and must not be dereferenced
    // there.
    if (child)
        return;
    unsetenv(kFolderVariable);
    // The child wrote this log, and the parent can read it because both used the same folder. The
    // text is the box's message followed by an empty line.
    EXPECT_EQ(test::TempDir::Read(*folder / "UserData/Log/osc.err"),
              "OSC Critical Error on line 6 : \"undefined layer type Popup\"\n\n");
}

} // namespace
} // namespace qorv
