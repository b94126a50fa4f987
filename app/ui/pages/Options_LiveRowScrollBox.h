// A scroll box whose rows stay live: the row under the pointer is found on every hover change, and
// a press, release or hold over a row that hosts a gizmo (a spin box shown in a summary box) goes
// on to that gizmo after the box's own arrows and scroll bar had it, so the gizmo is operated in
// place. The class check list and the summary boxes of the option pages share it.
#pragma once

#include "app/ui/Options_ScrollBox.h"

#include <cstdint>

namespace qorv
{

class Options_LiveRowScrollBox : public Options_ScrollBox
{
public:
    // The row the point hits: strictly inside the visible list area and inside a visible row's
    // rectangle; -1 for none.
    int32_t RowAt(int32_t x, int32_t y) const;
    // The row under the manager's pointer; -1 for none or without a manager.
    int32_t RowUnderPointer() const;

    int32_t OnFocus() override;
    int32_t OnLostFocus() override;
    int32_t OnClick() override;
    int32_t OnRelease() override;
    int32_t OnHold() override;

    // The row found by the last hover change or press; -1 for none.
    int32_t mPointerRow = -1;

private:
    // The gizmo the row under the pointer hosts, null for none.
    Options_Gizmo* HostUnderPointer();
};

} // namespace qorv
