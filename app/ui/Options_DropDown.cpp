/*
 * Runs a drop-down from a single state number, in which the values from DROPDOWN_OPEN up mean
 * open. A press only shows the down look of the current side; the release switches sides. Each
 * handler sets the state first and then calls ShowElements, which reads it to show or hide the
 * elements.
 */
#include "app/ui/Options_DropDown.h"

#include "app/ui/OptionsScreens.h"

namespace qorv
{

void Options_DropDown::ShowElements()
{
    const bool open = IsOpen();
    for (const auto& element : mElements)
        element->SetVisible(open);
}

int32_t Options_DropDown::OnFocus()
{
    SetVisualState(IsOpen() ? DROPDOWN_OPEN_HOVER : DROPDOWN_CLOSED_HOVER);
    ShowElements();
    return 0;
}

int32_t Options_DropDown::OnLostFocus()
{
    if (mState == DROPDOWN_CLOSED_HOVER || mState == DROPDOWN_CLOSED_DOWN)
        SetVisualState(DROPDOWN_CLOSED);
    else if (mState == DROPDOWN_OPEN_HOVER || mState == DROPDOWN_OPEN_DOWN)
    {
        SetVisualState(DROPDOWN_OPEN);
        // The mouse went on to one of the elements: the drop-down stays hovered.
        if (mParentOptionsScreens != nullptr)
        {
            int32_t x = 0;
            int32_t y = 0;
            mParentOptionsScreens->GetMousePos(&x, &y);
            for (const auto& element : mElements)
            {
                if (element->Contains(x, y))
                {
                    SetVisualState(DROPDOWN_OPEN_HOVER);
                    break;
                }
            }
        }
    }
    ShowElements();
    return 0;
}

int32_t Options_DropDown::OnClick()
{
    SetVisualState(IsOpen() ? DROPDOWN_OPEN_DOWN : DROPDOWN_CLOSED_DOWN);
    PreClick();
    ShowElements();
    return 0;
}

int32_t Options_DropDown::OnRelease()
{
    // The toggle: pressed closed (2) becomes open and hovered (4), pressed open (5) becomes closed
    // and hovered (1). PreRelease already sees the new state.
    SetVisualState(IsOpen() ? DROPDOWN_CLOSED_HOVER : DROPDOWN_OPEN_HOVER);
    PreRelease();
    ShowElements();
    return 0;
}

void Options_DropDown::OnPageEnter()
{
    SetVisualState(DROPDOWN_CLOSED);
    ShowElements();
}

} // namespace qorv
