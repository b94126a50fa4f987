#include "app/ui/pages/GameBrowser.h"

#include "app/net/NetComm.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "platform/DataPath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>

namespace qorv
{

Options_MPSortButton* gActiveMPSortButton = nullptr;
Options_OnlineSortButton* gActiveOnlineSortButton = nullptr;

namespace
{

// The caption as the menu file wrote it: the dictionary key of an entry, else the own text.
const char* UntranslatedCaption(const Options_Gizmo& gizmo)
{
    const LocalString& caption = gizmo.GetCaption(1);
    const char* key = caption.GetKey();
    return key[0] != '\0' ? key : caption.GetText();
}

} // namespace

void Options_MPGameListBox::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    WipeText(gMultiGamePassword, sizeof gMultiGamePassword);
}

int32_t Options_MPGameListBox::GetSelectedServer() const
{
    const char* key = GetSelectedKey();
    if (key == nullptr || key[0] < '0' || key[0] > '9')
        return -1;
    char* end = nullptr;
    errno = 0;
    const long index = std::strtol(key, &end, 10);
    if (*end != '\0' || errno != 0 || index > INT32_MAX)
        return -1;
    return static_cast<int32_t>(index);
}

int32_t SortColumnOfCaption(const char* caption)
{
    static const char* const kColumns[] = {"GAME NAME", "PING", "TRACK", "PLAYERS"};
    if (caption == nullptr)
        return -1;
    for (int32_t column = 0; column < 4; ++column)
    {
        if (platform::EqualsNoCase(caption, kColumns[column]))
            return column;
    }
    return -1;
}

void Options_SortHeaderButton::UpdateLayout()
{
    Options_Button::UpdateLayout();
    OptionsScreens* menus = mParentOptionsScreens;
    if (menus == nullptr)
        return;
    if (const char* font = GetFontName(); font != nullptr && font[0] != '\0')
        menus->SetFont(font);
    int32_t w = 0;
    int32_t h = 0;
    menus->GetCurrentTextExtent(GetCaptionText(), &w, &h);
    int32_t arrow = h;
    if (const Options_Frame* frame = GetFrame(); frame != nullptr && frame->GetElementCount() > 0)
    {
        if (const Options_PictureFrames* last = frame->GetElement(frame->GetElementCount() - 1))
            arrow = last->GetWidth();
    }
    SetRect(mTop, mTop + h, mLeft, mLeft + w + arrow + 5);
}

Options_MPSortButton::~Options_MPSortButton()
{
    if (gActiveMPSortButton == this)
        gActiveMPSortButton = nullptr;
}

Options_Gizmo* Options_MPSortButton::Create(int32_t)
{
    return new (std::nothrow) Options_MPSortButton();
}

int32_t Options_MPSortButton::PreClick()
{
    gActiveMPSortButton = this;
    const int32_t column = SortColumnOfCaption(UntranslatedCaption(*this));
    if (column >= 0)
        gNetComm.SetServerSort(column, true, true);
    return 0;
}

int32_t Options_MPSortButton::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    ApplySelection(gActiveMPSortButton == this);
    return Options_Button::DrawContents(top, bottom, left, right);
}

Options_OnlineSortButton::~Options_OnlineSortButton()
{
    if (gActiveOnlineSortButton == this)
        gActiveOnlineSortButton = nullptr;
}

Options_Gizmo* Options_OnlineSortButton::Create(int32_t)
{
    return new (std::nothrow) Options_OnlineSortButton();
}

int32_t Options_OnlineSortButton::PreClick()
{
    gActiveOnlineSortButton = this;
    SetVisualState(1);
    return 0;
}

int32_t Options_OnlineSortButton::OnUpdate()
{
    ApplySelection(gActiveOnlineSortButton == this);
    return 0;
}

} // namespace qorv
