// The garage's setup folder browser: each player keeps his setup files in "CarSetups" under
// his profile folder, one folder per track. It knows the root, the folder shown below it and
// the sorted names of the folders and files there; it makes the track folders and gives them
// the game's default setups.
#pragma once

#include <cstdint>
#include <memory>

namespace qorv
{

class GarageFileManager
{
public:
    GarageFileManager();
    ~GarageFileManager();
    GarageFileManager(const GarageFileManager&) = delete;
    GarageFileManager& operator=(const GarageFileManager&) = delete;

    // The root folder (ending in a backslash), and the folder shown relative to it: encoded,
    // ending in a backslash, or empty for the root itself.
    const char* GetRoot() const;
    const char* GetCurrentFolder() const;
    bool IsAtRoot() const;
    // Drops the last folder of the current folder ("A\B\" becomes "A\", "A\" becomes "");
    // the listing is not refreshed.
    void GoUp();
    // Goes into the folder name (decoded, as the listing shows it) and refreshes; true.
    bool EnterFolder(const char* name);
    // Root := the profile folder + "CarSetups\", current folder := the root, refreshed; true.
    bool SetRootToPlayerFolder();
    // Lists the current folder again: its folders and its files, each sorted byte by byte
    // (upper case first). False, with both lists empty, when it cannot be listed.
    bool Refresh();
    // Counts the refreshes, so that a page notices a new listing.
    int32_t GetRefreshCount() const;
    int32_t NumFolders() const;
    int32_t NumFiles() const;
    // Decoded names; null outside 0..count - 1.
    const char* GetFolder(int32_t index) const;
    const char* GetFile(int32_t index) const;

    // Makes the root and one folder per scene of the scene list. The first time the root is
    // made every track folder receives the race entry's default setups ("SettingsCopy");
    // later, with "Default Player Setup" on, only the current track's first one, and only
    // when no auto-load entry for the track and the player's class exists yet (it becomes
    // that entry). True when default setups were considered for any scene.
    bool CreateTrackFolders();
    // At the session start: the player's root with its track folders, then the current
    // track's folder is shown.
    void SetupForSession();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

extern GarageFileManager gGarageFileManager;

} // namespace qorv
