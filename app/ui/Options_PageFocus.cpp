// Keyboard focus among a page's gizmos: the up and down keys move it to the previous or next
// gizmo that takes focus and is enabled, wrapping round. The gizmos show it themselves through
// OnFocus and OnLostFocus; the focused one is the first whose visual state is 2 or more.
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_Page.h"

namespace qorv
{

namespace
{

bool TakesFocus(const Options_Gizmo* gizmo)
{
    return gizmo->CanFocus() && !gizmo->IsDisabled();
}

} // namespace

Options_Gizmo* Options_Page::GetFocusedGizmo()
{
    for (Options_Gizmo* gizmo = Resolve()->mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
    {
        if (TakesFocus(gizmo) && gizmo->GetState() >= GIZMO_FOCUSED)
            return gizmo;
    }
    return nullptr;
}

void Options_Page::MoveFocus(bool forwards)
{
    // A page that stands for another moves the focus among that page's gizmos.
    Options_Gizmo* const head = Resolve()->mFirstGizmo;
    if (head == nullptr)
        return;
    Options_Gizmo* first = nullptr;
    Options_Gizmo* last = nullptr;
    Options_Gizmo* const current = GetFocusedGizmo();
    for (Options_Gizmo* gizmo = head; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
    {
        if (!TakesFocus(gizmo))
            continue;
        first = first != nullptr ? first : gizmo;
        last = gizmo;
    }
    // The focusable gizmo before the current one; none before it (or no current one) gives
    // the last of the page.
    Options_Gizmo* previous = nullptr;
    for (Options_Gizmo* gizmo = head; gizmo != nullptr && gizmo != current; gizmo = gizmo->GetNextSibling())
    {
        if (TakesFocus(gizmo))
            previous = gizmo;
    }
    if (previous == nullptr)
        previous = last;

    Options_Gizmo* next = nullptr;
    if (forwards)
    {
        Options_Gizmo* const start = current != nullptr ? current : head;
        for (Options_Gizmo* gizmo = start->GetNextSibling() != nullptr ? start->GetNextSibling() : head;
             gizmo != start; gizmo = gizmo->GetNextSibling() != nullptr ? gizmo->GetNextSibling() : head)
        {
            if (TakesFocus(gizmo))
            {
                next = gizmo;
                break;
            }
        }
        if (next == nullptr)
            next = first;
    }
    for (Options_Gizmo* gizmo = head; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        gizmo->OnLostFocus();
    Options_Gizmo* focused = forwards ? next : previous;
    if (focused != nullptr)
        focused->OnFocus();
}

} // namespace qorv
