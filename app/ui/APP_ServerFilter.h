// One criterion of the online server filter page ("APP_ServerFilter"): a spin box whose kind
// (caption 2, a number: the server filter's criterion) and value (0 for "any") the apply button
// turns into the lobby's server query. Every filter gizmo is listed in gServerFilterGizmos
// while it lives. The name filter beside them is gServerNameFilter.
#pragma once

#include "app/lobby/ServerFilter.h"
#include "app/ui/Options_VarSpinBox.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class APP_ServerFilter : public Options_VarSpinBox
{
public:
    static constexpr int32_t kTypeIndex = 1017;
    // The kind of the ping limit, which the query does not carry.
    static constexpr int32_t kPingLimitKind = -1;

    APP_ServerFilter();
    ~APP_ServerFilter() override;
    APP_ServerFilter(const APP_ServerFilter&) = delete;
    APP_ServerFilter& operator=(const APP_ServerFilter&) = delete;
    static Options_Gizmo* Create() { return new APP_ServerFilter(); }

    // The highest value of a kind's spin box; 0 for a kind the page does not know.
    static int32_t MaximumOf(int32_t kind);
    // The kind from caption 2 (not a number: kind 0), the value back to "any", the arrows
    // bound to it within the kind's range, and the kind's value names.
    void UpdateLayout() override;
    // The ping limit steps along kPingLadder; every other kind by 1 within its range.
    void Step(bool increase) override;
    // Every frame: the value shown ("ANY" for 0).
    void RefreshValue() override;
    // The filters keep their values while driving.
    void OnPageEnter() override {}
    // What the box shows for value: a value name, translated, or the digits of the numeric
    // kinds (kind 4 counts from 0).
    std::string ValueText(int32_t value) const;

    static constexpr int32_t kPingLadder[] = {0, 50, 100, 150, 250, 350, 600};

    int32_t mFilterKind = 0;
    int32_t mFilterValue = 0;
};

// The filter gizmos alive, in the order they were made; not owned.
extern std::vector<APP_ServerFilter*> gServerFilterGizmos;
// The server-name filter the name input edits; "" for none. Kept terminated.
extern char gServerNameFilter[ServerFilter::kMaxNameLength + 1];

} // namespace qorv
