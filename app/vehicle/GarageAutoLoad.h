// The garage's auto-load table: per track and vehicle class, the setup file the player's car
// loads by itself, kept in a ".gal" file beside the profile:
//
//     AutoLoadEntry
//     {
//       Track="Eastmoor"
//       Classes="TOURING"
//       Session=6
//       File="UserData\Driver1\CarSetups\Eastmoor\Fast.svm"
//     }
//
// It also owns the temporary setup "tempGarage.svm" through which the player's car receives
// its setup, the name of the setup the garage shows, and the operations that load, save and
// hand out setups (garage pages, session start, computer-driven cars).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SmartFile;

namespace qorv
{

class PlayerFile;

// Session preferences of an entry: setups for the qualifying sessions, and for the others.
constexpr int32_t kGarageQualifySetup = 3;
constexpr int32_t kGarageRaceSetup = 6;

struct GarageAutoLoadData
{
    std::string mTrack;
    // The vehicle class text of the vehicle list entry; empty matches every class.
    std::string mClasses;
    int32_t mSession = kGarageRaceSetup;
    std::string mFile;

    // Read the lines after "AutoLoadEntry" up to an empty line, and write one entry. 1 for a
    // missing or closed file (reported), else 0.
    int32_t Load(SmartFile* fp);
    int32_t Save(SmartFile* fp) const;
};

class GarageAutoLoadTable
{
public:
    static constexpr const char* kFileExtension = ".gal";
    static constexpr const char* kTempSetupName = "tempGarage.svm";

    // Reads the profile's ".gal" file; a missing file leaves the table empty. Entries whose
    // file lies outside the profile folder are dropped. The table counts as loaded after.
    void LoadAll(const PlayerFile& playerFile);
    // Writes the ".gal" file whole (a new file renamed over the old one).
    void SaveAll(const PlayerFile& playerFile);
    // Empties the texts and the entries; the table is no longer loaded.
    void Clear();
    // Appends the entries of the table file name, dropping those whose file lies outside
    // profileFolder; false when the file cannot be opened.
    bool ReadFile(const char* name, const char* profileFolder);
    // Writes every entry to name, whole or not at all; false, reported, when it failed.
    bool WriteFile(const char* name) const;

    // The profile path with everything from its last "." replaced by ".gal": 0, or 1 (out
    // emptied) when it does not fit size bytes or size is 0.
    int32_t GetAutoLoadFileName(const PlayerFile& playerFile, char* out, size_t size) const;
    // The setup of the current track and the player's car for the current session: 0 with
    // its file, or 1 with "".
    int32_t GetAutoLoadFile(char* out, size_t size);
    // Remembers file for track (the current track when null) and the player's class: 0 when
    // an entry was added or updated (and the table saved), 1 when one exists and update is
    // false.
    int32_t SetAutoLoadFile(const char* file, const char* track = nullptr, bool update = true);
    // Drops every entry naming file (any case); the file is not written here.
    void RemoveEntry(const char* file);
    // The name the garage shows for the setup loaded: below the root with its folders, else
    // the file name, without extension; "*" added while it has unsaved changes.
    void GetSetupName(char* out, size_t size, bool& modified);

    // Loads the player's car's definition and then path into the garage's setup: 0, or 1
    // (no local player or vehicle, or a file that cannot be read). With remember, path
    // becomes the setup shown and the temporary setup.
    int32_t LoadSetup(const char* path, bool remember);
    // Loads the temporary setup the session's start gave the player's car into the garage's
    // setup, when it waits to be: whatever reads or writes gSetupModel and gVehicleDefs calls
    // this first. A start reads the car's definition and setup for the car itself; the
    // garage's copy of them is read only where the garage's setup is asked for.
    void LoadPendingSetup();
    // 0 when written, 1 when not.
    int32_t SaveSetupAs(const char* path, bool remember);
    // Writes the garage's setup to the temporary setup, keeping its changed flag.
    void SaveTempSetup();
    // The player's car takes the garage's setup at its next restart: a setup the garage has
    // read (and perhaps changed) is written to the temporary setup the car loads, keeping its
    // changed flag; one still waiting to be read is that file already.
    void ReloadSetup();
    // The garage's setup back to its defaults, no setup name.
    void ClearSetup();

    // The current track's setup for computer-driven cars from its race entry
    // ("SettingsAIQual" in qualifying, "SettingsAI", "SettingsCopy"): 0 with the path in the
    // save folder, or 1.
    int32_t GetAISetupFile(char* out, size_t size);
    // Gives every car not driven by the player its setup file.
    void AssignAISetups();
    // Prepares the setup of mapped slot index, or of every slot for an index outside: the
    // AI setup for computer-driven cars; for the player's car its auto-load setup through
    // the temporary setup.
    void PrepareSlotSetups(int32_t index);
    void PrepareSlotSetupsByID(int32_t id);

    const std::string& GetTempSetupPath() const { return mTempSetupPath; }
    const std::string& GetCurrentSetupName() const { return mCurrentSetupName; }
    void SetCurrentSetupName(const char* name) { mCurrentSetupName = name != nullptr ? name : ""; }
    const std::string& GetSelection() const { return mSelection; }
    bool IsLoaded() const { return mLoaded; }
    int32_t NumEntries() const { return static_cast<int32_t>(mEntries.size()); }
    const GarageAutoLoadData& GetEntry(int32_t index) const { return mEntries.at(index); }

private:
    // The entry matching track and classes (session not considered); null when none.
    GarageAutoLoadData* FindEntry(const char* track, const char* classes);
    // The profile's folder + "tempGarage.svm".
    void UpdateTempSetupPath(const PlayerFile& playerFile);
    // The setup of a computer-driven car: the vehicle's own setup for the track when the
    // player allows it and one exists, else aiSetup.
    std::string ChooseAISetup(const char* vehicleFile, const std::string& aiSetup) const;

    std::string mTempSetupPath;
    // The temporary setup LoadPendingSetup loads; "" when none waits.
    std::string mPendingSetup;
    std::string mCurrentSetupName;
    std::string mSelection;
    bool mLoaded = false;
    std::vector<GarageAutoLoadData> mEntries;
};

extern GarageAutoLoadTable gGarageAutoLoadData;

} // namespace qorv
