// A menu select box as the input code's lists drive it: rows of text, one selected row, and the
// pointer over it. The menus' select box widget implements it.
#pragma once

#include <cstdint>

namespace qorv
{

class SelectBox
{
public:
    virtual ~SelectBox() = default;

    virtual void RemoveAllItems() = 0;
    virtual void AddItem(const char* text) = 0;
    // Selects the first row equal to text without regard to case; no row when none is.
    virtual void SelectItemByText(const char* text) = 0;
    // The selected row's text, or null with none selected.
    virtual const char* GetSelectedText() const = 0;
    // The selected row, or -1.
    virtual int32_t GetSelectedIndex() const = 0;
    virtual void SetSelectedIndex(int32_t row) = 0;
    // The row at a pointer height, or -1.
    virtual int32_t GetRowAtY(int32_t y) const = 0;
    virtual bool AreRowsSelectable() const = 0;
    // The box's horizontal span on screen.
    virtual int32_t GetLeft() const = 0;
    virtual int32_t GetRight() const = 0;
    // The select box's own pointer handling.
    virtual void HandleMouse(int32_t x, int32_t y) = 0;
};

} // namespace qorv
