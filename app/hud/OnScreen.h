// The on-screen display: everything drawn over the race view that is not a TV page itself, in
// a fixed order each frame (the screen fade, the TV overlays, the corner and pit-exit icons,
// the message centre, the name tags, grid guide and network icon, the pause text, the input
// readout, the frame rate), and the on-screen mode that selects the in-car displays' page and marks the chat's
// text entry and the escape menu.
#pragma once

#include <cstdint>

namespace qorv
{

// The on-screen modes.
enum OnScreenMode : int32_t
{
    ONSCREEN_NORMAL = 0,
    ONSCREEN_TEXT_ENTRY = 1, // the keyboard belongs to a text field
    ONSCREEN_TEMPERATURES = 2,
    ONSCREEN_TYRES = 3,
    ONSCREEN_WHEELS = 4,
    ONSCREEN_ESCAPE_MENU = 5,
};

class OnScreen
{
public:
    void Enter();
    void Setup();
    void Init();
    void Restart();
    void Post();
    void Exit();
    void Update();

    // Mode 1 takes the keyboard (every key mode 0) and any other mode gives it back; mode 5
    // shows the escape menu unless the menus are up over the session.
    void SetMode(int32_t mode);
    int32_t GetMode() const { return mMode; }

    // A text of the frame in the engine font of that name at pixel x, y; nothing when the font
    // is not loaded.
    void DrawText(const char* font, int32_t x, int32_t y, uint32_t colour, const char* text);
    // The grid guide's icon while the player drives to the grid spot: 0 the arrow, 1 stop,
    // -1 none; it shows for the frame it is set in.
    void SetGridGuideState(int32_t icon) { mGridGuideState = icon; }
    int32_t GetGridGuideState() const { return mGridGuideState; }
    // Whether the last frame put the pause text over the picture.
    bool IsPauseTextShown() const { return mPauseTextShown; }
    // The escape menu's item, set with mode 5.
    int32_t mEscapeMenuItem = 0;
    // The type index of the escape-menu button last pressed; 0 before any.
    int32_t mEscapeMenuChoice = 0;
    bool mNameTagsOn = false;
    // The finish page of a race: 1 while it shows the result and waits for the session to
    // end, 4 once the end was asked for.
    int32_t mFinishState = 0;

private:
    // The "LCD Mode" key in the cockpit view steps through the data displays' pages.
    void HandleLcdKey();
    // "Paused" over the middle of the picture while the session is paused outside the escape
    // menu (the pause key, the window gone to the back), which says so itself.
    void DrawPauseText();

    int32_t mMode = ONSCREEN_NORMAL;
    bool mPauseTextShown = false;
    int32_t mGridGuideState = -1;
};

extern OnScreen gOnScreen;
// The HUD's text colour.
extern uint32_t gHudTextColour;

} // namespace qorv
