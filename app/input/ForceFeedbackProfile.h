// A force-feedback profile: a ".ffp" file of force-feedback options in the "FFP\" folder under
// the save folder, read into a block of its own and copied into the player profile. Profiles
// are short-lived: built, loaded, applied and dropped within one choice.
#pragma once

#include "app/input/ForceFeedbackOptions.h"
#include "app/player/PFDataMasterList.h"

#include <cstddef>
#include <string>

class BlowFishFile;

namespace qorv
{

class PlayerOptionTable;

class ForceFeedbackProfile
{
public:
    // The longest profile name taken; a list row never holds a longer one.
    static constexpr size_t kMaxNameLength = 128;

    ForceFeedbackProfile();
    ~ForceFeedbackProfile();
    ForceFeedbackProfile(const ForceFeedbackProfile&) = delete;
    ForceFeedbackProfile& operator=(const ForceFeedbackProfile&) = delete;

    // Makes the profile's list the receiving one, registers the block, leaves none receiving.
    void RegisterOptions();
    // Reads the profile of that name from the profile folder; false when the name is refused
    // or the file cannot be opened.
    bool Load(const char* name);
    // Reads a file the profile list found; false unless it lies inside the profile folder.
    bool LoadFile(const std::string& path);
    // Reads an open file's option lines into the block.
    void Read(BlowFishFile& file);
    // Copies all 133 values into the player's block, each through that field's own limits.
    void ApplyTo(PlayerOptionTable& target) const;

    // The save folder's "FFP\".
    static std::string Folder();
    // The file of a profile name: the folder, the name and ".ffp". A name is one file-name
    // component: empty names, separators, drive colons, ".." and names longer than
    // kMaxNameLength are refused, and the path must resolve inside the folder.
    static bool MakePath(const char* name, std::string& path);

    PFDataMasterList mList;
    ForceFeedbackOptions mOptions;
};

} // namespace qorv
