/*
 * Lists control functions as rows beside what they are bound to, and rebinds one through a capture
 * that runs over several calls. A press on a row calls CaptureStep(true), which opens the popup
 * page; the popup's query text then calls CaptureStep(false) from its Update until an input has
 * been captured and stored and the earlier page is back. A row stands for function mFirstShown
 * plus its index, so the shown range and the rows have to change together. The bindings themselves
 * stay in gPlrFile, and the list notices a change by comparing its rows with them.
 */
#include "app/ui/pages/ControlConfigList.h"

#include "app/core/Dictionary.h"
#include "app/core/Trace.h"
#include "app/input/HWCatalogue.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_SelectBoxItem.h"

#include <cstdio>
#include <cstring>

namespace qorv
{

namespace
{

constexpr int32_t kControlCount = CF_MAXIMUM;
// The rows' columns: the function's name, and its binding's name from x 220 of the row.
constexpr const char* kRowColumns = "0 220";
// Controllers 1 and 2 may split an axis between two functions; controller 3's are left alone.
constexpr int32_t kSplitAxisControllers = 2;

// The other half of a split axis's half, and the axis' centre option index; false for any
// other code.
bool FindOppositeHalf(int32_t code, int32_t& opposite, int32_t& centreIndex)
{
    for (int32_t c = 0; c < kSplitAxisControllers; ++c)
    {
        for (int32_t a = 0; a < HWCatalogue::kAxes; ++a)
        {
            // The code is compared with both halves of an axis, and the first match ends the
            // search. Centre options lie controller by controller: a = 2 on the second controller
            // (c = 1) gives index kAxes + 2.
            const int32_t plus = HWCatalogue::AxisHalfId(c, a, false);
            const int32_t minus = HWCatalogue::AxisHalfId(c, a, true);
            if (code == plus || code == minus)
            {
                opposite = code == plus ? minus : plus;
                centreIndex = c * HWCatalogue::kAxes + a;
                return true;
            }
        }
    }
    return false;
}

bool Holds(const PFDataControl& option, BindingValue binding)
{
    return option.mDevice == binding.mKind && option.mKey == binding.mCode;
}

} // namespace

bool Options_ControlConfigList::BuildRowText(int32_t control, char* text, int32_t size, bool add)
{
    const char* name = gHWInput.GetControlName(control);
    // A size of zero or less is refused here, because the casts to size_t below would turn a
    // negative one into a huge limit.
    if (name == nullptr || size <= 0)
        return false;
    std::snprintf(text, static_cast<size_t>(size), "%s", name);
    AppendColumnSeparator(text, size);
    const PFDataControl& option = gPlrFile.CONTROL_binding[control];
    const char* binding = HWInput::GetBindingName({option.mDevice, option.mKey});
    const size_t used = std::strlen(text);
    // Appends at the terminator with the space still left as the limit, so a long binding name is
    // cut short. An unnamed binding leaves its column empty.
    std::snprintf(text + used, static_cast<size_t>(size) - used, "%s", binding != nullptr ? binding : "");
    if (add)
        AddRow(text, kRowColumns, GetFontName(), nullptr, false, nullptr, -1, -1, -1, -1, nullptr);
    return true;
}

// An index without a name adds no row, so the mapping from row to function holds while the whole
// shown range has names.
void Options_ControlConfigList::Fill()
{
    RemoveAllItems();
    char text[kRowTextSize];
    for (int32_t control = mFirstShown; control < mEndShown; ++control)
        BuildRowText(control, text, kRowTextSize, true);
}

void Options_ControlConfigList::ShowFromTop()
{
    // The scroll position is reset before the layout, and the thumb is placed last because it is
    // derived from the first row.
    mFirstRow = 0;
    Options_SelectBox::UpdateLayout();
    ThumbFromFirstRow();
}

void Options_ControlConfigList::SetControlPage(int32_t page)
{
    mControlPage = page;
    // The ranges are half-open and adjoin: 0 to 9, 10 to 21, 22 to 33, then 34 to the last
    // function.
    switch (page)
    {
    case 0:
        mFirstShown = 0;
        mEndShown = kControlCount;
        break;
    case 1:
        mFirstShown = 0;
        mEndShown = 10;
        break;
    case 2:
        mFirstShown = 10;
        mEndShown = 22;
        break;
    case 3:
        mFirstShown = 22;
        mEndShown = 34;
        break;
    case 4:
        mFirstShown = 34;
        mEndShown = kControlCount;
        break;
    default:
        mFirstShown = 0;
        mEndShown = 9;
        mControlPage = 1;
        break;
    }
    // Fill reads the range set above. The scroll position goes back to the top because the old one
    // may lie beyond the end of a shorter group.
    Fill();
    ShowFromTop();
}

void Options_ControlConfigList::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    mControlPage = 0;
    mFirstShown = 0;
    mEndShown = kControlCount;
    Fill();
    ShowFromTop();
}

void Options_ControlConfigList::Update()
{
    char text[kRowTextSize];
    for (int32_t row = 0; row < mEndShown - mFirstShown; ++row)
    {
        const char* shown = GetItemText(row);
        // With add false the expected text goes into the local buffer and no row is added. The
        // null test must precede strcmp; a missing row counts as a mismatch.
        if (!BuildRowText(mFirstShown + row, text, kRowTextSize, false) || shown == nullptr ||
            std::strcmp(shown, text) != 0)
        {
            // Fill renews the whole range, so the remaining rows need no comparison.
            Fill();
            break;
        }
    }
    Options_SelectBox::UpdateLayout();
    // Cleared before the early returns, so that a pointer outside the list, or an empty list,
    // leaves no row from an earlier frame marked.
    mHoverRow = -1;
    if (GetCount() == 0 || mVisibleRows <= 0 || mParentOptionsScreens == nullptr)
        return;
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    if (x < mLeft || x > mRight)
        return;
    mHoverRow = GetRowAtY(y);
}

int32_t Options_ControlConfigList::OnClick()
{
    // The base class has to handle the press first: it selects the row, and CaptureStep takes the
    // function from that selection.
    const int32_t result = Options_SelectBox::OnClick();
    if (mDisabled != 0)
        return result;
    gPlrFile.GAMEOPT_basic_controls.Set(0);
    int32_t x = 0;
    int32_t y = 0;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GetMousePos(&x, &y);
    // The pointer must be left of both points, so the smaller of the two is the limit, whichever
    // it is.
    if (x < GetPointX(0) && x < GetPointX(1))
        CaptureStep(true);
    return 0;
}

void Options_ControlConfigList::CaptureStep(bool start)
{
    // Without a selected row there is no function to bind: on a group page the first shown
    // function would otherwise be taken for the one pressed.
    if (GetSelectedIndex() < 0)
        return;
    // With group 2 shown, mFirstShown is 10, so selected row 3 gives function 13. This runs on
    // later steps too: they need a selected, named function even though the store uses
    // mBoundControl.
    const int32_t control = GetSelectedIndex() + mFirstShown;
    if (start)
        mCaptureState = CAPTURE_START;
    if (control < 0 || control >= kControlCount)
        return;
    const char* name = gHWInput.GetControlName(control);
    if (name == nullptr)
        return;
    switch (mCaptureState)
    {
    case CAPTURE_START:
    {
        // Kept for the store, which happens in a later call and must not depend on the selection
        // at that time.
        mBoundControl = control;
        // The page name has to be read before the switch to the popup, and is copied into
        // mReturnPage for the way back.
        const char* current = mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetCurrentPageName() : nullptr;
        mReturnPage = current != nullptr ? current : "";
        if (mParentOptionsScreens != nullptr)
            mParentOptionsScreens->GoToPageByName(kPopupPage, 0);
        mPrompt = gDictionary.Translate("");
        mPrompt += ' ';
        mPrompt += gDictionary.Translate(name);
        // Set anew for each capture, so that its first CaptureControl call receives true and the
        // following ones false.
        mFirstPoll = true;
        mCaptureState = CAPTURE_WAITING;
        break;
    }
    case CAPTURE_WAITING:
    {
        const char* inputName = nullptr;
        BindingValue binding;
        const bool captured = gHWInput.CaptureControl(inputName, binding, mFirstPoll);
        mFirstPoll = false;
        if (!captured)
            break;
        mCaptureState = CAPTURE_CAPTURED;
        // Any input that is not a key is stored as KIND_DIGITAL with its code unchanged, the kind
        // under which ApplyCapturedBinding looks for axis halves.
        if (binding.mKind != HWControl::KIND_KEY)
        {
            mPending = {HWControl::KIND_DIGITAL, binding.mCode};
            break;
        }
        const int32_t code = HWInput::FilterBindableKey(binding.mCode);
        mPending = {HWControl::KIND_KEY, code < 0 ? HWControl::kUnboundCode : code};
        if (code < 0)
        {
            if (mParentOptionsScreens != nullptr)
                mParentOptionsScreens->AddMessage(gDictionary.Translate("Reserved Key"));
            // A refused key puts the state back to waiting, so the popup stays open and polls
            // again. The unbound value in mPending is not stored, since storing happens in
            // CAPTURE_CAPTURED alone.
            mCaptureState = CAPTURE_WAITING;
        }
        break;
    }
    case CAPTURE_CAPTURED:
        // Reached on the call after the capturing one, as a call runs a single case. The binding
        // is stored before the aid restrictions are applied.
        ApplyCapturedBinding();
        if (mParentOptionsScreens != nullptr)
            mParentOptionsScreens->GoToPageByName(mReturnPage.c_str(), 0);
        mCaptureState = CAPTURE_IDLE;
        gPlrFile.ApplyAidRestrictions(true);
        break;
    default:
        break;
    }
}

void Options_ControlConfigList::ClearDuplicates(BindingValue binding)
{
    for (int32_t i = 0; i < kControlCount; ++i)
    {
        PFDataControl& option = gPlrFile.CONTROL_binding[i];
        if (Holds(option, binding))
        {
            // Unbound is written as a key with kUnboundCode, the same pair CaptureStep uses for a
            // refused key.
            option.mDevice = HWControl::KIND_KEY;
            option.mKey = HWControl::kUnboundCode;
        }
    }
}

void Options_ControlConfigList::ApplyCapturedBinding()
{
    // Clearing must come first, or it would wipe the new binding as well. If function 3 holds a
    // key now given to function 7, 3 becomes unbound and then 7 receives it; giving a function the
    // binding it already has also works.
    ClearDuplicates(mPending);
    PFDataControl& bound = gPlrFile.CONTROL_binding[mBoundControl];
    bound.mDevice = mPending.mKind;
    bound.mKey = mPending.mCode;
    int32_t opposite = 0;
    int32_t centreIndex = 0;
    // The kind is tested first because FindOppositeHalf compares bare codes and could not tell a
    // key from an axis half.
    if (mPending.mKind != HWControl::KIND_DIGITAL || !FindOppositeHalf(mPending.mCode, opposite, centreIndex))
        return;
    for (int32_t i = 0; i < kControlCount; ++i)
    {
        // The centre changes only if some function holds the other half, that is, when the axis
        // really serves two functions. One holder is enough, so the search stops there.
        if (Holds(gPlrFile.CONTROL_binding[i], {HWControl::KIND_DIGITAL, opposite}))
        {
            gPlrFile.CONTROL_axis_center[centreIndex].Set(0.5f);
            return;
        }
    }
}

void Options_ControlQueryText::Update()
{
    SetAlignment(2);
    if (mParentOptionsScreens == nullptr)
        return;
    const int32_t count = mParentOptionsScreens->GetHistoryCount();
    // The history holds the pages left: its last is the one the popup was opened from.
    Options_Page* page = count >= 1 ? mParentOptionsScreens->GetHistoryPage(count - 1) : nullptr;
    Options_ControlConfigList* list = nullptr;
    for (Options_Gizmo* gizmo = page != nullptr ? page->mFirstGizmo : nullptr; gizmo != nullptr && list == nullptr;
         gizmo = gizmo->GetNextSibling())
    {
        // Both the ordinary and the single-instance kind are accepted. Should the cast fail, list
        // stays null and the loop goes on to the next gizmo.
        if (gizmo->mTypeIndex == Options_ControlConfigList::kTypeIndex ||
            gizmo->mTypeIndex == Options_ControlConfigList::kUniqueTypeIndex)
            list = dynamic_cast<Options_ControlConfigList*>(gizmo);
    }
    if (list == nullptr)
    {
        // A menu file's fault, which would repeat every frame: said once.
        if (!mReported)
        {
            std::fprintf(stderr, "The controls popup finds no control list on the page before it (%s).\n",
                         page != nullptr ? page->GetName() : "none");
            TRACE_LINE(TRACE_ERROR, "No configuration list to work with on page %s",
                       page != nullptr ? page->GetName() : "none");
            mReported = true;
        }
        return;
    }
    // The step runs before the prompt is read, since starting a capture rewrites it. The caption
    // is then set only if its text differs.
    list->CaptureStep(false);
    if (std::strcmp(GetCaptionText(), list->GetPrompt()) != 0)
        SetCaption1(list->GetPrompt());
}

int32_t Options_ControlPageButton::OnClick()
{
    const int32_t result = Options_Button::OnClick();
    if (Options_ControlConfigList* list = FindControlConfigList(mParentOptionsScreens))
        list->SetControlPage(mControlPage);
    return result;
}

int32_t Options_ControlPageButton::OnUpdate()
{
    const Options_ControlConfigList* list = FindControlConfigList(mParentOptionsScreens);
    // Without a list nothing counts as shown, so the button becomes enabled. SetDisabled is called
    // just when the state has to change.
    const bool shown = list != nullptr && list->GetControlPage() == mControlPage;
    if (shown != IsDisabled())
        SetDisabled(shown);
    return 0;
}

Options_ControlConfigList* FindControlConfigList(OptionsScreens* menus)
{
    if (menus == nullptr)
        return nullptr;
    // Asks for the single-instance kind alone, so a list of the ordinary kind is not found here.
    // The cast gives null for a missing gizmo or one of another class.
    return dynamic_cast<Options_ControlConfigList*>(
        menus->GetUniqueGizmo(Options_ControlConfigList::kUniqueTypeIndex));
}

} // namespace qorv
