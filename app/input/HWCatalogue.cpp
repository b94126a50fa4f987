/*
 * Ties hardware control identifiers to their display names and to the records that carry their
 * values. The constructor stamps identifiers and ranges into the records; the poll then writes
 * values into them, and a control looks its record up with FindDigital or FindAnalog and keeps the
 * pointer, so the catalogue must outlive the controls bound to it. Names and records take their
 * axis and hat numbers from the same two functions, which keeps them in step.
 */
#include "app/input/HWCatalogue.h"

#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <array>
#include <cstdio>

namespace qorv
{

namespace
{

using HWNameTable = std::array<std::array<char, 9>, HW_NUM_IDS>;

constexpr const char* kHWAxisHalfNames[16] = {"X+",  "X-",  "Y+",  "Y-",  "Z+",  "Z-",  "RX+", "RX-",
                                              "RY+", "RY-", "RZ+", "RZ-", "S0+", "S0-", "S1+", "S1-"};
constexpr const char kHWHatDirections[4] = {'U', 'R', 'D', 'L'};

void SetHWName(HWNameTable& table, int32_t id, const char* text)
{
    // A slot is 9 characters: the longest names, such as "JOY1 RX+" and "JOY3 B32", take 8 and
    // leave one for the terminator.
    CopyOut(table[static_cast<size_t>(id)].data(), 9, text);
}

HWNameTable BuildHWNames()
{
    HWNameTable table{};
    char text[16];
    SetHWName(table, 0, "    --");
    for (int32_t c = 0; c < HWCatalogue::kControllers; ++c)
    {
        for (int32_t half = 0; half < 16; ++half)
        {
            std::snprintf(text, sizeof(text), "JOY%d %s", c + 1, kHWAxisHalfNames[half]);
            SetHWName(table, HWCatalogue::AxisHalfId(c, half / 2, (half & 1) != 0), text);
        }
        const int32_t firstButton = c == 0 ? J1_BTN01 : c == 1 ? J2_BTN01 : J3_BTN01;
        for (int32_t b = 0; b < HWCatalogue::kButtons; ++b)
        {
            std::snprintf(text, sizeof(text), "JOY%d B%d", c + 1, b + 1);
            SetHWName(table, firstButton + b, text);
        }
        for (int32_t h = 0; h < HWCatalogue::kHats; ++h)
        {
            for (int32_t d = 0; d < 4; ++d)
            {
                std::snprintf(text, sizeof(text), "JOY%d P%d%c", c + 1, h, kHWHatDirections[d]);
                SetHWName(table, HWCatalogue::HatDirectionId(c, h, d), text);
            }
        }
    }
    const char* const mouse[10] = {"MOUSE X+", "MOUSE X-", "MOUSE Y+", "MOUSE Y-", "MOUSE Z+",
                                   "MOUSE Z-", "MOUSE A",  "MOUSE B",  "MOUSE C",  "MOUSE D"};
    for (int32_t i = 0; i < 10; ++i)
        SetHWName(table, HW_MOUSE_X_PLUS + i, mouse[i]);
    return table;
}

const HWNameTable& HWNames()
{
    // Built on the first call and kept for the rest of the run, so pointers handed out by Name
    // stay good.
    static const HWNameTable table = BuildHWNames();
    return table;
}

} // namespace

void HWDigitalRecord::SetButton(bool pressed)
{
    // A held button's value follows the button. Otherwise mLatch marks a press as already
    // reported: polls of down, down, up, down give 1, 0, 0, 1. A second call within one poll would
    // wipe the 1 before a control reads it.
    if (mHeld != 0)
    {
        mValue = pressed ? 1 : 0;
        return;
    }
    if (!pressed)
    {
        mLatch = 0;
        mValue = 0;
        return;
    }
    mValue = mLatch == 0 ? 1 : 0;
    mLatch = 1;
}

HWCatalogue::HWCatalogue()
{
    for (int32_t c = 0; c < kControllers; ++c)
    {
        for (int32_t a = 0; a < kAxes; ++a)
        {
            AxisHalf(c, a, false) = {AxisHalfId(c, a, false), 0.0f, 0.0f, 1.0f};
            AxisHalf(c, a, true) = {AxisHalfId(c, a, true), 0.0f, -1.0f, 0.0f};
        }
        const int32_t firstButton = c == 0 ? J1_BTN01 : c == 1 ? J2_BTN01 : J3_BTN01;
        for (int32_t b = 0; b < kButtons; ++b)
            mButtons[c][b].mId = firstButton + b;
        for (int32_t h = 0; h < kHats; ++h)
        {
            for (int32_t d = 0; d < 4; ++d)
            {
                HWDigitalRecord& record = HatDirection(c, h, d);
                record.mId = HatDirectionId(c, h, d);
                // The four directions match 0, 9000, 18000 and 27000. The poll tests for equality,
                // so a reading of 4500 sets none of them.
                record.mMatch = d * 9000;
            }
        }
    }
    for (int32_t i = 0; i < 4; ++i)
    {
        // Entries 48 to 51 follow the 3 * 16 controller halves and take identifiers 89 to 92, odd
        // entries being minus halves. The mouse Z identifiers 93 and 94 have names but no record,
        // so both lookups answer null.
        mAnalog[48 + i] = {HW_MOUSE_X_PLUS + i, 0.0f, (i & 1) != 0 ? -1.0f : 0.0f,
                           (i & 1) != 0 ? 0.0f : 1.0f};
        mDigital[i].mId = HW_MOUSE_A + i;
    }
}

const char* HWCatalogue::Name(int32_t id)
{
    if (id < 0 || id > HW_LAST_ID)
        return "";
    return HWNames()[static_cast<size_t>(id)].data();
}

int32_t HWCatalogue::AxisHalfId(int32_t controller, int32_t axis, bool minus)
{
    const int32_t half = minus ? 1 : 0;
    // The last two axes lie in blocks of their own. Controller 1, axis 3, minus is 45 + 6 + 1 =
    // 52; controller 2, axis 7, minus is 199 + 2 + 1 = 202, the last identifier.
    if (axis < 6)
    {
        const int32_t first[3] = {1, 45, 139};
        return first[controller] + axis * 2 + half;
    }
    const int32_t firstSlider[3] = {131, 135, 199};
    return firstSlider[controller] + (axis - 6) * 2 + half;
}

int32_t HWCatalogue::HatDirectionId(int32_t controller, int32_t hat, int32_t direction)
{
    const int32_t first[3] = {99, 115, 183};
    return first[controller] + hat * 4 + direction;
}

HWDigitalRecord* HWCatalogue::FindDigital(int32_t id)
{
    const int32_t firstButton[3] = {J1_BTN01, J2_BTN01, J3_BTN01};
    for (int32_t c = 0; c < kControllers; ++c)
    {
        if (id >= firstButton[c] && id < firstButton[c] + kButtons)
        {
            HWDigitalRecord& button = mButtons[c][id - firstButton[c]];
            DIALOG_ASSERT_TEXT(button.GetID() == id,
                               "HW_J" << c + 1 << "_BTNS[ i - J" << c + 1 << "_BTN01]->GetID() == i");
            return &button;
        }
    }
    for (HWDigitalRecord& record : mDigital)
    {
        if (record.mId == id)
            return &record;
    }
    return nullptr;
}

HWAnalogRecord* HWCatalogue::FindAnalog(int32_t id)
{
    for (HWAnalogRecord& record : mAnalog)
    {
        if (record.mId == id)
            return &record;
    }
    return nullptr;
}

void HWCatalogue::PublishAxis(int32_t controller, int32_t axis, float value)
{
    HWAnalogRecord& plus = AxisHalf(controller, axis, false);
    HWAnalogRecord& minus = AxisHalf(controller, axis, true);
    // Both halves are written each time, so a stick crossing the centre leaves no old value
    // behind: 0.5 gives 0.5 and 0, -0.25 gives 0 and -0.25.
    plus.mValue = value > plus.mMinimum ? value : 0.0f;
    minus.mValue = value < minus.mMaximum ? value : 0.0f;
}

void HWCatalogue::PublishNeutral(int32_t controller)
{
    for (int32_t a = 0; a < kAxes; ++a)
        PublishAxis(controller, a, 0.0f);
    // Releasing through SetButton also clears the latch of a button that is not held, so the first
    // press after the controller returns reads 1.
    for (HWDigitalRecord& button : mButtons[controller])
        button.SetButton(false);
    for (int32_t h = 0; h < kHats; ++h)
    {
        for (int32_t d = 0; d < 4; ++d)
            HatDirection(controller, h, d).mValue = 0;
    }
}

} // namespace qorv
