/*
 * Loads force-feedback options from a named file into the profile's own block, then copies them
 * into the player's table. Construction registers the block with the list that Read() later fills,
 * so a new profile is ready for Load(), and ApplyTo() comes after it. A name passes the checks in
 * MakePath(), and LoadFile() tests the folder again for paths that arrive directly.
 */
#include "app/input/ForceFeedbackProfile.h"

#include "app/core/Config.h"
#include "app/player/PlayerOptionTable.h"
#include "engine/util/BlowFishFile.h"
#include "platform/DataPath.h"

#include <cstring>

namespace qorv
{

ForceFeedbackProfile::ForceFeedbackProfile()
{
    RegisterOptions();
}

// The list lets go of the fields before they go.
ForceFeedbackProfile::~ForceFeedbackProfile()
{
    mList.mMaster.Clear();
}

void ForceFeedbackProfile::RegisterOptions()
{
    mList.AcceptEntries(true);
    mOptions.RegisterOptions();
    mList.AcceptEntries(false);
}

std::string ForceFeedbackProfile::Folder()
{
    const char* save = gConfig.GetFolder(CONFIG_SAVEDIR);
    return std::string(save != nullptr ? save : "") + "FFP\\";
}

bool ForceFeedbackProfile::MakePath(const char* name, std::string& path)
{
    // Cleared first and assigned last, so a refused name leaves the path empty.
    path.clear();
    if (name == nullptr)
        return false;
    const size_t length = std::strlen(name);
    if (length == 0 || length > kMaxNameLength || std::strpbrk(name, "/\\:") != nullptr ||
        std::strstr(name, "..") != nullptr)
        return false;
    const std::string folder = Folder();
    std::string candidate = folder + name + ".ffp";
    if (!platform::IsInsideFolder(candidate, folder))
        return false;
    path = std::move(candidate);
    return true;
}

bool ForceFeedbackProfile::Load(const char* name)
{
    std::string path;
    return MakePath(name, path) && LoadFile(path);
}

bool ForceFeedbackProfile::LoadFile(const std::string& path)
{
    // A path from the profile list has not been through MakePath(), hence the test here.
    if (!platform::IsInsideFolder(path, Folder()))
        return false;
    BlowFishFile file;
    if (!file.ReadOpen(path.c_str(), SFMODE_ASCII))
        return false;
    Read(file);
    file.Close();
    return true;
}

void ForceFeedbackProfile::Read(BlowFishFile& file)
{
    mList.Read(file);
}

void ForceFeedbackProfile::ApplyTo(PlayerOptionTable& target) const
{
    CopyForceFeedbackOptions(mOptions, target);
}

} // namespace qorv
