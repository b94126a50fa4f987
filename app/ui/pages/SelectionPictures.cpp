/*
 * Works out the file names of the menu pictures that depend on the chosen car, track or car
 * filter. Each GetPictureFileName override computes its name anew from the profile, the scene list
 * or the vehicle filter and copies it into the caller's buffer. The helpers return an empty name
 * when the choice gives nothing usable.
 */
#include "app/ui/pages/SelectionPictures.h"

#include "app/core/Config.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneEntry.h"
#include "app/player/SceneList.h"
#include "app/player/Season.h"
#include "app/player/SettingsMode.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/StringUtil.h"

#include <string>
#include <vector>

namespace qorv
{

namespace
{

const char* CurrentScenePath()
{
    // Without a current scene the path is empty, so the track pictures get an empty name.
    const SceneEntry* scene = gSceneList.GetCurrentEntry();
    return scene != nullptr ? scene->mPath : "";
}

} // namespace

std::string PlayerVehicleFile()
{
    // A championship without a current season falls through to the profile's own vehicle file.
    if (gPlrFile.GAMEOPT_settings_type.Get() == SETTING_CHAMPIONSHIP)
    {
        if (Season* season = gPlrFile.mCareer.GetCurrentSeason())
            return season->GetPlayerEntry()->VehFile.c_str();
    }
    return gPlrFile.DRIVER_vehicle_file.Get().c_str();
}

// Cuts twice at a backslash: for "A\B\C\file" the folder is "A\B\C", the parent "A\B" and its last
// part "B", giving "A\B\B". A backslash at the very start counts as no folder.
std::string ParentFolderPictureName(const char* path)
{
    const std::string text = path != nullptr ? path : "";
    const size_t fileSlash = text.rfind('\\');
    if (fileSlash == std::string::npos || fileSlash == 0)
        return std::string();
    const std::string folder = text.substr(0, fileSlash);
    const size_t folderSlash = folder.rfind('\\');
    if (folderSlash == std::string::npos || folderSlash == 0)
        return std::string();
    const std::string parent = folder.substr(0, folderSlash);
    const size_t parentSlash = parent.rfind('\\');
    // A parent that is a single folder is its own name: "B\C\file" gives "B\B".
    const std::string parentName = parentSlash == std::string::npos ? parent : parent.substr(parentSlash + 1);
    return parent + "\\" + parentName;
}

std::string FieldIconName(const char* filterText)
{
    const char* text = filterText != nullptr ? filterText : "";
    // Blanks are dropped at the start and kept inside the text, while colons go everywhere: "  AB:
    // C" becomes "AB C".
    while (*text == ' ')
        ++text;
    std::string name;
    for (; *text != '\0'; ++text)
    {
        if (*text != ':')
            name += *text;
    }
    // A filter of nothing but blanks and colons ends here, so no bare ".tga" is asked for.
    if (name.empty())
        return std::string();
    // One component of the data folder, whatever the filter holds: no separator, no "..".
    std::vector<char> component(name.begin(), name.end());
    // SanitizeFileName edits a C string in place, so the copy needs its own terminator.
    component.push_back('\0');
    SanitizeFileName(component.data());
    return std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + component.data() + ".tga";
}

void Options_TeamThemedDisplay::GetPictureFileName(char* buffer, size_t size)
{
    CopyOut(buffer, size, PlayerVehicleFile().c_str());
}

void Options_TeamParentFolderPicture::GetPictureFileName(char* buffer, size_t size)
{
    // Reads the profile's vehicle file directly, so a season's player car does not affect this
    // picture.
    CopyOut(buffer, size, ParentFolderPictureName(gPlrFile.DRIVER_vehicle_file.Get().c_str()).c_str());
}

void Options_TrackDependentPicture::GetPictureFileName(char* buffer, size_t size)
{
    CopyOut(buffer, size, CurrentScenePath());
}

void Options_TrackParentFolderPicture::GetPictureFileName(char* buffer, size_t size)
{
    CopyOut(buffer, size, ParentFolderPictureName(CurrentScenePath()).c_str());
}

void Options_TrackSelectIconDisplay::GetPictureFileName(char* buffer, size_t size)
{
    // The scene list keeps its paths without the extension.
    CopyOut(buffer, size, CurrentScenePath());
}

void Options_FieldIcon::GetPictureFileName(char* buffer, size_t size)
{
    CopyOut(buffer, size, FieldIconName(gFilteredVehList.GetFilterText()).c_str());
}

} // namespace qorv
