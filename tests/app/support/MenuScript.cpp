/*
 * Plays a queue of player actions against the game's menus, one frame at a time. The builder calls
 * only append named steps with a frame limit; Attach hooks Frame in ahead of the keyboard read,
 * and Frame then calls the current step's act until it reports done. Keys go through the scripted
 * devices, the mouse through posted window messages, and gizmos are looked up afresh on the page
 * shown at that moment. A step that overruns its limit records a failure and closes the window.
 * Most steps hold a pointer to the script, so it must stay where it is while it runs.
 */
#include "app/support/MenuScript.h"

#include "app/hud/TvOverlayMan.h"
#include "app/hud/TvOverlayPageEscMenu.h"
#include "app/input/HWInput.h"
#include "app/render/VidMan.h"
#include "app/shell/OSMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/StartMenus.h"
#include "platform/Window.h"

#include <algorithm>
#include <memory>

namespace test
{

namespace
{

// The shown page's first top-level gizmo, visible and enabled, that the test picks; null when
// none (pages share names: BACK).
template <class Pick> const qorv::Options_Gizmo* ShownGizmoWhere(Pick pick)
{
    qorv::OptionsScreens* menus = MenuScript::FrontMenus();
    const char* shown = menus != nullptr ? menus->GetCurrentPageName() : nullptr;
    qorv::Options_Page* page = shown != nullptr ? menus->FindPage(shown) : nullptr;
    if (page == nullptr)
        return nullptr;
    // Only the page's own row of siblings is walked; gizmos nested inside them are not found here,
    // which is why ClickButtonIn goes one level further down.
    for (const qorv::Options_Gizmo* gizmo = page->Resolve()->mFirstGizmo; gizmo != nullptr;
         gizmo = gizmo->GetNextSibling())
    {
        // A hidden or disabled gizmo counts as absent, so a step that looks for it keeps waiting
        // until it can be used or the limit passes.
        if (gizmo->IsVisible() && !gizmo->IsDisabled() && pick(*gizmo))
            return gizmo;
    }
    return nullptr;
}

const qorv::Options_Gizmo* ShownGizmo(const std::string& name)
{
    return ShownGizmoWhere([&name](const qorv::Options_Gizmo& gizmo) { return gizmo.HasName(name.c_str()); });
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size is compared first because the subtraction is unsigned and would wrap for a text
    // shorter than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The shown page's button that leads on.
const qorv::Options_Gizmo* ContinueButton()
{
    return ShownGizmoWhere([](const qorv::Options_Gizmo& gizmo) {
        const std::string name = gizmo.GetName();
        // The leading space is part of the ending, so a gizmo named just "CONTINUE" does not
        // match.
        return EndsWith(name, " CONTINUE") || EndsWith(name, " NEXT SESSION");
    });
}

} // namespace

// Clicks read the pace while they run, but Type also works out its frame limit from it when
// queued, so the pace should be set before typing is added.
MenuScript& MenuScript::SetPace(const Pace& pace)
{
    mPace = pace;
    return *this;
}

// The act gets the step's own frame number, from 0, and returns true when done. It may be called
// with 0 up to and including frameLimit, so a limit of 3 allows four calls.
MenuScript& MenuScript::Step(std::string what, int32_t frameLimit, Act act)
{
    mSteps.push_back({std::move(what), frameLimit, std::move(act)});
    return *this;
}

MenuScript& MenuScript::Do(std::string what, std::function<void()> once)
{
    return Step(std::move(what), 1, [once = std::move(once)](int32_t) {
        once();
        return true;
    });
}

MenuScript& MenuScript::Idle(int32_t frames)
{
    // Idle(3) is refused at frames 0, 1 and 2 and ends at frame 3, so it takes up four frames; the
    // limit is one above that last frame and is never reached.
    return Step("idle for " + std::to_string(frames) + " frames", frames + 1,
                [frames](int32_t frame) { return frame >= frames; });
}

MenuScript& MenuScript::SkipIntro()
{
    // The first step can end with Escape still down from the frame before, so the second lets it
    // go before the main menu is awaited.
    return Step("skip the intro movies", 1200,
                [this](int32_t frame) {
                    if (qorv::gOptionsObjectPtr != nullptr)
                        return true;
                    // Escape only while a movie shows: where none plays (headless, no sound
                    // system) a tap would reach the main menu made in the same frame and open
                    // its quit page.
                    mDevices->SetKey(kEscape, qorv::gVidMan.IsPlayingMovie() && frame % 4 == 0);
                    return false;
                })
        .Step("release Escape", 2, [this](int32_t) { return mDevices->SetKey(kEscape, false), true; })
        .WaitForPage("MAIN MENU", 600);
}

MenuScript& MenuScript::WaitForPage(const std::string& page, int32_t frameLimit)
{
    // The name is captured by value, since the step runs long after this call has returned.
    return Step("wait for \"" + page + "\"", frameLimit, [page](int32_t) { return ShownPage() == page; });
}

MenuScript& MenuScript::WaitFor(std::string what, int32_t frameLimit, std::function<bool()> done)
{
    return Step(std::move(what), frameLimit, [done = std::move(done)](int32_t) { return done(); });
}

MenuScript& MenuScript::Tap(int32_t code)
{
    return Step("tap key " + std::to_string(code), 3, [this, code](int32_t frame) {
        // Down in frame 0 and up in frame 1, so one keyboard read in between finds the key held.
        mDevices->SetKey(code, frame == 0);
        return frame == 1;
    });
}

MenuScript& MenuScript::Press(int32_t code)
{
    // Both edges are pushed in one frame, so unlike Tap the key is not held from one frame to the
    // next.
    return Step("press key " + std::to_string(code), 1, [this, code](int32_t) {
        mDevices->PushKey(code, true);
        mDevices->PushKey(code, false);
        return true;
    });
}

MenuScript& MenuScript::Hold(int32_t code, int32_t frames, std::function<void()> eachFrame)
{
    return Step("hold key " + std::to_string(code), frames + 2,
                [this, code, frames, eachFrame = std::move(eachFrame)](int32_t frame) {
                    // Hold with 3 frames keeps the key down in frames 0, 1 and 2 and lets it go in
                    // frame 3, which ends the step. The callback runs only in the frames with the
                    // key down and may be empty.
                    mDevices->SetKey(code, frame < frames);
                    if (frame < frames && eachFrame)
                        eachFrame();
                    return frame == frames;
                });
}

MenuScript& MenuScript::Click(const std::string& gizmo, int32_t frameLimit)
{
    return ClickGizmo(gizmo, frameLimit, -1);
}

MenuScript& MenuScript::ClickRightEnd(const std::string& gizmo, int32_t frameLimit)
{
    // Two menu units inside the right edge, for gizmos whose right end answers differently from
    // their middle.
    return ClickGizmo(gizmo, frameLimit, 2);
}

MenuScript& MenuScript::ClickAt(int32_t x, int32_t y)
{
    // The point is in the menus' 1024 x 768 units and is taken as given, without checking that a
    // gizmo lies there.
    return ClickPoint("click (" + std::to_string(x) + ", " + std::to_string(y) + ")", 2,
                      [x, y](int32_t& atX, int32_t& atY) {
                          atX = x;
                          atY = y;
                          return true;
                      });
}

MenuScript& MenuScript::ClickButtonIn(const std::string& gizmo, const std::string& caption, int32_t frameLimit)
{
    return ClickPoint("click \"" + caption + "\" in \"" + gizmo + "\"", frameLimit,
                      [gizmo, caption](int32_t& x, int32_t& y) {
                          const qorv::Options_Gizmo* parent = ShownGizmo(gizmo);
                          for (const qorv::Options_Gizmo* child = parent != nullptr ? parent->GetFirstChild() : nullptr;
                               child != nullptr; child = child->GetNextSibling())
                          {
                              // Caption 3 is the one compared when it has text; otherwise the
                              // child's ordinary caption is.
                              const char* third = child->GetCaption(3).c_str();
                              if (caption != (third[0] != '\0' ? third : child->GetCaptionText()) || !child->IsVisible())
                                  continue;
                              x = (child->mLeft + child->mRight) / 2;
                              y = (child->mTop + child->mBottom) / 2;
                              return true;
                          }
                          return false;
                      });
}

MenuScript& MenuScript::ClickRow(const std::string& list, const std::string& row, int32_t frameLimit)
{
    return ClickPoint("click \"" + row + "\" in \"" + list + "\"", frameLimit, [list, row](int32_t& x, int32_t& y) {
        const auto* box = dynamic_cast<const qorv::Options_SelectBox*>(ShownGizmo(list));
        // Without a row height the rows have no place to click yet, so the step waits.
        if (box == nullptr || box->mRowHeight <= 0)
            return false;
        // Only rows scrolled into view can be clicked; the step does not scroll the list itself.
        const int32_t last = std::min(box->GetCount(), box->mFirstRow + box->mVisibleRows);
        for (int32_t index = box->mFirstRow; index < last; ++index)
        {
            // Rows are matched by their first column, the text before the first tab, or the whole
            // text when there is none.
            const std::string text = box->GetItemText(index) != nullptr ? box->GetItemText(index) : "";
            if (text.substr(0, text.find('\t')) != row)
                continue;
            // The rows end where the scroll column begins.
            const int32_t right = box->GetPointX(0) > box->mLeft ? box->GetPointX(0) : box->mRight;
            x = (box->mLeft + right) / 2;
            // The middle of the row: with the first visible row 3 and a pitch of 20, row 5 lies 2
            // * 20 + 10 = 50 units below the top of the rows.
            y = box->mTop + box->mRowsTop + (index - box->mFirstRow) * box->GetPitch() + box->GetPitch() / 2;
            return true;
        }
        return false;
    });
}

MenuScript& MenuScript::ClickBack(int32_t frameLimit)
{
    return ClickPoint("click the way back", frameLimit, [](int32_t& x, int32_t& y) {
        qorv::OptionsScreens* menus = MenuScript::FrontMenus();
        const char* shownName = menus != nullptr ? menus->GetCurrentPageName() : nullptr;
        const qorv::Options_Page* page = shownName != nullptr ? menus->FindPage(shownName) : nullptr;
        // The page itself names the gizmo its way back goes through; while that is missing, hidden
        // or disabled the step waits.
        const qorv::Options_Gizmo* back = page != nullptr ? ShownGizmo(page->mEscTarget.c_str()) : nullptr;
        if (back == nullptr)
            return false;
        x = (back->mLeft + back->mRight) / 2;
        y = (back->mTop + back->mBottom) / 2;
        return true;
    });
}

MenuScript& MenuScript::PointAt(const std::string& gizmo, int32_t frameLimit)
{
    return Step("point at \"" + gizmo + "\"", frameLimit, [gizmo](int32_t) {
        const qorv::Options_Gizmo* shown = ShownGizmo(gizmo);
        if (shown == nullptr)
            return false;
        // Only the move is posted, with no button, and the step ends in the same frame.
        PostMouse(platform::WINDOW_MSG_MOUSEMOVE, (shown->mLeft + shown->mRight) / 2,
                  (shown->mTop + shown->mBottom) / 2);
        return true;
    });
}

MenuScript& MenuScript::ClickGizmo(const std::string& gizmo, int32_t frameLimit, int32_t fromRight)
{
    return ClickPoint("click \"" + gizmo + "\"", frameLimit, [gizmo, fromRight](int32_t& x, int32_t& y) {
        const qorv::Options_Gizmo* shown = ShownGizmo(gizmo);
        if (shown == nullptr)
            return false;
        // A negative fromRight means the centre. For a gizmo from 100 to 300 that is 200, while a
        // fromRight of 2 gives 298.
        x = fromRight < 0 ? (shown->mLeft + shown->mRight) / 2 : shown->mRight - fromRight;
        y = (shown->mTop + shown->mBottom) / 2;
        return true;
    });
}

// Moves the pointer in the frame the point is found, presses in the next and releases once the
// pace's press time has passed. The point is not looked up again after the move. The frame limit
// covers the press as well as the wait for the point.
MenuScript& MenuScript::ClickPoint(std::string what, int32_t frameLimit, Where where)
{
    // The frame the point was first found (its press follows a frame later), and the script's
    // clock at the press (its release follows by the pace's press seconds).
    struct Click
    {
        int32_t found = -1;
        double pressed = -1.0;
    };
    // The closure cannot change its own captures, so progress from frame to frame lives behind a
    // shared pointer.
    auto click = std::make_shared<Click>();
    return Step(std::move(what), frameLimit, [this, where = std::move(where), click](int32_t frame) {
        if (click->found < 0)
        {
            int32_t x = 0;
            int32_t y = 0;
            if (!where(x, y))
                return false;
            click->found = frame;
            PostMouse(platform::WINDOW_MSG_MOUSEMOVE, x, y);
            return false;
        }
        if (click->pressed < 0.0)
        {
            // The button messages are posted with 0, 0; it is the move a frame earlier that
            // carries the target.
            PostMouse(platform::WINDOW_MSG_LBUTTONDOWN, 0, 0);
            click->pressed = mClock;
        }
        // A frame's rounding is no time of the player's.
        if (mClock - click->pressed + 1e-9 < mPace.pressSeconds)
            return false;
        PostMouse(platform::WINDOW_MSG_LBUTTONUP, 0, 0);
        *click = Click{};
        return true;
    });
}

MenuScript& MenuScript::Type(const std::string& text)
{
    constexpr int32_t kShiftFlag = 0x8000;
    constexpr int32_t kLastCharacterKey = 86;
    // Each character's key and whether it needs Shift, in the keyboard layout in use.
    struct Press
    {
        int32_t code;
        bool shift;
    };
    // The keys are looked up when the step is queued, so the keyboard layout has to be in place by
    // then.
    std::vector<Press> presses;
    for (const char c : text)
    {
        Press press{0, false};
        // The lowest code that gives the character wins, tried without Shift first. A character no
        // key gives keeps code 0: it is not typed but still takes its turn in the timing.
        for (int32_t code = 1; code <= kLastCharacterKey && press.code == 0; ++code)
        {
            if (qorv::HWInput::KeyCharFromScanCode(code) == c)
                press = {code, false};
            else if (qorv::HWInput::KeyCharFromScanCode(code | kShiftFlag) == c)
                press = {code, true};
        }
        presses.push_back(press);
    }
    // The characters typed so far and the script's clock at the first.
    struct Typing
    {
        size_t typed = 0;
        double start = 0.0;
    };
    auto typing = std::make_shared<Typing>();
    // Ten characters at 0.1 s each with frames of 0.05 s make 20 frames, plus 4 to spare. The
    // pace's frame time must not be zero.
    const double frames = static_cast<double>(presses.size()) * mPace.keySeconds / mPace.frameSeconds;
    return Step("type \"" + text + "\"", static_cast<int32_t>(frames) + 4, [this, presses, typing](int32_t frame) {
        if (frame == 0)
            *typing = Typing{0, mClock};
        // Types every character that is due, so a frame may take several. At 0.03 s a key and 0.05
        // s a frame, the first three frames type one, one and two. The small margin keeps rounding
        // from delaying a key by a frame.
        while (typing->typed < presses.size() &&
               typing->start + static_cast<double>(typing->typed) * mPace.keySeconds <= mClock + 1e-9)
        {
            const Press& press = presses[typing->typed++];
            if (press.shift)
                mDevices->PushKey(kShift, true);
            if (press.code != 0)
            {
                mDevices->PushKey(press.code, true);
                mDevices->PushKey(press.code, false);
            }
            if (press.shift)
                mDevices->PushKey(kShift, false);
        }
        return typing->typed == presses.size();
    });
}

MenuScript& MenuScript::ContinueTo(const std::string& page, int32_t frameLimit)
{
    // A click in progress: the frame its pointer move was posted.
    auto moved = std::make_shared<int32_t>(-1);
    // Clicks whatever button leads on, page after page, until the wanted page shows. Each click
    // runs on fixed frames and ignores the pace: move at frame F, press at F + 1, release at F +
    // 2, and a new look at F + 5.
    return Step("continue to \"" + page + "\"", frameLimit, [page, moved](int32_t frame) {
        if (*moved >= 0)
        {
            if (frame == *moved + 1)
                PostMouse(platform::WINDOW_MSG_LBUTTONDOWN, 0, 0);
            else if (frame == *moved + 2)
                PostMouse(platform::WINDOW_MSG_LBUTTONUP, 0, 0);
            // A frame for the page the release leads to.
            else if (frame >= *moved + 4)
                *moved = -1;
            return false;
        }
        // Tested before the button, so arriving on the page, or starting there, causes no further
        // click.
        if (ShownPage() == page)
            return true;
        if (const qorv::Options_Gizmo* button = ContinueButton())
        {
            *moved = frame;
            PostMouse(platform::WINDOW_MSG_MOUSEMOVE, (button->mLeft + button->mRight) / 2,
                      (button->mTop + button->mBottom) / 2);
        }
        return false;
    });
}

MenuScript& MenuScript::CloseWindow()
{
    return Do("close the window", [] {
        platform::Windows().PostMessage({platform::WINDOW_MSG_CLOSE, qorv::gOSMan.GetFrameWindow(), 0, 0, 0});
    });
}

// Keeps a plain pointer to the devices and leaves them a hook that points back here, so both must
// live as long as frames are run. Steps may be queued earlier, since they use the devices only
// when they run.
void MenuScript::Attach(qorv::ScriptedInputDevices& devices)
{
    mDevices = &devices;
    devices.mBeforeKeyboardRead = [this](int32_t) { Frame(); };
}

qorv::OptionsScreens* MenuScript::FrontMenus()
{
    // While the escape menu is up its own menus take the input, so they are preferred; otherwise
    // the result is the main menus, which may be null.
    if (qorv::gTvOverlayMan.mEscapeMenuShown)
    {
        if (auto* escape = dynamic_cast<qorv::TvOverlayPageEscMenu*>(qorv::gTvOverlayMan.GetEscapeMenu()))
            return &escape->GetMenu();
    }
    return qorv::gOptionsObjectPtr;
}

std::string MenuScript::ShownPage()
{
    qorv::OptionsScreens* menus = MenuScript::FrontMenus();
    const char* shown = menus != nullptr ? menus->GetCurrentPageName() : nullptr;
    return shown != nullptr ? shown : "";
}

std::string MenuScript::LitGizmo()
{
    qorv::OptionsScreens* menus = MenuScript::FrontMenus();
    const char* shown = menus != nullptr ? menus->GetCurrentPageName() : nullptr;
    qorv::Options_Page* page = shown != nullptr ? menus->FindPage(shown) : nullptr;
    const qorv::Options_Gizmo* lit = page != nullptr ? page->GetFocusedGizmo() : nullptr;
    return lit != nullptr ? lit->GetName() : "";
}

std::string MenuScript::CaptionOf(const std::string& gizmo)
{
    qorv::OptionsScreens* menus = MenuScript::FrontMenus();
    // Asks the menus directly, without the visible and enabled checks that ShownGizmo makes.
    const qorv::Options_Gizmo* found = menus != nullptr ? menus->FindGizmo(gizmo.c_str()) : nullptr;
    return found != nullptr ? found->GetCaptionText() : "";
}

void MenuScript::Frame()
{
    // The first frame is time 0, so after n frames the clock stands at (n - 1) times the frame
    // time.
    if (mFrames > 0)
        mClock += mPace.frameSeconds;
    ++mFrames;
    const std::string shown = ShownPage();
    // mPages holds each page once, in the order first seen, while mTrail adds one at every change.
    // Going from A to B and back gives A, B in the first and A, B, A in the second.
    if (!shown.empty() && std::find(mPages.begin(), mPages.end(), shown) == mPages.end())
        mPages.push_back(shown);
    if (!shown.empty() && (mTrail.empty() || mTrail.back() != shown))
        mTrail.push_back(shown);
    if (mFlowWords.empty() || mFlowWords.back() != qorv::gMenuFlowState)
        mFlowWords.push_back(qorv::gMenuFlowState);
    // The records above go on after the script has finished or failed; only the steps stop.
    if (Finished() || !mFailure.empty())
        return;
    Entry& step = mSteps[mStep];
    // At most one step ends per frame: the next one starts in the following frame, with its own
    // count back at 0.
    if (step.act(mStepFrame))
    {
        ++mStep;
        mStepFrame = 0;
        return;
    }
    if (++mStepFrame > step.frameLimit)
    {
        // Setting the text also stops later frames from running steps, so the first failure is the
        // one kept. Steps are numbered from 1 here.
        mFailure = "step " + std::to_string(mStep + 1) + " (" + step.what + ") passed its " +
                   std::to_string(step.frameLimit) + " frames on page \"" + shown + "\"";
        // The run ends as after the desktop's close of the main window.
        platform::Windows().PostMessage(
            {platform::WINDOW_MSG_CLOSE, qorv::gOSMan.GetFrameWindow(), 0, 0, 0});
    }
}

void MenuScript::PostMouse(int32_t type, int32_t x, int32_t y)
{
    // The menus span 1024 x 768 units over the mouse's bounds, whatever the window's size.
    const qorv::HWMouse& mouse = qorv::gHWInput.mMouse;
    // Multiplying before the division keeps the precision of whole numbers. With bounds 1280 wide
    // from 0, unit 513 gives 512 * 1280 / 1024 = 640.
    const int32_t windowX = mouse.mLeft + (x - 1) * (mouse.mRight - mouse.mLeft) / 1024;
    const int32_t windowY = mouse.mTop + (y - 1) * (mouse.mBottom - mouse.mTop) / 768;
    platform::Windows().PostMessage({static_cast<platform::WindowMessageType>(type), qorv::gOSMan.GetFrameWindow(),
                                     windowX, windowY, 0});
}

} // namespace test
