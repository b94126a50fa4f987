#include "app/support/MenuScript.h"

#include "app/input/HWInput.h"
#include "app/shell/OSMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_Page.h"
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
    qorv::OptionsScreens* menus = qorv::gOptionsObjectPtr;
    const char* shown = menus != nullptr ? menus->GetCurrentPageName() : nullptr;
    qorv::Options_Page* page = shown != nullptr ? menus->FindPage(shown) : nullptr;
    if (page == nullptr)
        return nullptr;
    for (const qorv::Options_Gizmo* gizmo = page->Resolve()->mFirstGizmo; gizmo != nullptr;
         gizmo = gizmo->GetNextSibling())
    {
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
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The shown page's button that leads on.
const qorv::Options_Gizmo* ContinueButton()
{
    return ShownGizmoWhere([](const qorv::Options_Gizmo& gizmo) {
        const std::string name = gizmo.GetName();
        return EndsWith(name, " CONTINUE") || EndsWith(name, " NEXT SESSION");
    });
}

} // namespace

MenuScript& MenuScript::Step(std::string what, int32_t frameLimit, Act act)
{
    mSteps.push_back({std::move(what), frameLimit, std::move(act)});
    return *this;
}

MenuScript& MenuScript::SkipIntroMovies()
{
    return Step("skip the intro movies", 1200,
                [this](int32_t frame) {
                    if (qorv::gOptionsObjectPtr != nullptr)
                        return true;
                    mDevices->SetKey(kEscape, frame % 4 == 0);
                    return false;
                })
        .Step("release Escape", 2, [this](int32_t) { return mDevices->SetKey(kEscape, false), true; });
}

MenuScript& MenuScript::WaitForPage(const std::string& page, int32_t frameLimit)
{
    return Step("wait for \"" + page + "\"", frameLimit, [page](int32_t) { return ShownPage() == page; });
}

MenuScript& MenuScript::WaitFor(std::string what, int32_t frameLimit, std::function<bool()> done)
{
    return Step(std::move(what), frameLimit, [done = std::move(done)](int32_t) { return done(); });
}

MenuScript& MenuScript::Tap(int32_t code)
{
    return Step("tap key " + std::to_string(code), 3, [this, code](int32_t frame) {
        mDevices->SetKey(code, frame == 0);
        return frame == 1;
    });
}

MenuScript& MenuScript::Hold(int32_t code, int32_t frames, std::function<void()> eachFrame)
{
    return Step("hold key " + std::to_string(code), frames + 2,
                [this, code, frames, eachFrame = std::move(eachFrame)](int32_t frame) {
                    mDevices->SetKey(code, frame < frames);
                    if (frame < frames && eachFrame)
                        eachFrame();
                    return frame == frames;
                });
}

MenuScript& MenuScript::Click(const std::string& gizmo, int32_t frameLimit)
{
    return ClickAt(gizmo, frameLimit, -1);
}

MenuScript& MenuScript::ClickRightEnd(const std::string& gizmo, int32_t frameLimit)
{
    return ClickAt(gizmo, frameLimit, 2);
}

MenuScript& MenuScript::ClickAt(const std::string& gizmo, int32_t frameLimit, int32_t fromRight)
{
    // The frame the gizmo was first found; its press and release follow.
    auto found = std::make_shared<int32_t>(-1);
    return Step("click \"" + gizmo + "\"", frameLimit, [gizmo, found, fromRight](int32_t frame) {
        if (*found < 0)
        {
            const qorv::Options_Gizmo* shown = ShownGizmo(gizmo);
            if (shown == nullptr)
                return false;
            *found = frame;
            const int32_t x = fromRight < 0 ? (shown->mLeft + shown->mRight) / 2 : shown->mRight - fromRight;
            PostMouse(platform::WINDOW_MSG_MOUSEMOVE, x, (shown->mTop + shown->mBottom) / 2);
            return false;
        }
        if (frame == *found + 1)
            PostMouse(platform::WINDOW_MSG_LBUTTONDOWN, 0, 0);
        if (frame == *found + 2)
        {
            PostMouse(platform::WINDOW_MSG_LBUTTONUP, 0, 0);
            *found = -1;
            return true;
        }
        return false;
    });
}

MenuScript& MenuScript::ContinueTo(const std::string& page, int32_t frameLimit)
{
    // A click in progress: the frame its pointer move was posted.
    auto moved = std::make_shared<int32_t>(-1);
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

void MenuScript::Attach(qorv::ScriptedInputDevices& devices)
{
    mDevices = &devices;
    devices.mBeforeKeyboardRead = [this](int32_t) { Frame(); };
}

std::string MenuScript::ShownPage()
{
    qorv::OptionsScreens* menus = qorv::gOptionsObjectPtr;
    const char* shown = menus != nullptr ? menus->GetCurrentPageName() : nullptr;
    return shown != nullptr ? shown : "";
}

void MenuScript::Frame()
{
    ++mFrames;
    const std::string shown = ShownPage();
    if (!shown.empty() && std::find(mPages.begin(), mPages.end(), shown) == mPages.end())
        mPages.push_back(shown);
    if (mFlowWords.empty() || mFlowWords.back() != qorv::gMenuFlowState)
        mFlowWords.push_back(qorv::gMenuFlowState);
    if (Finished() || !mFailure.empty())
        return;
    Entry& step = mSteps[mStep];
    if (step.act(mStepFrame))
    {
        ++mStep;
        mStepFrame = 0;
        return;
    }
    if (++mStepFrame > step.frameLimit)
    {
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
    const int32_t windowX = mouse.mLeft + (x - 1) * (mouse.mRight - mouse.mLeft) / 1024;
    const int32_t windowY = mouse.mTop + (y - 1) * (mouse.mBottom - mouse.mTop) / 768;
    platform::Windows().PostMessage({static_cast<platform::WindowMessageType>(type), qorv::gOSMan.GetFrameWindow(),
                                     windowX, windowY, 0});
}

} // namespace test
