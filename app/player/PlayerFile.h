// The player profile: every player option (the table it derives from) kept in a profile
// file. A profile named N lives in the folder N under the save folder as "N.PLR", written
// enciphered (whole or not at all, through a new file that replaces it) and read enciphered
// or plain. At start-up the newest profile
// loads, or a placeholder profile is made when there is none; around every session the
// profile is saved and read again.
//
// Profile names are the player's own text, so every name becomes one safe folder and file
// name before it touches the disk (MakeProfileName): it can never reach outside the save
// folder.
#pragma once

#include "app/player/CareerResults.h"
#include "app/player/PlayerOptionTable.h"
#include "app/player/RaceCareer.h"
#include "engine/util/BlowFishFile.h"
#include "platform/FileStamp.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class DataNode;

namespace qorv
{

class CommandLine;

class PlayerFile : public PlayerOptionTable
{
public:
    // The profile made when the save folder holds none; the menus insist on a real one.
    static constexpr const char* kPlaceholderProfile = "PlayerNameNeverUsed";
    // Longest profile file path, and longest profile name.
    static constexpr size_t kMaxFileName = 255;
    static constexpr size_t kMaxProfileName = 64;
    // Longest path of the profile's results file.
    static constexpr size_t kMaxResultsFileName = 254;
    // The lines written ahead of the options.
    static const char* const kHeader;

    // "noPlayer" leaves this machine without a local car; "+gentelem" asks the dynamics for
    // generated telemetry.
    void ParseCommandLine(const CommandLine& line);

    // Loads the first profile (LoadFirstProfile's result).
    int32_t Enter();
    // Saves the profile and takes its options again as they read back. Non-zero ends the
    // program.
    int32_t Setup();
    void Restart();
    void Post();

    // Loads the newest profile under the save folder; with none, or when the newest cannot be
    // read (it is left as it is), loads the placeholder (made first when it does not exist)
    // and sets both placeholder flags. 0, or the failure of the creation; -1 when the newest is the placeholder's own
    // file and cannot be read.
    int32_t LoadFirstProfile();
    // text is a profile path under the save folder or a profile name; unused is passed on by
    // the menus and means nothing here. LoadCurrent's result, or -1 for an unusable text;
    // the file name in use is kept when the profile cannot be read.
    int32_t Load(const char* text, bool unused = false);
    // Reads the profile file: 0, or -1 when it cannot be opened (nothing changes then). A
    // file from which not one option can be read is damaged (an enciphered one cut short is
    // said to be so): it is kept beside the profile as "<name>.PLR.damaged", that is said on
    // the error output and in the trace, and the options take their defaults, so that the
    // next save loses nothing of it.
    int32_t LoadCurrent();
    // Writes the profile, replacing it only when it was written and closed whole, then the
    // career and the results. 0, or -1 (reported) with the old profile left as it was.
    int32_t Save();
    // The profile the last Save could not write; "" after one that wrote it.
    const std::string& GetUnsavedProfile() const { return mUnsavedProfile; }
    // Makes the profile's folder and a new profile in it from the current options. 0, or
    // -1 for an absent or unusable name, when the profile's folder exists already (in any
    // letter case; nothing is written over), or when the folder or the file cannot be written.
    int32_t Create(const char* name);

    const char* GetFileName() const { return mFileName.c_str(); }
    // The profile's folder (file-safe, with its trailing backslash) into buffer, at most
    // size - 1 characters. 0, or -1 for no buffer or a size of 0.
    int32_t GetProfileFolderName(char* buffer, size_t size) const;
    // The multiplayer name given on the command line, else the profile's name: the file
    // name without folder and ".PLR", decoded from its file-safe form. At most size - 1 characters; -1 for no buffer.
    int32_t GetProfileName(char* buffer, size_t size) const;
    // The option "Vehicle File" without its folders, at most size - 1 characters.
    void GetVehicleFileName(char* wBuffer, size_t size) const;
    void GetVehicleFilePath(char* wBuffer, size_t size) const;

    // Milliseconds the message pump sleeps per pass while the window is inactive: -1 (no
    // sleep) on a dedicated server, 0 on a session server, else "Inactive Sleep Time".
    int32_t GetInactiveSleepTime() const;

    // Replaces each quick-chat text by its translation in the dictionary.
    void TranslateQuickChats();

    // A player's text as one folder and file name: blanks around it dropped, separators,
    // dots and colons made "_", escapes defused, cut to kMaxProfileName. False when nothing
    // is left.
    static bool MakeProfileName(const char* text, std::string& name);
    // The save folder, name, a backslash, name and ".PLR"; name must be a profile name.
    static std::string MakeProfilePath(const std::string& name);
    // The vehicles taking part when a profile loads: the mode's opponents plus the player's
    // car with the detailed model, at least 1, at most maxVehicles (the scene's limit,
    // kNoSceneLimit when it has none; a limit below 1 counts as 1) and never more than 16;
    // none in multiplayer, where the network fills the field.
    static constexpr int32_t kNoSceneLimit = INT32_MAX;
    static int32_t CountSessionVehicles(int32_t opponents, int32_t mode, bool detailedModel,
                                        int32_t maxVehicles);

    // Both set when the placeholder had to be made; the menus clear them.
    bool mAskForProfile = false;
    std::string mUnsavedProfile;
    bool mPlaceholderProfile = false;
    // 1 when the command line holds "noPlayer".
    int32_t mNoPlayer = 0;

    // Driving aids, numbered 0 to 10 (3 and 4 name no aid). The effective levels are the
    // player's choices as the difficulty database restricts them.
    static constexpr int32_t kAidCount = 9;
    bool IsAidOff(int32_t aid) const;
    bool IsAidOn(int32_t aid) const { return !IsAidOff(aid); }
    // The effective level, or with takeAllowed unset the smaller of it and the player's
    // choice; 3 (takeAllowed) or 0 for a number that names no aid. Also stored in out.
    int32_t GetAidLevel(int32_t aid, uint8_t* out = nullptr, bool takeAllowed = false) const;
    // The key's node in the current difficulty type's "Difficulty" entry; null when absent.
    const DataNode* GetDifficultyValue(const char* key) const;
    // The display name of a difficulty type (index 0) or its index-1'th "SettingText"; null
    // when absent. type -1 asks for the current type.
    const char* GetDifficultyText(int32_t type, int32_t index);
    // The aid options restricted by the current difficulty type (and by its digital-control
    // restrictions for digital throttle or steering); writeBack stores them into the options.
    void ApplyAidRestrictions(bool writeBack);
    // Keeps AI strength, AI realism and damage at the difficulty's minimums; forceMinimums
    // sets them to the minimums.
    void ApplyDifficultyAI(bool forceMinimums);
    void SetDifficultyType(int32_t type);
    // The event settings of a quick race or a championship from the option "Difficulty".
    void ApplyDifficultyPreset();

    // The presets that stand for groups of options. A new profile (firstCreation) gets the
    // controls of the attached devices and every other preset; a reset keeps the bindings.
    void SetNewProfileDefaults(bool firstCreation);
    // "Basic Controls" 1 keyboard, 2 to 4 the first to third joystick, with the pedal variant
    // 0 to 2 of a joystick; later duplicates of a binding are unbound. A preset outside 1..4
    // changes no driving binding.
    void ApplyControlPreset(int32_t preset, int32_t variant);
    // The presets of "Basic Display", "Basic Audio" (1 to 4) and "Basic Rules" (1, 2); 0 is
    // "custom" and changes nothing.
    void ApplyDisplayPreset();
    void ApplyAudioPreset();
    void ApplyRulesPreset();
    // The force-feedback values of "FFB Device Type" 0 to 7; 8 changes nothing.
    void ApplyFFBDefaults();

    // Game modes 1 to 9: the mode's race options become the set in force. False, changing
    // nothing, for any other mode.
    bool SelectSettingsMode(int32_t mode);
    // The race distance of the set in force from the current scene's season-race entry;
    // fraction 0 or less takes the option's race length.
    void ApplySceneRaceDistance(float fraction);
    // "Settings.DDB" from the season folder into the game database; whether it was read. A
    // missing one is said once on the error output and in the trace, until it is read again.
    bool LoadDifficultyDatabase();
    // Switches the game database to name, a file name in the season folder; true when a new
    // database was loaded. The old one stays in force when the new one cannot be loaded.
    bool SetGDB(const char* name);
    // The game database's "Game Filter" node, when it has one, becomes filter (kept with the
    // database's own file); false when there is no such node.
    bool StoreGameFilter(const char* filter);
    // The AI opponents the current scene and the vehicles allowed to the AI make room for.
    int32_t GetMaxAIOpponents() const;
    void RememberGameDatabase();
    void RestorePreviousGDB();
    // The vehicle filter text of a game mode, at most size - 1 characters; empty for a mode
    // outside 0..9.
    void GetVehicleClassesAllowedWithRewards(int32_t mode, char* buffer, size_t size) const;

    // The career file of the current game database: the profile folder, the database's
    // name without extension and ".bch". 0, or -1 with the buffer emptied.
    int32_t GetCareerFileName(char* buffer, size_t size) const;
    void LoadCareer();
    // False when the career file could not be written (its old content is kept).
    bool SaveCareer();
    void StoreCareerSettings();
    void ApplyCareerSettings();
    // After a qualifying or race session of the championship that ran at least half its
    // distance, the career takes its results. True when the session counted.
    bool AdvanceChampionshipRace();

    // The effective aid levels in the order: steering help, brake help, throttle control,
    // antilock brakes, spin recovery, invulnerability, autopit, opposite lock, stability
    // control.
    int32_t mAidLevels[kAidCount] = {};
    // Driving-school and custom-championship results, kept in "stats.stc" beside the profile.
    CareerResults mCareerResults;
    RaceCareer mCareer{this};

private:
    // Takes the options of the profile just saved as its file gives them, as LoadCurrent
    // would: 0, or LoadCurrent's failure where the file must be read.
    int32_t TakeWritten();
    // Says on the error output and in the trace that the profile at path (file-safe) could
    // not be opened, with the system's error or that it is a folder, and that it is left as it is.
    static void ReportUnreadableProfile(const std::string& path, int32_t error);
    // Says the same of every folder under the save folder that is named like a profile file.
    static void ReportProfileFolders();
    // mFileName := the file-safe name of the profile read, as it stands on disk.
    void TakeFileName(const std::string& safe);
    // What a loaded profile's options set up: the scene, the session's vehicles, the
    // difficulty database, the career and results, the settings mode and the garage's setups.
    void ApplyLoadedOptions();
    // Keeps a copy of the damaged profile at path beside it, under a name no file takes yet,
    // reports it and resets the options as a new profile has them.
    void KeepDamagedProfile(const std::string& path);
    // The scene and vehicle lists' current scene and vehicle, when the lists hold them.
    void TakeCurrentSceneAndVehicle();
    // A track that is not installed would fail every session's load: the profile takes the
    // scene list's current scene, as a new profile does, and says so once. Nothing without
    // scenes.
    void TakeCurrentSceneForMissingTrack();
    // The same for a car that is not installed: the vehicle list's current car, said once.
    // Nothing without cars, and nothing for a profile that names no car.
    void TakeCurrentVehicleForMissingCar();
    // The same copy and report for a profile of which unread lines could not be read (found
    // options were): those options keep their defaults.
    void KeepPartlyDamagedProfile(const std::string& path, int32_t unread, int32_t found);
    // Says once per read which option values of the profile at path lay outside their
    // limits (name and file text each) and were taken as the nearest limit.
    static void ReportOutOfRange(const std::string& path,
                                 const std::vector<std::pair<std::string, std::string>>& outOfRange);
    // mFileName in its file-safe form; "" when it has none.
    std::string SafeFileName() const;
    // The folder part of the file-safe name, with its separator.
    std::string SafeFolderName() const;
    // The current scene's "Max Vehicles"; kNoSceneLimit when it has none.
    static int32_t SceneVehicleLimit();
    // The results file in the profile folder (file-safe). False, after an assertion, when it
    // would be longer than kMaxResultsFileName.
    bool GetResultsFileName(std::string& name) const;
    // The save folder's quick-chat texts, and the settings of a demo installation when the
    // program's settings name one, copied into the new profile's folder.
    void CopyDefaultSettings();

    // The profile file as this object last read it whole or wrote it. A save of the same text
    // to the same file, untouched since (its stamp as it was then), writes
    // nothing: a start saves the profile it has just read.
    struct StoredProfile
    {
        std::string path;
        // Its text and blocks; the blocks serve any later save, whatever became of the file.
        BlowFishImage image;
        platform::FileStamp stamp;
        // The stamp was taken long enough after the file's last change that an equal stamp
        // later means no change since; otherwise the file is read to tell.
        bool settled = false;
    };
    // path (file-safe) now holds text; forgotten when its stamp cannot be taken.
    void RememberStored(const std::string& path, BlowFishImage image);
    bool HoldsStored(const std::string& path, const std::string& text) const;

    std::string mFileName;
    StoredProfile mStored;
    // Set while the difficulty database is missing and that has been said.
    bool mMissingDifficultySaid = false;
};

extern PlayerFile gPlrFile;

} // namespace qorv
