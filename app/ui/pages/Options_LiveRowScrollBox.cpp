/*
 * Finds which row lies under the pointer and hands presses, releases and holds on to the gizmo
 * that row hosts. Each handler runs the base scroll box first, returns its result unchanged, and
 * looks the row up afresh afterwards, so the search sees the list as the base left it. Hover
 * changes only store the row in mPointerRow.
 */
#include "app/ui/pages/Options_LiveRowScrollBox.h"

#include "app/ui/OptionsScreens.h"

namespace qorv
{

int32_t Options_LiveRowScrollBox::RowAt(int32_t x, int32_t y) const
{
    // Tested before the rows, so a row whose rectangle reaches past the list area cannot be hit
    // out there.
    if (x <= mPointX[4] || x >= mPointX[5] || y <= mPointY[4] || y >= mPointY[5])
        return -1;
    for (int32_t i = 0; i < GetElementCount(); ++i)
    {
        const Options_ScrollBoxElement* row = GetElement(i);
        if (row->IsVisible() && row->Contains(x, y))
            return i;
    }
    return -1;
}

int32_t Options_LiveRowScrollBox::RowUnderPointer() const
{
    if (mParentOptionsScreens == nullptr)
        return -1;
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    return RowAt(x, y);
}

Options_Gizmo* Options_LiveRowScrollBox::HostUnderPointer()
{
    mPointerRow = RowUnderPointer();
    // A disabled box passes nothing on.
    if (IsDisabled())
        return nullptr;
    // dynamic_cast gives null both for a null element and for a row of another type, so either
    // ends without a host.
    const auto* row = dynamic_cast<const Options_GizmoElement*>(GetElement(mPointerRow));
    return row != nullptr ? row->GetGizmo() : nullptr;
}

int32_t Options_LiveRowScrollBox::OnFocus()
{
    const int32_t result = Options_ScrollBox::OnFocus();
    mPointerRow = RowUnderPointer();
    return result;
}

int32_t Options_LiveRowScrollBox::OnLostFocus()
{
    const int32_t result = Options_ScrollBox::OnLostFocus();
    mPointerRow = RowUnderPointer();
    return result;
}

int32_t Options_LiveRowScrollBox::OnClick()
{
    const int32_t result = Options_ScrollBox::OnClick();
    if (Options_Gizmo* host = HostUnderPointer())
        host->OnClick();
    return result;
}

int32_t Options_LiveRowScrollBox::OnRelease()
{
    const int32_t result = Options_ScrollBox::OnRelease();
    if (Options_Gizmo* host = HostUnderPointer())
        host->OnRelease();
    return result;
}

int32_t Options_LiveRowScrollBox::OnHold()
{
    const int32_t result = Options_ScrollBox::OnHold();
    if (Options_Gizmo* host = HostUnderPointer())
        host->OnHold();
    return result;
}

} // namespace qorv
