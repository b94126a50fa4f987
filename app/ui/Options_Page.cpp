#include "app/ui/Options_Page.h"

#include "app/core/Trace.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_SourceSurface.h"

#include <vector>

namespace qorv
{

namespace
{

// Half a side of n > 0 rounded up; 0 otherwise.
int32_t PageHalfSide(int32_t n)
{
    return n > 0 ? (n + 1) / 2 : 0;
}

} // namespace

Options_Page::Options_Page(Options_SourceSurface* surface)
{
    SetBackground(surface, true);
}

Options_Page::~Options_Page()
{
    while (mFirstGizmo != nullptr)
    {
        Options_Gizmo* next = mFirstGizmo->GetNextSibling();
        delete mFirstGizmo;
        mFirstGizmo = next;
    }
}

Options_Page* Options_Page::GetTargetPage() const
{
    if (mOwner == nullptr || mTargetPageName.c_str()[0] == '\0')
        return nullptr;
    return mOwner->FindPage(mTargetPageName.c_str());
}

Options_Page* Options_Page::Resolve()
{
    Options_Page* page = this;
    std::vector<const Options_Page*> passed;
    while (Options_Page* target = page->GetTargetPage())
    {
        passed.push_back(page);
        for (const Options_Page* earlier : passed)
        {
            if (earlier != target)
                continue;
            if (!target->mLoopReported)
            {
                target->mLoopReported = true;
                TRACE_LINE(TRACE_ERROR, "The page pointers of page %s come back to it: it stands for itself",
                           target->GetName());
            }
            return target;
        }
        page = target;
    }
    return page;
}

void Options_Page::AddGizmo(Options_Gizmo* gizmo)
{
    if (gizmo == nullptr)
        return;
    Options_Page* page = Resolve();
    gizmo->mPage = page;
    gizmo->MoveBy(page->mLeft, page->mTop);
    AppendSibling(page->mFirstGizmo, gizmo);
    ++page->mGizmoCount;
}

void Options_Page::Draw(bool withBackground)
{
    Options_Page* page = Resolve();
    // The background's picture is drawn here once the menus have pictures.
    (void)withBackground;
    for (Options_Gizmo* gizmo = page->mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        gizmo->Draw();
}

void Options_Page::UpdateGizmos()
{
    for (Options_Gizmo* gizmo = Resolve()->mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        gizmo->Update();
}

void Options_Page::EnterGizmos()
{
    for (Options_Gizmo* gizmo = Resolve()->mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        gizmo->OnPageEnter();
}

void Options_Page::LeaveGizmos()
{
    for (Options_Gizmo* gizmo = Resolve()->mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        gizmo->OnPageLeave();
}

void Options_Page::SetBackground(Options_SourceSurface* surface, bool centre)
{
    if (surface == nullptr)
        return;
    // A second SURFACE in a page's block is the menu file's fault: said, and the first kept.
    if (mBGSurface != nullptr)
    {
        TRACE_LINE(TRACE_ERROR, "Page %s has a second background: the first is kept", GetName());
        return;
    }
    mBGSurface = surface;
    if (centre && mLayer != nullptr)
    {
        const int32_t left = PageHalfSide(mLayer->mRight - mLayer->mLeft) - surface->mWidth / 2;
        const int32_t top = PageHalfSide(mLayer->mBottom - mLayer->mTop) - surface->mHeight / 2;
        MoveTo(left, top);
    }
    // The background's polygon is made here once the menus have pictures.
}

} // namespace qorv
