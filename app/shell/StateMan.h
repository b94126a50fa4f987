// The saved-state manager: a snapshot of the running championship weekend (settings, game
// state, every slot's record and the view) written to the profile's "Save" folder as one
// 3,666,992-byte state file, with the garage setup and the championship career copied beside
// it, and the summary of the snapshot that the menus show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class StateMan
{
public:
    // The state file: one snapshot, little-endian, no header.
    static constexpr size_t kStateSize = 3666992;
    static constexpr size_t kVersion = 0;
    static constexpr size_t kInUse = 4;
    static constexpr size_t kSetupName = 5;
    static constexpr size_t kSetupModified = 133;
    static constexpr size_t kTimeOfDay = 136;
    static constexpr size_t kGameState = 140;
    static constexpr size_t kSession = 144;
    static constexpr size_t kPhase = 148;
    static constexpr size_t kMenuMode = 152;
    static constexpr size_t kSettings = 156;
    static constexpr size_t kSettingsSize = 604;
    static constexpr size_t kStewardBlock = 760;
    static constexpr size_t kStewardBlockSize = 1840;
    static constexpr size_t kSafetyCarBlock = 2600;
    static constexpr size_t kSafetyCarBlockSize = 24;
    static constexpr size_t kDetailedBlock = 2624;
    static constexpr size_t kDetailedBlockSize = 904;
    static constexpr size_t kNumVehicles = 3528;
    static constexpr size_t kSlots = 3536;
    static constexpr size_t kAuxiliarySlot = 3630224;
    static constexpr size_t kPlayerUnderAI = 3665096;
    static constexpr size_t kCameraType = 3665100;
    static constexpr size_t kViewedSlot = 3665104;
    static constexpr size_t kCameraName = 3665108;
    static constexpr size_t kWeatherBlock = 3665236;
    static constexpr size_t kWeatherBlockSize = 1756;
    static constexpr size_t kTextSize = 128;
    // Within the steward's block: the session's end time and the time elapsed.
    static constexpr size_t kStewardEndTime = 8;
    static constexpr size_t kStewardElapsed = 12;

    // Offsets within the settings block.
    static constexpr size_t kTrackFile = 0;
    static constexpr size_t kAIDatabaseFile = 128;
    static constexpr size_t kVehicleFile = 256;
    static constexpr size_t kGameDatabase = 456;
    // Settings-block offsets of the values after the three file names.
    enum SettingsField : size_t
    {
        SET_RECONNAISSANCE = 384,
        SET_WALKTHROUGH = 388,
        SET_START_MODE = 392,
        SET_FULL_COURSE_YELLOWS = 396,
        SET_FLAG_RULES = 400,
        SET_WEATHER = 404,
        SET_TIMESCALED_WEATHER = 408,
        SET_DAMAGE_MULTIPLIER = 412,
        SET_RACE_SESSION = 416,
        SET_DIFFICULTY = 420,
        SET_AI_REALISM = 424,
        SET_AI_STRENGTH = 428,
        SET_SETTINGS_TYPE = 432,
        SET_DIFFICULTY_TYPE = 436,
        SET_RACE_LAPS = 440,
        SET_RACE_TIME = 444,
        SET_RACE_LENGTH = 448,
        SET_ENDURANCE_LENGTH = 452,
        SET_FUEL_MULT = 584,
        SET_TIRE_MULT = 588,
        SET_CLASS_FILTER = 592,
        SET_FRONT_EXCHANGE = 596,
        SET_REAR_EXCHANGE = 600,
    };

    void Setup();
    void Update();
    // True while a restored snapshot waits to be applied; the view then pauses.
    bool IsRestorePending() const { return mRestorePending; }

    // Reads the state file into the snapshot: 0 read, 1 saved by another version, 2 missing,
    // never filled, or refused (its size, a count, a text or a value out of range; the
    // reason goes to stderr and the trace), and nothing changes unless it is 0. With apply
    // the game is set up from it: the settings, the slots, in a championship the career from
    // its copy; restore pending is set and the next session frames apply the rest.
    int32_t ReadState(bool apply);
    // Makes bytes, one whole state file, the snapshot when it is in use, of this version and
    // passes every check (CheckSnapshot, and every car installed): the same results as
    // ReadState; on refusal source is named in the report and nothing changes.
    int32_t TakeSnapshot(std::vector<uint8_t>& bytes, const char* source);
    // Sets the slots up from the snapshot's records (cars, drivers, places, ballast,
    // control), the number of vehicles and the player's slot, for the next session to keep.
    void SetUpSlots();
    // Puts the snapshot's session, race control, weather and cars in place.
    void ApplyState();
    // Fills the snapshot from the running game.
    void CaptureState();
    // Whether a snapshot may be used; on failure why names the first fault.
    static bool CheckSnapshot(const uint8_t* snapshot, const char** why);

    // Fills the snapshot from the running game and writes the state file, the garage copy
    // ("...Gar.sve") and in a championship the career (then its copy "...Chp.sve"), all or
    // none: a save that fails says why in one message and changes no file and not the
    // snapshot.
    void SaveState();
    // "Game" + realism + mode + ".sve" for the current options, cut to size bytes.
    void GetStateFileName(char* buffer, size_t size) const;
    // The profile folder + "Save\" + the file name; empty when it would not fit 256 bytes.
    void GetStateFilePath(char* buffer, size_t size) const;

    // The state file's path cut at its last '.' followed by suffix ("Gar.sve", "Chp.sve").
    static std::string CompanionPath(const char* statePath, const char* suffix);
    // The garage copy of the state file for the current options; "" without a path.
    std::string GetGarageCopyPath() const;

    // The summary of the snapshot for the menus.
    bool IsCurrentStateValid() const;
    int32_t GetNumVehicles() const;
    // The place in the player's record; 0 when no record holds the player's car.
    int32_t GetPlayerPlace() const;
    int32_t GetRaceSession() const;
    float GetSessionTimeLeft() const;
    const char* GetVehicleFile() const;
    const char* GetTrackFile() const;
    const char* GetGameDatabaseName() const;
    const uint8_t* GetSettings() const { return Snapshot().data() + kSettings; }
    float GetSessionTime() const;
    int32_t GetSession() const;
    // "place/vehicles", or "" without a race session or without the player's record.
    void FormatPlace(char* buffer, size_t size) const;
    // "hh:mm:ss" of the time left, or "--:--:--" when none is left.
    void FormatTimeLeft(char* buffer, size_t size) const;

    // The snapshot as the state file holds it.
    const std::vector<uint8_t>& GetSnapshot() const { return Snapshot(); }

private:
    // Writes the files of a save; "" when done, else why nothing was changed.
    std::string WriteFiles(const char* path);
    void StoreSettings();
    void RestoreSettings();
    void RestoreCareer(const char* statePath);
    // The garage shows the restored setup under its stored name, with its modified flag.
    void RestoreGarage();
    // A terminated text of at most kTextSize - 1 characters at offset.
    void PutText(size_t offset, const char* text);
    const char* GetText(size_t offset) const;

    // The snapshot, made with every slot record as constructed on its first use: the
    // program starts without its 3.6 MB.
    std::vector<uint8_t>& Snapshot() const;

    mutable std::vector<uint8_t> mSnapshot;
    bool mRestorePending = false;
    float mRestoreTimer = -1.0f;
};

extern StateMan gStateMan;

} // namespace qorv
