// The player's driving-school and custom-championship results ("stats.stc" beside the
// profile), the totals they add up to (medals, championship wins and placings, credits),
// and the championships and tracks those totals unlock. After a school attempt or at the
// end of a custom championship the flow records the result, asks what it unlocked and
// walks the award pages through GetAwardPage.
#pragma once

#include "app/core/ChallengeEntry.h"
#include "app/core/ChampionshipEntry.h"
#include "app/core/UnlockEntry.h"
#include "engine/util/PtrList.h"
#include "engine/util/String.h"

#include <cstddef>
#include <cstdint>
#include <string>

class SmartFile;

namespace qorv
{

class CareerResults
{
public:
    // The results file in the profile folder.
    static constexpr const char* kFileName = "stats.stc";
    // The program setting holding the unlock code: four capital letters that, found in the
    // profile's path, open every championship and track. Empty (the default) disables it.
    static constexpr const char* kUnlockCodeSetting = "UnlockCode";
    // Counts for CountChallenges and CountChampionships: any result of 0 or more.
    static constexpr int32_t kAnyResult = -2;

    CareerResults();
    CareerResults(const CareerResults&) = delete;
    CareerResults& operator=(const CareerResults&) = delete;

    // Empties the unlock table and every list.
    void Clear();
    // A player without results: no entries, no award pending, totals of zero. The unlock
    // table and the lesson count stay.
    void ResetEntries();

    // The custom championship databases' unlock requirements; their number.
    int32_t LoadUnlocks();
    // The number of driving-school lessons ("*.ds").
    int32_t LoadSchoolList();

    // Replaces the entries by the file's. False when the file cannot be opened (the record
    // is then empty, as for a profile without results) or is damaged or cut short: the
    // record keeps every whole entry read before the damage.
    bool Load(const char* path);
    // Writes the file through a temporary file that replaces it only once whole; false, with
    // the old file kept, otherwise.
    bool Save(const char* path) const;

    // A school attempt: grades only rise and the best time only falls; the totals are counted
    // again. name null means the option "DrivingSchool Lesson". False when no entry could be
    // made.
    bool SetChallengeResult(int32_t resultCode, float time, const char* name);
    // A championship result: a win is never lost, a placing only to a win; points only rise
    // and the position only improves. name null means the option "ChampGDB".
    bool SetChampionshipEntry(int32_t resultCode, int32_t position, float points, const char* name);
    // The end of a championship season (position 0-based): keeps the season's points as the
    // last result's, records a custom championship's result, finds the tracks it unlocks and
    // starts the award pages. False, recording nothing else, for a championship that is not
    // custom.
    bool SetChampionshipResult(float points, int32_t position);
    // Before a school result is recorded: the championships the result would open.
    void FindUnlockedChampionships(int32_t resultCode);
    // The tracks that a championship result (resultCode) with extraCredits would open;
    // whether there are any.
    bool FindUnlockedTracks(int32_t resultCode, float extraCredits);
    // The totals from the entries.
    void Recount();
    // The next award page into page (at most size - 1 characters); true when the caller is
    // to show it. Repeated calls walk a championship result through its award page, its
    // track-unlock page and the championship menu.
    bool GetAwardPage(char* page, size_t size);
    // The movie the last GetAwardPage chose, with the movie folder; "" for none.
    const std::string& GetAwardMovie() const { return mAwardMovie; }

    // The first entry named name in any case (the default names for null); null for none.
    ChallengeEntry* FindChallenge(const char* name);
    ChampionshipEntry* FindChampionship(const char* name);
    UnlockEntry* FindUnlockEntry(const char* name);

    // -1 without an entry.
    int32_t GetChallengeResult(const char* name);
    // -1.0 without an entry.
    float GetChallengeBestTime(const char* name);
    // -1 without an entry.
    int32_t GetChampionshipResult(const char* name);
    // 0 without an entry.
    float GetChampionshipBestPoints(const char* name);
    // -1 without an entry.
    int32_t GetChampionshipBestPos(const char* name);
    // Whether the championship needs more gold, or more gold-plus-pass, challenges than
    // given; one missing from the unlock table is open.
    bool IsChampionshipLocked(int32_t gold, int32_t goldPlusPass, const char* name);

    // Entries whose name begins with prefix (any case; null for every name) and whose
    // result is result, or any result of 0 or more for kAnyResult.
    int32_t CountChallenges(int32_t result, const char* prefix);
    int32_t CountChampionships(int32_t result, const char* prefix);

    // Outcome of the last recorded championship: 1 won, 2 placed, -1 not placed or none.
    int32_t mResultCode;
    // The award sequence of the last championship result: recorded (both clear), award page
    // shown (mAwardShown), track-unlock page shown or nothing to show (mUnlockShown).
    bool mAwardShown;
    bool mNewTracks;
    // The last school result opened a championship.
    bool mNewChampionships;
    bool mUnlockShown;
    PtrList<ChallengeEntry> mChallenges;
    PtrList<ChampionshipEntry> mChampionships;
    int32_t mGoldCount = 0;
    int32_t mPassCount = 0;
    // The sum of every championship's best points.
    float mCredits = 0.0f;
    // The points of the last season recorded, stored with the file (0 for a file without them).
    float mLastPoints = 0.0f;
    int32_t mLessonCount = 0;
    int32_t mChampionshipWins = 0;
    // Wins and placings.
    int32_t mChampionshipPlacings = 0;
    int32_t mUnlockFileCount = 0;
    // The descriptions of the tracks the last championship result opened.
    PtrList<String> mUnlockedTracks;
    // The names of the championships the last school result opened.
    PtrList<String> mUnlockedChampionships;
    PtrList<UnlockEntry> mUnlockTable;

private:
    void ResetAwardState();
    // Whether every line was written.
    bool Write(SmartFile& file) const;
    // The game database's movie under key, else the movie folder's fallback file; both
    // with the movie folder.
    static std::string AwardMovie(const char* key, const char* fallback);

    std::string mAwardMovie;
};

} // namespace qorv
