// The main menu file built in code, for tests that run the menus without the shipped menu
// files: where the main menu file does not open, the menus get the page "MAIN MENU" on the
// layer "MAIN", shown as the file's last line shows its first page (without any page to show
// the game says so and stops), and the other menu files that do not open are taken as read
// without pages. Every other step is the game's own. In force for its life.
#pragma once

#include "app/ui/OptionsScreens.h"
#include "app/ui/StartMenus.h"
#include "support/MenusInCode.h"

#include <string>

namespace test
{

class MainMenuInCode : public qorv::MenuBuildSteps
{
public:
    MainMenuInCode() { qorv::SetMenuBuildSteps(this); }
    ~MainMenuInCode() override { qorv::SetMenuBuildSteps(nullptr); }
    MainMenuInCode(const MainMenuInCode&) = delete;
    MainMenuInCode& operator=(const MainMenuInCode&) = delete;

    bool ReadMenuFile(qorv::OptionsScreens& menus) override
    {
        if (MenuBuildSteps::ReadMenuFile(menus))
            return true;
        if (std::string(menus.GetMenuFileName()) != "UIData\\MainMenus.mnu")
            return true;
        qorv::Options_Layer* layer = AddMenuLayer(menus, "MAIN");
        menus.GoToPage(AddMenuPage(*layer, "MAIN MENU"), false, false);
        return true;
    }
};

} // namespace test
