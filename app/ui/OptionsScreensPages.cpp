// The UI manager's page switches: the draw stack of the layers that show (the top one takes
// the input), the history of the last eight pages left, and the popups dropped.
#include "app/ui/OptionsScreens.h"

#include "app/render/Render.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"

#include <algorithm>

namespace qorv
{

namespace
{

// The gamma ramps of a page switch: the normal one, and black.
constexpr int32_t kNormalRamp = 2;
constexpr int32_t kBlackRamp = 0;
constexpr float kFadeOutSeconds = 0.1f;
constexpr float kFadeInSeconds = 0.25f;

} // namespace

void OptionsScreens::UnlinkFromStack(Options_Layer* layer)
{
    // A layer without a previous one is on the stack only if it is the bottom, so a layer off the
    // stack is left alone. Without this test the else branches below would overwrite mStackBottom
    // and mStackTop with its null links.
    const bool onStack = layer == mStackBottom || layer->mPrevious != nullptr;
    if (!onStack)
        return;
    if (layer->mPrevious != nullptr)
        layer->mPrevious->mNext = layer->mNext;
    else
        mStackBottom = layer->mNext;
    if (layer->mNext != nullptr)
        layer->mNext->mPrevious = layer->mPrevious;
    else
        mStackTop = layer->mPrevious;
    // Cleared links are what makes the test above fail for this layer from now on.
    layer->mNext = nullptr;
    layer->mPrevious = nullptr;
}

void OptionsScreens::PushOnStack(Options_Layer* layer)
{
    // A layer already on the stack is moved to the top, not linked twice: with A, B, C from the
    // bottom, pushing A gives B, C, A.
    UnlinkFromStack(layer);
    layer->mPrevious = mStackTop;
    layer->mNext = nullptr;
    if (mStackTop != nullptr)
        mStackTop->mNext = layer;
    else
        mStackBottom = layer;
    mStackTop = layer;
}

int32_t OptionsScreens::StackSize() const
{
    int32_t size = 0;
    for (const Options_Layer* layer = mStackBottom; layer != nullptr; layer = layer->mNext)
        ++size;
    return size;
}

void OptionsScreens::PushHistory(Options_Page* page)
{
    if (page == nullptr)
        return;
    // A full history drops its oldest page: entries 1 to 7 move down to 0 to 6 and the new page
    // takes place 7. The copy runs forwards, which is sound for a target that begins before its
    // source.
    if (mHistoryCount == kHistorySize)
    {
        std::copy(mHistory + 1, mHistory + kHistorySize, mHistory);
        --mHistoryCount;
    }
    mHistory[mHistoryCount++] = page;
}

// Returns 1 after a switch and 0 when no layer holds the page, a null page included. The target
// layer may be the top one itself, in which case only its current page changes.
int32_t OptionsScreens::GoToPage(Options_Page* page, bool pushHistory, bool fade)
{
    Options_Layer* top = mStackTop;
    if (top != nullptr && pushHistory)
    {
        // Going to a page already in the history counts as going back: it and the pages after it
        // are cut off. With A, B, C held and D showing, a switch to B leaves just A. Otherwise the
        // page being left is pushed, unless it is the one asked for.
        Options_Page** const end = mHistory + mHistoryCount;
        Options_Page** const onTheWay = page != nullptr ? std::find(mHistory, end, page) : end;
        if (onTheWay != end)
            mHistoryCount = static_cast<int32_t>(onTheWay - mHistory);
        else if (page != top->mCurrentPage)
            PushHistory(top->mCurrentPage);
    }
    // The page is found before anything is left: a page no layer holds changes nothing
    // but the history, and the page that shows stays as it is.
    Options_Layer* target = nullptr;
    for (int32_t i = 0; page != nullptr && i < mLayers.Count() && target == nullptr; ++i)
    {
        Options_Layer* layer = mLayers.PeekAt(i);
        for (const Options_Page* held = layer->mFirstPage; held != nullptr; held = held->mNextPage)
        {
            if (held == page)
                target = layer;
        }
    }
    if (target == nullptr)
        return 0;
    if (top != nullptr)
    {
        // The old page must be left and its gizmos' textures released before mCurrentPage is set
        // below, since top and target can be the same layer.
        top->LeavePage();
        if (top->mCurrentPage != nullptr)
        {
            for (Options_Gizmo* gizmo = top->mCurrentPage->mFirstGizmo; gizmo != nullptr;
                 gizmo = gizmo->GetNextSibling())
                gizmo->ReleasePolygonTextures();
        }
    }
    if (target->mType == LAYER_MODAL)
        fade = false;
    // A positive status time suppresses the fade for this one switch and is then reset to -1, so
    // that a later switch can fade again.
    if (mStatusTime > 0.0f)
    {
        fade = false;
        mStatusTime = -1.0f;
    }
    PushOnStack(target);
    target->mCurrentPage = page;
    if (fade)
    {
        // Down to black in 0.1 seconds, then back to the normal ramp in 0.25 seconds; the calls
        // must stay in this order to end on the normal ramp.
        gRender.FadeGamma(kNormalRamp, kBlackRamp, kFadeOutSeconds, true);
        gRender.FadeGamma(kBlackRamp, kNormalRamp, kFadeInSeconds, false);
    }
    // The key focus survives only if its gizmo belongs to the layer now on top.
    if (mKeyFocusGizmo != nullptr && !target->Contains(mKeyFocusGizmo))
        mKeyFocusGizmo = nullptr;
    target->MarkEntered();
    return 1;
}

int32_t OptionsScreens::GoToPageByName(const char* name, int32_t fade)
{
    if (name == nullptr)
        return 0;
    return GoToPage(FindPage(name), true, fade != 0);
}

bool OptionsScreens::GoToLastPage()
{
    // A popup dropped leaves the page under it on the history and shown.
    const Options_Page* shown = mStackTop != nullptr ? mStackTop->mCurrentPage : nullptr;
    // Entries equal to the page that shows are skipped, or going back would lead to the same page.
    // With A, B held and B showing, B is dropped and A is opened.
    while (mHistoryCount > 0 && mHistory[mHistoryCount - 1] == shown)
        --mHistoryCount;
    if (mHistoryCount == 0)
        return false;
    Options_Page* page = mHistory[mHistoryCount - 1];
    // pushHistory is false so that the page being left isn't recorded again; the entry just used
    // is taken off afterwards.
    GoToPage(page, false, false);
    --mHistoryCount;
    return false;
}

const char* OptionsScreens::GetPreviousPageName() const
{
    return mHistoryCount >= 2 ? mHistory[mHistoryCount - 1]->GetName() : nullptr;
}

const char* OptionsScreens::GetCurrentPageName() const
{
    if (mStackTop == nullptr || mStackTop->mCurrentPage == nullptr)
        return nullptr;
    return mStackTop->mCurrentPage->GetName();
}

bool OptionsScreens::DropPopups()
{
    // Taken before the loop, so the result tells whether a popup was on top, even if it is the
    // only layer and stays.
    const bool popup = mStackTop != nullptr && mStackTop->mType == LAYER_MODAL;
    // Stops at the first layer that isn't modal, and never empties the stack. The size is counted
    // anew each round because unlinking changes mStackTop.
    while (mStackTop != nullptr && mStackTop->mType == LAYER_MODAL && StackSize() > 1)
        UnlinkFromStack(mStackTop);
    return popup;
}

void OptionsScreens::RemoveLayerFromStackByName(const char* name)
{
    Options_Layer* layer = FindLayer(name);
    if (layer == nullptr)
        return;
    if (layer->mFirstPage != nullptr)
    {
        for (Options_Gizmo* gizmo = layer->mFirstPage->mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
            gizmo->OnPageLeave();
    }
    UnlinkFromStack(layer);
}

} // namespace qorv
