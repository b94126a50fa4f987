/*
 * Joins a select box to the list code in mList, which fills the rows and acts on the chosen one. A
 * click passes through Press to mList.HandleMouse; a row selected on the way raises mRowPressed,
 * and Press then calls OnRowChosen.
 */
#include "app/ui/pages/Options_FFBProfileList.h"

#include "app/ui/OptionsScreens.h"

#include <new>

namespace qorv
{

Options_Gizmo* Options_FFBProfileList::Create(int32_t)
{
    return new (std::nothrow) Options_FFBProfileList();
}

void Options_FFBProfileList::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    mList.OnPageRefresh();
    // The list was refreshed just above, so the countdown starts from a full interval.
    mList.mTimer = APP_ScrollBox_FFB_FileList::kRefillInterval;
}

void Options_FFBProfileList::Update()
{
    mList.OnFrame(mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetFrameTime() : 0.0f);
}

int32_t Options_FFBProfileList::OnClick()
{
    if (mDisabled != 0)
        return -1;
    int32_t x = 0;
    int32_t y = 0;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GetMousePos(&x, &y);
    Press(x, y);
    return 0;
}

void Options_FFBProfileList::Press(int32_t x, int32_t y)
{
    // Cleared first, so a selection made outside this press does not count as a choice.
    mRowPressed = false;
    mList.HandleMouse(x, y);
    if (mRowPressed)
        mList.OnRowChosen();
}

void Options_FFBProfileList::OnSelectionChanged(const char* text, const char* text2, const char* font1,
                                                const char* key)
{
    Options_SelectBox::OnSelectionChanged(text, text2, font1, key);
    mRowPressed = true;
}

} // namespace qorv
