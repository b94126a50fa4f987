// A full-screen sheet of the menus: NORMAL for ordinary menus, MODAL for popups. It holds its
// pages (owned), the page it shows, and gizmos of its own (owned) that stay above whatever page
// shows. The UI manager stacks layers into its draw stack through their next and previous links.
#pragma once

#include "app/ui/Options_Object.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;
class Options_Page;
class OptionsScreens;

enum OptionsLayerType : int32_t
{
    LAYER_NORMAL = 0,
    LAYER_MODAL = 1,
};

class Options_Layer : public Options_Object
{
public:
    static constexpr int32_t kSoundNameSize = 40;

    explicit Options_Layer(int32_t type = LAYER_NORMAL) : mType(type) {}
    // The pages, then the layer's own gizmos, in list order.
    ~Options_Layer() override;

    // Inside the layer, on the current page's background picture (measured from the page's
    // corner); false without a current page or background.
    bool HitTest(int32_t x, int32_t y) const override;
    // Nothing while hidden; the current page (its background unless a gizmo covers it), then
    // the layer's own gizmos above it.
    virtual void Draw();
    // The mouse over the top layer, and leaving it; 0.
    virtual int32_t OnEnterLayer(int32_t x, int32_t y);
    virtual int32_t OnLeaveLayer(int32_t x, int32_t y);
    // The current page's gizmos, then the layer's own.
    virtual void UpdateLayer();

    // The page takes the layer and its rectangle; the first page becomes the current one. The page.
    Options_Page* AddPage(Options_Page* page);
    // The gizmo and its children take the layer and no page; moved by the layer's corner. The gizmo.
    Options_Gizmo* AddGizmo(Options_Gizmo* gizmo);
    // Null is ignored.
    void SetCurrentPage(Options_Page* page);
    Options_Page* GetCurrentPage() const { return mCurrentPage; }
    // The head of the page list.
    Options_Page* GetCurrentPageNode() const { return mFirstPage; }
    Options_Gizmo* GetFirstGizmo() const { return mFirstGizmo; }
    void SetOwner(OptionsScreens* owner) { mOwner = owner; }
    int32_t GetKind() const { return mType; }
    int32_t SetVisible(int32_t visible) { return mVisible = visible; }
    // A page switch brought the layer up: the next EnterIfMarked runs the entry pass.
    void MarkEntered() { mEntered = 1; }
    // Among the layer's own gizmos or the current page's, top level only.
    bool Contains(const Options_Gizmo* gizmo) const;
    // After MarkEntered: OnPageEnter on its gizmos and its current page's, once.
    void EnterIfMarked();
    // Before a page switch: OnPageLeave on its gizmos and its current page's.
    void LeavePage();

    int32_t mType;
    uint8_t mEntered = 0;
    Options_Page* mFirstPage = nullptr;
    Options_Gizmo* mFirstGizmo = nullptr;
    Options_Page* mCurrentPage = nullptr;
    OptionsScreens* mOwner = nullptr;
    int32_t mPageCount = 0;
    int32_t mGizmoCount = 0;
    int32_t mVisible = 1;
    Options_Layer* mNext = nullptr;
    Options_Layer* mPrevious = nullptr;
    char mFocusSound[kSoundNameSize] = {};
    char mLostFocusSound[kSoundNameSize] = {};
};

} // namespace qorv
