/*
 * Walks the gizmo lists one chain at a time. Begin and Next call NextChain until it yields a gizmo
 * or ends the walk, so empty chains are skipped. Layers are fetched by index from 0, and the first
 * null layer ends everything.
 */
#include "app/ui/Options_GizmoIterator.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"

namespace qorv
{

void Options_GizmoIterator::Begin(OptionsScreens* manager)
{
    mManager = manager;
    mCurrent = nullptr;
    mLayer = nullptr;
    mLayerIndex = -1;
    mPage = nullptr;
    if (manager == nullptr)
    {
        mPhase = PHASE_NOT_STARTED;
        mDone = true;
        return;
    }
    mPhase = PHASE_MANAGER;
    mDone = false;
    mCurrent = manager->GetFloatingGizmos();
    while (mCurrent == nullptr && !mDone)
        NextChain();
}

void Options_GizmoIterator::Next()
{
    if (mDone)
        return;
    // The sibling link is read here, so the current gizmo must still exist when Next is called.
    if (mCurrent != nullptr)
        mCurrent = mCurrent->GetNextSibling();
    while (mCurrent == nullptr && !mDone)
        NextChain();
}

void Options_GizmoIterator::StartLayer(int32_t index)
{
    mLayerIndex = index;
    mLayer = mManager->GetLayer(index);
    if (mLayer == nullptr)
    {
        mDone = true;
        mCurrent = nullptr;
        return;
    }
    // The layer's own list may be empty; the loop in Begin or Next then asks for another chain.
    mPhase = PHASE_LAYER;
    mPage = nullptr;
    mCurrent = mLayer->mFirstGizmo;
}

void Options_GizmoIterator::NextChain()
{
    switch (mPhase)
    {
    case PHASE_MANAGER:
        StartLayer(0);
        return;
    case PHASE_LAYER:
        mPhase = PHASE_PAGES;
        mPage = mLayer->mFirstPage;
        mCurrent = mPage != nullptr ? mPage->mFirstGizmo : nullptr;
        // A layer without pages hands over to the next layer at once.
        if (mPage == nullptr)
            StartLayer(mLayerIndex + 1);
        return;
    case PHASE_PAGES:
        mPage = mPage != nullptr ? mPage->mNextPage : nullptr;
        if (mPage != nullptr)
        {
            mCurrent = mPage->mFirstGizmo;
            return;
        }
        StartLayer(mLayerIndex + 1);
        return;
    default:
        mDone = true;
        return;
    }
}

} // namespace qorv
