// The program's list of race scenes and the current scene. Each scene brings a game-database
// file of its own whose entries join the game database under "SeasonRaces"; the scene's child
// there (its season-race entry) holds the event texts, unlock thresholds, time-of-day
// variants and every other per-track value, read through this list. Built once at start-up.
#pragma once

#include "app/player/SceneEntry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class DataNode;

namespace qorv
{

class PlayerFile;

class SceneList
{
public:
    // The only scene file name searched for below the tracks folder.
    static constexpr const char* kSceneFileName = "2006_Eastmoor.trk";
    // The checksum parameters of the season-race files; every machine must use the same.
    static constexpr uint8_t kChecksumFirst = 3;
    static constexpr uint8_t kChecksumSecond = 7;
    // The result of GetTimeOfDayScene when no variant applies: seconds in a day.
    static constexpr float kSecondsPerDay = 86400.0f;

    // Empties the list and the stored texts.
    void Clear();
    // Searches the tracks folder, adds every scene found and sorts the list by the order of
    // "SeasonRaces". Returns the number of scenes; 0 has raised an assertion.
    int32_t Build();
    // Adds one scene file; path is cut at its last "." in place. Returns the stored season
    // checksum, or -1 when the path does not fit an entry.
    int32_t AddScene(char* path);
    // Loads path + ".gdb" under "SeasonRaces" (made when missing); whether anything was read.
    bool LoadSceneDatabase(const char* path);
    // The checksum of path cut at its last "." + ".gdb"; -1 when it cannot be computed.
    static int32_t ChecksumSceneDatabase(const char* path, uint8_t first, uint8_t second);
    void SortBySeasonRaces();

    void SetCurrent(int32_t index);
    // Makes the first scene with that description current and returns 0; the scene count,
    // changing nothing, when none has it; 0 for an empty list.
    int32_t FindByDescription(const char* description);
    // Makes the first scene matching the file current; no change when none does.
    void SelectByFile(const char* path);
    // The index of the first scene matching the file, or -1. A scene matches when the file's
    // name without folder and extension begins with the scene's name (any case), so a scene
    // Track1 also matches Track1_Night.trk.
    int32_t FindIndexByFile(const char* path) const;
    int32_t GetIndexByFile(const char* path) const { return FindIndexByFile(path); }
    SceneEntry* GetEntryByName(const char* path);

    // The driving-school lesson folder of a scene file: DRIVINGSCHOOLDIR followed by the
    // name of the folder the scene file lies in, as one file-name component, and a
    // backslash; DRIVINGSCHOOLDIR alone for a path without a folder.
    static std::string LessonFolderOf(const std::string& sceneFile);
    // The lesson folder of the current scene; DRIVINGSCHOOLDIR alone without one.
    std::string GetCurrentScenePath() const;

    // Writes the current scene into "Track File", "Track Description" and "AI Database File"
    // of file (gPlrFile when null).
    void StoreCurrentInPlayerFile(PlayerFile* file);

    // The child of "SeasonRaces" named description (the current scene's when null); null
    // when there is none.
    DataNode* GetSeasonRaceEntry(const char* description) const;
    // Copies the value of the entry's child key into out (at most size - 1 characters) and
    // returns 0; 1, leaving out unchanged, when the entry or the key is missing.
    int32_t GetSeasonRaceValue(char* out, size_t size, const char* key, const char* description) const;
    int32_t GetEventName(char* out, size_t size) const;
    int32_t GetTrackName(char* out, size_t size) const;
    int32_t GetTrackNameShort(char* out, size_t size) const;
    int32_t GetVenueName(char* out, size_t size) const;
    // The first scene whose "VenueName" equals venue in any case; null when none does.
    SceneEntry* FindByVenueName(const char* venue);

    // Whether the scene (the current one when description is null) is locked for the
    // player's career totals; stores its thresholds into the outputs given. A scene without a
    // season-race entry is locked.
    bool IsLocked(int32_t* gold, int32_t* pass, float* points, const char* description) const;
    // The same test for given totals: championship wins, placings and credits.
    bool IsLockedFor(int32_t wins, int32_t placings, float credits, int32_t* gold, int32_t* pass,
                     float* points, const char* description) const;

    // The time-of-day variant of the current scene for timeOfDay (seconds since midnight): the
    // first variant later than it, else the first variant. Its name goes to out and its time
    // is the result; kSecondsPerDay with out empty when the scene has no variant.
    float GetTimeOfDayScene(float timeOfDay, char* out, size_t size) const;

    int32_t NumScenes() const { return mNumSceneFiles; }
    // Scene files the last Build found but could not read (each said on the error output).
    int32_t NumUnreadableScenes() const { return mNumUnreadable; }
    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    // Null when index lies outside the list.
    SceneEntry* GetEntry(int32_t index) const;
    SceneEntry* GetCurrentEntry() const { return GetEntry(mCurrentIndex); }

    // The texts of the scene last stored into a player file.
    const std::string& GetStoredDescription() const { return mDescription; }
    const std::string& GetStoredTrackFile() const { return mTrackFile; }
    const std::string& GetStoredAIFile() const { return mAIFile; }

private:
    // Room for more scenes than Build found; entries keep their order.
    void Grow();

    std::unique_ptr<SceneEntry[]> mEntries;
    int32_t mCapacity = 0;
    int32_t mNumSceneFiles = 0;
    int32_t mNumUnreadable = 0;
    int32_t mCurrentIndex = 0;
    std::string mDescription;
    std::string mTrackFile;
    std::string mAIFile;
};

extern SceneList gSceneList;

} // namespace qorv
