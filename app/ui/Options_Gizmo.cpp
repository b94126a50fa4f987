/*
 * Supplies the behaviour menu gizmos share: a tree of children linked as siblings, captions,
 * offset points, action lists, and a visual state that picks the pictures of the attached frame.
 * Draw brings the layout up to date, advances the state's animation and then draws the background,
 * the surface picture and the contents in that order. Moving, hiding and disabling run down the
 * tree, and the destructor deletes the children and the actions. Many event handlers just return a
 * fixed value, for derived classes to replace.
 */
#include "app/ui/Options_Gizmo.h"

#include "app/ui/OptionsReport.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Action.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_Polygon.h"
#include "platform/DataPath.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

namespace qorv
{

namespace
{

constexpr uint32_t kGizmoCornerColour = 0xFFFFFF;

// The frame's text, or null without a frame.
const char* GizmoFrameText(const Options_Frame* frame, const char* (Options_Frame::*text)() const)
{
    return frame != nullptr ? (frame->*text)() : nullptr;
}

// The name of every menu file a gizmo was read from, once each. Menus load on the main thread.
const std::string& KeptMenuFileName(std::string_view name)
{
    // Entries of a set stay where they are when others are added, so the pointer a gizmo keeps to
    // its file's name remains good. std::less<> lets a string_view be looked up without building a
    // string.
    static std::set<std::string, std::less<>> sNames;
    auto found = sNames.find(name);
    if (found == sNames.end())
        found = sNames.emplace(name).first;
    return *found;
}

} // namespace

// The manager's tool-tip font unless the menu file names another.
Options_GizmoToolTip::Options_GizmoToolTip() : font(OptionsScreens::kDefaultToolTipFont)
{
}

Options_Gizmo::Options_Gizmo() = default;

void Options_Gizmo::SetDefinedAt(std::string_view file, int32_t line)
{
    mDefinedIn = &KeptMenuFileName(file);
    mDefinedLine = line;
}

std::string Options_Gizmo::DefinedAt() const
{
    if (mDefinedIn == nullptr)
        return {};
    return "\"" + *mDefinedIn + "\", line " + std::to_string(mDefinedLine);
}

const Options_GizmoToolTip& Options_Gizmo::GetToolTip() const
{
    // Shared by the gizmos without a tool tip, so asking allocates nothing. A reference to it does
    // not become the gizmo's own when EditToolTip makes one later.
    static const Options_GizmoToolTip kNone;
    return mToolTip != nullptr ? *mToolTip : kNone;
}

Options_GizmoToolTip& Options_Gizmo::EditToolTip()
{
    if (mToolTip == nullptr)
        mToolTip = std::make_unique<Options_GizmoToolTip>();
    return *mToolTip;
}

Options_Gizmo::~Options_Gizmo()
{
    ReleaseChildren();
}

int32_t Options_Gizmo::GetClientLeft() const
{
    // The client area runs from point 0, its left and top, to point 1, its right and bottom. A
    // side is -1 when neither the gizmo nor its frame has the point.
    return GetPointX(0);
}

int32_t Options_Gizmo::GetClientTop() const
{
    return GetPointY(0);
}

void Options_Gizmo::TakeAlignmentLetter(const char* text, int32_t left, int32_t centre, int32_t right,
                                        int32_t& alignment)
{
    // The whole text must be the letter; for null or another text the alignment keeps the value
    // the caller gave it.
    if (text == nullptr)
        return;
    if (platform::EqualsNoCase(text, "l"))
        alignment = left;
    else if (platform::EqualsNoCase(text, "c"))
        alignment = centre;
    else if (platform::EqualsNoCase(text, "r"))
        alignment = right;
}

const Options_Object* Options_Gizmo::GetPlacementReference() const
{
    if (mPage != nullptr)
        return mPage;
    return mLayer;
}

int32_t Options_Gizmo::GetClientRight() const
{
    return GetPointX(1);
}

int32_t Options_Gizmo::GetClientBottom() const
{
    return GetPointY(1);
}

bool Options_Gizmo::HitTest(int32_t x, int32_t y) const
{
    return mVisible != 0 && Options_Object::HitTest(x, y);
}

void Options_Gizmo::SetCaption1(const char* text)
{
    mCaption1.SetKey(text);
}

void Options_Gizmo::SetCaption2(const char* text)
{
    mCaption2.SetText(text);
}

void Options_Gizmo::SetCaption3(const char* text)
{
    mCaption3.SetText(text);
}

bool Options_Gizmo::ReadCustomData(Options_OSC_Reader*)
{
    return false;
}

bool Options_Gizmo::WriteCustomData(SmartFile*, int32_t)
{
    return false;
}

// The flag overwrites each child's own all the way down, so enabling a parent also enables a child
// that was disabled by itself. mState is not changed here; ApplySelection and ApplyFocus look at
// the flag when leaving the disabled look.
void Options_Gizmo::SetDisabled(bool disabled)
{
    mDisabled = disabled ? 1 : 0;
    for (Options_Gizmo* child = mFirstChild; child != nullptr; child = child->mNextSibling)
        child->SetDisabled(disabled);
}

void Options_Gizmo::SetVisible(bool visible)
{
    mVisible = visible ? 1 : 0;
    for (Options_Gizmo* child = mFirstChild; child != nullptr; child = child->mNextSibling)
        child->SetVisible(visible);
}

void Options_Gizmo::SetVisualState(int32_t state)
{
    // Setting the state already shown must not restart its animation, so the time goes back to 0
    // on a real change alone.
    if (state == mState)
        return;
    mState = state;
    mStateTime = 0.0f;
}

int32_t Options_Gizmo::Draw()
{
    if (mLayoutDirty)
    {
        // Cleared before the call, so a layout marked dirty again during UpdateLayout is served at
        // the next Draw.
        mLayoutDirty = false;
        UpdateLayout();
    }
    // Stands before the visibility test, so a hidden gizmo is still laid out and advanced.
    AdvanceStateAnimation();
    if (mVisible == 0)
        return 0;
    if (mAttributes != nullptr)
    {
        zelkSurface* target = gOptionsCanvas.GetScreenSurface();
        DrawFramePicture(mAttributes->GetBackgroundFrame(mState), target, false);
        DrawFramePicture(mAttributes->GetElement(mState), target, true);
    }
    // The bounds start inside out, top below bottom and left beyond right, so they enclose nothing
    // until DrawContents sets them. Draw makes no use of them afterwards.
    int32_t top = 768;
    int32_t bottom = 0;
    int32_t left = 1024;
    int32_t right = 0;
    DrawContents(top, bottom, left, right);
    return 0;
}

int32_t Options_Gizmo::OnFocus()
{
    return 0;
}

int32_t Options_Gizmo::OnLostFocus()
{
    return 0;
}

void Options_Gizmo::OnHoldStart()
{
}

int32_t Options_Gizmo::OnHeld()
{
    return 0;
}

bool Options_Gizmo::OnKeys(const uint16_t*, int32_t)
{
    return false;
}

int32_t Options_Gizmo::OnDoubleClick()
{
    return 1;
}

int32_t Options_Gizmo::OnRightClick()
{
    return 1;
}

int32_t Options_Gizmo::OnMiddleDown()
{
    return 1;
}

int32_t Options_Gizmo::OnRightRelease()
{
    return 1;
}

int32_t Options_Gizmo::ReservedQuery()
{
    return 0;
}

bool Options_Gizmo::OnReleaseScene()
{
    return true;
}

void Options_Gizmo::OnPageEnter()
{
}

void Options_Gizmo::OnPageLeave()
{
}

int32_t Options_Gizmo::OnWheelUp()
{
    return 0;
}

int32_t Options_Gizmo::OnWheelDown()
{
    return 0;
}

int32_t Options_Gizmo::AcceptsDrop(const char*)
{
    return 0;
}

bool Options_Gizmo::OnDrop(const char*, void*, int32_t)
{
    return false;
}

void Options_Gizmo::GetCornerColours(uint32_t& colour1, uint32_t& colour2, uint32_t& colour3, uint32_t& colour4)
{
    colour1 = kGizmoCornerColour;
    colour2 = kGizmoCornerColour;
    colour3 = kGizmoCornerColour;
    colour4 = kGizmoCornerColour;
}

bool Options_Gizmo::CoversBackground() const
{
    return false;
}

void Options_Gizmo::OnLoaded()
{
}

void Options_Gizmo::OnUnload()
{
}

bool Options_Gizmo::CanFocus() const
{
    return false;
}

int32_t Options_Gizmo::GetMultilineAlignment() const
{
    return 1;
}

int32_t Options_Gizmo::GetMultilineMaxWidth() const
{
    return -1;
}

int32_t Options_Gizmo::AddChild(Options_Gizmo* child, bool atFront)
{
    if (child == nullptr)
        return mChildCount;
    // Copied as they are now and for this child alone, not for its own children, so a tree is best
    // built from the top down.
    child->mParentOptionsScreens = mParentOptionsScreens;
    child->mLayer = mLayer;
    child->mPage = mPage;
    // Either way the child's next link is overwritten, so it must not still be in another sibling
    // chain.
    if (atFront)
    {
        child->mNextSibling = mFirstChild;
        mFirstChild = child;
    }
    else
    {
        AppendSibling(mFirstChild, child);
    }
    return ++mChildCount;
}

Options_Gizmo* Options_Gizmo::GetChild(int32_t index) const
{
    Options_Gizmo* child = index >= 0 ? mFirstChild : nullptr;
    for (int32_t i = 0; i < index && child != nullptr; ++i)
        child = child->mNextSibling;
    return child;
}

Options_Gizmo* Options_Gizmo::RemoveChild(Options_Gizmo* child)
{
    // Stops at the link that leads to the child, or at the null ending the chain. On a hit the
    // child is unlinked but not deleted: the caller owns it from then on.
    Options_Gizmo** link = &mFirstChild;
    while (*link != nullptr && *link != child)
        link = &(*link)->mNextSibling;
    if (child == nullptr || *link == nullptr)
        return nullptr;
    *link = child->mNextSibling;
    child->mNextSibling = nullptr;
    --mChildCount;
    return child;
}

void Options_Gizmo::ReleaseChildren()
{
    DeleteActions(mClickActions);
    DeleteActions(mReleaseActions);
    DeleteActions(mFocusActions);
    DeleteActions(mLostFocusActions);
    // RemoveChild unlinks each child before its destructor runs, so the chain never leads to a
    // deleted gizmo.
    while (mFirstChild != nullptr)
        delete RemoveChild(mFirstChild);
    mChildCount = 0;
    mFriendNames.Clear();
}

void Options_Gizmo::MoveBy(int32_t dx, int32_t dy)
{
    // Offset points are relative to the corner and need no change. UpdateLayout comes last, once
    // the gizmo and its children are in their new places.
    MoveRectBy(dx, dy);
    for (Options_Gizmo* child = mFirstChild; child != nullptr; child = child->mNextSibling)
        child->MoveBy(dx, dy);
    UpdateLayout();
}

bool Options_Gizmo::GetPointOffset(int32_t index, int32_t* x, int32_t* y) const
{
    int16_t dx = 0;
    int16_t dy = 0;
    // A gizmo with two points of its own answers 0 and 1 itself and asks its frame from 2 on.
    // Without a point the method returns before x and y are written.
    if (index >= 0 && index < static_cast<int32_t>(mPoints.size()))
    {
        dx = mPoints[static_cast<size_t>(index)].x;
        dy = mPoints[static_cast<size_t>(index)].y;
    }
    // Past the gizmo's own points the frame's point of the same index, not of the index
    // counted on from the gizmo's last.
    else if (mAttributes == nullptr || index < 0 || !mAttributes->GetPoint(index, &dx, &dy))
        return false;
    if (x != nullptr)
        *x = dx;
    if (y != nullptr)
        *y = dy;
    return true;
}

bool Options_Gizmo::GetPoint(int32_t index, int32_t* x, int32_t* y) const
{
    int32_t dx = 0;
    int32_t dy = 0;
    if (!GetPointOffset(index, &dx, &dy))
        return false;
    if (x != nullptr)
        *x = mLeft + dx;
    if (y != nullptr)
        *y = mTop + dy;
    return true;
}

int32_t Options_Gizmo::GetPointX(int32_t index) const
{
    int32_t x = 0;
    // -1 stands for a missing point; GetPoint can tell that from a point lying at -1.
    return GetPoint(index, &x, nullptr) ? x : -1;
}

int32_t Options_Gizmo::GetPointY(int32_t index) const
{
    int32_t y = 0;
    return GetPoint(index, nullptr, &y) ? y : -1;
}

void Options_Gizmo::AddPoint(int32_t x, int32_t y)
{
    mPoints.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
}

void Options_Gizmo::ApplySelection(bool on)
{
    // GIZMO_DOWN is added and taken away as a bit, so a focused gizmo stays focused through a
    // press and its release. A call that would change nothing, such as releasing a gizmo that is
    // not down, falls through.
    switch (mState)
    {
    case GIZMO_NORMAL:
    case GIZMO_FOCUSED:
        if (on)
            SetVisualState(mState | GIZMO_DOWN);
        break;
    case GIZMO_DOWN:
    case GIZMO_FOCUSED_DOWN:
        if (!on)
            SetVisualState(mState & ~GIZMO_DOWN);
        break;
    // The disabled look is left only once mDisabled is 0, and then for a state without focus.
    case GIZMO_DISABLED_LOOK:
        if (mDisabled == 0)
            SetVisualState(on ? GIZMO_DOWN : GIZMO_NORMAL);
        break;
    default:
        break;
    }
}

void Options_Gizmo::ApplyFocus(bool on)
{
    // Works like ApplySelection but on the focus bit, so a pressed gizmo stays down when focus
    // comes or goes.
    switch (mState)
    {
    case GIZMO_NORMAL:
    case GIZMO_DOWN:
        if (on)
            SetVisualState(mState | GIZMO_FOCUSED);
        break;
    case GIZMO_FOCUSED:
    case GIZMO_FOCUSED_DOWN:
        if (!on)
            SetVisualState(mState & ~GIZMO_FOCUSED);
        break;
    case GIZMO_DISABLED_LOOK:
        if (mDisabled == 0)
            SetVisualState(on ? GIZMO_FOCUSED : GIZMO_NORMAL);
        break;
    default:
        break;
    }
}

void Options_Gizmo::AttachFrame(Options_Frame* frame)
{
    // A second ATTRIBUTESET in a gizmo's block is the menu file's fault: said, and the later
    // frame taken.
    if (mAttributes != nullptr && mAttributes != frame)
        OPTIONS_REPORT("Gizmo %s has a second attribute set: the later one is used", GetName());
    // Just the pointer is kept: the frame belongs to the frame list and may serve other gizmos
    // too.
    mAttributes = frame;
}

const char* Options_Gizmo::GetFontName() const
{
    return mAttributes != nullptr ? mAttributes->GetFont(0) : nullptr;
}

const char* Options_Gizmo::GetFontName2() const
{
    return mAttributes != nullptr ? mAttributes->GetFont(1) : nullptr;
}

const char* Options_Gizmo::GetFontName3() const
{
    return mAttributes != nullptr ? mAttributes->GetFont(2) : nullptr;
}

const char* Options_Gizmo::GetClickSoundName() const
{
    return GizmoFrameText(mAttributes, &Options_Frame::GetClickSound);
}

const char* Options_Gizmo::GetReleaseSoundName() const
{
    return GizmoFrameText(mAttributes, &Options_Frame::GetReleaseSound);
}

const char* Options_Gizmo::GetFocusSoundName() const
{
    return GizmoFrameText(mAttributes, &Options_Frame::GetFocusSound);
}

const char* Options_Gizmo::GetDragSoundName() const
{
    return GizmoFrameText(mAttributes, &Options_Frame::GetDragSound);
}

int32_t Options_Gizmo::SetCaptionIfChanged(const char* text)
{
    if (text == nullptr)
        return -1;
    if (std::strcmp(text, mCaption1.c_str()) != 0)
        mCaption1.SetText(text);
    return 0;
}

int32_t Options_Gizmo::SetCaptionNumber(int32_t value)
{
    // Room for the longest result, "-2147483648", which takes 11 characters and the closing zero.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return SetCaptionIfChanged(text);
}

const LocalString& Options_Gizmo::GetCaption(int32_t index) const
{
    // Any index but 2 and 3, 0 included, gives caption 1.
    return index == 2 ? mCaption2 : index == 3 ? mCaption3 : mCaption1;
}

void Options_Gizmo::AddValueText(const char* text, int32_t index)
{
    // An index above 0 replaces an existing entry, and the text is dropped when there is none; 0
    // or below appends.
    if (index > 0)
    {
        if (String* entry = mValueTexts.PeekAt(index))
            *entry = text;
        return;
    }
    mValueTexts.Append(new String(text), true);
}

const char* Options_Gizmo::GetValueText(int32_t index) const
{
    const String* text = mValueTexts.PeekAt(index);
    return text != nullptr ? text->c_str() : "";
}

void Options_Gizmo::AddFriendName(const char* name)
{
    mFriendNames.Append(new String(name), true);
}

const char* Options_Gizmo::GetFriendName(int32_t index) const
{
    const String* name = mFriendNames.PeekAt(index);
    return name != nullptr ? name->c_str() : nullptr;
}

void Options_Gizmo::AppendAction(Options_Action*& list, Options_Action* action)
{
    if (action == nullptr)
        return;
    // The action's own next link is left as it is, so a chain handed over comes in whole and must
    // end in null.
    Options_Action** link = &list;
    while (*link != nullptr)
        link = &(*link)->mNext;
    *link = action;
}

void Options_Gizmo::DeleteActions(Options_Action*& list)
{
    while (list != nullptr)
    {
        Options_Action* next = list->mNext;
        delete list;
        list = next;
    }
}

void Options_Gizmo::AddClickAction(Options_Action* action)
{
    AppendAction(mClickActions, action);
}

void Options_Gizmo::AddReleaseAction(Options_Action* action)
{
    AppendAction(mReleaseActions, action);
}

void Options_Gizmo::AddFocusAction(Options_Action* action)
{
    AppendAction(mFocusActions, action);
}

void Options_Gizmo::AddLostFocusAction(Options_Action* action)
{
    AppendAction(mLostFocusActions, action);
}

int32_t Options_Gizmo::RunClickActions()
{
    // The next link is read after Run returns, so an action must not delete itself or its list
    // while it runs.
    for (Options_Action* action = mClickActions; action != nullptr; action = action->mNext)
        action->Run(this, 0);
    return 0;
}

int32_t Options_Gizmo::RunReleaseActions(int32_t argument)
{
    for (Options_Action* action = mReleaseActions; action != nullptr; action = action->mNext)
        action->Run(this, argument);
    return 0;
}

void AppendSibling(Options_Gizmo*& first, Options_Gizmo* gizmo)
{
    if (gizmo == nullptr)
        return;
    // Cleared first, so the gizmo does not bring along the siblings of a former chain.
    gizmo->SetNextSibling(nullptr);
    if (first == nullptr)
    {
        first = gizmo;
        return;
    }
    Options_Gizmo* last = first;
    while (last->GetNextSibling() != nullptr)
        last = last->GetNextSibling();
    last->SetNextSibling(gizmo);
}

int32_t Options_Gizmo::GoToPage(const char* name)
{
    // The result is -1 when the gizmo has no manager to change the page.
    return mParentOptionsScreens != nullptr ? mParentOptionsScreens->GoToPageByName(name, 0) : -1;
}

} // namespace qorv

