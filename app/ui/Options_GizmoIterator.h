// The walk over every top-level gizmo a UI manager holds: its own (floating) gizmos, then for
// each layer in order the layer's own gizmos and the gizmos of each of its pages. Children
// are never visited.
#pragma once

#include <cstdint>

namespace qorv
{

class Options_Gizmo;
class Options_Layer;
class Options_Page;
class OptionsScreens;

class Options_GizmoIterator
{
public:
    // On the first gizmo; a null manager gives a walk that is over at once.
    void Begin(OptionsScreens* manager);
    // Null once the walk is over.
    Options_Gizmo* Current() const { return mDone ? nullptr : mCurrent; }
    void Next();

private:
    enum Phase : int32_t
    {
        PHASE_MANAGER = 0,
        PHASE_LAYER = 1,
        PHASE_PAGES = 2,
        PHASE_NOT_STARTED = 3,
    };
    // The next chain once the current one ran out.
    void NextChain();
    void StartLayer(int32_t index);

    int32_t mPhase = PHASE_NOT_STARTED;
    bool mDone = true;
    Options_Gizmo* mCurrent = nullptr;
    OptionsScreens* mManager = nullptr;
    Options_Layer* mLayer = nullptr;
    // The layer's place in the manager's list: the walk's own, so walks may nest.
    int32_t mLayerIndex = -1;
    Options_Page* mPage = nullptr;
};

} // namespace qorv
