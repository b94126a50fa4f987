/*
 * Puts the input layer into its driving state while the test page is open and draws one live
 * control per picture. Entering the page or clicking the enter button applies the edited settings;
 * leaving it or clicking the exit button gives the keys back to the menus. The first picture drawn
 * in a menu frame samples the controls into shared statics, and the others draw from the same
 * sample.
 */
#include "app/ui/pages/InputTestPage.h"

#include "app/render/VidMan.h"
#include "app/shell/Options.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "framework/RepeatedFailure.h"

#include <cmath>
#include <new>
#include <utility>

namespace qorv
{

namespace
{

constexpr int32_t kEnterButtonKind = 190;
constexpr int32_t kFirstPictureKind = 217;

} // namespace

int32_t Options_InputTestPicture::sSampledFrame = -1;
DrivingControls Options_InputTestPicture::sSampled;

void EnterInputTest()
{
    // Axis settings and bindings are loaded before the key modes are rebuilt, so that the rebuild
    // comes after both.
    gHWInput.ApplyAxisSettings();
    gHWInput.LoadBindings();
    gHWInput.RebuildKeyModes();
}

void LeaveInputTest()
{
    if (gOptionsObjectPtr != nullptr)
        gOptionsObjectPtr->OnEnterMenus();
}

Options_Gizmo* Options_InputTestButton::Create(int32_t kind)
{
    // Any kind other than 190 makes an exit button.
    return new (std::nothrow) Options_InputTestButton(kind == kEnterButtonKind);
}

int32_t Options_InputTestButton::OnClick()
{
    const int32_t result = APP_Button_Multiline::OnClick();
    // A nonzero result from the base button ends the click here, and the input state stays as it
    // was.
    if (result != 0)
        return result;
    if (mEnter != 0)
        EnterInputTest();
    else
        LeaveInputTest();
    return result;
}

Options_Gizmo* Options_InputTestPicture::Create(int32_t kind)
{
    // Kinds 217 to 220 become inputs 0 to 3: 219, for example, gives 2, the brake. Other kinds are
    // still created and are reported when they draw.
    return new (std::nothrow) Options_InputTestPicture(kind - kFirstPictureKind);
}

Options_InputTestPicture::Options_InputTestPicture(int32_t input) : mInput(input)
{
    // Forgets the last sampled frame, so new pictures do not start with controls left over from an
    // earlier page.
    sSampledFrame = -1;
}

void Options_InputTestPicture::OnPageEnter()
{
    Options_StaticPicture::OnPageEnter();
    EnterInputTest();
}

void Options_InputTestPicture::OnPageLeave()
{
    Options_StaticPicture::OnPageLeave();
    LeaveInputTest();
}

int32_t Options_InputTestPicture::DrawContents(int32_t&, int32_t&, int32_t&, int32_t&)
{
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    if (!GetPoint(0, &x1, &y1) || !GetPoint(1, &x2, &y2))
        return 0;
    // Without the graphics engine there is no screen to draw on.
    zelkSurface* screen = gOptionsCanvas.GetScreenSurface();
    if (screen == nullptr)
        return 0;
    float sx = 1.0f;
    float sy = 1.0f;
    gOptionsCanvas.GetMenuScale(&sx, &sy);
    // Points are in menu units and lines in screen pixels: at a scale of 1.25, 101 becomes 126.25
    // and rounds to 126.
    x1 = static_cast<int32_t>(std::lround(static_cast<float>(x1) * sx));
    x2 = static_cast<int32_t>(std::lround(static_cast<float>(x2) * sx));
    y1 = static_cast<int32_t>(std::lround(static_cast<float>(y1) * sy));
    y2 = static_cast<int32_t>(std::lround(static_cast<float>(y2) * sy));
    // A menu file may give the two corners in either order, while DrawBar needs the smaller
    // coordinate first.
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (!(y2 > y1 && x2 > x1))
    {
        // A menu file's layout, drawn every frame: reported once a session.
        static RepeatedFailure emptyBox(
            "(y2 > y1) && (x2 > x1) && \"Gizmo dimensions do not allow proper display of test inputs\"");
        emptyBox.Report();
        return 0;
    }
    const int32_t frame = gOptions.GetMenuFrame();
    if (frame != sSampledFrame)
    {
        // The frame is noted with the sample, so the frame time is handed to the input layer once
        // per menu frame, not once per picture.
        sSampledFrame = frame;
        gHWInput.UpdateControls();
        gHWInput.GetDrivingControls(static_cast<float>(gVidMan.GetRealFrameTime()), sSampled);
    }
    float value = 0.0f;
    switch (mInput)
    {
    case 0:
        value = sSampled.mSteering;
        break;
    case 1:
        value = sSampled.mThrottle;
        break;
    case 2:
        value = sSampled.mBrake;
        break;
    case 3:
        value = sSampled.mClutch;
        break;
    default: {
        static RepeatedFailure badInput("!\"Bad input type to test\"");
        badInput.Report();
        return 0;
    }
    }
    // For throttle 0.5 in a box from x 100 to 201, the rows run from 101 to 150. At 0 the end
    // would be 100, before the start, so no row is drawn. Steering grows from the centre line at
    // 150 instead: 0.5 runs from 151 to 176.
    DrawBar(mInput, value, x1, y1, x2, y2, [&](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
        gOptionsCanvas.DrawLine(ax, ay, bx, by, kBarColour, screen);
    });
    return 0;
}

} // namespace qorv
