// The input test page: bars showing the live steering (from a centre line, left or right),
// throttle, brake and clutch, so the player can check the bindings and the axis settings just
// edited. On the page (or through its enter button) the input layer takes the edited settings
// and the keys act as when driving; leaving it hands the keyboard back to the menus. The
// controls are sampled once a menu frame, whichever picture draws first.
#pragma once

#include "app/input/HWInput.h"
#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_StaticPicture.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;

// The settings and keys of driving (enter), or the menus' keys back (leave).
void EnterInputTest();
void LeaveInputTest();

// "APP_Button_TestInputEnter" (enter 1) and "APP_Button_TestInputExit" (enter 0).
class Options_InputTestButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_InputTestButton(bool enter) : mEnter(enter ? 1 : 0) {}
    int32_t OnClick() override;

    uint8_t mEnter;
};

// Input 0 steering, 1 throttle, 2 brake, 3 clutch, drawn as lines between frame points 0 and 1
// in 0xFA880B.
class Options_InputTestPicture : public Options_StaticPicture
{
public:
    static constexpr uint32_t kBarColour = 0xFA880B;
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_InputTestPicture(int32_t input);

    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    void OnPageEnter() override;
    void OnPageLeave() override;

    // The lines of the bar of value in the box x1..x2, y1..y2 (pixels, x1 < x2, y1 < y2) for
    // input, each handed to line (x0, y0, x1, y1).
    template <class Line> static void DrawBar(int32_t input, float value, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Line&& line);

    int32_t mInput;

    // The controls of the last sampling, shared by all test pictures, and its menu frame.
    static int32_t sSampledFrame;
    static DrivingControls sSampled;
};

template <class Line>
void Options_InputTestPicture::DrawBar(int32_t input, float value, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                       Line&& line)
{
    auto round = [](float v) { return static_cast<int32_t>(v + 0.5f); };
    int32_t start = 0;
    int32_t end = 0;
    if (input == 0)
    {
        const int32_t c = (x1 + x2) / 2;
        line(c, y1 + 1, c, y2);
        if (value >= 0.0f)
        {
            start = c + 1;
            end = c + 1 + round(static_cast<float>(x2 - (c + 1)) * value);
        }
        else
        {
            start = c - round(static_cast<float>(x1 - c + 1) * value);
            end = c;
        }
    }
    else
    {
        start = x1 + 1;
        end = x1 + round(value * static_cast<float>(x2 - x1 - 1));
    }
    if (start > end)
        return;
    for (int32_t y = y1 + 1; y <= y2 - 1; ++y)
        line(start, y, end, y);
}

} // namespace qorv
