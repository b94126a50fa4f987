// A player's script for the whole program run in the test's process: one step acts at each
// keyboard read of the scripted input devices (the input layer reads the keyboard once a
// frame). A step waits for a page, taps or holds a key, types a text, or clicks a gizmo of the
// page shown at its centre (or a point in menu units) through the mouse messages of the
// headless window system; each waits at most its frame limit, and one that waits longer fails
// the script, naming its page, and asks the game to quit, so that the run ends.
//
// The script keeps its own clock of the player's time: each frame stands for the pace's frame
// seconds (a sixtieth by default, a slow window's quarter second where a journey says so),
// whatever the frame took. Typed characters follow that clock at the pace's key seconds, each
// character's key pressed and let go within one frame as the window system delivers a quick
// key, so that several characters fall into one frame when the frames are slower than the
// typing; a click's release follows its press by the pace's press seconds (0: in the same
// frame, as a quick click reaches the game).
#pragma once

#include "platform/ScriptedInputDevices.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qorv
{
class OptionsScreens;
}

namespace test
{

class MenuScript
{
public:
    // Scan codes the script presses.
    static constexpr int32_t kEscape = 1;
    static constexpr int32_t kBackspace = 14;
    static constexpr int32_t kEnter = 28;
    static constexpr int32_t kShift = 42;
    static constexpr int32_t kP = 25;
    static constexpr int32_t kUp = 200;
    static constexpr int32_t kLeft = 203;
    static constexpr int32_t kRight = 205;
    static constexpr int32_t kDown = 208;

    // The player's pace, in seconds of the script's clock.
    struct Pace
    {
        // What one frame stands for.
        double frameSeconds = 1.0 / 60.0;
        // From one typed character to the next.
        double keySeconds = 0.1;
        // From a button's press to its release; 0 is the same frame.
        double pressSeconds = 1.0 / 60.0;
    };

    // Every step: done when it answers true; called once a frame from its first frame on.
    using Act = std::function<bool(int32_t frame)>;

    // The pace of every later step (the steps read it as they act).
    MenuScript& SetPace(const Pace& pace);
    const Pace& GetPace() const { return mPace; }

    // The intro movies skipped by Escape, a tap every few frames while one shows, until the
    // menus exist; then the main menu awaited.
    MenuScript& SkipIntro();
    // A step of its own: what it is, its frame limit.
    MenuScript& Step(std::string what, int32_t frameLimit, Act act);
    // What the test does once, in the frame the step is reached (note a value, change a file).
    MenuScript& Do(std::string what, std::function<void()> once);
    // Until the menus show the page.
    MenuScript& WaitForPage(const std::string& page, int32_t frameLimit);
    // Until the test says so.
    MenuScript& WaitFor(std::string what, int32_t frameLimit, std::function<bool()> done);
    // That many frames of the player doing nothing.
    MenuScript& Idle(int32_t frames);
    // A key pressed for a frame, then released.
    MenuScript& Tap(int32_t code);
    // A key pressed and let go within one frame, as a quick key reaches the game.
    MenuScript& Press(int32_t code);
    // A key held for that many frames, each seen by each; then released.
    MenuScript& Hold(int32_t code, int32_t frames, std::function<void()> eachFrame = {});
    // The pointer to the middle of the shown page's gizmo of that name, a left press and its
    // release; the step waits for the gizmo up to the frame limit.
    MenuScript& Click(const std::string& gizmo, int32_t frameLimit = 120);
    // The same, a few units inside the gizmo's right end (a spin box's increase arrow).
    MenuScript& ClickRightEnd(const std::string& gizmo, int32_t frameLimit = 120);
    // The pointer to a point in menu units, a left press and its release.
    MenuScript& ClickAt(int32_t x, int32_t y);
    // The pointer to the point in menu units that the test finds (a list's row), a left press
    // and its release; the step waits for where to answer true.
    using Where = std::function<bool(int32_t& x, int32_t& y)>;
    MenuScript& ClickPoint(std::string what, int32_t frameLimit, Where where);
    // The pointer to the middle of the button inside the shown page's gizmo (a column of model
    // buttons) whose caption 3 (or, without one, shown caption) is that text, a left press and
    // its release; the step waits for the button to show.
    MenuScript& ClickButtonIn(const std::string& gizmo, const std::string& caption, int32_t frameLimit = 120);
    // The pointer to the middle of the row (left of the scroll column) of the shown page's list
    // whose text (its first column) is that text, a left press and its release; the step waits for the row to show.
    MenuScript& ClickRow(const std::string& list, const std::string& row, int32_t frameLimit = 120);
    // The shown page's way back (the gizmo its Escape presses, a BACK button) clicked.
    MenuScript& ClickBack(int32_t frameLimit = 120);
    // The pointer moved onto the middle of the shown page's gizmo, no button pressed.
    MenuScript& PointAt(const std::string& gizmo, int32_t frameLimit = 120);
    // The text typed at the pace's key seconds (Shift held for a character only the shifted
    // key gives), into whatever has the menus' key focus.
    MenuScript& Type(const std::string& text);
    // Clicks the shown page's " CONTINUE" (or " NEXT SESSION") button, page after page, until
    // the menus show the page.
    MenuScript& ContinueTo(const std::string& page, int32_t frameLimit);

    // The main window closed from the desktop, as a player ends the game from any page.
    MenuScript& CloseWindow();

    // Runs the script at each keyboard read of the devices.
    void Attach(qorv::ScriptedInputDevices& devices);

    bool Finished() const { return mStep >= mSteps.size(); }
    // Empty unless a step failed.
    const std::string& Failure() const { return mFailure; }
    int32_t Frames() const { return mFrames; }
    // The script's clock: the seconds of the player's time its frames stood for.
    double Clock() const { return mClock; }
    // The pages the menus showed, each once in the order first shown.
    const std::vector<std::string>& PagesShown() const { return mPages; }
    // Every page the menus went to, in order: a page again each time it was shown again.
    const std::vector<std::string>& PageTrail() const { return mTrail; }
    // The menus' flow words in the order they were met, each change once.
    const std::vector<int32_t>& FlowWords() const { return mFlowWords; }

    // The menus the player works now: the escape menu over a race while it shows, else the
    // game's menus (null before they exist).
    static qorv::OptionsScreens* FrontMenus();
    // The page those menus show; "" without menus or page.
    static std::string ShownPage();
    // The name of the gizmo the keys lit on that page; "" for none.
    static std::string LitGizmo();
    // The first caption of those menus' gizmo of that name, as it shows; "" without it.
    static std::string CaptionOf(const std::string& gizmo);

private:
    struct Entry
    {
        std::string what;
        int32_t frameLimit;
        Act act;
    };
    void Frame();
    // A click at the gizmo's middle, or fromRight units left of its right end when not negative.
    MenuScript& ClickGizmo(const std::string& gizmo, int32_t frameLimit, int32_t fromRight);
    // Posts a mouse message to the program's main window, at (x, y) in menu units.
    static void PostMouse(int32_t type, int32_t x, int32_t y);

    qorv::ScriptedInputDevices* mDevices = nullptr;
    Pace mPace;
    std::vector<Entry> mSteps;
    size_t mStep = 0;
    int32_t mStepFrame = 0;
    int32_t mFrames = 0;
    double mClock = 0.0;
    std::string mFailure;
    std::vector<std::string> mPages;
    std::vector<std::string> mTrail;
    std::vector<int32_t> mFlowWords;
};

} // namespace test
