/*
 * Hands out SDL cursors as integer handles and controls the pointer's shape, visibility and
 * position. Loading, destroying and setting share one process-wide list, in which a handle is the
 * cursor's index plus one, so that 0 can mean failure. No lock guards the list, so these calls
 * must not overlap between threads.
 */
#include "platform/SystemCursors.h"

#include "platform/SdlLibrary.h"

#include <vector>

namespace platform
{

namespace
{

std::vector<SDL_Cursor*>& SdlCursorSlots()
{
    static std::vector<SDL_Cursor*> slots;
    return slots;
}

SDL_Cursor* SdlCursorOf(int32_t handle)
{
    std::vector<SDL_Cursor*>& slots = SdlCursorSlots();
    if (handle <= 0 || static_cast<size_t>(handle) > slots.size())
        return nullptr;
    return slots[static_cast<size_t>(handle - 1)];
}

} // namespace

int32_t LoadSystemCursor(int32_t resourceId)
{
    const SdlCalls* sdl = SdlWithVideo();
    if (sdl == nullptr)
        return 0;
    SDL_SystemCursor shape = SDL_SYSTEM_CURSOR_ARROW;
    switch (resourceId)
    {
    case 105:
        shape = SDL_SYSTEM_CURSOR_ARROW;
        break;
    case 106:
        shape = SDL_SYSTEM_CURSOR_HAND;
        break;
    case 107:
        shape = SDL_SYSTEM_CURSOR_IBEAM;
        break;
    case 108:
        shape = SDL_SYSTEM_CURSOR_WAIT;
        break;
    default:
        // An unknown id leaves before a cursor is made, so it uses up no handle.
        return 0;
    }
    SDL_Cursor* cursor = sdl->SDL_CreateSystemCursor(shape);
    if (cursor == nullptr)
        return 0;
    SdlCursorSlots().push_back(cursor);
    return static_cast<int32_t>(SdlCursorSlots().size());
}

void DestroySystemCursor(int32_t handle)
{
    // A cursor was made through the loaded library.
    if (SDL_Cursor* cursor = SdlCursorOf(handle))
    {
        LoadedSdl()->SDL_FreeCursor(cursor);
        // The slot is emptied, not erased, so later handles keep their meaning: after destroying 2
        // of 3, handle 3 still works, a second destroy of 2 does nothing, and the next load
        // returns 4.
        SdlCursorSlots()[static_cast<size_t>(handle - 1)] = nullptr;
    }
}

void SetSystemCursor(int32_t handle)
{
    const SdlCalls* sdl = SdlWithVideo();
    if (sdl == nullptr)
        return;
    SDL_Cursor* cursor = SdlCursorOf(handle);
    // SDL_SetCursor with null only redraws the current cursor, so an unknown or destroyed handle
    // selects the default one explicitly.
    sdl->SDL_SetCursor(cursor != nullptr ? cursor : sdl->SDL_GetDefaultCursor());
}

void ShowSystemCursor(bool show)
{
    if (const SdlCalls* sdl = SdlWithVideo())
        sdl->SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void WarpPointerToWindowCentre()
{
    const SdlCalls* sdl = SdlWithVideo();
    if (sdl == nullptr)
        return;
    SDL_Window* window = sdl->SDL_GetMouseFocus();
    if (window == nullptr)
        return;
    int width = 0;
    int height = 0;
    sdl->SDL_GetWindowSize(window, &width, &height);
    sdl->SDL_WarpMouseInWindow(window, width / 2, height / 2);
}

} // namespace platform
