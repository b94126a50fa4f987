// The profile list ("APP_Unique_PlayerList"): every profile file below the save folder, one
// row per profile by its decoded name, ordered by name. Each entry keeps the path the file was
// found at, so that a profile is loaded and deleted by the file on disk, whatever its name
// decodes to.
#pragma once

#include "app/ui/Options_SelectBox.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

struct ProfileEntry
{
    // The profile file as found on disk (file-safe, "\" between folders).
    std::string path;
    // The file name without its last extension, decoded: what the player sees.
    std::string name;
    // The file-safe name upper-cased: the list's order.
    std::string key;
};

class Options_PlayerList : public Options_SelectBox
{
public:
    static constexpr int32_t kTypeIndex = 65;

    // Rebuild. (Not at every layout: the select box lays itself out each frame it draws and
    // at each scroll, and a rebuild reads the save folder and puts the selection back.)
    void OnPageEnter() override;
    // Finds every "*.PLR" below the save folder, orders the entries by key, selects the
    // current profile's and makes one row per entry.
    void Rebuild();
    // False for a null or empty name, or one that some entry's name equals in any letter case;
    // the placeholder's own name stays free while the profile in use is the placeholder.
    bool IsNameFree(const char* name) const;
    // The selected row's entry; null when no row is selected.
    const ProfileEntry* GetSelectedEntry() const;
    const std::vector<ProfileEntry>& GetEntries() const { return mEntries; }
    // SwitchToProfile of the selected entry; -1 without a selection.
    int32_t LoadSelectedProfile();

private:
    std::vector<ProfileEntry> mEntries;
};

// Every "*.PLR" below the save folder (newest first as found), ordered by key.
std::vector<ProfileEntry> ScanProfiles();
// The one way the pages change profiles: saves the profile in use, unloads its game database,
// loads the profile file at path and then the game database it names. -1 (nothing loaded) for
// an empty path or when the profile cannot be read; 0 otherwise.
int32_t SwitchToProfile(const std::string& path);

// The manager's profile list; null when the menus have none.
Options_PlayerList* FindPlayerList();

// Deletes the folder of the profile file at path with everything in it, only when that folder
// lies directly inside the save folder and is a folder, not a link to one. Whether it went;
// a refusal is said on the error output and in the trace.
bool DeleteProfileFolder(const std::string& path);

} // namespace qorv
