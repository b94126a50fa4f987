// The two buttons that leave: "APP_Button_ExitGame" ends the program after this menu step (its
// RELEASE actions still run); "APP_Button_BackToMain" takes the player from a finished session
// back to the menus' page for the mode, its own actions suppressed. Both are always enabled.
#pragma once

#include "app/ui/Options_Button.h"

#include <cstdint>

namespace qorv
{

class Options_ExitGameButton : public Options_Button
{
public:
    // kind is the factory's type index of the row that made the button, kept as its type index.
    explicit Options_ExitGameButton(int32_t kind) : Options_Button(0) { mTypeIndex = kind; }

    int32_t PreRelease() override;
    int32_t OnUpdate() override;

    // The type indices of the two rows.
    static int32_t ExitKind();
    static int32_t BackToMainKind();
};

} // namespace qorv
