// One screen of a layer: its gizmos (owned, linked through their next-sibling link), an
// optional background picture with the polygon (owned) that draws it at the page's corner, and
// the names the Enter and Escape keys click. A page may
// stand for another (PAGE_POINTER): then whatever is done to it (adding gizmos, drawing,
// updating, showing, hiding) is done to the page it names.
#pragma once

#include "app/ui/Options_Object.h"
#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;
class Options_Layer;
class Options_Polygon;
class OptionsScreens;
struct Options_SourceSurface;

class Options_Page : public Options_Object
{
public:
    // SetBackground(surface, centred).
    explicit Options_Page(Options_SourceSurface* surface = nullptr);
    // The background's polygon, then the gizmos in list order.
    ~Options_Page() override;

    // The page mTargetPageName names; null when the name is empty, the page has no owner or
    // no page has that name.
    Options_Page* GetTargetPage() const;
    bool HasTargetPage() const { return GetTargetPage() != nullptr; }
    // The page at the end of the target chain. A chain that comes back to a page it passed
    // ends there: that page stands for itself (said once).
    Options_Page* Resolve();

    // Into the resolved page: its gizmo, moved by that page's corner, at the end of its list.
    void AddGizmo(Options_Gizmo* gizmo);
    // The resolved page's background (when asked and it has one) and its gizmos.
    void Draw(bool withBackground);
    void UpdateGizmos();
    void EnterGizmos();
    void LeaveGizmos();
    // The background, once (a second is logged and ignored); centred moves the page so that a
    // picture of the surface's size lies in the middle of its layer. Its polygon shows the
    // surface's name at the page's corner, of the surface's size.
    void SetBackground(Options_SourceSurface* surface, bool centre);
    // The keyboard focus one focusable gizmo on (forwards) or back, wrapping round.
    void MoveFocus(bool forwards);
    // The resolved page's first gizmo that takes focus, is enabled and shows the focus (visual
    // state 2 or more); null when none does.
    Options_Gizmo* GetFocusedGizmo();

    OptionsScreens* mOwner = nullptr;
    Options_Gizmo* mFirstGizmo = nullptr;
    Options_Page* mNextPage = nullptr;
    Options_SourceSurface* mBGSurface = nullptr;
    Options_Polygon* mBGPoly = nullptr;
    Options_Layer* mLayer = nullptr;
    int32_t mGizmoCount = 0;
    String mTargetPageName;
    String mEnterTarget;
    String mEscTarget;
    // The button that last took the focus with its sound: its release counts even with the mouse
    // off it. Empty when none.
    String mRememberedGizmo;

private:
    // Whether this page's place in a looping target chain was said.
    bool mLoopReported = false;
};

} // namespace qorv
