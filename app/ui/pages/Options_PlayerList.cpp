/*
 * Lists the profiles found in the save folder and loads or deletes them by their path on disk.
 * Rebuild makes the rows in the order of mEntries, so a row's index is also its entry's index,
 * which GetSelectedEntry and LoadSelectedProfile rely on. SwitchToProfile works on the global
 * player file and game database and leaves the list alone. DeleteProfileFolder does not touch the
 * list either, so a deleted profile keeps its entry until the next Rebuild.
 */
#include "app/ui/pages/Options_PlayerList.h"

#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/ui/DeleteFolderTree.h"
#include "app/ui/OptionsScreens.h"
#include "engine/util/FileFinder.h"
#include "engine/util/FileSafeName.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace qorv
{

namespace
{

namespace fs = std::filesystem;

// Longest decoded profile name shown.
constexpr size_t kShownNameSize = 512;

std::string UpperCased(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void RefuseDelete(const std::string& path, const char* why)
{
    std::fprintf(stderr, "The profile \"%s\" is not deleted: %s.\n", path.c_str(), why);
    TRACE_LINE(TRACE_ERROR, "Profile %s not deleted: %s", path.c_str(), why);
}

} // namespace

void Options_PlayerList::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    Rebuild();
}

std::vector<ProfileEntry> ScanProfiles()
{
    std::vector<ProfileEntry> entries;
    FileFinder finder;
    finder.Scan("*.PLR", true, gConfig.GetFolder(CONFIG_SAVEDIR));
    finder.Sort(FILEFINDER_SORT_NEWEST_FIRST);
    for (bool more = finder.First(); more; more = finder.Next())
    {
        ProfileEntry entry;
        entry.path = finder.GetPath();
        std::string name = finder.GetFileNamePart();
        const size_t dot = name.find_last_of('.');
        if (dot != std::string::npos)
            name.resize(dot);
        char decoded[kShownNameSize];
        // A name that cannot be decoded into the buffer is shown as the raw file name, so the
        // profile still gets a row.
        entry.name = DecodeFileSafeName(name.c_str(), decoded, sizeof(decoded)) ? decoded : name;
        entry.key = UpperCased(name);
        entries.push_back(std::move(entry));
    }
    // The sort must be stable: files with equal keys, such as "bob.PLR" and "BOB.PLR" in two
    // folders, stay newest first as the finder gave them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ProfileEntry& a, const ProfileEntry& b) { return a.key < b.key; });
    return entries;
}

int32_t SwitchToProfile(const std::string& path)
{
    if (path.empty())
        return -1;
    // Saving and unloading must come before Load, because both need the old profile still in
    // gPlrFile: the unload builds its path from that profile's GAMEOPT_gdb.
    gPlrFile.Save();
    const std::string seasons = gConfig.GetFolder(CONFIG_SEASONDIR);
    gGameDatabase.UnloadFile((seasons + gPlrFile.GAMEOPT_gdb.Get().c_str()).c_str());
    // The file as found, not its decoded name: that may name another folder.
    const int32_t loaded = gPlrFile.Load(path.c_str());
    // Called whatever Load returned, since the former database has already been unloaded.
    LoadGameDatabase(seasons);
    return loaded;
}

void Options_PlayerList::Rebuild()
{
    mEntries = ScanProfiles();

    RemoveAllItems();
    for (const ProfileEntry& entry : mEntries)
        AddRow(entry.name.c_str(), nullptr, GetFontName(), nullptr, false, nullptr, -1, -1, -1, -1, nullptr);
    char current[PlayerFile::kMaxProfileName + 1] = "";
    gPlrFile.GetProfileName(current, sizeof current);
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        // Compared with exact letter case, and the first match wins when two files decode to the
        // same name.
        if (mEntries[i].name == current)
        {
            // SelectItem counts from one, while GetSelectedIndex is used from zero: entry 0 is
            // item 1 here.
            SelectItem(static_cast<int32_t>(i) + 1, true);
            break;
        }
    }
}

bool Options_PlayerList::IsNameFree(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
        return false;
    // The exemption needs the exact spelling; the placeholder's name in another letter case is
    // still refused when an entry matches it.
    const bool placeholder =
        gPlrFile.mPlaceholderProfile && std::string_view(name) == PlayerFile::kPlaceholderProfile;
    for (const ProfileEntry& entry : mEntries)
    {
        if (platform::EqualsNoCase(entry.name, name) && !placeholder)
            return false;
    }
    return true;
}

const ProfileEntry* Options_PlayerList::GetSelectedEntry() const
{
    const int32_t row = GetSelectedIndex();
    if (row < 0 || static_cast<size_t>(row) >= mEntries.size())
        return nullptr;
    return &mEntries[static_cast<size_t>(row)];
}

int32_t Options_PlayerList::LoadSelectedProfile()
{
    const ProfileEntry* entry = GetSelectedEntry();
    if (entry == nullptr)
        return -1;
    return SwitchToProfile(entry->path);
}

Options_PlayerList* FindPlayerList()
{
    if (gOptionsObjectPtr == nullptr)
        return nullptr;
    return dynamic_cast<Options_PlayerList*>(
        gOptionsObjectPtr->GetUniqueGizmo(Options_PlayerList::kTypeIndex));
}

bool DeleteProfileFolder(const std::string& path)
{
    // Either separator counts. A cut at 0, as in "\X.PLR", would leave an empty folder name, so it
    // is refused like a path without a separator.
    const size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos || cut == 0)
    {
        RefuseDelete(path, "it lies in no folder of its own");
        return false;
    }
    const std::string folder = path.substr(0, cut);
    std::error_code error;
    // Normalizing resolves the dot parts before the last name is taken: "saves/x/.." becomes
    // "saves/", whose file name is empty, and is refused below.
    const fs::path disk = fs::absolute(platform::ResolveDataPath(folder), error).lexically_normal();
    const fs::path name = disk.filename();
    if (error || name.empty() || name == "." || name == "..")
    {
        RefuseDelete(path, "its folder cannot be named");
        return false;
    }
    // The folder itself is never followed: a link is not the profile's folder.
    const fs::file_status status = fs::symlink_status(disk, error);
    if (error || !fs::is_directory(status))
    {
        RefuseDelete(path, "its folder is no folder (or a link to one)");
        return false;
    }
    // A second error code is needed because a successful canonical call clears the one it is
    // given, which would hide a failure of the first.
    std::error_code saveError;
    const fs::path above = fs::canonical(disk.parent_path(), error);
    const fs::path saves =
        fs::canonical(platform::ResolveDataPath(gConfig.GetFolder(CONFIG_SAVEDIR)), saveError);
    // Both sides have their links resolved, so the comparison is between real folders. For a save
    // folder "saves", "saves/a" passes, while "saves/a/b" fails because its parent is "saves/a".
    if (error || saveError || above != saves)
    {
        RefuseDelete(path, "its folder does not lie directly in the save folder");
        return false;
    }
    return DeleteFolderTree(folder.c_str());
}

} // namespace qorv
