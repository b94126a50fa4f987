/*
 * Keeps the garage's place in the player's setup folders: a root, the folder entered below it, and
 * sorted listings of what lies there. SetupForSession sets the root to the profile's "CarSetups\",
 * has a folder made for each track, copies default setups into them and enters the current track's
 * folder. Names are file-safe encoded on disk and decoded in the listings, so EnterFolder takes a
 * name as listed. GoUp changes only the place; the listings follow at the next Refresh.
 */
#include "app/vehicle/GarageFileManager.h"

#include "app/core/Dictionary.h"
#include "app/core/FailedSave.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "app/vehicle/GaragePaths.h"
#include "engine/util/DataNode.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/FileUtil.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"
#include "platform/FileSearch.h"
#include "platform/FolderEntry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qorv
{

GarageFileManager gGarageFileManager;
GAME_GLOBAL(gGarageFileManager);

// mCurrentFolder is empty at the root and otherwise ends with a backslash, so root and folder are
// joined without a separator. It holds encoded names, while mFolders and mFiles hold decoded ones.
struct GarageFileManager::Impl
{
    std::string mCurrentRoot;
    std::string mCurrentFolder;
    // Raised by each Refresh, also by one that finds nothing, so a changed count tells that the
    // listings were rebuilt.
    int32_t mRefreshCount = 0;
    std::vector<std::string> mFolders;
    std::vector<std::string> mFiles;
};

namespace
{

// name file-safe encoded; false, reported, when it does not fit a path buffer.
bool Encode(const std::string& name, std::string& out)
{
    char encoded[kGaragePathSize];
    if (!EncodeFileSafeName(name.c_str(), encoded, sizeof(encoded)))
    {
        ReportGarageProblem("The path \"%s\" is too long for the garage.", name.c_str());
        return false;
    }
    out = encoded;
    return true;
}

// Copies a default setup into a track folder. A default setup missing from the save folder
// is no error (the folder stays without it); one that is there but cannot be copied is
// reported like any failed save.
void CopySeedSetup(const std::string& source, const std::string& target)
{
    platform::FindData found;
    if (!CopyFile(source.c_str(), target.c_str()) &&
        platform::StatFindData(platform::ResolveDataPath(source), found))
        ReportFailedSave(target.c_str());
}

// The default setup's file name in the track folder: the translated value's file-name part
// cut before its first ".svm" (any case), with ".svm". False, reported, when none is left.
bool DefaultSetupName(const char* value, std::string& out)
{
    // A value translated to "Setups\Eastmoor\Fast.SVM" becomes "Fast.SVM", then "Fast", then
    // "Fast.svm". One that ends with a backslash leaves only ".svm" and is refused below.
    std::string name = gDictionary.Translate(value);
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const char* svm = StrIStr(name.c_str(), ".svm"))
        name.erase(static_cast<size_t>(svm - name.c_str()));
    name += ".svm";
    if (name == ".svm" || !platform::IsBareFileName(name))
    {
        ReportGarageProblem("SettingsCopy \"%s\" names no setup file; it is not used.", value);
        return false;
    }
    out = name;
    return true;
}

} // namespace

GarageFileManager::GarageFileManager() : mImpl(std::make_unique<Impl>())
{
}

// Defined here because std::unique_ptr needs the complete Impl to delete it.
GarageFileManager::~GarageFileManager() = default;

const char* GarageFileManager::GetRoot() const
{
    return mImpl->mCurrentRoot.c_str();
}

const char* GarageFileManager::GetCurrentFolder() const
{
    return mImpl->mCurrentFolder.c_str();
}

bool GarageFileManager::IsAtRoot() const
{
    return mImpl->mCurrentFolder.empty();
}

void GarageFileManager::GoUp()
{
    std::string& folder = mImpl->mCurrentFolder;
    if (folder.empty())
        return;
    // The search starts before the closing backslash, or it would find that one and go nowhere. In
    // "Eastmoor\Wet\" the end is 12 and the cut 8, which leaves "Eastmoor\"; "Eastmoor\" has no
    // other backslash and leaves the root.
    const size_t end = folder.back() == '\\' ? folder.size() - 1 : folder.size();
    const size_t cut = end == 0 ? std::string::npos : folder.find_last_of('\\', end - 1);
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
}

bool GarageFileManager::EnterFolder(const char* name)
{
    std::string encoded;
    // A null name, or one too long to encode, leaves the place as it is, and the listings are
    // still read anew. name is used up before Refresh clears them, so it may be a pointer from
    // GetFolder.
    if (name != nullptr && Encode(name, encoded))
        mImpl->mCurrentFolder += encoded + '\\';
    Refresh();
    return true;
}

bool GarageFileManager::SetRootToPlayerFolder()
{
    char profile[kGaragePathSize] = {};
    gPlrFile.GetProfileFolderName(profile, sizeof(profile));
    // "CarSetups\" is joined directly, so the profile folder's name has to end with a backslash.
    mImpl->mCurrentRoot = std::string(profile) + "CarSetups\\";
    mImpl->mCurrentFolder.clear();
    Refresh();
    return true;
}

bool GarageFileManager::Refresh()
{
    Impl& impl = *mImpl;
    std::string pattern = impl.mCurrentRoot + impl.mCurrentFolder;
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/')
        pattern += '\\';
    pattern += "*.*";

    // Cleared before the search, so a folder that cannot be listed gives empty listings and not
    // those of the former place. Pointers from GetFolder and GetFile end here.
    impl.mFolders.clear();
    impl.mFiles.clear();
    ++impl.mRefreshCount;
    platform::FileSearch search;
    platform::FindData data;
    if (!search.First(platform::NativeSeparators(pattern), data))
        return false;
    do
    {
        // The entries for the folder itself and its parent are left out; GoUp is the way back.
        if (data.name == "." || data.name == "..")
            continue;
        char decoded[kGaragePathSize];
        if (!DecodeFileSafeName(data.name.c_str(), decoded, sizeof(decoded)))
            continue;
        ((data.attributes & platform::FILE_ATTR_DIRECTORY) != 0 ? impl.mFolders : impl.mFiles)
            .push_back(decoded);
    } while (search.Next(data));
    // Byte by byte: upper-case letters before lower-case ones.
    std::stable_sort(impl.mFolders.begin(), impl.mFolders.end());
    std::stable_sort(impl.mFiles.begin(), impl.mFiles.end());
    return true;
}

int32_t GarageFileManager::GetRefreshCount() const
{
    return mImpl->mRefreshCount;
}

int32_t GarageFileManager::NumFolders() const
{
    return static_cast<int32_t>(mImpl->mFolders.size());
}

int32_t GarageFileManager::NumFiles() const
{
    return static_cast<int32_t>(mImpl->mFiles.size());
}

// Null for an index outside the listing. The text belongs to the listing and lasts until the next
// Refresh.
const char* GarageFileManager::GetFolder(int32_t index) const
{
    return index >= 0 && index < NumFolders() ? mImpl->mFolders[index].c_str() : nullptr;
}

const char* GarageFileManager::GetFile(int32_t index) const
{
    return index >= 0 && index < NumFiles() ? mImpl->mFiles[index].c_str() : nullptr;
}

bool GarageFileManager::CreateTrackFolders()
{
    const std::string& root = mImpl->mCurrentRoot;
    DIALOG_ASSERT((root.size() > 0) && "GarageFileManager root directory not set");
    if (root.empty())
        return false;
    // A true result counts as the profile's first run, in which the default setups of every track
    // are copied. Later runs do this only for the current track, and only while the player's
    // option allows it.
    const bool firstRun = platform::CreateFolder(platform::ResolveDataPath(root));
    const bool defaultSetup = gPlrFile.GAMEOPT_default_player_setup.Get() != 0;
    const char* currentTrack = gPlrFile.SCENE_desc.Get().c_str();

    // Tells that at least one track reached the copying step, even if its race entry named no
    // default setup.
    bool considered = false;
    for (int32_t s = 0; s < gSceneList.NumScenes(); ++s)
    {
        const SceneEntry* scene = gSceneList.GetEntry(s);
        DIALOG_ASSERT(scene != 0);
        if (scene == nullptr)
            continue;
        std::string name;
        std::string folder;
        // A track whose name gives no folder, or whose path does not fit, is passed over and the
        // others go on.
        if (!MakeTrackFolderName(scene->mDescription, name) || !Encode(root + name, folder))
            continue;
        platform::CreateFolder(platform::ResolveDataPath(folder));

        const bool current = defaultSetup && StrIEqual(scene->mDescription, currentTrack);
        if (!firstRun && !current)
            continue;
        considered = true;
        const DataNode* entry = gSceneList.GetSeasonRaceEntry(scene->mDescription);
        const int32_t children = entry != nullptr ? entry->CountChildren() : 0;
        bool firstCopy = true;
        for (int32_t c = 0; c < children; ++c)
        {
            const DataNode* child = entry->GetChild(c);
            if (child == nullptr || !StrIEqual(child->GetName(), "SettingsCopy"))
                continue;
            std::string source;
            std::string fileName;
            std::string target;
            if (!MakeSaveFolderPath("SettingsCopy", child->GetValue(), kGaragePathSize - 1, source) ||
                !DefaultSetupName(child->GetValue(), fileName) || !Encode(folder + '\\' + fileName, target))
                continue;
            // Only the first usable "SettingsCopy" of the current track is offered for auto-load.
            // Where the table already has an entry, SetAutoLoadFile returns 1 and the file is not
            // copied, so a setup the player has since changed is not overwritten. With three such
            // keys, the first run goes on to copy the other two, while a later run stops after the
            // first.
            if (current && firstCopy)
            {
                firstCopy = false;
                // A default setup missing from the save folder is no error: the folder stays
                // without it, and the player's car loads none.
                if (gGarageAutoLoadData.SetAutoLoadFile(target.c_str(), scene->mDescription, false) == 0)
                    CopySeedSetup(source, target);
                if (!firstRun)
                    break;
                continue;
            }
            CopySeedSetup(source, target);
        }
    }
    return considered;
}

void GarageFileManager::SetupForSession()
{
    // Without a profile there is no setup folder.
    if (gPlrFile.GetFileName()[0] == '\0')
        return;
    SetRootToPlayerFolder();
    CreateTrackFolders();
    // The listing made with the root is older than the folders just created; without a new one, a
    // track's new folder would not be found below.
    Refresh();
    std::string track;
    const char* description = gPlrFile.SCENE_desc.Get().c_str();
    if (description[0] != '\0' && MakeTrackFolderName(description, track))
    {
        const auto& folders = mImpl->mFolders;
        // Both sides are plain names here: the listing is decoded, and track has not been encoded
        // yet.
        const auto found =
            std::find_if(folders.begin(), folders.end(),
                         [&](const std::string& folder) { return StrIEqual(folder.c_str(), track.c_str()); });
        if (found != folders.end())
        {
            // Entering lists the folder anew: the name must not stay in the old listing.
            const std::string name = *found;
            EnterFolder(name.c_str());
        }
    }
    Refresh();
}

} // namespace qorv
