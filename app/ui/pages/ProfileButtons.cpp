#include "app/ui/pages/ProfileButtons.h"

#include "app/core/Dictionary.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/shell/Options.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "app/ui/pages/Options_PlayerList.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace qorv
{

namespace
{

constexpr const char* kProfileExistsPage = "PROFILE EXISTS PAGE";
constexpr const char* kProfileSelectPage = "PROFILE_SELECT_SIMMAIN";
constexpr const char* kMainMenuPage = "MAIN MENU";

std::string CurrentProfileName()
{
    char name[128] = "";
    gPlrFile.GetProfileName(name, sizeof name);
    return name;
}

void SwitchToPage(const char* page)
{
    if (gOptionsObjectPtr != nullptr)
        gOptionsObjectPtr->GoToPageByName(page, 0);
}

// The placeholder's folder goes once a real profile is made; the placeholder is then no
// longer saved, where it is the profile in use. Whether it was the profile in use.
bool DropPlaceholder()
{
    const bool inUse = CurrentProfileName() == PlayerFile::kPlaceholderProfile;
    DeleteProfileFolder(PlayerFile::MakeProfilePath(PlayerFile::kPlaceholderProfile));
    gPlrFile.mPlaceholderProfile = false;
    return inUse;
}

// Makes the profile name in a player file of its own. Whether it was made.
bool MakeProfile(const std::string& name)
{
    const std::unique_ptr<PlayerFile> made(new (std::nothrow) PlayerFile());
    return made != nullptr && made->Create(name.c_str()) == 0;
}

} // namespace

Options_Gizmo* Options_AddProfileButton::Create(int32_t)
{
    return new (std::nothrow) Options_AddProfileButton();
}

int32_t Options_AddProfileButton::OnUpdate()
{
    SetDisabled(gNewProfileName[0] == '\0');
    return 0;
}

int32_t Options_AddProfileButton::PreClick()
{
    Options_PlayerList* list = FindPlayerList();
    if (list == nullptr)
        return -1;
    for (size_t length = std::strlen(gNewProfileName); length > 0 && gNewProfileName[length - 1] == ' ';
         --length)
        gNewProfileName[length - 1] = '\0';

    // The name is tested as it will stand on disk: two texts that make one folder are one name.
    list->Rebuild();
    std::string name;
    int32_t result = -1;
    if (PlayerFile::MakeProfileName(gNewProfileName, name) && list->IsNameFree(name.c_str()))
    {
        const bool placeholderInUse = gPlrFile.mPlaceholderProfile && DropPlaceholder();
        list->Rebuild();
        if (list->GetCount() > 0 && !placeholderInUse)
            gPlrFile.Save();
        if (MakeProfile(name))
            result = 0;
        list->Rebuild();
        gPlrFile.LoadFirstProfile();
        gOptions.RefreshGizmo();
    }
    else if (gOptionsObjectPtr != nullptr)
    {
        gOptionsObjectPtr->SetTextBuffer(gDictionary.Translate("Profile already exists"));
        SwitchToPage(kProfileExistsPage);
    }
    list->Rebuild();
    return result;
}

Options_Gizmo* Options_DeleteProfileButton::Create(int32_t)
{
    return new (std::nothrow) Options_DeleteProfileButton();
}

int32_t Options_DeleteProfileButton::PreRelease()
{
    const std::string before = CurrentProfileName();
    Options_PlayerList* list = FindPlayerList();
    if (list == nullptr)
        return -1;
    const ProfileEntry* selected = list->GetSelectedEntry();
    if (selected != nullptr && !selected->name.empty())
    {
        const std::string path = selected->path;
        gPlrFile.Save();
        DeleteProfileFolder(path);
        list->Rebuild();
        const char* first = list->GetItemText(0);
        if (first != nullptr && first[0] != '\0')
        {
            const std::string firstName = first;
            gPlrFile.LoadFirstProfile();
            gOptions.RefreshGizmo();
            list->Rebuild();
            if (firstName != before)
            {
                // Asked from a popup, the popup goes first: the page is not shown under it.
                if (gOptionsObjectPtr != nullptr)
                    gOptionsObjectPtr->DropPopups();
                SwitchToPage(kProfileSelectPage);
            }
            return 0;
        }
        // No profile is left: the placeholder stands in until the player makes one, so that
        // no save brings the deleted profile back.
        gPlrFile.LoadFirstProfile();
        list->Rebuild();
    }
    SwitchToPage(kForcedProfilePage);
    return -1;
}

Options_Gizmo* Options_ProfileListButton::Create(int32_t)
{
    return new (std::nothrow) Options_ProfileListButton();
}

int32_t Options_ProfileListButton::OnUpdate()
{
    const Options_PlayerList* list = FindPlayerList();
    const ProfileEntry* selected = list != nullptr ? list->GetSelectedEntry() : nullptr;
    SetDisabled(selected == nullptr || selected->name.empty());
    return 0;
}

int32_t Options_ProfileListButton::PreRelease()
{
    if (mTypeIndex != kLoadProfileIndex)
        return 0;
    if (Options_PlayerList* list = FindPlayerList())
    {
        list->LoadSelectedProfile();
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
        SwitchToPage(kMainMenuPage);
    }
    return 0;
}

Options_Gizmo* Options_ProfileNameText::Create(int32_t)
{
    return new (std::nothrow) Options_ProfileNameText();
}

void Options_ProfileNameText::UpdateLayout()
{
    APP_Button_Multiline::UpdateLayout();
    gPlrFile.GAMEOPT_display_driver_stats.Set(0);
}

void Options_ProfileNameText::Update()
{
    char name[PlayerFile::kMaxProfileName] = "";
    gPlrFile.GetProfileName(name, sizeof name);
    SetCaptionIfChanged(name);
    APP_Button_Multiline::Update();
}

} // namespace qorv
