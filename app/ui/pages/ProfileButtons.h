// The profile pages' buttons and the profile name: add a profile from the typed name, delete
// the selected one, load it, and show the name of the profile in use. Each works on the
// manager's profile list and does nothing without it.
#pragma once

#include "app/ui/APP_Button_Multiline.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;

// "APP_Button_AddProfile": disabled while the new-profile name is empty. A press drops the
// name's trailing blanks, makes it a profile name and, when no profile has that name, makes
// the profile (the placeholder's folder going first) and loads the newest profile; its press
// actions then run. A name that is taken opens "PROFILE EXISTS PAGE".
class Options_AddProfileButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreClick() override;
    int32_t OnUpdate() override;
};

// "APP_Button_DeleteProfile": a click deletes the selected profile's folder and loads the
// newest profile left, going to "PROFILE_SELECT_SIMMAIN" when that is another one; without a
// selection, or with no profile left (the placeholder is then made and loaded), it opens
// "POPUP_ADDPROFILE_FORCED".
class Options_DeleteProfileButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

// "App_Button_ToDeleteProfile" and "App_Button_LoadProfile" (by the type index): enabled while
// a profile is selected. The load button loads it, makes the game mode a race weekend and goes
// to "MAIN MENU"; both then run their actions.
class Options_ProfileListButton : public APP_Button_Multiline
{
public:
    static constexpr int32_t kLoadProfileIndex = 688;
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
    int32_t OnUpdate() override;
};

// "APP_TextValue_ProfileName": the profile in use's name as its caption. Its layout hides the
// driver statistics ("Display Driver Stats" := 0).
class Options_ProfileNameText : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    void UpdateLayout() override;
    void Update() override;
};

} // namespace qorv
