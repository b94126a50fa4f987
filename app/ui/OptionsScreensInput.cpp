// The UI manager's input step: the frame's mouse reduced to one event code and sent to the
// gizmo under it (a gizmo keeps the mouse while a button is held on it), the frame's key codes
// to the key-focus gizmo and the key handler, and the per-frame step of the pages.
#include "app/ui/OptionsScreens.h"

#include "app/input/HWInput.h"
#include "app/render/VidMan.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/StartMenus.h"

#include <algorithm>

namespace qorv
{

namespace
{

// Matched against the low byte of a key code in HandleKeys, so these values have to fit in 8 bits.
constexpr uint8_t kEscapeKey = 1;
constexpr uint8_t kEnterKey = 28;
constexpr uint8_t kUpKey = 200;
constexpr uint8_t kDownKey = 208;

// Events after which the gizmo under the mouse is looked for again; after the others (a
// button held or released, the wheel) the hovered gizmo keeps the mouse.
bool FindsHoverAnew(int32_t code)
{
    return code == MOUSE_LEFT_DOWN || code == MOUSE_LEFT_DOUBLE || code == MOUSE_NONE || code == MOUSE_RIGHT_DOWN ||
           code == MOUSE_MIDDLE_DOWN;
}

// The last gizmo of the list the point hits.
Options_Gizmo* LastHit(Options_Gizmo* first, int32_t x, int32_t y)
{
    // The walk goes on after a hit, so where gizmos overlap the one later in the list wins; an
    // empty list gives null.
    Options_Gizmo* hit = nullptr;
    for (Options_Gizmo* gizmo = first; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
    {
        if (gizmo->HitTest(x, y))
            hit = gizmo;
    }
    return hit;
}

} // namespace

// The order matters: the mouse is read, classified against mPreviousInput and dispatched, and
// mPreviousInput is overwritten at the end. Keys come after the mouse, so they act on whatever
// page the mouse event left current.
int32_t OptionsScreens::Update()
{
    mFrameTime = static_cast<float>(gVidMan.GetRealFrameTime());
    mTotalTime += mFrameTime;
    mPhase = 2;

    HWMouse& mouse = gHWInput.mMouse;
    mInput.left = mouse.mButtons[0] != 0 ? 1 : 0;
    mInput.middle = mouse.mButtons[1] != 0 ? 1 : 0;
    mInput.right = mouse.mButtons[2] != 0 ? 1 : 0;
    mInput.wheel = mouse.TakeWheelDelta();
    // Menu units: a normalised position of 1.0 gives 1 + 512 = 513 across and 1 + 384 = 385 down,
    // about the middle of the 1024 by 768 space the overlays use.
    mInput.x = 1 + static_cast<int32_t>(512.0f * mouse.mNormalisedX);
    mInput.y = 1 + static_cast<int32_t>(384.0f * mouse.mNormalisedY);
    // Compared with mPointerX and mPointerY rather than the previous mInput, because PressGizmo
    // moves mInput to the pressed gizmo, and that jump must not count as a mouse movement.
    if (mInput.x != mPointerX || mInput.y != mPointerY || mInput.left != 0 || mInput.middle != 0 ||
        mInput.right != 0 || mInput.wheel != 0)
        mKeysLeadFocus = false;
    mPointerX = mInput.x;
    mPointerY = mInput.y;

    Options_Gizmo* const old = mHoverGizmo;
    const int32_t code = ClassifyMouse();
    mInput.event = code;
    if (FindsHoverAnew(code))
        mHoverGizmo = nullptr;
    // This also searches when no gizmo was hovered, so a button held over empty space reaches the
    // first gizmo the pointer is dragged onto.
    if (mHoverGizmo == nullptr)
        mHoverGizmo = FindGizmoAt(nullptr, nullptr);
    // Done before DispatchMouse, so the old gizmo hears OnLostFocus before the new one gets
    // OnFocus or a click.
    if (mHoverGizmo != old && old != nullptr)
        old->OnLostFocus();
    if (old != nullptr && old == mHoverGizmo)
    {
        // Counting stops once the tool tip is fully unfolded: with a delay of 0.5 and an unfold
        // time of 0.25, nothing more is added from 0.75 on.
        if (mGizmoToolTipDelay + mGizmoToolTipUnfoldTime > mHoverTime)
            mHoverTime += mFrameTime;
    }
    else
    {
        mHoverTime = 0.0f;
    }
    if (mHoverGizmo != nullptr)
        DispatchMouse(code, old);

    const std::vector<uint16_t>& keys = gHWInput.mKeyboard.mPressedKeys;
    mKeyCount = std::min(static_cast<int32_t>(keys.size()), kMaxKeyCodes);
    std::copy(keys.begin(), keys.begin() + mKeyCount, mKeyCodes);
    uint8_t handled = 0;
    // The key-focus gizmo sees the keys first, but its answer is just handed on to OnAppKeys;
    // Escape, Enter and the arrows act in HandleKeys either way.
    if (mKeyFocusGizmo != nullptr && mKeyCount > 0)
        handled = mKeyFocusGizmo->OnKeys(mKeyCodes, mKeyCount) ? 1 : 0;
    HandleKeys(mKeyCount, mKeyCodes, handled);

    mPagesUpdatedByInput = gMenuFlowState == MENU_STARTING_UP;
    if (mPagesUpdatedByInput)
        UpdatePages();
    // Has to follow DispatchMouse, which takes a hold time of 0 as the start of a hold.
    // DrawDragIcon waits on the same timer.
    mHoldTime = code == MOUSE_LEFT_HELD ? mHoldTime + mFrameTime : 0.0f;
    CountFrames();
    mPreviousInput = mInput;
    return 0;
}

// Yields one code a frame. Later tests overwrite earlier ones, so the wheel beats the right
// button, then the middle, then the left: a right press while the left button is held is reported
// as MOUSE_RIGHT_DOWN.
int32_t OptionsScreens::ClassifyMouse()
{
    mClickTimer += mFrameTime;
    int32_t code = MOUSE_NONE;
    if (mInput.left != 0)
    {
        if (mPreviousInput.left != 0)
            code = MOUSE_LEFT_HELD;
        else
        {
            // The timer restarts at either kind of press, so three quick presses come out as down,
            // double, double.
            code = mClickTimer <= kDoublePressSeconds ? MOUSE_LEFT_DOUBLE : MOUSE_LEFT_DOWN;
            mClickTimer = 0.0f;
        }
    }
    else if (mPreviousInput.left != 0)
        code = MOUSE_LEFT_UP;
    if (mInput.middle != 0)
        code = mPreviousInput.middle != 0 ? MOUSE_MIDDLE_HELD : MOUSE_MIDDLE_DOWN;
    else if (mPreviousInput.middle != 0)
        code = MOUSE_MIDDLE_UP;
    if (mInput.right != 0)
        code = mPreviousInput.right != 0 ? MOUSE_RIGHT_HELD : MOUSE_RIGHT_DOWN;
    else if (mPreviousInput.right != 0)
        code = MOUSE_RIGHT_UP;
    if (mInput.wheel != 0)
        code = mInput.wheel > 0 ? MOUSE_WHEEL_FORWARD : MOUSE_WHEEL_BACK;
    return code;
}

void OptionsScreens::DispatchMouse(int32_t code, const Options_Gizmo* old)
{
    Options_Gizmo* gizmo = mHoverGizmo;
    switch (code)
    {
    case MOUSE_LEFT_DOWN:
    case MOUSE_LEFT_DOUBLE:
        if (gizmo->OnClick() == 0)
            PlayGizmoSound(gizmo->GetClickSoundName(), true);
        // A double press has already been delivered as a click, so a gizmo gets OnClick and then
        // OnDoubleClick.
        if (code == MOUSE_LEFT_DOUBLE)
            gizmo->OnDoubleClick();
        return;
    case MOUSE_LEFT_UP:
        if (gizmo->OnRelease() == 0)
            PlayGizmoSound(gizmo->GetReleaseSoundName(), false);
        // The pressed gizmo hears of the release while the drag data is still set; DropDragged
        // then clears it.
        DropDragged();
        return;
    case MOUSE_NONE:
        if (gizmo != old && gizmo->OnFocus() == 0)
            PlayGizmoSound(gizmo->GetFocusSoundName(), false);
        return;
    case MOUSE_LEFT_HELD:
    case MOUSE_RIGHT_HELD:
        if (mHoldTime == 0.0f)
            gizmo->OnHoldStart();
        gizmo->OnHold();
        PlayGizmoSound(gizmo->GetDragSoundName(), false);
        return;
    case MOUSE_RIGHT_DOWN:
        if (gizmo->OnRightClick() == 0)
            PlayGizmoSound(gizmo->GetClickSoundName(), true);
        return;
    case MOUSE_RIGHT_UP:
        if (gizmo->OnRightRelease() == 0)
            PlayGizmoSound(gizmo->GetReleaseSoundName(), false);
        DropDragged();
        return;
    case MOUSE_MIDDLE_DOWN:
        gizmo->OnMiddleDown();
        return;
    case MOUSE_WHEEL_FORWARD:
        gizmo->OnWheelUp();
        return;
    case MOUSE_WHEEL_BACK:
        gizmo->OnWheelDown();
        return;
    default:
        return;
    }
}

// Searches afresh because mHoverGizmo is still the gizmo that held the mouse, not the one now
// under the pointer. The drag ends even when nothing accepts it.
void OptionsScreens::DropDragged()
{
    Options_Gizmo* target = FindGizmoAt(nullptr, nullptr);
    if (target != nullptr && mDragData != nullptr && target->AcceptsDrop(mDragText.c_str()) == 1)
        target->OnDrop(mDragText.c_str(), mDragData, mDragValue);
    ClearDrag();
}

// Looks in the top layer alone, so lower layers get no mouse events. The layer's own gizmos win
// over those of its page, and for them outPage stays null.
Options_Gizmo* OptionsScreens::FindGizmoAt(Options_Layer** outLayer, Options_Page** outPage)
{
    if (outLayer != nullptr)
        *outLayer = nullptr;
    if (outPage != nullptr)
        *outPage = nullptr;
    Options_Layer* layer = mStackTop;
    if (layer == nullptr)
        return nullptr;
    if (Options_Gizmo* hit = LastHit(layer->mFirstGizmo, mInput.x, mInput.y))
    {
        if (outLayer != nullptr)
            *outLayer = layer;
        return hit;
    }
    if (layer->mCurrentPage == nullptr)
        return nullptr;
    Options_Page* page = layer->mCurrentPage->Resolve();
    Options_Gizmo* hit = LastHit(page->mFirstGizmo, mInput.x, mInput.y);
    if (hit != nullptr)
    {
        if (outLayer != nullptr)
            *outLayer = layer;
        if (outPage != nullptr)
            *outPage = page;
    }
    return hit;
}

int32_t OptionsScreens::HandleKeys(int32_t count, const uint16_t* codes, uint8_t handled)
{
    for (int32_t i = 0; i < count && codes != nullptr; ++i)
    {
        // Fetched again for each key, since the click made for an earlier key can change the stack
        // or the page.
        Options_Page* page = mStackTop != nullptr ? mStackTop->mCurrentPage : nullptr;
        if (page == nullptr)
            continue;
        // The modifier bits (Num Lock among them) do not change which key it is.
        switch (static_cast<uint8_t>(codes[i] & 0xFF))
        {
        case kEscapeKey:
            ClickGizmo(page->mEscTarget.c_str());
            break;
        case kEnterKey:
            PressEnter(page);
            break;
        case kUpKey:
            MoveKeyFocus(page, false);
            break;
        case kDownKey:
            MoveKeyFocus(page, true);
            break;
        default:
            break;
        }
    }
    return OnAppKeys(count, codes, handled);
}

// Floating gizmos are stepped even without a stack; of the layers, just the top one is.
int32_t OptionsScreens::UpdatePages()
{
    for (Options_Gizmo* gizmo = mFloatingGizmos; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        gizmo->Update();
    if (Options_Layer* layer = mStackTop)
    {
        layer->OnEnterLayer(mInput.x, mInput.y);
        layer->EnterIfMarked();
        layer->UpdateLayer();
    }
    return 0;
}

void OptionsScreens::ClickGizmo(const char* name)
{
    if (name == nullptr || name[0] == '\0' || mStackTop == nullptr || mStackTop->mCurrentPage == nullptr)
        return;
    if (Options_Gizmo* gizmo = FindGizmo(name))
        PressGizmo(gizmo);
}

// A named Enter target takes precedence: if that name finds no gizmo, nothing is pressed and the
// focused gizmo is not tried instead.
void OptionsScreens::PressEnter(Options_Page* page)
{
    if (page == nullptr)
        return;
    if (page->mEnterTarget.c_str()[0] != '\0')
        ClickGizmo(page->mEnterTarget.c_str());
    else if (Options_Gizmo* focused = page->GetFocusedGizmo())
        PressGizmo(focused);
}

void OptionsScreens::MoveKeyFocus(Options_Page* page, bool forwards)
{
    mKeysLeadFocus = true;
    page->MoveFocus(forwards);
}

// Calls the gizmo's handlers directly, without the sounds and the drop handling of DispatchMouse.
// Between click and release the pointer is put on the gizmo's corner, so code that asks for the
// mouse position during OnRelease gets a point there.
void OptionsScreens::PressGizmo(Options_Gizmo* gizmo)
{
    gizmo->OnClick();
    mKeyFocusGizmo = gizmo;
    // Until the next input step reads the mouse again.
    mInput.x = gizmo->mLeft;
    mInput.y = gizmo->mTop;
    gizmo->OnRelease();
}

void OptionsScreens::GetMousePos(int32_t* x, int32_t* y) const
{
    if (x != nullptr)
        *x = mInput.x;
    if (y != nullptr)
        *y = mInput.y;
}

void OptionsScreens::GetInputState(OptionsInputState* out) const
{
    if (out != nullptr)
        *out = mInput;
}

void OptionsScreens::SetCursor(int32_t kind)
{
    mInput.cursor = kind;
    gHWInput.mMouse.SetCursorShape(kind);
}

// An empty text is refused and leaves a drag already under way as it was. The data and the icon
// are kept as bare pointers, so they must outlive the drag.
void OptionsScreens::StartDrag(const char* text, void* data, int32_t value, Options_SourceSurface* icon)
{
    if (text == nullptr || text[0] == '\0')
        return;
    mDragText = text;
    mDragData = data;
    mDragValue = value;
    mDragIcon = icon;
}

void OptionsScreens::ClearDrag()
{
    mDragText.clear();
    mDragData = nullptr;
    mDragValue = 0;
    mDragIcon = nullptr;
}

} // namespace qorv
