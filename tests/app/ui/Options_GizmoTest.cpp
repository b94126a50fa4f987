// The gizmo base: names and client rectangles, value texts, points read past the gizmo's own
// from its frame's, the visual states and their timer, hidden and disabled gizmos, children,
// moves and the layout a marked gizmo gets before it draws, captions, and the frame's names.
#include "app/ui/Options_Gizmo.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

// SetRect takes top, bottom, left, right, while HitTest and MoveTo take x before y. The far edges
// belong to the gizmo: with right 300 and bottom 50, the point (300, 50) hits and (301, 50)
// misses.
TEST(OptionsGizmoTest, NamesAreUpperCaseAndTheClientRectangleIsKeptFromTheCorner)
{
    test::ProbeGizmo gizmo("Main Menu");
    EXPECT_STREQ(gizmo.GetName(), "MAIN MENU");
    EXPECT_TRUE(gizmo.HasName("main menu"));
    // A null name is ignored, so the gizmo keeps the name it had.
    gizmo.SetName(nullptr);
    EXPECT_STREQ(gizmo.GetName(), "MAIN MENU");
    gizmo.SetRect(10, 50, 100, 300);
    EXPECT_TRUE(gizmo.HitTest(100, 10));
    EXPECT_TRUE(gizmo.HitTest(300, 50));
    EXPECT_FALSE(gizmo.HitTest(301, 50));
    // A move keeps the size: 200 wide and 40 high from the new corner (200, 20) gives right 400
    // and bottom 60.
    gizmo.MoveTo(200, 20);
    EXPECT_EQ(gizmo.mRight, 400);
    EXPECT_EQ(gizmo.mBottom, 60);
    gizmo.SetSize(10, 5);
    EXPECT_EQ(gizmo.mRight, 210);
    EXPECT_EQ(gizmo.mBottom, 25);
    // The root's client rectangle: none, then offsets kept from the corner.
    EXPECT_EQ(gizmo.Options_Object::GetClientLeft(), -1);
    // These are screen positions in the order left, top, right, bottom. With the corner at (200,
    // 20) they are kept as offsets 5, 2, 9 and 4, so after the move to (0, 0) the client left
    // reads 5 and the bottom 4. The qualified calls bypass the gizmo's own client getters, which
    // work from its points.
    gizmo.SetClientRect(205, 22, 209, 24);
    gizmo.MoveTo(0, 0);
    EXPECT_EQ(gizmo.Options_Object::GetClientLeft(), 5);
    EXPECT_EQ(gizmo.Options_Object::GetClientBottom(), 4);
}

// Place 0 means append even when a text is already there, so the first text can't be replaced
// through it.
TEST(OptionsGizmoTest, ValueTextsAppendAtZeroAndReplaceAnExistingPlace)
{
    test::ProbeGizmo gizmo;
    gizmo.AddValueText("Off", 0);
    gizmo.AddValueText("On", 0);
    gizmo.AddValueText("Auto", 0);
    EXPECT_EQ(gizmo.GetValueCount(), 3);
    gizmo.AddValueText("Manual", 2);
    EXPECT_STREQ(gizmo.GetValueText(2), "Manual");
    // Place 3 equals the count, so it names no existing text and the call is dropped. A negative
    // place appends instead, which is why "Fourth" lands at index 3.
    gizmo.AddValueText("Ignored", 3);
    gizmo.AddValueText("Fourth", -1);
    EXPECT_EQ(gizmo.GetValueCount(), 4);
    EXPECT_STREQ(gizmo.GetValueText(0), "Off");
    EXPECT_STREQ(gizmo.GetValueText(3), "Fourth");
    // An index out of range gives an empty text, not null, unlike GetFriendName below, which gives
    // null past its last name.
    EXPECT_STREQ(gizmo.GetValueText(9), "");
    EXPECT_STREQ(gizmo.GetValueText(-1), "");
    test::ProbeGizmo two;
    two.AddValueText("a", 0);
    two.AddValueText("b", 0);
    two.AddValueText("c", 2);
    EXPECT_EQ(two.GetValueCount(), 2);
    two.AddFriendName("Help Text");
    // An empty friend name still takes a slot, so the names after it keep their positions.
    two.AddFriendName("");
    EXPECT_STREQ(two.GetFriendName(0), "Help Text");
    EXPECT_STREQ(two.GetFriendName(1), "");
    EXPECT_EQ(two.GetFriendName(2), nullptr);
}

// Past its own points a gizmo reads its frame's point of the same index, not of the index
// counted on from its own last.
TEST(OptionsGizmoTest, PointsPastTheGizmosOwnAreTheFramesOfTheSameIndex)
{
    test::ProbeGizmo gizmo;
    gizmo.SetRect(50, 90, 100, 200);
    gizmo.AddPoint(1, 2);
    gizmo.AddPoint(3, -4);
    // There are two points of its own and no frame yet, so index 2 has nothing to fall back on and
    // reads -1.
    EXPECT_EQ(gizmo.GetPointX(2), -1);
    Options_Frame frame;
    frame.AppendPoint(10, 20);
    frame.AppendPoint(30, 40);
    frame.AppendPoint(50, 60);
    gizmo.AttachFrame(&frame);
    // The client rectangle comes from points 0 and 1, both measured from the top-left corner (100,
    // 50): left 100 + 1, top 50 + 2, right 100 + 3, bottom 50 - 4. A negative offset is allowed
    // and puts the bottom above the top here.
    EXPECT_EQ(gizmo.GetClientLeft(), 101);
    EXPECT_EQ(gizmo.GetClientTop(), 52);
    EXPECT_EQ(gizmo.GetClientRight(), 103);
    EXPECT_EQ(gizmo.GetClientBottom(), 46);
    // The frame's point 2 is (50, 60), giving (150, 110). Counting on from the gizmo's own two
    // points would have picked the frame's point 0 and given (110, 70).
    EXPECT_EQ(gizmo.GetPointX(2), 150);
    EXPECT_EQ(gizmo.GetPointY(2), 110);
    EXPECT_EQ(gizmo.GetPointX(3), -1);
    EXPECT_EQ(gizmo.GetPointY(-1), -1);
    int32_t x = 0;
    int32_t y = 0;
    // GetPointOffset gives the stored offset without adding the corner, unlike GetPointX and
    // GetPointY.
    EXPECT_TRUE(gizmo.GetPointOffset(1, &x, &y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -4);
    EXPECT_FALSE(gizmo.GetPoint(7, &x, &y));
}

TEST(OptionsGizmoTest, AStateChangeRestartsTheTimerButKeepsTheSubFrame)
{
    test::ProbeGizmo gizmo;
    gizmo.mStateTime = 0.3f;
    gizmo.mSubFrame = 2;
    // The gizmo is already in this state, so nothing changes and the timer runs on from 0.3.
    gizmo.SetVisualState(GIZMO_NORMAL);
    EXPECT_EQ(gizmo.mStateTime, 0.3f);
    gizmo.SetVisualState(GIZMO_FOCUSED);
    EXPECT_EQ(gizmo.mStateTime, 0.0f);
    EXPECT_EQ(gizmo.mSubFrame, 2);

    // (state, on, disabled) -> state after ApplyFocus and after ApplySelection.
    struct Case
    {
        int32_t state;
        bool on;
        bool disabled;
        int32_t focus;
        int32_t selection;
    };
    // In states 0 to 3 focus counts 2 and selection 1, each set or cleared without touching the
    // other: focus on takes 1 to 3, selection off takes 3 to 2. State 4 holds while the disabled
    // flag is set; once the flag is clear it is treated as 0. State 5 is left alone by both calls.
    const Case cases[] = {
        {0, true, false, 2, 1},  {0, false, false, 0, 0}, {1, true, false, 3, 1},  {1, false, false, 1, 0},
        {2, true, false, 2, 3},  {2, false, false, 0, 2}, {3, true, false, 3, 3},  {3, false, false, 1, 2},
        {4, true, true, 4, 4},   {4, true, false, 2, 1},  {4, false, false, 0, 0}, {5, true, false, 5, 5},
    };
    for (const Case& c : cases)
    {
        test::ProbeGizmo probe;
        probe.mDisabled = c.disabled ? 1 : 0;
        probe.mState = c.state;
        probe.ApplyFocus(c.on);
        EXPECT_EQ(probe.GetState(), c.focus) << c.state << " " << c.on << " " << c.disabled;
        // ApplyFocus may have moved the state, so the row's start is put back before the selection
        // is tried.
        probe.mState = c.state;
        probe.ApplySelection(c.on);
        EXPECT_EQ(probe.GetState(), c.selection) << c.state << " " << c.on << " " << c.disabled;
    }
}

TEST(OptionsGizmoTest, AHiddenGizmoIsNeverHitNorDrawnAndDisablingKeepsTheState)
{
    test::ProbeGizmo gizmo;
    gizmo.SetRect(0, 100, 0, 100);
    auto* child = new test::ProbeGizmo("CHILD");
    gizmo.AddChild(child, false);
    gizmo.SetVisible(false);
    EXPECT_FALSE(gizmo.HitTest(50, 50));
    // Hiding the parent reaches the child, which was never hidden itself.
    EXPECT_FALSE(child->IsVisible());
    gizmo.Draw();
    EXPECT_EQ(gizmo.Count("DrawContents"), 0);
    gizmo.SetVisible(true);
    gizmo.Draw();
    EXPECT_EQ(gizmo.Count("DrawContents"), 1);
    gizmo.mState = GIZMO_FOCUSED;
    gizmo.SetDisabled(true);
    EXPECT_TRUE(gizmo.IsDisabled());
    EXPECT_TRUE(child->IsDisabled());
    // Disabling is a flag beside the state, so a disabled gizmo can still report focus. Code that
    // must skip disabled gizmos has to ask IsDisabled, not compare states.
    EXPECT_EQ(gizmo.GetState(), GIZMO_FOCUSED);
    EXPECT_TRUE(gizmo.IsFocused());
}

TEST(OptionsGizmoTest, ChildrenTakeTheParentsPlacesAndGoWithIt)
{
    int deleted = 0;
    OptionsScreens menus;
    auto* parent = new test::ProbeGizmo("PARENT");
    // Set before the children are added, because AddChild hands the parent's menus on to each
    // child.
    parent->mParentOptionsScreens = &menus;
    auto* first = new test::ProbeGizmo("FIRST");
    auto* second = new test::ProbeGizmo("SECOND");
    auto* front = new test::ProbeGizmo("FRONT");
    for (test::ProbeGizmo* child : {first, second, front})
        child->deleted = &deleted;
    // AddChild returns the new number of children, and true puts the child first, so the order
    // ends as FRONT, FIRST, SECOND.
    EXPECT_EQ(parent->AddChild(first, false), 1);
    EXPECT_EQ(parent->AddChild(second, false), 2);
    EXPECT_EQ(parent->AddChild(front, true), 3);
    EXPECT_EQ(parent->GetChild(0), front);
    EXPECT_EQ(parent->GetChild(2), second);
    EXPECT_EQ(parent->GetChild(3), nullptr);
    EXPECT_EQ(parent->GetChild(-1), nullptr);
    EXPECT_EQ(first->mParentOptionsScreens, &menus);
    // Removing unlinks the child and gives it back to the caller, who must delete it; a second
    // removal finds nothing and returns null.
    EXPECT_EQ(parent->RemoveChild(first), first);
    EXPECT_EQ(first->GetNextSibling(), nullptr);
    EXPECT_EQ(parent->RemoveChild(first), nullptr);
    EXPECT_EQ(parent->GetChildCount(), 2);
    EXPECT_EQ(front->GetNextSibling(), second);
    delete first;

    // A move takes the children along, each laid out again; positions stay absolute.
    second->SetRect(10, 20, 30, 40);
    parent->MoveBy(5, 7);
    EXPECT_EQ(second->mLeft, 35);
    EXPECT_EQ(second->mTop, 17);
    EXPECT_EQ(second->Count("UpdateLayout"), 1);
    EXPECT_EQ(parent->Count("UpdateLayout"), 1);
    delete parent;
    // One deletion was the test's own of the removed child; the other two came from the parent's
    // destructor.
    EXPECT_EQ(deleted, 3);
}

// A gizmo marked for layout is laid out once, before it draws, even while hidden.
TEST(OptionsGizmoTest, AMarkedGizmoIsLaidOutBeforeItDraws)
{
    test::ProbeGizmo gizmo;
    gizmo.MarkLayoutDirty();
    EXPECT_TRUE(gizmo.IsLayoutDirty());
    gizmo.Draw();
    gizmo.Draw();
    EXPECT_EQ(gizmo.Calls(), (std::vector<std::string>{"UpdateLayout", "DrawContents", "DrawContents"}));
    EXPECT_FALSE(gizmo.IsLayoutDirty());
    gizmo.SetVisible(false);
    gizmo.MarkLayoutDirty();
    // Laying out comes before the visibility check, so a hidden gizmo has its new layout ready
    // when it is shown again.
    gizmo.Draw();
    EXPECT_EQ(gizmo.Count("UpdateLayout"), 2);
}

TEST(OptionsGizmoTest, CaptionsAndTheFramesNames)
{
    test::ProbeGizmo gizmo;
    gizmo.SetCaption1("Race");
    gizmo.SetCaption2("Main Menu");
    gizmo.SetCaption3("x");
    EXPECT_STREQ(gizmo.GetCaptionText(), "Race");
    EXPECT_STREQ(gizmo.GetCaption(2).c_str(), "Main Menu");
    // Null is refused with -1 and the caption stays; a caption that is really changed returns 0.
    EXPECT_EQ(gizmo.SetCaptionIfChanged(nullptr), -1);
    EXPECT_STREQ(gizmo.GetCaptionText(), "Race");
    EXPECT_EQ(gizmo.SetCaptionNumber(-42), 0);
    EXPECT_STREQ(gizmo.GetCaptionText(), "-42");
    EXPECT_EQ(gizmo.GoToPage("MAIN"), -1);

    // Without a frame the names are null, but with a frame that lacks the name they are empty, so
    // callers have to handle both.
    EXPECT_EQ(gizmo.GetClickSoundName(), nullptr);
    EXPECT_EQ(gizmo.GetFontName(), nullptr);
    Options_Frame frame;
    frame.SetClickSound("Click.wav");
    frame.SetFont2("FTBIG");
    gizmo.AttachFrame(&frame);
    EXPECT_STREQ(gizmo.GetClickSoundName(), "Click.wav");
    EXPECT_STREQ(gizmo.GetReleaseSoundName(), "");
    EXPECT_STREQ(gizmo.GetFontName(), "");
    EXPECT_STREQ(gizmo.GetFontName2(), "FTBIG");
    // A second frame, the menu file's fault, replaces the first without a box.
    Options_Frame other;
    gizmo.AttachFrame(&other);
    EXPECT_EQ(gizmo.GetFrame(), &other);
    // A negative width is stored as 0, while the height beside it is kept.
    frame.SetSize(-5, 10);
    int32_t width = 1;
    int32_t height = 1;
    frame.GetSize(&width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 10);

    uint32_t c[4] = {};
    gizmo.GetCornerColours(c[0], c[1], c[2], c[3]);
    for (const uint32_t colour : c)
        EXPECT_EQ(colour, 0xFFFFFFu);
}

} // namespace
} // namespace qorv
