// The input box and the spin boxes: the character filters, the length limit for typing, set
// texts and pastes (cut at the first refused character), Tab, Enter and Escape with the friend
// gizmos, the caret's blink and the password's stars; the spin box's arrow layouts and its
// repeat when held, and the variable-bound spin box's clamps and value texts.
#include "app/ui/Options_InputBox.h"

#include "app/input/HWKeyboard.h"
#include "app/ui/Options_Button.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_SpinBox.h"
#include "app/ui/Options_VarSpinBox.h"
#include "platform/Clipboard.h"
#include "support/GizmoFixture.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Key codes as OnKeys takes them: they name a key, not a character. KEYMOD_SHIFT is or-ed in for
// the shifted character, so kA alone types "a".
constexpr uint16_t kA = 0x1E;
constexpr uint16_t kS = 0x1F;
constexpr uint16_t kOne = 0x02;
constexpr uint16_t kDot = 0x34;
constexpr uint16_t kSpace = 0x39;
constexpr uint16_t kSlash = 0x35;

// Stands in for a friend gizmo and counts its clicks, so a test can tell whether the box under
// test clicked it.
class FriendButton : public Options_Button
{
public:
    int32_t PreClick() override
    {
        ++clicks;
        return 0;
    }
    int32_t PreRelease() override
    {
        ++releases;
        return 0;
    }
    int32_t clicks = 0;
    int32_t releases = 0;
};

// Counts how often editing ended, which shows that leaving the box reports it once and not again.
class EditCountingBox : public Options_InputBox
{
public:
    using Options_InputBox::Options_InputBox;
    void OnEditEnd() override { ++ends; }
    int32_t ends = 0;
};

class OptionsInputBoxTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        // The boxes paste from the process-wide clipboard, so it is swapped for one in memory and
        // the tests neither read nor change the user's own.
        mPrevious = platform::SetClipboard(&mClipboard);
    }
    void TearDown() override
    {
        // Put back before the fixture goes, since the global pointer would otherwise outlive
        // mClipboard.
        platform::SetClipboard(mPrevious);
        GizmoFixture::TearDown();
    }
    // The vertices of the first batch the box draws, 0 when it draws none.
    size_t DrawnValueVertices(Options_Gizmo& box)
    {
        Device().drawnPrimitiveBatches.clear();
        int32_t top = 768;
        int32_t bottom = 0;
        int32_t left = 1024;
        int32_t right = 0;
        box.DrawContents(top, bottom, left, right);
        return Device().drawnPrimitiveBatches.empty() ? 0 : Device().drawnPrimitiveBatches[0].size();
    }
    // All codes go to the box in one OnKeys call, like keys arriving in the same frame; the vector
    // is taken by value so that the box gets a buffer of its own.
    bool Type(Options_InputBox& box, std::vector<uint16_t> codes)
    {
        return box.OnKeys(codes.data(), static_cast<int32_t>(codes.size()));
    }
    platform::MemoryClipboard mClipboard;
    platform::Clipboard* mPrevious = nullptr;
};

TEST_F(OptionsInputBoxTest, EachFilterTakesItsCharactersAndNoneTakesBarsControlsOrTheTopBytes)
{
    struct Case
    {
        int32_t filter;
        unsigned char c;
        int32_t place;
        bool accepted;
    };
    // The place matters only for some characters: filter 1 refuses a blank at 0 and takes it at 1.
    // Filter 3 itself refuses "a", so typing has to raise the letter to "A" before it asks the
    // filter. Without a special filter, 0xFC is still taken and 0xFD is the first high byte
    // refused.
    const Case cases[] = {
        {0, 'a', 0, true},  {0, ' ', 0, true},   {0, '|', 3, false},  {0, 0x1F, 1, false}, {0, 0x7F, 1, true},
        {0, 0xFC, 1, true}, {0, 0xFD, 1, false}, {0, 0xFF, 1, false}, {1, ' ', 0, false},  {1, ' ', 1, true},
        {1, '.', 2, false}, {1, '\\', 2, false}, {1, '/', 2, false},  {1, ':', 2, false},  {1, '_', 0, true},
        {2, '.', 0, true},  {2, ':', 0, true},   {2, '7', 0, true},   {2, 'q', 0, true},   {2, '-', 0, false},
        {2, ' ', 1, false}, {3, 'A', 0, true},   {3, '9', 0, true},   {3, 'a', 0, false},  {3, '.', 0, false},
        {3, '|', 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputFilterAccepts(c.filter, c.c, c.place), c.accepted)
            << "filter " << c.filter << " char " << static_cast<int>(c.c) << " at " << c.place;

    // Typed: filter 1 refuses a first blank, takes a later one; filter 3 makes "a" "A".
    EditCountingBox names(nullptr, nullptr, 256, false, INPUT_FILTER_FILE_NAME);
    Place(names, 100, 100, 300, 120);
    // A refused key is skipped and the rest still typed: the first blank is dropped at place 0,
    // "a" and the second blank go in, the dot and slash are dropped, and "s" follows.
    EXPECT_TRUE(Type(names, {kSpace, kA, kSpace, kDot, kSlash, kS}));
    EXPECT_STREQ(names.GetText(), "a s");
    EditCountingBox code(nullptr, nullptr, 256, false, INPUT_FILTER_CODE);
    Place(code, 100, 100, 300, 120);
    Type(code, {kA, kOne, kDot, static_cast<uint16_t>(KEYMOD_SHIFT | kS)});
    EXPECT_STREQ(code.GetText(), "A1S");
    // A shifted key types its shifted character.
    EditCountingBox any;
    Place(any, 100, 100, 300, 120);
    // The text grows to "!Aa", code 14 takes the "a" away again, and kOne without shift adds "1".
    Type(any, {static_cast<uint16_t>(KEYMOD_SHIFT | kOne), static_cast<uint16_t>(KEYMOD_SHIFT | kA), kA, 14,
               kOne, 55, 74, 78});
    EXPECT_STREQ(any.GetText(), "!A1") << "Backspace took the last; the pad's * - + are not typed";
}

TEST_F(OptionsInputBoxTest, TheLengthLimitKeepsOneLessAndPastesAreCutAtTheFirstRefusedCharacter)
{
    EditCountingBox box(nullptr, nullptr, 16);
    Place(box, 100, 100, 300, 120);
    // Twenty keys against a limit of 16: the limit counts the ending zero, so 15 characters stay
    // and the others are dropped.
    for (int32_t i = 0; i < 20; ++i)
        Type(box, {kA});
    EXPECT_EQ(std::string(box.GetText()), std::string(15, 'a'));
    struct Case
    {
        std::string pasted;
        const char* kept;
    };
    // A paste stops at the first refused character, where typing would skip it and go on:
    // "name|injected" keeps "name", not "nameinjected". The first row has no refused character and
    // is cut by the limit alone, at 15.
    const Case cases[] = {
        {"0123456789abcdefghij", "0123456789abcde"}, {"name|injected", "name"},     {"line\nnext", "line"},
        {std::string("hi\xFD", 3) + "there", "hi"},  {std::string("ok\xFF"), "ok"}, {"tab\there", "tab"},
    };
    for (const Case& c : cases)
    {
        // The "X" is there to show that a paste replaces the text; if it were added at the end,
        // every result would start with "X".
        box.SetText("X");
        mClipboard.SetText(c.pasted);
        EXPECT_TRUE(Type(box, {Options_InputBox::kPasteKey}));
        EXPECT_STREQ(box.GetText(), c.kept) << c.pasted;
    }
    // An empty clipboard leaves the text; Ctrl+C is swallowed.
    mClipboard.ClearText();
    EXPECT_TRUE(Type(box, {Options_InputBox::kPasteKey}));
    EXPECT_STREQ(box.GetText(), "tab");
    EXPECT_TRUE(Type(box, {Options_InputBox::kCopyKey}));
    EXPECT_STREQ(box.GetText(), "tab");
    // The limit takes 1..255 only; 0 would leave the copy unbounded.
    for (int32_t n : {0, -3, 256, 1000})
    {
        box.SetMaxLength(n);
        EXPECT_EQ(box.GetMaxLength(), 16) << n;
    }
    // A limit of 4 leaves room for three characters, so "abcdef" is stored as "abc". Setting "abc"
    // then changes nothing and returns -1, as null does.
    box.SetMaxLength(4);
    EXPECT_EQ(box.SetText("abcdef"), 0);
    EXPECT_STREQ(box.GetText(), "abc");
    EXPECT_EQ(box.SetText("abc"), -1) << "unchanged";
    EXPECT_EQ(box.SetText(nullptr), -1);
}

TEST_F(OptionsInputBoxTest, TabEnterAndEscapeWorkTheFriendGizmos)
{
    Options_Layer* layer = test::AddMenuLayer(*mMenus, "LAYER");
    auto* ok = new FriendButton();
    ok->SetName("OK");
    auto* next = new EditCountingBox();
    next->SetName("NEXT");
    // Friends are looked up by name among the menus' gizmos, so both have to be on a layer before
    // a key can reach them.
    mMenus->AddGizmoToLayer(ok, layer);
    mMenus->AddGizmoToLayer(next, layer);
    EditCountingBox box(nullptr, "default");
    Place(box, 100, 100, 300, 120);
    box.AddFriendName("OK");
    box.AddFriendName("NEXT");
    // The click gives the box the key focus and fills in its default text, which later typing adds
    // to.
    EXPECT_EQ(box.OnClick(), 0);
    EXPECT_EQ(mMenus->GetKeyFocusGizmo(), &box);
    EXPECT_STREQ(box.GetText(), "default");
    Type(box, {kA});
    EXPECT_STREQ(box.GetText(), "defaulta");
    // Code 15 ends editing at once, so the kA behind it in the same call is lost.
    EXPECT_TRUE(Type(box, {15, kA}));
    EXPECT_EQ(mMenus->GetKeyFocusGizmo(), next) << "Tab clicks the second friend";
    EXPECT_STREQ(box.GetText(), "defaulta") << "the codes after Tab are not typed";
    // Giving the focus back this way starts editing again without restoring the default text,
    // unlike a click.
    mMenus->SetFocusGizmo(&box);
    EXPECT_TRUE(Type(box, {28}));
    EXPECT_EQ(box.mEditing, 0);
    EXPECT_EQ(mMenus->GetKeyFocusGizmo(), nullptr);
    EXPECT_EQ(ok->clicks, 1) << "Enter clicks the first friend";
    // One end came from Tab and one from Enter.
    EXPECT_EQ(box.ends, 2);
    EXPECT_STREQ(box.GetText(), "defaulta");
    // A click puts the default text back; Escape empties it and acts as Enter.
    box.OnClick();
    EXPECT_STREQ(box.GetText(), "default");
    // Code 1 empties the text and then clicks the first friend as Enter does, which brings its
    // clicks to 2.
    Type(box, {1});
    EXPECT_STREQ(box.GetText(), "");
    EXPECT_EQ(ok->clicks, 2);
    // Keeping the focus on Enter: nothing is clicked.
    box.mKeepFocusOnEnter = 1;
    box.OnClick();
    Type(box, {28});
    EXPECT_EQ(box.mEditing, 1);
    EXPECT_EQ(ok->clicks, 2);
}

TEST_F(OptionsInputBoxTest, TheCaretBlinksEveryHalfSecondAndAPasswordShowsStars)
{
    EditCountingBox box(nullptr, nullptr, 256, true);
    Place(box, 100, 100, 300, 120);
    box.OnClick();
    Type(box, {kA, kS, kOne});
    std::vector<std::string> shown;
    for (int32_t frame = 0; frame < 5; ++frame)
    {
        // Steps of 0.3 s check both halves of the second: at 0.6 and 0.9 the caret shows, at 1.2
        // it is 0.2 into the next second and gone, and at 1.5 it is back.
        Frame(0.3f, false);
        char text[300];
        box.GetShownText(text, sizeof text);
        shown.emplace_back(text);
    }
    // Running time 0.3, 0.6, 0.9, 1.2, 1.5: the caret shows in the second half of each second.
    EXPECT_EQ(shown, (std::vector<std::string>{"***", "***_", "***_", "***", "***_"}));
    // The focus is taken away without telling the box; after its next Update, editing is over and
    // the end has been reported once.
    mMenus->ClearFocusGizmo();
    box.Update();
    EXPECT_EQ(box.mEditing, 0) << "losing the focus ends editing";
    EXPECT_EQ(box.ends, 1);
}

// A spin box stepping a number it shows.
class CountingSpinBox : public Options_SpinBox
{
public:
    using Options_SpinBox::Options_SpinBox;
    // Has no range of its own, so a test can count steps by the value, and the text follows each
    // one.
    void Step(bool increase) override
    {
        value += increase ? 1 : -1;
        SetText(std::to_string(value).c_str());
    }
    int32_t value = 0;
};

TEST_F(OptionsInputBoxTest, SpinBoxArrowsByLayoutAndTheirRepeatWhenHeld)
{
    // Points at x 150 (0), 250 (1), 50 (3) from the box's left of 0.
    struct Case
    {
        int32_t layout;
        int32_t x;
        int32_t arrow;
    };
    // Layout 0 decreases strictly between 50 and 150 and increases past 250. Layout 1 decreases
    // before 150 and increases from 150 up to but not including 250. Layout 2 increases past point
    // 0; its decrease arrow would lie between point 1 and point 0, but here point 1 is the further
    // right, so x 100 and 150 hit nothing.
    const Case cases[] = {
        {0, 100, SPIN_DECREASE}, {0, 50, SPIN_NO_ARROW},  {0, 150, SPIN_NO_ARROW}, {0, 251, SPIN_INCREASE},
        {0, 200, SPIN_NO_ARROW}, {1, 149, SPIN_DECREASE}, {1, 150, SPIN_INCREASE}, {1, 249, SPIN_INCREASE},
        {1, 250, SPIN_NO_ARROW}, {2, 251, SPIN_INCREASE}, {2, 150, SPIN_NO_ARROW}, {2, 151, SPIN_INCREASE},
        {2, 100, SPIN_NO_ARROW},
    };
    for (const Case& c : cases)
    {
        CountingSpinBox box(c.layout, false);
        // The box starts at x 1, so an offset of 149 lies at screen x 150.
        Place(box, 1, 100, 400, 120);
        box.AddPoint(149, 0);
        box.AddPoint(249, 10);
        box.AddPoint(49, 0);
        box.AddPoint(49, 0);
        MouseAt(c.x, 110);
        EXPECT_EQ(box.WhichArrow(), c.arrow) << "layout " << c.layout << " x " << c.x;
    }
    // Layout 2 with its decrease arrow between point 1 (x 100) and point 0 (x 150).
    for (const auto& [x, arrow] : {std::pair{101, SPIN_DECREASE}, std::pair{150, SPIN_DECREASE},
                                   std::pair{100, SPIN_NO_ARROW}, std::pair{151, SPIN_INCREASE}})
    {
        // With point 1 left of point 0 the decrease arrow exists: it leaves out its left end at
        // 100 and takes in its right end at 150, and the increase arrow starts at 151.
        CountingSpinBox box(2, false);
        Place(box, 1, 100, 400, 120);
        box.AddPoint(149, 0);
        box.AddPoint(99, 10);
        MouseAt(x, 110);
        EXPECT_EQ(box.WhichArrow(), arrow) << "layout 2 x " << x;
    }
    // Held on the increase arrow for a second at 60 frames a second.
    CountingSpinBox box(0, false);
    Place(box, 1, 100, 400, 120);
    box.AddPoint(149, 0);
    box.AddPoint(249, 10);
    MouseAt(300, 110);
    // The press itself makes the first step, before any repeat is due.
    EXPECT_EQ(box.OnClick(), 0);
    EXPECT_EQ(box.GetState(), SPIN_PRESS_INCREASE);
    EXPECT_EQ(box.value, 1);
    EXPECT_STREQ(box.GetText(), "1") << "the press does not clear the value shown";
    std::vector<int32_t> stepsAt;
    for (int32_t frame = 1; frame <= 60; ++frame)
    {
        // Time moves on before OnHold, which is then asked once a frame, and a change of value
        // marks a frame that repeated.
        Frame(1.0f / 60.0f, true);
        const int32_t before = box.value;
        box.OnHold();
        if (box.value != before)
            stepsAt.push_back(frame);
    }
    ASSERT_FALSE(stepsAt.empty());
    // The first repeat at 0.85 s (the 51st frame, or the next as the frame times add up), then
    // one every 0.05 s.
    EXPECT_GE(stepsAt.front(), 51);
    EXPECT_LE(stepsAt.front(), 52);
    EXPECT_GE(stepsAt.size(), 2u);
    for (size_t i = 1; i < stepsAt.size(); ++i)
    {
        // 0.05 s is three frames at this rate; rounding in the summed frame times can push a
        // repeat to the fourth.
        EXPECT_GE(stepsAt[i] - stepsAt[i - 1], 3);
        EXPECT_LE(stepsAt[i] - stepsAt[i - 1], 4);
    }
    // The press gave 1, so any more than one step for each repeat would show here.
    EXPECT_EQ(box.value, 1 + static_cast<int32_t>(stepsAt.size())) << "one step a repeat at this rate";
    EXPECT_EQ(box.OnRelease(), 0);
    EXPECT_EQ(box.GetState(), SPIN_RELEASED);
    box.SetDisabled(true);
    EXPECT_EQ(box.OnClick(), -1);
    // The click is refused as soon as the box is disabled; the disabled state is read after an
    // Update.
    box.Update();
    EXPECT_EQ(box.GetState(), SPIN_DISABLED);
}

TEST_F(OptionsInputBoxTest, AVariableSpinBoxStaysInItsRangeAndShowsItsValueTexts)
{
    Options_VarSpinBox box(0, false, 7);
    Place(box, 1, 100, 400, 120);
    // Place 0 appends, so the four texts get indices 0 to 3, matching the range set below; a value
    // is used directly as the index of its text.
    for (const char* text : {"Low", "Medium", "High", "Full"})
        box.AddValueText(text, 0);
    int32_t value = 2;
    // The box works on the caller's variable through this pointer, so the variable must live as
    // long as the box uses it.
    box.mBoundValue = &value;
    box.mMin = 0;
    box.mMax = 3;
    box.mStepUp = 1;
    box.mStepDown = 2;
    box.OnPageEnter();
    EXPECT_STREQ(box.GetText(), "High");
    // From 2 the steps run 3, then 4 held at 3, then 3 - 2 = 1, then -1 held at 0, then 1. A step
    // past an end stops there and does not wrap around.
    const std::vector<std::pair<bool, int32_t>> steps = {
        {true, 3}, {true, 3}, {false, 1}, {false, 0}, {true, 1}};
    for (const auto& [up, expected] : steps)
    {
        box.Step(up);
        EXPECT_EQ(value, expected);
        EXPECT_STREQ(box.GetText(), box.GetValueText(expected));
    }
    // Changed from outside to a value beyond the range: ShowValue writes the limit 3 back into the
    // variable, not just into the text.
    value = 9;
    box.ShowValue();
    EXPECT_EQ(value, 3);
    EXPECT_STREQ(box.GetText(), "Full");
}

} // namespace
} // namespace qorv
