/*
 * Links layers, pages and gizmos into the menu tree, finds them by name, lays them out and takes
 * them down again. Adding a gizmo sets its pointer to the manager before it joins a layer, a page
 * or the floating list, and the searches walk those lists. DeleteMenus does the teardown for both
 * FreeAll and the destructor, and clears the pointers into the tree before the objects go. The
 * operations meant for the application return neutral values here.
 */
#include "app/ui/OptionsScreens.h"

#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Font.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_GizmoIterator.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_SourceSurface.h"
#include "app/ui/Options_UISound.h"
#include "engine/graphics/zelkFont.h"
#include "engine/util/StringUtil.h"
#include "framework/GameGlobal.h"
#include "platform/MessageBox.h"
#include "platform/SystemError.h"

#include <algorithm>

namespace qorv
{

OptionsScreens* gOptionsObjectPtr = nullptr;

namespace
{

// The game's rebuild deletes the manager a run left, as a quit does.
const GameGlobal sOptionsObjectGlobal(
    "gOptionsObjectPtr",
    []
    {
        // Deleting null does nothing, and the pointer is cleared so that a second run cannot
        // delete the same manager twice.
        delete gOptionsObjectPtr;
        gOptionsObjectPtr = nullptr;
    },
    GLOBAL_RANK_FIRST);

// Siblings are walked by the loop and children by recursion, so a parent is laid out before its
// children. A null start does nothing, which covers a page or gizmo without any.
void LayOutTree(Options_Gizmo* gizmo)
{
    for (; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
    {
        gizmo->UpdateLayout();
        LayOutTree(gizmo->GetFirstChild());
    }
}

} // namespace

OptionsScreens::OptionsScreens()
{
    SetToolTipFont(kDefaultToolTipFont);
}

// Unlike FreeAll, this sends no OnUnload round the gizmos before deleting them.
OptionsScreens::~OptionsScreens()
{
    DeleteMenus();
    CloseArchives();
    ZelkReleaseFont(mToolTipFont);
}

void OptionsScreens::SetTextBuffer(const char*)
{
}

const char* OptionsScreens::GetTextBuffer()
{
    return "";
}

const char* OptionsScreens::GetMenuFileName()
{
    return mMenuFile.c_str();
}

const char* OptionsScreens::GetOptionsDictionaryPath()
{
    return "";
}

const char* OptionsScreens::GetAssetArchivePath()
{
    return "";
}

Options_Gizmo* OptionsScreens::CreateGizmo(const char*)
{
    return nullptr;
}

Options_Gizmo* OptionsScreens::GetUniqueGizmo(int32_t)
{
    return nullptr;
}

int32_t OptionsScreens::OnAppKeys(int32_t, const uint16_t*, uint8_t)
{
    return 0;
}

void OptionsScreens::OnEnterMenus()
{
}

void OptionsScreens::AddLayer(Options_Layer* layer)
{
    if (layer == nullptr)
        return;
    mLayers.Append(layer, true);
    // Kept beside the list's own count, so both must change together, as they do in DeleteMenus.
    ++mLayerCount;
    layer->mOwner = this;
    layer->mVisible = 1;
}

void OptionsScreens::AddGizmoToLayer(Options_Gizmo* gizmo, Options_Layer* layer)
{
    if (gizmo == nullptr || layer == nullptr)
        return;
    gizmo->mParentOptionsScreens = this;
    layer->AddGizmo(gizmo);
}

void OptionsScreens::AddGizmoToPage(Options_Gizmo* gizmo, Options_Layer* layer, Options_Page* page)
{
    if (gizmo == nullptr || page == nullptr)
        return;
    // A null layer is accepted and stored as it is; only the gizmo and the page are required.
    gizmo->mParentOptionsScreens = this;
    gizmo->mLayer = layer;
    page->AddGizmo(gizmo);
}

Options_Gizmo* OptionsScreens::AddFloatingGizmo(Options_Gizmo* gizmo, const char* name)
{
    if (gizmo == nullptr)
        return nullptr;
    gizmo->mParentOptionsScreens = this;
    // A floating gizmo belongs to the manager alone, so any earlier layer and page are cleared.
    gizmo->mLayer = nullptr;
    gizmo->mPage = nullptr;
    if (name != nullptr)
        gizmo->SetName(name);
    AppendSibling(mFloatingGizmos, gizmo);
    return gizmo;
}

Options_Layer* OptionsScreens::FindLayer(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    return mLayers.Find([name](const Options_Layer& layer) { return layer.HasName(name); });
}

Options_Page* OptionsScreens::FindPage(const char* name) const
{
    Options_Page* found = nullptr;
    if (name == nullptr)
        return nullptr;
    // The walk does not stop at a match: with pages of one name in layers 0 and 2, the one in
    // layer 2 is returned.
    for (int32_t i = 0; i < mLayers.Count(); ++i)
    {
        for (Options_Page* page = mLayers.PeekAt(i)->mFirstPage; page != nullptr; page = page->mNextPage)
        {
            if (page->HasName(name))
                found = page;
        }
    }
    return found;
}

Options_Gizmo* OptionsScreens::FindGizmo(const char* name)
{
    if (name == nullptr)
        return nullptr;
    Options_GizmoIterator walk;
    for (walk.Begin(this); walk.Current() != nullptr; walk.Next())
    {
        if (walk.Current()->HasName(name))
            return walk.Current();
    }
    return nullptr;
}

// The flag has the opposite sense to the name: true enables, as SetDisabled gets its reverse. Each
// gizmo of the name is changed, not just the first.
void OptionsScreens::SetGizmosDisabledByName(const char* name, bool enable)
{
    if (name == nullptr)
        return;
    Options_GizmoIterator walk;
    for (walk.Begin(this); walk.Current() != nullptr; walk.Next())
    {
        if (walk.Current()->HasName(name))
            walk.Current()->SetDisabled(!enable);
    }
}

void OptionsScreens::SetLoadingScreenPage(Options_Page* page)
{
    // Null is ignored, so this call cannot clear the page; DeleteMenus does.
    if (page != nullptr)
        mLoadingScreenPage = page;
}

// Floating gizmos are in no layer and get no UpdateLayout from here.
void OptionsScreens::PostLoadAll()
{
    for (int32_t i = 0; i < mLayers.Count(); ++i)
    {
        const Options_Layer* layer = mLayers.PeekAt(i);
        for (const Options_Page* page = layer->mFirstPage; page != nullptr; page = page->mNextPage)
            LayOutTree(page->mFirstGizmo);
        LayOutTree(layer->mFirstGizmo);
    }
}

void OptionsScreens::RegisterReleaseGizmo(Options_Gizmo* gizmo)
{
    // A gizmo registers at every layout: it is listed once.
    if (gizmo != nullptr && std::find(mReleaseList.begin(), mReleaseList.end(), gizmo) == mReleaseList.end())
        mReleaseList.push_back(gizmo);
}

void OptionsScreens::ReleaseRegisteredGizmos()
{
    // The list is kept, so the same gizmos are called again at the next release. OnReleaseScene
    // must not register a new gizmo, since growing the list would invalidate this loop.
    for (Options_Gizmo* gizmo : mReleaseList)
        gizmo->OnReleaseScene();
}

void OptionsScreens::FreeAll()
{
    // The whole walk ends before anything is deleted, so a gizmo's OnUnload still finds the rest
    // of the tree in place.
    Options_GizmoIterator walk;
    for (walk.Begin(this); walk.Current() != nullptr; walk.Next())
        walk.Current()->OnUnload();
    DeleteMenus();
    CloseArchives();
}

void OptionsScreens::CloseArchives()
{
    for (int32_t i = 0; i < mArchives.Count(); ++i)
    {
        Options_ArchiveEntry* entry = mArchives.PeekAt(i);
        // FreeAll followed by the destructor comes through here twice, and the second pass hands
        // over the null left by the first.
        gOptionsCanvas.CloseArchive(entry->mArchive);
        entry->mArchive = nullptr;
    }
}

void OptionsScreens::DeleteMenus()
{
    // These pointers own nothing. They are cleared first so that code run by the deletions below
    // cannot reach a deleted gizmo, page or layer through them.
    mStackBottom = nullptr;
    mStackTop = nullptr;
    mKeyFocusGizmo = nullptr;
    mHoverGizmo = nullptr;
    mLoadingScreenPage = nullptr;
    mHistoryCount = 0;
    mReleaseList.clear();
    ClearDrag();
    ResetToolTip();
    mLayers.Clear();
    mLayerCount = 0;
    while (mFloatingGizmos != nullptr)
    {
        // The link lives in the gizmo, so it is read before the delete.
        Options_Gizmo* next = mFloatingGizmos->GetNextSibling();
        delete mFloatingGizmos;
        mFloatingGizmos = next;
    }
    // The gizmos are gone: nothing names a frame or a surface any more.
    mFrames.Clear();
    while (mSurfaces != nullptr)
    {
        Options_SourceSurface* next = mSurfaces->mNext;
        mSurfaces->Unload(true);
        delete mSurfaces;
        mSurfaces = next;
    }
    mSurfaceCount = 0;
    while (mSounds != nullptr)
    {
        Options_UISound* next = mSounds->mNext;
        delete mSounds;
        mSounds = next;
    }
    mSoundCount = 0;
    // Both point into the font list and must not outlive it.
    mDefaultFont = nullptr;
    mCurrentFont = nullptr;
    mFonts.Clear();
}

void OptionsScreens::ShowOptionsError(const char* text)
{
    char shown[kErrorTextSize];
    CopyOut(shown, sizeof shown, text != nullptr ? text : "");
    platform::ShowMessageBox("Options Error", shown, platform::BOX_OK);
    platform::EndProcessNow(1);
}

Options_Page* OptionsScreens::GetHistoryPage(int32_t index) const
{
    // DeleteMenus resets only the count and leaves old pointers in the array, so the bound is the
    // count and not the array's size.
    return index >= 0 && index < mHistoryCount ? mHistory[index] : nullptr;
}

} // namespace qorv
