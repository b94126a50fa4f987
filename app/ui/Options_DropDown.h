// The drop-down (Generic_DropDown): a button that opens and closes a set of elements, usually
// gizmo elements carrying further gizmos, which the application fills. A click toggles it; the
// elements are visible while it is open. Its visual state is its open state.
#pragma once

#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_ScrollBoxElement.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qorv
{

enum DropDownState : int32_t
{
    DROPDOWN_CLOSED = 0,
    DROPDOWN_CLOSED_HOVER = 1,
    DROPDOWN_CLOSED_DOWN = 2,
    DROPDOWN_OPEN = 3,
    DROPDOWN_OPEN_HOVER = 4,
    DROPDOWN_OPEN_DOWN = 5,
};

class Options_DropDown : public Options_Gizmo
{
public:
    // Owned from here on.
    void AddElement(Options_ScrollBoxElement* element) { mElements.emplace_back(element); }
    int32_t GetElementCount() const { return static_cast<int32_t>(mElements.size()); }
    Options_ScrollBoxElement* GetElement(int32_t index) const { return mElements[static_cast<size_t>(index)].get(); }
    bool IsOpen() const { return mState >= DROPDOWN_OPEN; }
    // Every element shown while open, hidden while closed.
    void ShowElements();

    // Nothing of its own: the frame's picture of the state is the drop-down.
    int32_t DrawContents(int32_t&, int32_t&, int32_t&, int32_t&) override { return 0; }
    int32_t OnFocus() override;
    int32_t OnLostFocus() override;
    int32_t OnClick() override;
    int32_t OnRelease() override;
    int32_t OnHold() override { return 0; }
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    // Closed whenever its page shows.
    void OnPageEnter() override;
    void UpdateLayout() override {}
    void Update() override {}

private:
    std::vector<std::unique_ptr<Options_ScrollBoxElement>> mElements;
};

} // namespace qorv
