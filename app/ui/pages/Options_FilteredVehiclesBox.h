// The list of the cars the current rules admit ("App_FilteredVehicles"): the descriptions of
// the filtered vehicles two to a row (a tab between them), in filter order, each description
// once. It rebuilds itself when the game database changes and scrolls by itself a page at a
// time, pausing between pages and turning back at either end.
#pragma once

#include "app/ui/Options_SelectBox.h"
#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;

class Options_FilteredVehiclesBox : public Options_SelectBox
{
public:
    static constexpr float kPagePause = 2.0f;

    static Options_Gizmo* Create(int32_t);
    // Forgets the database shown, so the next frame rebuilds, and starts scrolling down.
    void UpdateLayout() override;
    void Update() override;
    // The rows anew from "Allowed Vehicles", the database's "Game Filter" and the cars the
    // player may not choose or the AI may not drive left out.
    void Rebuild();

    String mShownGDB;
    float mScrollTimer = kPagePause;
    uint8_t mScrollDown = 1;
    uint8_t mRebuildPending = 1;
};

} // namespace qorv
