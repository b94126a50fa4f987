// The dynamic pictures whose file follows the player's choice: the car's file, the folder
// above the car's or the track's, the current track's file, and the field icon of the car
// filter. Caption 1 of each is the picture's suffix (Options_DynamicPicture).
#pragma once

#include "app/ui/pages/Options_DynamicPicture.h"

#include <cstddef>
#include <string>

namespace qorv
{

// The player's vehicle file: the season's player car in a championship with a current season,
// else "Vehicle File".
std::string PlayerVehicleFile();
// The picture named after the folder above the file's own: for "A\B\C\file" it is "A\B\B".
// "" for a path without two folders.
std::string ParentFolderPictureName(const char* path);
// The field icon of a vehicle filter text: the game data folder, then the text without its
// leading blanks and its colons made one file-name component, then ".tga". "" for an empty
// text.
std::string FieldIconName(const char* filterText);

// "APP_Picture_TeamThemedDisplay": the player's vehicle file.
class Options_TeamThemedDisplay : public Options_DynamicPicture
{
public:
    void GetPictureFileName(char* buffer, size_t size) override;
};

// "APP_Picture_TeamParentDirectoryDependent": the folder above "Vehicle File"'s.
class Options_TeamParentFolderPicture : public Options_DynamicPicture
{
public:
    void GetPictureFileName(char* buffer, size_t size) override;
};

// "APP_Picture_TrackDependent": the current scene's file.
class Options_TrackDependentPicture : public Options_DynamicPicture
{
public:
    void GetPictureFileName(char* buffer, size_t size) override;
};

// "APP_Picture_TrackParentDirectoryDependent": the folder above the current scene's.
class Options_TrackParentFolderPicture : public Options_DynamicPicture
{
public:
    void GetPictureFileName(char* buffer, size_t size) override;
};

// "APP_Picture_TrackSelectIconDisplay" and its multiplayer twin: the current scene's file.
class Options_TrackSelectIconDisplay : public Options_DynamicPicture
{
public:
    void GetPictureFileName(char* buffer, size_t size) override;
};

// "App_FieldIcon": the icon of the filtered list's filter text.
class Options_FieldIcon : public Options_DynamicPicture
{
public:
    void GetPictureFileName(char* buffer, size_t size) override;
};

} // namespace qorv
