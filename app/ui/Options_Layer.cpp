/*
 * Holds a layer's pages and its own gizmos in two linked lists, which it owns, and works with one
 * current page at a time. Drawing, updates and the enter and leave calls go to that page and to
 * the layer's gizmos; other pages rest until SetCurrentPage picks them. AddPage and AddGizmo link
 * new members at the end and set their back pointers.
 */
#include "app/ui/Options_Layer.h"

#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_SourceSurface.h"

namespace qorv
{

namespace
{

// Children take the layer too, to any depth. The page is cleared because these gizmos belong to
// the layer itself.
void TakeLayer(Options_Gizmo* gizmo, Options_Layer* layer)
{
    gizmo->mLayer = layer;
    gizmo->mPage = nullptr;
    for (Options_Gizmo* child = gizmo->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        TakeLayer(child, layer);
}

bool ListCoversBackground(const Options_Gizmo* first)
{
    for (const Options_Gizmo* gizmo = first; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
    {
        if (gizmo->CoversBackground())
            return true;
    }
    return false;
}

bool ListHolds(const Options_Gizmo* first, const Options_Gizmo* wanted)
{
    for (const Options_Gizmo* gizmo = first; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
    {
        if (gizmo == wanted)
            return true;
    }
    return false;
}

} // namespace

Options_Layer::~Options_Layer()
{
    while (mFirstPage != nullptr)
    {
        // The link is read before the delete, as it goes with the page.
        Options_Page* next = mFirstPage->mNextPage;
        delete mFirstPage;
        mFirstPage = next;
    }
    while (mFirstGizmo != nullptr)
    {
        Options_Gizmo* next = mFirstGizmo->GetNextSibling();
        delete mFirstGizmo;
        mFirstGizmo = next;
    }
}

bool Options_Layer::HitTest(int32_t x, int32_t y) const
{
    const Options_Page* page = mCurrentPage;
    // Without a current page that has a background surface there is nothing to hit.
    if (!Options_Object::HitTest(x, y) || page == nullptr || page->mBGSurface == nullptr)
        return false;
    const int32_t dx = x - page->mLeft;
    const int32_t dy = y - page->mTop;
    // The right and bottom edges are outside: a page at left 100 with a surface 50 wide is hit at
    // x 149 but not at 150.
    return dx >= 0 && dy >= 0 && dx < page->mBGSurface->mWidth && dy < page->mBGSurface->mHeight;
}

void Options_Layer::Draw()
{
    if (mVisible == 0)
        return;
    if (mCurrentPage != nullptr)
    {
        // A single covering gizmo in either list is enough to pass false to the page's Draw. Only
        // top-level gizmos are asked.
        const bool covered = ListCoversBackground(mFirstGizmo) || ListCoversBackground(mCurrentPage->mFirstGizmo);
        mCurrentPage->Draw(!covered);
    }
    // The layer's gizmos come after the page and so lie over it.
    for (Options_Gizmo* gizmo = mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        gizmo->Draw();
}

int32_t Options_Layer::OnEnterLayer(int32_t, int32_t)
{
    return 0;
}

int32_t Options_Layer::OnLeaveLayer(int32_t, int32_t)
{
    return 0;
}

void Options_Layer::UpdateLayer()
{
    if (mCurrentPage != nullptr)
        mCurrentPage->UpdateGizmos();
    for (Options_Gizmo* gizmo = mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        gizmo->Update();
}

Options_Page* Options_Layer::AddPage(Options_Page* page)
{
    if (page == nullptr)
        return nullptr;
    ++mPageCount;
    page->mLayer = this;
    // An owner the page already has is kept.
    if (page->mOwner == nullptr)
        page->mOwner = mOwner;
    page->SetRect(mTop, mBottom, mLeft, mRight);
    // The page becomes the tail, so an old link must not remain. It must not be in another layer's
    // list, which this would cut short.
    page->mNextPage = nullptr;
    Options_Page** link = &mFirstPage;
    while (*link != nullptr)
        link = &(*link)->mNextPage;
    *link = page;
    // The first page added becomes the current one; later ones do not replace it.
    if (mCurrentPage == nullptr)
        mCurrentPage = page;
    return page;
}

Options_Gizmo* Options_Layer::AddGizmo(Options_Gizmo* gizmo)
{
    if (gizmo == nullptr)
        return nullptr;
    ++mGizmoCount;
    TakeLayer(gizmo, this);
    // The gizmo comes with a position relative to the layer: at left 10 in a layer at 100 it ends
    // up at 110.
    gizmo->MoveBy(mLeft, mTop);
    AppendSibling(mFirstGizmo, gizmo);
    return gizmo;
}

// Null keeps the present page. No enter or leave handlers run here, and LeavePage reaches only the
// current page, so it has to run before the switch to reach the old one.
void Options_Layer::SetCurrentPage(Options_Page* page)
{
    if (page != nullptr)
        mCurrentPage = page;
}

bool Options_Layer::Contains(const Options_Gizmo* gizmo) const
{
    return gizmo != nullptr &&
           (ListHolds(mFirstGizmo, gizmo) || (mCurrentPage != nullptr && ListHolds(mCurrentPage->mFirstGizmo, gizmo)));
}

void Options_Layer::EnterIfMarked()
{
    if (mEntered == 0)
        return;
    for (Options_Gizmo* gizmo = mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        gizmo->OnPageEnter();
    if (mCurrentPage != nullptr)
        mCurrentPage->EnterGizmos();
    // The mark is cleared last, so each mark gives one round of enter calls.
    mEntered = 0;
}

void Options_Layer::LeavePage()
{
    // Unlike entering, this depends on no mark: each call runs the handlers again.
    for (Options_Gizmo* gizmo = mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        gizmo->OnPageLeave();
    if (mCurrentPage != nullptr)
        mCurrentPage->LeaveGizmos();
}

} // namespace qorv
