// The X display a window stands on going away: its server killed or shut down, or the
// program's connection closed by it. Xlib's own answer prints a line and calls exit() from
// inside whatever call noticed the loss, so that the program's globals are destroyed in the
// middle of a frame while its other threads (the sound's stream, the renderer's) still use
// them. A watched display's loss is said in one plain line and taken as a request to close,
// as Ctrl+C is: Xlib's calls on the lost display return at once from then on, and the program
// leaves through its close path, which saves the profile and the configuration.
#pragma once

struct SDL_Window;

namespace platform
{

// Watches the Xlib display of a window of SDL's X11 driver. False for a window of another
// driver, and when libX11 lacks the calls: the display is then left to Xlib's own answer.
bool WatchX11DisplayOfWindow(SDL_Window* window);
// Whether a watched display went away.
bool X11DisplayLost();

} // namespace platform
