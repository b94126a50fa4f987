// The controls page's list of force-feedback choices: the built-in controller kinds, then every
// ".ffp" profile found under the profile folder. Choosing a kind applies its preset; choosing a
// profile copies the file's options into the player profile.
#pragma once

#include "app/input/SelectBox.h"

#include <string>
#include <vector>

namespace qorv
{

class APP_ScrollBox_FFB_FileList
{
public:
    // Seconds of menu time between two refills while the page shows.
    static constexpr float kRefillInterval = 3.5f;
    // The rows before the first profile: "Rumble Pad", "Joystick", "Wheel" and a blank.
    static constexpr int32_t kBuiltInRows = 4;

    explicit APP_ScrollBox_FFB_FileList(SelectBox& box) : mBox(box) {}

    // The page refreshes its widgets.
    void OnPageRefresh() { Refill(); }
    // Every menu frame while the page shows.
    void OnFrame(float frameTime);
    // Rebuilds the rows and selects the player's device name.
    void Refill();
    // The selected row was chosen.
    void OnRowChosen();
    // The pointer at (x, y): outside the list's span the row at its height is selected.
    void HandleMouse(int32_t x, int32_t y);

    // The file each profile row was found at, row kBuiltInRows on.
    const std::vector<std::string>& ProfilePaths() const { return mPaths; }
    float mTimer = 0.0f;

private:
    SelectBox& mBox;
    std::vector<std::string> mPaths;
};

} // namespace qorv
