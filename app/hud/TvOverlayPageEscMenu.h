// The escape menu over the race view: the menus of "UIData\EscMenu.mnu" on the page of the
// game mode, with a driving-school lesson's result above them; and the numbers of its items.
#pragma once

#include "app/hud/TvOverlayPage.h"
#include "app/ui/OptionsScreens.h"

#include <cstdint>
#include <memory>

namespace qorv
{

class TvOverlayPageEscMenu : public TvOverlayPage
{
public:
    // Reads the menu file into the menu's manager and goes to the page of the game mode.
    explicit TvOverlayPageEscMenu(std::unique_ptr<OptionsScreens> menu = std::make_unique<OptionsScreens>());
    ~TvOverlayPageEscMenu() override;

    // The lesson's result, the menu's frame, the mouse's message state cleared; never finishes.
    int32_t Draw() override;

    const OptionsScreens& GetMenu() const { return *mMenu; }
    OptionsScreens& GetMenu() { return *mMenu; }

private:
    std::unique_ptr<OptionsScreens> mMenu;
};

// The escape menu's page name for the game mode ("Settings Type").
const char* EscapeMenuPage();
// The first and last item numbers of the escape menu in the game mode, and the one selected
// when it opens.
void GetEscapeMenuItems(int32_t* first, int32_t* last, int32_t* selected);

} // namespace qorv
