// The force-feedback profile list: the input layer's profile list code fills and answers it
// (the built-in device rows, then every profile file, refilled on page entry and every 3.5 s so
// a file copied in while the page shows appears), and a press on a row chooses it. A press
// that selects no row (on the scroll bar, or with nothing under the pointer) chooses nothing.
#pragma once

#include "app/input/APP_ScrollBox_FFB_FileList.h"
#include "app/ui/Options_SelectBox.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;

class Options_FFBProfileList : public Options_SelectBox
{
public:
    static Options_Gizmo* Create(int32_t kind);

    void OnPageEnter() override;
    // Every frame: the menus' frame time counts down to the next refill.
    void Update() override;
    int32_t OnClick() override;
    // The pointer at (x, y) pressed: the row under it selected, then chosen.
    void Press(int32_t x, int32_t y);

    // A row the press selected marks it chosen.
    void OnSelectionChanged(const char* text, const char* text2, const char* font1, const char* key) override;

    APP_ScrollBox_FFB_FileList mList{*this};

private:
    bool mRowPressed = false;
};

} // namespace qorv
