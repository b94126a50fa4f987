// A player's script for the whole program run in the test's process: one step acts at each
// keyboard read of the scripted input devices (the input layer reads the keyboard once a
// frame). A step waits for a page, taps or holds a key, or clicks a gizmo of the page shown at
// its centre through the mouse messages of the headless window system; each waits at most its
// frame limit, and one that waits longer fails the script, naming its page, and asks the game
// to quit, so that the run ends.
#pragma once

#include "platform/ScriptedInputDevices.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test
{

class MenuScript
{
public:
    // Scan codes the script presses.
    static constexpr int32_t kEscape = 1;
    static constexpr int32_t kEnter = 28;
    static constexpr int32_t kUp = 200;
    static constexpr int32_t kDown = 208;

    // Every step: done when it answers true; called once a frame from its first frame on.
    using Act = std::function<bool(int32_t frame)>;

    // A step of its own: what it is, its frame limit.
    MenuScript& Step(std::string what, int32_t frameLimit, Act act);
    // A key skips each intro movie until the menus start; then it is released.
    MenuScript& SkipIntroMovies();
    // Until the menus show the page.
    MenuScript& WaitForPage(const std::string& page, int32_t frameLimit);
    // Until the test says so.
    MenuScript& WaitFor(std::string what, int32_t frameLimit, std::function<bool()> done);
    // A key pressed for a frame, then released.
    MenuScript& Tap(int32_t code);
    // A key held for that many frames, each seen by each; then released.
    MenuScript& Hold(int32_t code, int32_t frames, std::function<void()> eachFrame = {});
    // The pointer to the middle of the shown page's gizmo of that name, a left press and its
    // release, a frame each; the step waits for the gizmo up to the frame limit.
    MenuScript& Click(const std::string& gizmo, int32_t frameLimit = 120);
    // The same, a few units inside the gizmo's right end (a spin box's increase arrow).
    MenuScript& ClickRightEnd(const std::string& gizmo, int32_t frameLimit = 120);
    // Clicks the shown page's " CONTINUE" (or " NEXT SESSION") button, page after page, until
    // the menus show the page.
    MenuScript& ContinueTo(const std::string& page, int32_t frameLimit);

    // Runs the script at each keyboard read of the devices.
    void Attach(qorv::ScriptedInputDevices& devices);

    bool Finished() const { return mStep >= mSteps.size(); }
    // Empty unless a step failed.
    const std::string& Failure() const { return mFailure; }
    int32_t Frames() const { return mFrames; }
    // The pages the menus showed, each once in the order first shown.
    const std::vector<std::string>& PagesShown() const { return mPages; }
    // The menus' flow words in the order they were met, each change once.
    const std::vector<int32_t>& FlowWords() const { return mFlowWords; }

    // The page the menus show; "" without menus or page.
    static std::string ShownPage();

private:
    struct Entry
    {
        std::string what;
        int32_t frameLimit;
        Act act;
    };
    void Frame();
    // A click at the gizmo's middle, or fromRight units left of its right end when not negative.
    MenuScript& ClickAt(const std::string& gizmo, int32_t frameLimit, int32_t fromRight);
    // Posts a mouse message to the program's main window, at (x, y) in menu units.
    static void PostMouse(int32_t type, int32_t x, int32_t y);

    qorv::ScriptedInputDevices* mDevices = nullptr;
    std::vector<Entry> mSteps;
    size_t mStep = 0;
    int32_t mStepFrame = 0;
    int32_t mFrames = 0;
    std::string mFailure;
    std::vector<std::string> mPages;
    std::vector<int32_t> mFlowWords;
};

} // namespace test
