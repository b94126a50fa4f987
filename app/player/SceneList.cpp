/*
 * Finds the scene files below the tracks folder, keeps one entry for each scene name, and answers
 * questions about the current or a named scene from the shared game database. Build empties the
 * list; AddScene then stores each readable file's path, loads its ".gdb" under "SeasonRaces" and
 * takes its checksum. The sort comes last, because it compares the entries with the children those
 * loads produced. Event texts, unlock thresholds and time-of-day variants stay in the database and
 * are looked up on each call by the entry's mDescription. mCurrentIndex decides which scene the
 * getters without a description speak of.
 */
#include "app/player/SceneList.h"

#include "app/core/Config.h"
#include "app/core/DataNumber.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/replay/ReplayFileNames.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileChecksum.h"
#include "engine/util/FileFinder.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "framework/NumberText.h"
#include "platform/DataPath.h"
#include "platform/SystemError.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qorv
{

SceneList gSceneList;
GAME_GLOBAL(gSceneList);

namespace
{

constexpr const char* kSeasonRaces = "SeasonRaces";
constexpr const char* kMaxVehicles = "Max Vehicles";

// The name a scene or a scene file is matched by: the part after the last "\" without its
// extension.
std::string MatchName(const char* path)
{
    return WithoutExtension(PathFileName(path));
}

// Every season-race entry's "Max Vehicles" below 1 becomes 1: the session code sizes the
// field with it, and a track that admits no car at all cannot be raced.
void RaiseMaxVehicles(DataNode* seasonRaces)
{
    // The loop covers the whole of "SeasonRaces", not just the file loaded last. Entries raised
    // earlier already hold 1 and pass the test, so running it again after each load changes
    // nothing in them.
    for (int32_t i = 0; i < seasonRaces->CountChildren(); ++i)
    {
        DataNode* entry = seasonRaces->GetChild(i);
        DataNode* maxVehicles = entry->FindChild(kMaxVehicles);
        if (maxVehicles == nullptr || ReadDataInteger(kMaxVehicles, maxVehicles->GetValue()).value >= 1)
            continue;
        // Written before RemoveNode because it prints the old value out of the node about to go.
        TRACE_LINE(TRACE_ERROR, "\"%s\" of %s raised from \"%s\" to 1", kMaxVehicles, entry->GetName(),
                   maxVehicles->GetValue());
        // The value is replaced by removing the node and adding a new one under the same entry.
        // Only the entry's children change, so the index over the children of seasonRaces stays
        // valid.
        gGameDatabase.RemoveNode(maxVehicles);
        gGameDatabase.AddNode(kMaxVehicles, "1", nullptr, entry);
    }
}

// A variant's time "hours:minutes[:seconds]" in seconds since midnight: hours 0 to 23,
// minutes 0 to 59 and seconds from 0 to below 60, checked before they are multiplied. False,
// for a variant that is never chosen, when hours and minutes are not both there and in range.
bool ReadTimeOfDay(const char* text, int32_t& hours, int32_t& minutes, float& time)
{
    const std::string_view value(text);
    const size_t firstColon = value.find(':');
    if (firstColon == std::string_view::npos)
        return false;
    const size_t secondColon = value.find(':', firstColon + 1);
    const NumberRead<int32_t> hourRead = ReadInteger(std::string(value.substr(0, firstColon)).c_str());
    // For "14:30:15" the colons stand at 2 and 5, so the minutes are the 5 - 2 - 1 = 2 characters
    // from position 3. Without a second colon the count becomes huge and substr stops at the end
    // of the text.
    const NumberRead<int32_t> minuteRead =
        ReadInteger(std::string(value.substr(firstColon + 1, secondColon - firstColon - 1)).c_str());
    if (!hourRead.IsExact() || !minuteRead.IsExact() || hourRead.value < 0 || hourRead.value > 23 ||
        minuteRead.value < 0 || minuteRead.value > 59)
        return false;
    float seconds = 0.0f;
    if (secondColon != std::string_view::npos)
    {
        // Seconds are read less strictly than hours and minutes: the read need not be exact, only
        // unclamped and in range.
        const NumberRead<float> secondRead = ReadFloat(text + secondColon + 1);
        if (secondRead.status == NumberStatus::Clamped || secondRead.value < 0.0f ||
            secondRead.value >= 60.0f)
            return false;
        seconds = secondRead.value;
    }
    // The outputs are written only once every part has passed, so a false result leaves the
    // caller's values as they were.
    hours = hourRead.value;
    minutes = minuteRead.value;
    // "14:30:15" gives 50400 + 1800 + 15 = 52215.
    time = static_cast<float>(hours * 3600 + minutes * 60) + seconds;
    return true;
}

} // namespace

// Only this list is emptied; what earlier loads put under "SeasonRaces" stays in gGameDatabase.
// The entry array is freed, so SceneEntry pointers handed out before are no longer valid.
void SceneList::Clear()
{
    mDescription.clear();
    mTrackFile.clear();
    mAIFile.clear();
    mNumSceneFiles = 0;
    mNumUnreadable = 0;
    mCurrentIndex = 0;
    mEntries.reset();
    mCapacity = 0;
}

int32_t SceneList::Build()
{
    Clear();

    // The two folder texts are joined as they stand; no separator is added between them.
    const std::string folder =
        std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + gConfig.GetFolder(CONFIG_TRACKSDIR);
    FileFinder files;
    files.Scan(kSceneFileName, true, folder);
    const int32_t numFiles = files.Count();

    // The nothrow form gives null instead of an exception, which the check below relies on. For 0
    // files it still gives a valid pointer, so an empty search goes on to the messages further
    // down. The trailing parentheses zero the entries.
    SceneEntry* scene = new (std::nothrow) SceneEntry[static_cast<size_t>(numFiles)]();
    DIALOG_ASSERT(scene != 0);
    if (scene == nullptr)
        return 0;
    mEntries.reset(scene);
    mCapacity = numFiles;

    if (numFiles == 0)
    {
        TRACE_LINE(TRACE_ERROR, "Could not find any scene files.  Possible problems:");
        TRACE_LINE(TRACE_ERROR, "  1) Incorrect season or tracks directory specified in config.ini");
        TRACE_LINE(TRACE_ERROR, "  2) We do not have read permission for those directories");
        TRACE_LINE(TRACE_ERROR, "  3) There are no scene files!");
        // The game object tells the player.
        return 0;
    }

    for (bool more = files.First(); more; more = files.Next())
    {
        BlowFishFile file;
        // Opening only tests that the scene file can be read; nothing is read from it here.
        if (!file.ReadOpen(files.GetPath(), SFMODE_ASCII))
        {
            // A data error, said in plain words: the track is left out of the list.
            std::string why;
            // The error code is fetched before any message is written, since a later system call
            // could replace it.
            if (!platform::ErrorText(platform::LastErrorCode(), why))
                why = "it cannot be opened";
            std::fprintf(stderr, "The track scene \"%s\" cannot be read (%s): the track is left out.\n",
                         files.GetPath(), why.c_str());
            TRACE_LINE(TRACE_ERROR, "Scene file %s cannot be read: %s", files.GetPath(), why.c_str());
            ++mNumUnreadable;
            continue;
        }
        // A writable copy including the terminator, because AddScene cuts the extension off in
        // place and the finder's own text has to stay whole.
        std::vector<char> path(files.GetPath(), files.GetPath() + std::strlen(files.GetPath()) + 1);
        AddScene(path.data());
        file.Close();
    }
    files.Clear();
    // Each found file should be either an entry or unreadable. A path too long for an entry or a
    // repeated description adds no entry, so the sum then falls short of numFiles.
    DIALOG_ASSERT_TEXT(mNumSceneFiles + mNumUnreadable == numFiles, "num_scene_files == numFiles");

    SortBySeasonRaces();
    return mNumSceneFiles;
}

int32_t SceneList::AddScene(char* path)
{
    // The extension goes first, so it does not count towards the limit: up to 255 characters
    // remain for the path, plus the terminator.
    StripExtension(path);
    if (std::strlen(path) >= static_cast<size_t>(SceneEntry::kPathSize))
    {
        TRACE_LINE(TRACE_ERROR, "Scene path too long: %s", path);
        return -1;
    }
    char description[SceneEntry::kDescriptionSize];
    SafeStrCopy(description, PathFileName(path), sizeof(description) - 1);

    SceneEntry* target = nullptr;
    for (int32_t i = 0; i < mNumSceneFiles && target == nullptr; ++i)
    {
        if (platform::EqualsNoCase(mEntries[i].mDescription, description))
            target = &mEntries[i];
    }
    if (target == nullptr)
    {
        // Build makes room for every file it found, so growing is needed only for scenes added
        // beyond that. target is taken afterwards because Grow replaces the array.
        if (mNumSceneFiles >= mCapacity)
            Grow();
        target = &mEntries[mNumSceneFiles++];
        std::memcpy(target->mDescription, description, sizeof(description));
    }
    else
    {
        // The negated text is always false, so this raises the assertion each time. If the program
        // continues, the existing entry takes the later file's path and checksum and the list gets
        // no second entry of that name.
        DIALOG_ASSERT(!"Two scene files share same description");
    }
    SafeStrCopy(target->mPath, path, sizeof(target->mPath) - 1);

    // The result is not used: a scene whose database file fails to load stays in the list. If
    // "SeasonRaces" has no child of its name, it sorts to the end and counts as locked.
    LoadSceneDatabase(path);
    target->mSeasonChecksum = ChecksumSceneDatabase(path, kChecksumFirst, kChecksumSecond);
    return target->mSeasonChecksum;
}

bool SceneList::LoadSceneDatabase(const char* path)
{
    const std::string fileName = WithoutExtension(path) + ".gdb";
    DataNode* seasonRaces = gGameDatabase.Find(kSeasonRaces);
    // All scenes share this one node, so only the first load into a database without it creates
    // it.
    if (seasonRaces == nullptr)
        seasonRaces = gGameDatabase.AddNode(kSeasonRaces, nullptr, nullptr, nullptr);
    const bool loaded = gGameDatabase.Load(fileName.c_str(), seasonRaces);
    RaiseMaxVehicles(seasonRaces);
    return loaded;
}

int32_t SceneList::ChecksumSceneDatabase(const char* path, uint8_t first, uint8_t second)
{
    int32_t checksum = 0;
    if (path == nullptr || !FileChecksum((WithoutExtension(path) + ".gdb").c_str(), first, second, checksum))
        return -1;
    return checksum;
}

void SceneList::SortBySeasonRaces()
{
    // Nothing to order when no scene was read (each unreadable one has been said).
    if (mNumSceneFiles == 0)
        return;
    const DataNode* seasonKey = gGameDatabase.Find(kSeasonRaces);
    DIALOG_ASSERT((seasonKey != 0) && "Unable to find race season info in game database");
    if (seasonKey == nullptr)
        return;

    const int32_t children = seasonKey->CountChildren();
    // The sort key is the position of the scene's child under "SeasonRaces". A scene without a
    // child keeps the child count, which is above every position, and so goes to the end. With
    // children A, B, C the scenes C, X, A get 2, 3, 0 and end up as A, C, X.
    std::vector<int32_t> order(static_cast<size_t>(mNumSceneFiles), children);
    for (int32_t i = 0; i < mNumSceneFiles; ++i)
    {
        for (int32_t c = 0; c < children; ++c)
        {
            if (platform::EqualsNoCase(seasonKey->GetChild(c)->GetName(), mEntries[i].mDescription))
            {
                order[static_cast<size_t>(i)] = c;
                break;
            }
        }
    }
    for (int32_t i = 0; i < mNumSceneFiles; ++i)
    {
        int32_t smallest = i;
        for (int32_t j = i + 1; j < mNumSceneFiles; ++j)
        {
            if (order[static_cast<size_t>(j)] < order[static_cast<size_t>(smallest)])
                smallest = j;
        }
        if (smallest != i)
        {
            // Entry and key are swapped together; otherwise the keys would no longer belong to the
            // scenes at the same index. mCurrentIndex is not adjusted, so after a sort it may mean
            // another scene.
            std::swap(mEntries[i], mEntries[smallest]);
            std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(smallest)]);
        }
    }
}

// The index is stored unadjusted; GetEntry is what turns one outside the list into null.
void SceneList::SetCurrent(int32_t index)
{
    const int32_t num_scene_files = mNumSceneFiles;
    // clang-format off
    DIALOG_ASSERT(( index >= 0 ) && "Scene index below 0");
    DIALOG_ASSERT(( index < num_scene_files ) && "Invalid scene index");
    // clang-format on
    mCurrentIndex = index;
}

int32_t SceneList::FindByDescription(const char* description)
{
    if (mNumSceneFiles == 0)
        return 0;
    // A null description ends the loop at once and gives the scene count, the same as a miss.
    for (int32_t i = 0; description != nullptr && i < mNumSceneFiles; ++i)
    {
        if (platform::EqualsNoCase(mEntries[i].mDescription, description))
        {
            // The position found goes into mCurrentIndex; the result 0 only reports success and is
            // not an index.
            mCurrentIndex = i;
            return 0;
        }
    }
    return mNumSceneFiles;
}

void SceneList::SelectByFile(const char* path)
{
    const int32_t index = FindIndexByFile(path);
    if (index >= 0)
        mCurrentIndex = index;
}

int32_t SceneList::FindIndexByFile(const char* path) const
{
    if (path == nullptr)
        return -1;
    const std::string given = MatchName(path);
    for (int32_t i = 0; i < mNumSceneFiles; ++i)
    {
        const std::string scene = MatchName(mEntries[i].mPath);
        // For the file "Track1_Night" and the scene "Track1" only the first 6 characters are
        // compared. An empty scene name is ruled out because it would be the beginning of every
        // file name.
        if (!scene.empty() && given.size() >= scene.size() &&
            platform::EqualsNoCase(std::string_view(given).substr(0, scene.size()), scene))
            return i;
    }
    return -1;
}

SceneEntry* SceneList::GetEntryByName(const char* path)
{
    // A miss gives -1, which GetEntry turns into null.
    return GetEntry(FindIndexByFile(path));
}

std::string SceneList::LessonFolderOf(const std::string& sceneFile)
{
    std::string folder = gConfig.GetFolder(CONFIG_DRIVINGSCHOOLDIR);
    // An empty folder text gets no separator, since a lone backslash would turn the result into a
    // path from the root.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    const size_t last = sceneFile.find_last_of("\\/");
    // A separator at position 0 has no folder name before it, and last - 1 below would wrap
    // around.
    if (last == std::string::npos || last == 0)
        return folder;
    const size_t before = sceneFile.find_last_of("\\/", last - 1);
    // "Tracks\Oval\Oval.trk" yields the component "Oval", between the last two separators. With a
    // single one, as in "Oval\Oval.trk", the name starts at 0.
    const size_t from = before == std::string::npos ? 0 : before + 1;
    return folder + FileNameComponent(sceneFile.substr(from, last - from)) + "\\";
}

std::string SceneList::GetCurrentScenePath() const
{
    const SceneEntry* current = GetCurrentEntry();
    return LessonFolderOf(current != nullptr ? current->mPath : "");
}

void SceneList::StoreCurrentInPlayerFile(PlayerFile* file)
{
    const SceneEntry* current = GetCurrentEntry();
    // Without a current scene neither the player file nor the stored texts change.
    if (current == nullptr)
        return;
    mDescription = current->mDescription;
    // mPath has no extension, so the track and AI file names come from appending one to the same
    // path.
    mTrackFile = std::string(current->mPath) + ".TRK";
    mAIFile = std::string(current->mPath) + ".AIW";
    PlayerFile& target = file != nullptr ? *file : gPlrFile;
    target.SCENE_file.Set(mTrackFile.c_str());
    target.SCENE_desc.Set(mDescription.c_str());
    target.SCENE_ai_database_file.Set(mAIFile.c_str());
}

DataNode* SceneList::GetSeasonRaceEntry(const char* description) const
{
    const DataNode* seasonRaces = gGameDatabase.Find(kSeasonRaces);
    if (seasonRaces == nullptr)
        return nullptr;
    if (description == nullptr)
    {
        const SceneEntry* current = GetCurrentEntry();
        if (current == nullptr)
            return nullptr;
        description = current->mDescription;
    }
    return seasonRaces->FindChild(description);
}

int32_t SceneList::GetSeasonRaceValue(char* out, size_t size, const char* key, const char* description) const
{
    const DataNode* entry = GetSeasonRaceEntry(description);
    const DataNode* child = entry != nullptr ? entry->FindChild(key) : nullptr;
    // Because out is untouched here, a caller can fill it with a default beforehand.
    if (child == nullptr)
        return 1;
    CopyOut(out, size, child->GetValue());
    return 0;
}

int32_t SceneList::GetEventName(char* out, size_t size) const
{
    // The null description picks the current scene, here and in the three getters below.
    return GetSeasonRaceValue(out, size, "EventName", nullptr);
}

int32_t SceneList::GetTrackName(char* out, size_t size) const
{
    return GetSeasonRaceValue(out, size, "TrackName", nullptr);
}

int32_t SceneList::GetTrackNameShort(char* out, size_t size) const
{
    return GetSeasonRaceValue(out, size, "TrackNameShort", nullptr);
}

int32_t SceneList::GetVenueName(char* out, size_t size) const
{
    return GetSeasonRaceValue(out, size, "VenueName", nullptr);
}

SceneEntry* SceneList::FindByVenueName(const char* venue)
{
    if (venue == nullptr)
        return nullptr;
    for (int32_t i = 0; i < mNumSceneFiles; ++i)
    {
        char value[80] = "";
        // The result is checked before the text, so a scene without a "VenueName" cannot match an
        // empty venue.
        if (GetSeasonRaceValue(value, sizeof(value), "VenueName", mEntries[i].mDescription) == 0 &&
            platform::EqualsNoCase(value, venue))
            return &mEntries[i];
    }
    return nullptr;
}

bool SceneList::IsLocked(int32_t* gold, int32_t* pass, float* points, const char* description) const
{
    // The totals come from gPlrFile; IsLockedFor serves callers that hold other totals.
    const CareerResults& results = gPlrFile.mCareerResults;
    return IsLockedFor(results.mChampionshipWins, results.mChampionshipPlacings, results.mCredits, gold, pass,
                       points, description);
}

bool SceneList::IsLockedFor(int32_t wins, int32_t placings, float credits, int32_t* gold, int32_t* pass,
                            float* points, const char* description) const
{
    const DataNode* entry = GetSeasonRaceEntry(description);
    // This return comes before the thresholds are stored, so the caller's outputs keep their old
    // values for a scene without an entry.
    if (entry == nullptr)
        return true;
    const DataNode* node = entry->FindChild("UnlockGold");
    // A missing threshold counts as 0, so it locks nobody whose total is not negative.
    const int32_t needGold = node != nullptr ? ReadDataInteger("UnlockGold", node->GetValue()).value : 0;
    node = entry->FindChild("UnlockPass");
    const int32_t needPass = node != nullptr ? ReadDataInteger("UnlockPass", node->GetValue()).value : 0;
    node = entry->FindChild("UnlockPoints");
    const float needPoints = node != nullptr ? ReadDataFloat("UnlockPoints", node->GetValue()).value : 0.0f;

    if (gold != nullptr)
        *gold = needGold;
    if (pass != nullptr)
        *pass = needPass;
    if (points != nullptr)
        *points = needPoints;
    // One total below its threshold is enough to lock; reaching it exactly is enough to pass. With
    // 2 wins and 100 points needed, 2 wins and 99.5 credits stay locked, and 100 credits unlock.
    return wins < needGold || placings < needPass || credits < needPoints;
}

float SceneList::GetTimeOfDayScene(float timeOfDay, char* out, size_t size) const
{
    // Emptied first, so that every early return leaves an empty name.
    CopyOut(out, size, "");
    const DataNode* entry = GetSeasonRaceEntry(nullptr);
    const DataNode* variants = entry != nullptr ? entry->FindChild("TimeOfDayScene") : nullptr;
    if (variants == nullptr)
        return kSecondsPerDay;

    // A variant whose value gives no hours and minutes has no time and is never chosen.
    const DataNode* chosen = nullptr;
    const DataNode* first = nullptr;
    float chosenTime = kSecondsPerDay;
    float firstTime = kSecondsPerDay;
    // The variants are taken in database order, not sorted by time, and the search stops at the
    // first later one. With 6:00, 12:00 and 18:00, the time 50000 picks 18:00 (64800), while 70000
    // finds none later and falls back to 6:00.
    for (int32_t i = 0; i < variants->CountChildren() && chosen == nullptr; ++i)
    {
        const DataNode* variant = variants->GetChild(i);
        int32_t hours = 0;
        int32_t minutes = 0;
        float time = 0.0f;
        if (!ReadTimeOfDay(variant->GetValue(), hours, minutes, time))
        {
            // Both messages are held back in the GSTATE_DYN state; the choice of variant is the
            // same in every state.
            if (gGameState.GetState() != GSTATE_DYN)
                TRACE_LINE(TRACE_ERROR, "SceneTime \"%s\" of %s is no time of day", variant->GetValue(),
                           variant->GetName());
            continue;
        }
        if (gGameState.GetState() != GSTATE_DYN)
        {
            // 50000 seconds show as 13:53, since 50000 / 3600 = 13 and 833 % 60 = 53.
            const int32_t now = static_cast<int32_t>(timeOfDay);
            TRACE_LINE(TRACE_ERROR, "SceneTime: %d:%d    curTime:%d:%d", hours, minutes, now / 3600,
                       (now / 60) % 60);
        }
        // The fallback is the first variant with a readable time, which need not be the first
        // child.
        if (first == nullptr)
        {
            first = variant;
            firstTime = time;
        }
        // Strictly later: at exactly 43200 a 12:00 variant is passed over for the next one.
        if (time > timeOfDay)
        {
            chosen = variant;
            chosenTime = time;
        }
    }
    if (chosen == nullptr)
    {
        chosen = first;
        chosenTime = firstTime;
    }
    // Still null when the node has no children or none of them holds a readable time.
    if (chosen == nullptr)
        return kSecondsPerDay;
    CopyOut(out, size, chosen->GetName());
    return chosenTime;
}

void SceneList::Grow()
{
    // The capacity doubles, starting from 4 when there is no room yet: 4, 8, 16.
    const int32_t capacity = mCapacity > 0 ? mCapacity * 2 : 4;
    std::unique_ptr<SceneEntry[]> entries(new SceneEntry[static_cast<size_t>(capacity)]());
    for (int32_t i = 0; i < mNumSceneFiles; ++i)
        entries[i] = mEntries[i];
    // The old array is freed here, so SceneEntry pointers obtained before the call must not be
    // used afterwards.
    mEntries = std::move(entries);
    mCapacity = capacity;
}

SceneEntry* SceneList::GetEntry(int32_t index) const
{
    // mCurrentIndex is 0 even for an empty list, so this check is what makes GetCurrentEntry null
    // without scenes.
    if (index < 0 || index >= mNumSceneFiles)
        return nullptr;
    return &mEntries[index];
}

} // namespace qorv
