/*
 * Runs one page of a menu: owns its gizmos and background polygon, and passes drawing, updating,
 * entering and leaving on to the gizmos in list order. Those calls first go through Resolve, so a
 * page that points to another works on that page's list and leaves its own alone. SetBackground
 * works on the page itself. A gizmo gets the page's corner added once, when it is added, so a page
 * that is to be centred needs its background first.
 */
#include "app/ui/Options_Page.h"

#include "app/ui/OptionsReport.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Polygon.h"
#include "app/ui/Options_SourceSurface.h"

#include <vector>

namespace qorv
{

namespace
{

// Half a side of n > 0 rounded up; 0 otherwise.
int32_t PageHalfSide(int32_t n)
{
    // A layer with inclusive edges 0 and 1023 has a difference of 1023, and rounding up gives its
    // true middle, 512.
    return n > 0 ? (n + 1) / 2 : 0;
}

} // namespace

Options_Page::Options_Page(Options_SourceSurface* surface)
{
    // No layer is set yet at this point, so the request to centre has no effect here.
    SetBackground(surface, true);
}

Options_Page::~Options_Page()
{
    delete mBGPoly;
    while (mFirstGizmo != nullptr)
    {
        // The link is read before the gizmo that holds it is deleted.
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
        // The page goes in before the comparison, so one that names itself is caught at once. For
        // A to B to C to B, the walk stops at C and returns B.
        passed.push_back(page);
        for (const Options_Page* earlier : passed)
        {
            if (earlier != target)
                continue;
            if (!target->mLoopReported)
            {
                target->mLoopReported = true;
                OPTIONS_REPORT("The page pointers of page %s come back to it: it stands for itself",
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
    // The background goes first so that the gizmos are painted over it.
    if (withBackground && page->mBGSurface != nullptr && page->mBGPoly != nullptr)
    {
        Options_Polygon& background = *page->mBGPoly;
        // The page knows its manager once it is in a layer, and may have moved since.
        background.SetOwner(page->mOwner);
        int32_t x = 0;
        int32_t y = 0;
        background.GetPosition(&x, &y);
        if (x != page->mLeft || y != page->mTop)
            background.SetPosition(page->mLeft, page->mTop);
        background.Draw();
    }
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
        OPTIONS_REPORT("Page %s has a second background: the first is kept", GetName());
        return;
    }
    mBGSurface = surface;
    if (centre && mLayer != nullptr)
    {
        // In a layer from 0 to 1023, a picture 800 wide gives 512 - 400 = 112. A picture larger
        // than the layer gives a negative corner.
        const int32_t left = PageHalfSide(mLayer->mRight - mLayer->mLeft) - surface->mWidth / 2;
        const int32_t top = PageHalfSide(mLayer->mBottom - mLayer->mTop) - surface->mHeight / 2;
        MoveTo(left, top);
    }
    delete mBGPoly;
    mBGPoly = new Options_Polygon(mOwner);
    if (mBGPoly->Create(true))
    {
        mBGPoly->SetSurfaceName(surface->mName.c_str());
        mBGPoly->SetPosition(mLeft, mTop);
        mBGPoly->SetSize(surface->mWidth, surface->mHeight);
    }
}

} // namespace qorv
