/*
 * Keeps a player's results in driving school lessons and championships as two lists of named
 * entries, stored in an encrypted text file. The medal counts, wins, placings and credits are
 * derived from these lists by Recount, so a changed entry shows in them only after it has run. A
 * new championship result is first weighed against the old entry and totals to find the tracks it
 * opens, and recorded after that. The flags this sets are used up by GetAwardPage, which gives the
 * award page first and the unlock page on a later call. A null name passed to the lookups means
 * the lesson or championship now chosen in the player file.
 */
#include "app/player/CareerResults.h"

#include "app/core/Config.h"
#include "app/core/DamagedFile.h"
#include "app/core/DataNumber.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/CareerText.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/render/VidMan.h"

#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/DataTree.h"
#include "engine/util/EncryptedSmartFile.h"
#include "engine/util/FileFinder.h"
#include "engine/util/FileLine.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"
#include "platform/Settings.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

namespace qorv
{

namespace
{

// Searched for with its case as written, unlike the entry names, which are compared without regard
// to case.
constexpr const char* kCustomChampionshipMarker = "Custom";
// A stored result of -2 reads as no result.
constexpr int32_t kStoredNoResult = -2;

// Whether a stored name stands for name: names are compared as they would be stored, so a
// name longer than the field finds its entry instead of making a new one every time.
template <size_t N> bool NameMatches(const char (&field)[N], const char* name)
{
    // With a 64-byte field, a 70-character name is compared by its first 63 characters, which is
    // what the field could hold of it.
    return std::strlen(name) < N ? platform::EqualsNoCase(field, name)
                                 : platform::EqualsNoCase(field, std::string_view(name, N - 1));
}

bool StartsWithNoCase(const char* name, const char* prefix)
{
    // No prefix matches any name, which is how Recount counts over a whole list.
    if (prefix == nullptr)
        return true;
    const size_t length = std::strlen(prefix);
    // The length is tested first, so that the view never reaches past the end of a shorter name.
    return std::strlen(name) >= length && platform::EqualsNoCase(std::string_view(name, length), prefix);
}

bool ResultCounts(int32_t stored, int32_t wanted)
{
    // Asking for any result takes those from 0 up, so a stored -2 is left out.
    return wanted == CareerResults::kAnyResult ? stored >= 0 : stored == wanted;
}

const char* LessonName(const char* name)
{
    return name != nullptr ? name : gPlrFile.GAMEOPT_drivingschool_lesson.Get().c_str();
}

const char* ChampionshipName(const char* name)
{
    return name != nullptr ? name : gPlrFile.GAMEOPT_champgdb.Get().c_str();
}

bool IsCustomChampionship()
{
    // The marker may stand anywhere in the text, in a folder part as well as in the file name.
    return std::strstr(gPlrFile.GAMEOPT_champgdb.Get().c_str(), kCustomChampionshipMarker) != nullptr;
}

// The unlock code from the program's settings; "" unless it is four capital letters, so
// that no shorter text can open every profile whose path happens to hold it.
std::string UnlockCode()
{
    const std::string code = platform::ReadSetting(CareerResults::kUnlockCodeSetting);
    if (code.size() != 4)
        return std::string();
    for (char c : code)
    {
        if (c < 'A' || c > 'Z')
            return std::string();
    }
    return code;
}

// Decrypted with the wrong key or damaged on the disk, a file shows control characters;
// the writer never puts any into a line.
bool HasControlCharacters(const char* line)
{
    for (const char* c = line; *c != '\0'; ++c)
    {
        // Without the cast, a byte from 0x80 up could be negative where char is signed and would
        // pass for a control character. A line has to come without its '\n', which would count as
        // one here.
        const unsigned char u = static_cast<unsigned char>(*c);
        if ((u < 0x20 && u != '\t' && u != '\r') || u == 0x7F)
            return true;
    }
    return false;
}

// A number that is no finite value ("nan", "inf") is not taken from a file.
void ReadFinite(FileLine& line, const char* key, float& value)
{
    // The value is read aside first, so a missing key or a bad number leaves the field as it was.
    float read = 0.0f;
    if (line.ReadFloats(key, &read) && std::isfinite(read))
        value = read;
}

// The credits as the file shows them: the whole part, within the range of the field.
int32_t WholeCredits(float credits)
{
    // The comparison is negated so that a value that is no number comes in here too: it is not
    // below 0 and gives 0, while -3e9 gives the lowest int32_t.
    if (!(credits > static_cast<float>(std::numeric_limits<int32_t>::min())))
        return credits < 0.0f ? std::numeric_limits<int32_t>::min() : 0;
    // As a float the highest int32_t rounds up to 2147483648. Whatever is not below that is
    // capped, and the next lower float, 2147483520, still fits the cast.
    if (!(credits < static_cast<float>(std::numeric_limits<int32_t>::max())))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(credits);
}

bool OpenStats(EncryptedSmartFile& file, const char* path, bool forWriting)
{
    const bool opened = forWriting ? file.WriteOpen(path, SFCOMPRESS_OFF,
                                                    EncryptedSmartFile::kPlayerDataOpenSeed, true, false)
                                   : file.ReadOpen(path, EncryptedSmartFile::kPlayerDataOpenSeed);
    if (!opened)
        return false;
    // Scrambling begins after the open and before the first line, with the same seed for both
    // directions. Save and Load both come through here, so a change to one side cannot miss the
    // other.
    file.SetScrambling(true);
    file.GetScrambler().Init(EncryptedSmartFile::kPlayerDataStreamSeed);
    return true;
}

} // namespace

CareerResults::CareerResults()
{
    ResetAwardState();
}

// Leaves nothing to announce: with both shown flags true, GetAwardPage goes to the plain
// championship page. The lists of unlocked names are not emptied here.
void CareerResults::ResetAwardState()
{
    mResultCode = CHAMPIONSHIP_NOT_PLACED;
    mAwardShown = true;
    mNewTracks = false;
    mNewChampionships = false;
    mUnlockShown = true;
}

// The totals keep their values until the next Recount. With the unlock table empty no championship
// counts as locked until LoadUnlocks has filled it again.
void CareerResults::Clear()
{
    mUnlockTable.Clear();
    mChallenges.Clear();
    mChampionships.Clear();
    mUnlockedTracks.Clear();
    mUnlockedChampionships.Clear();
}

int32_t CareerResults::LoadUnlocks()
{
    mUnlockFileCount = 0;
    const std::string customFolder = gConfig.GetFolder(CONFIG_CHAMPIONSHIPCUSTOMDIR);
    FileFinder finder;
    finder.Scan("*.GDB", false, std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + customFolder);
    mUnlockFileCount = finder.Count();
    mUnlockTable.Clear();
    for (bool more = finder.First(); more; more = finder.Next())
    {
        DataTree database;
        database.Load(finder.GetPath(), nullptr);
        auto* entry = new UnlockEntry;
        // The custom folder stands before the file name, so a name has to carry the same folder
        // text to be found by FindUnlockEntry.
        entry->Name = (customFolder + finder.GetFileNamePart()).c_str();
        const char* gold = database.GetValue("UnlockGold");
        const char* pass = database.GetValue("UnlockPass");
        // A database without the key asks for 0 medals, a threshold that is met from the start.
        entry->UnlockGold = gold != nullptr ? ReadDataInteger("UnlockGold", gold).value : 0;
        entry->UnlockPass = pass != nullptr ? ReadDataInteger("UnlockPass", pass).value : 0;
        mUnlockTable.Append(entry, true);
    }
    return mUnlockFileCount;
}

// Keeps only how many lesson files there are, not their names.
int32_t CareerResults::LoadSchoolList()
{
    FileFinder finder;
    finder.Scan("*.ds", true, gConfig.GetFolder(CONFIG_DRIVINGSCHOOLDIR));
    mLessonCount = finder.Count();
    return mLessonCount;
}

bool CareerResults::Save(const char* path) const
{
    // Having no path counts as a failure but is not reported, unlike a save that was tried.
    if (path == nullptr || path[0] == '\0')
        return false;
    EncryptedSmartFile file;
    bool saved = OpenStats(file, path, true);
    if (saved)
    {
        // The result is kept instead of returned at once, because the file has to be closed in
        // either case. That is why Close stands first in the condition that follows.
        saved = Write(file);
        // A file with a failed write is dropped at the close, the old one kept.
        saved = file.Close() && saved;
    }
    if (!saved)
        ReportFailedSave(path);
    return saved;
}

bool CareerResults::Write(SmartFile& file) const
{
    // This line only shows the total in the file; Load takes the credits from the championship
    // entries instead.
    bool written = file.FPrintf("Credits=%d\n", WholeCredits(mCredits));
    // The last season's points once there are any: a file without them reads as 0, and a reader
    // that knows no such line passes over it.
    if (mLastPoints != 0.0f)
        written = file.FPrintf("LastPoints=%f\n", static_cast<double>(mLastPoints)) && written;
    // The call stands to the left of && so that it runs even after an earlier failure, which still
    // sticks in the result. The empty line also matters for a player without entries: it lets Load
    // see the file as whole.
    written = file.PutString("\n") && written;
    for (int32_t i = 0; i < mChallenges.Count(); ++i)
    {
        const ChallengeEntry* entry = mChallenges.PeekAt(i);
        written = file.PutString("[CHALLENGE]\nChallenge=\"") && written;
        written = PutCareerText(file, entry->Name) && written;
        // The two line ends at the close of the text make the empty line at which Load puts the
        // entry into its list.
        written = file.FPrintf("\"\nResult=%d\nBestTime=%f\n\n", entry->Result,
                               static_cast<double>(entry->BestTime)) &&
                  written;
    }
    for (int32_t i = 0; i < mChampionships.Count(); ++i)
    {
        const ChampionshipEntry* entry = mChampionships.PeekAt(i);
        written = file.PutString("[CHAMPIONSHIP]\nChampionship=\"") && written;
        written = PutCareerText(file, entry->Name) && written;
        written = file.FPrintf("\"\nResult=%d\nBestPos=%d\nBestPoints=%f\n\n", entry->Result, entry->BestPos,
                               static_cast<double>(entry->BestPoints)) &&
                  written;
    }
    return written;
}

// Recount comes last because it derives the totals from the lists just emptied. The unlock table
// stays, as it comes from the game's databases and not from the player's file.
void CareerResults::ResetEntries()
{
    mChallenges.Clear();
    mChampionships.Clear();
    ResetAwardState();
    mCredits = 0.0f;
    mLastPoints = 0.0f;
    Recount();
}

bool CareerResults::Load(const char* path)
{
    // The old entries go before the file is opened, so a failed load leaves an empty record and
    // not the results of the player loaded before.
    ResetEntries();
    EncryptedSmartFile file;
    if (path == nullptr || !OpenStats(file, path, false))
        return false;

    // The section being read; it joins its list at the empty line that ends it.
    std::unique_ptr<ChallengeEntry> challenge;
    std::unique_ptr<ChampionshipEntry> championship;
    FileLine line;
    line.mStrict = false;
    bool damaged = false;
    bool longLines = false;
    bool endedEmpty = false;
    while (file.ReadLine(line.mLine, static_cast<int32_t>(FileLine::kLineSize)) != nullptr)
    {
        if (HasControlCharacters(line.mLine))
        {
            // Reading stops here, and a section not yet closed by an empty line is dropped with
            // the rest.
            damaged = true;
            break;
        }
        // Names are written at most 63 characters long, so no line written fills the room: one
        // that does is damaged, and its rest, which a scrambled read drops, is lost. It is
        // skipped whole rather than read in half.
        if (strnlen(line.mLine, FileLine::kLineSize) >= FileLine::kLineSize - 1)
        {
            longLines = true;
            continue;
        }
        const int32_t kind = line.ProcessStr();
        // Each processed line sets this anew, so after the loop it tells whether the last one was
        // empty.
        endedEmpty = kind == FILELINE_EMPTY;
        if (kind == FILELINE_EMPTY)
        {
            // Release hands the finished entry to the list; one that never gets here is freed by
            // its unique_ptr. At most one of the two is set, since a header is looked for only
            // while both are null.
            if (challenge != nullptr)
                mChallenges.Append(challenge.release(), true);
            if (championship != nullptr)
                mChampionships.Append(championship.release(), true);
            continue;
        }
        if (kind != FILELINE_DATA)
            continue;
        // The credits line is not read: the total is always the sum of the entries.
        if (challenge != nullptr)
        {
            // Inside a section no header is looked for: a new section can begin only after an
            // empty line has closed this one.
            line.ReadString("Challenge", challenge->Name);
            line.ReadLongs("Result", &challenge->Result);
            ReadFinite(line, "BestTime", challenge->BestTime);
        }
        else if (championship != nullptr)
        {
            line.ReadString("Championship", championship->Name);
            line.ReadLongs("Result", &championship->Result);
            line.ReadLongs("BestPos", &championship->BestPos);
            ReadFinite(line, "BestPoints", championship->BestPoints);
        }
        else if (std::strstr(line.mLine, "[CHALLENGE]") != nullptr)
        {
            challenge = std::make_unique<ChallengeEntry>();
        }
        else if (std::strstr(line.mLine, "[CHAMPIONSHIP]") != nullptr)
        {
            championship = std::make_unique<ChampionshipEntry>();
        }
        else
        {
            // A file written before the last points were kept has no such line: 0 stands.
            ReadFinite(line, "LastPoints", mLastPoints);
        }
    }
    file.Close();

    // Every section ends with an empty line, the last one too: a file that does not was cut
    // short, and its unfinished section is dropped with it.
    const bool whole = !damaged && !longLines && endedEmpty;
    // The next save writes only the entries read: the file is kept aside first. An empty
    // file holds nothing to keep.
    std::error_code error;
    // On failure file_size returns its highest value, which passes the test for a size above 0, so
    // the error has to be asked as well.
    if (!whole && std::filesystem::file_size(platform::ResolveDataPath(path), error) > 0 && !error)
        SetDamagedFileAside("The results file", path,
                            damaged || longLines ? "it holds lines no results file has" : "it is cut short",
                            "only its whole entries are kept");
    // Runs for a damaged file too: the entries that were read whole stay in the lists and count,
    // although the call returns false.
    Recount();
    return whole;
}

void CareerResults::Recount()
{
    // Gold and pass are counted apart, so a gold lesson is not among the passes; where both
    // matter, the two counts are added.
    mGoldCount = CountChallenges(CHALLENGE_GOLD, nullptr);
    mPassCount = CountChallenges(CHALLENGE_PASS, nullptr);
    mChampionshipWins = CountChampionships(CHAMPIONSHIP_WON, nullptr);
    // The placings include the wins, so the wins have to be counted first. Two championships won
    // and three placed give 2 wins and 5 placings.
    mChampionshipPlacings = CountChampionships(CHAMPIONSHIP_PLACED, nullptr) + mChampionshipWins;
    // The credits are the sum of the best points: entries of 120 and 80 points give 200.
    mCredits = 0.0f;
    for (ChampionshipEntry* entry = mChampionships.GetAt(0); entry != nullptr; entry = mChampionships.Next())
        mCredits += entry->BestPoints;

    const std::string code = UnlockCode();
    // The code takes effect when the player file's name holds it, case included. An empty code has
    // to be ruled out first, because strstr finds an empty text in any name.
    if (!code.empty() && std::strstr(gPlrFile.GetFileName(), code.c_str()) != nullptr)
    {
        // These replace the counted totals and so must come after the counting. The entries stay
        // untouched, and the next Recount without the code gives the real totals again.
        mGoldCount = 1000;
        mPassCount = 0;
        mChampionshipWins = 1000;
        mChampionshipPlacings = 1000;
        mCredits = 10000.0f;
    }
}

bool CareerResults::SetChallengeResult(int32_t resultCode, float time, const char* name)
{
    ChallengeEntry* entry = FindChallenge(name);
    if (entry == nullptr)
    {
        auto* rcd = new (std::nothrow) ChallengeEntry;
        DIALOG_ASSERT(rcd != 0 && "Could not allocate new result entry!");
        if (rcd == nullptr)
            return false;
        // A name too long for the field is cut here, and NameMatches applies the same cut, so the
        // entry is found again next time.
        CopyOut(rcd->Name, sizeof(rcd->Name), LessonName(name));
        rcd->Result = resultCode;
        rcd->BestTime = time;
        mChallenges.Append(rcd, true);
        entry = rcd;
    }
    // A result only rises, from attempted to pass to gold: a pass after a gold leaves the gold. A
    // new entry already holds the code, so the switch does not change it.
    switch (resultCode)
    {
    case CHALLENGE_ATTEMPTED:
        if (entry->Result != CHALLENGE_PASS && entry->Result != CHALLENGE_GOLD)
            entry->Result = CHALLENGE_ATTEMPTED;
        break;
    case CHALLENGE_PASS:
        if (entry->Result != CHALLENGE_GOLD)
            entry->Result = CHALLENGE_PASS;
        break;
    case CHALLENGE_GOLD:
        entry->Result = CHALLENGE_GOLD;
        break;
    default:
        break;
    }
    // The lower time wins, whatever the result code: 61.2 on record and 59.8 now leave 59.8.
    if (time < entry->BestTime)
        entry->BestTime = time;
    // The medal totals the school's pages show follow the new result at once.
    Recount();
    return true;
}

// Changes the entry but not the totals; SetChampionshipResult runs Recount after it.
bool CareerResults::SetChampionshipEntry(int32_t resultCode, int32_t position, float points, const char* name)
{
    ChampionshipEntry* entry = FindChampionship(name);
    if (entry == nullptr)
    {
        auto* rcd = new (std::nothrow) ChampionshipEntry;
        DIALOG_ASSERT(rcd != 0 && "Could not allocate new result entry!");
        if (rcd == nullptr)
            return false;
        CopyOut(rcd->Name, sizeof(rcd->Name), ChampionshipName(name));
        rcd->BestPoints = points;
        rcd->BestPos = position;
        rcd->Result = resultCode;
        mChampionships.Append(rcd, true);
        entry = rcd;
    }
    // The same rising order as for the lessons: a win is never taken back, and a placing gives way
    // only to a win.
    switch (resultCode)
    {
    case CHAMPIONSHIP_NOT_PLACED:
        if (entry->Result != CHAMPIONSHIP_WON && entry->Result != CHAMPIONSHIP_PLACED)
            entry->Result = CHAMPIONSHIP_NOT_PLACED;
        break;
    case CHAMPIONSHIP_WON:
        entry->Result = CHAMPIONSHIP_WON;
        break;
    case CHAMPIONSHIP_PLACED:
        if (entry->Result != CHAMPIONSHIP_WON)
            entry->Result = CHAMPIONSHIP_PLACED;
        break;
    default:
        break;
    }
    // Points and position are improved apart from each other, so the two may come from different
    // seasons.
    if (points > entry->BestPoints)
        entry->BestPoints = points;
    // Positions count from 0 for the winner, so the lower one is the better.
    if (position < entry->BestPos)
        entry->BestPos = position;
    return true;
}

bool CareerResults::SetChampionshipResult(float points, int32_t position)
{
    // Comes before the early return, so a championship that is not custom leaves no award of an
    // earlier season waiting to be shown.
    ResetAwardState();
    if (std::isfinite(points))
        mLastPoints = points;
    if (!IsCustomChampionship())
        return false;

    const char* minPlacement = gGameDatabase.GetValue("MinPlacement");
    // Without the key no place below the first counts as placed.
    const int32_t placesNeeded =
        minPlacement != nullptr ? ReadDataInteger("MinPlacement", minPlacement).value : 0;
    int32_t resultCode = CHAMPIONSHIP_NOT_PLACED;
    // The position counts from 0. With MinPlacement at 3, position 0 wins, 1 and 2 are placed, and
    // 3 is not.
    if (position == 0)
        resultCode = CHAMPIONSHIP_WON;
    else if (position < placesNeeded)
        resultCode = CHAMPIONSHIP_PLACED;
    mResultCode = resultCode;

    // Read before SetChampionshipEntry changes this same entry, as the old points and result are
    // needed for the comparison.
    const ChampionshipEntry* previous = FindChampionship(nullptr);
    const float oldPoints = previous != nullptr && previous->BestPoints >= 0.0f ? previous->BestPoints : 0.0f;
    // Only points beyond the best so far add credits: 80 on record and 95 now add 15, which is
    // also what the sum in Recount will grow by.
    const float extraCredits = points > oldPoints ? points - oldPoints : 0.0f;
    int32_t oldResult = previous != nullptr ? previous->Result : CHAMPIONSHIP_NOT_PLACED;
    if (oldResult == kStoredNoResult)
        oldResult = CHAMPIONSHIP_NOT_PLACED;

    // Only a better result than the one on record can open tracks; better points still count.
    const bool improved = !(oldResult == CHAMPIONSHIP_WON ||
                            (oldResult == CHAMPIONSHIP_PLACED && resultCode != CHAMPIONSHIP_WON));
    // Has to run before the result is recorded and recounted, because it adds the result to the
    // old totals; afterwards it would count twice. A result that is no improvement can still open
    // a track through its extra credits.
    mNewTracks = FindUnlockedTracks(improved ? resultCode : CHAMPIONSHIP_NOT_PLACED, extraCredits);

    SetChampionshipEntry(resultCode, position, points, nullptr);
    Recount();
    // With both flags false the next GetAwardPage gives the award page. The call after that gives
    // the unlock page if tracks were opened.
    mAwardShown = false;
    mUnlockShown = false;
    return true;
}

bool CareerResults::FindUnlockedTracks(int32_t resultCode, float extraCredits)
{
    mUnlockedTracks.Clear();
    // The totals once the result is recorded: a championship already placed counts among
    // the placings, so winning it adds a win but no placing.
    const ChampionshipEntry* current = FindChampionship(nullptr);
    const bool placedBefore =
        current != nullptr && (current->Result == CHAMPIONSHIP_WON || current->Result == CHAMPIONSHIP_PLACED);
    const bool placesNow = resultCode == CHAMPIONSHIP_WON || resultCode == CHAMPIONSHIP_PLACED;
    // SetChampionshipResult passes a win only when the record holds none, so the same championship
    // cannot add a second one.
    const int32_t wins = mChampionshipWins + (resultCode == CHAMPIONSHIP_WON ? 1 : 0);
    // With 2 wins and 5 placings, winning a championship placed before gives 3 and 5; winning one
    // never placed gives 3 and 6.
    const int32_t placings = mChampionshipPlacings + (placesNow && !placedBefore ? 1 : 0);
    const float credits = mCredits + extraCredits;
    for (int32_t i = 0; i < gSceneList.NumScenes(); ++i)
    {
        const SceneEntry* scene = gSceneList.GetEntry(i);
        // A scene without a season-race entry is locked for good: it gives no thresholds,
        // and these can never be reached.
        int32_t needGold = std::numeric_limits<int32_t>::max();
        int32_t needPass = std::numeric_limits<int32_t>::max();
        float needPoints = std::numeric_limits<float>::max();
        // Asked with the old totals, so a scene that is already open is passed over. The same call
        // fills in the thresholds the new totals are held against.
        if (!gSceneList.IsLockedFor(mChampionshipWins, mChampionshipPlacings, mCredits, &needGold, &needPass,
                                    &needPoints, scene->mDescription))
            continue;
        // The three thresholds have to be met together; enough credits alone do not open a scene
        // that also asks for wins.
        if (wins >= needGold && placings >= needPass && credits >= needPoints)
            mUnlockedTracks.Append(new String(scene->mDescription), true);
    }
    mNewTracks = mUnlockedTracks.Count() > 0;
    return mNewTracks;
}

// Has to run before SetChallengeResult records the same result. Afterwards the lesson would
// already hold the medal, the result would be taken as a mere attempt, and nothing new would be
// found.
void CareerResults::FindUnlockedChampionships(int32_t resultCode)
{
    const ChallengeEntry* lesson = FindChallenge(nullptr);
    // A lesson that already has gold, or a pass with no gold now, gains no medal, so the result is
    // lowered to an attempt and adds nothing to the counts.
    if (lesson != nullptr && (lesson->Result == CHALLENGE_GOLD ||
                              (lesson->Result == CHALLENGE_PASS && resultCode != CHALLENGE_GOLD)))
        resultCode = CHALLENGE_ATTEMPTED;

    mUnlockedChampionships.Clear();
    // The totals once the result is recorded: gold on a passed lesson adds a gold medal but
    // leaves the gold-plus-pass total as it was.
    const bool passedBefore = lesson != nullptr && lesson->Result == CHALLENGE_PASS;
    const bool medalNow = resultCode == CHALLENGE_PASS || resultCode == CHALLENGE_GOLD;
    const int32_t gold = mGoldCount + (resultCode == CHALLENGE_GOLD ? 1 : 0);
    // With 3 gold and 4 passes, gold on a passed lesson gives 4 gold and a total of 7; on a lesson
    // without a medal it gives 4 and 8.
    const int32_t goldPlusPass = mGoldCount + mPassCount + (medalNow && !passedBefore ? 1 : 0);
    for (UnlockEntry* entry = mUnlockTable.GetAt(0); entry != nullptr; entry = mUnlockTable.Next())
    {
        const bool lockedNow = mGoldCount < entry->UnlockGold || mGoldCount + mPassCount < entry->UnlockPass;
        // Only a championship that was locked and now meets both thresholds is news; one open
        // before is left out.
        if (lockedNow && gold >= entry->UnlockGold && goldPlusPass >= entry->UnlockPass)
            mUnlockedChampionships.Append(new String(entry->Name), true);
    }
    mNewChampionships = mUnlockedChampionships.Count() > 0;
}

// An entry that is missing or empty in the game database gives the fallback; the movie folder is
// put before either.
std::string CareerResults::AwardMovie(const char* key, const char* fallback)
{
    const char* named = gGameDatabase.GetValue(key);
    return std::string(gConfig.GetFolder(CONFIG_MOVIEDIR)) +
           (named != nullptr && named[0] != '\0' ? named : fallback);
}

// Reading the page also uses up the news: the flags are changed as the page is chosen, so a second
// call may give another page. The return value is true for award, unlock and school monitor pages,
// and false for the plain ones and after a race.
bool CareerResults::GetAwardPage(char* page, size_t size)
{
    // Cleared first, so that a movie chosen by an earlier call is not played again at the end of
    // this one.
    mAwardMovie.clear();
    const char* pageName = nullptr;
    bool show = false;
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    if (mode == SETTING_CHAMPIONSHIP)
    {
        if (gGameState.IsMenuMode())
        {
            // After a race: only the race's movie.
            const Slot* player = gDynMan.PPlayerOrNull();
            // Without a player the place is -1, which matches no movie.
            const int32_t place = player != nullptr ? player->mScore.mPlace : -1;
            const int32_t vehicles = gDynMan.NumVehicles();
            // Places count from 1 here, unlike the season position. A win needs at least one
            // opponent, and second or third needs more than three vehicles, so the last of three
            // gets no podium movie.
            if (place == 1 && vehicles > 1)
                mAwardMovie = AwardMovie("WinMovie", "Win.bik");
            else if ((place == 2 || place == 3) && vehicles > 3)
                mAwardMovie = AwardMovie("PodiumMovie", "Podium.bik");
        }
        else if (mAwardShown || mUnlockShown)
        {
            // Reached once the award page has been given. Both flags are then used up, so the
            // following call falls through to the plain page.
            if (mNewTracks && !mUnlockShown)
            {
                pageName = "UNLOCK_TRACKS";
                mAwardMovie = std::string(gConfig.GetFolder(CONFIG_MOVIEDIR)) + "TrackUnlock.bik";
                mNewTracks = false;
                mUnlockShown = true;
                show = true;
            }
            else
            {
                pageName = IsCustomChampionship() ? "CUSTOM_CHAMP" : "RESUMEORNEW_CHAMP";
            }
        }
        else
        {
            // A negative result counts as failed, and one that is neither negative nor a win gets
            // the pass page.
            if (mResultCode < 0)
            {
                pageName = "CHALLENGE_FAILED";
            }
            else if (mResultCode == CHAMPIONSHIP_WON)
            {
                pageName = "CHALLENGE_AWARD";
                mAwardMovie = AwardMovie("GoldAwardMovie", "GoldAward.bik");
            }
            else
            {
                pageName = "CHALLENGE_PASS";
                mAwardMovie = AwardMovie("PassAwardMovie", "PassAward.bik");
            }
            mAwardShown = true;
            show = true;
        }
    }
    else if (mode == SETTING_DRIVINGSCHOOL)
    {
        if (!gGameState.IsMenuMode())
        {
            pageName = "DRIVERSTANDING_SCHOOL";
        }
        else
        {
            // The news is given once; the next call in this state falls to the monitor page.
            if (mNewChampionships)
            {
                pageName = "UNLOCK_CHAMPIONSHIPS";
                mAwardMovie = std::string(gConfig.GetFolder(CONFIG_MOVIEDIR)) + "ChampionshipUnlock.bik";
                mNewChampionships = false;
            }
            else
            {
                pageName = "MONITOR_SCHOOL";
            }
            show = true;
        }
    }
    // When no page was chosen, as after a race, the caller's buffer keeps what it held.
    if (pageName != nullptr)
        CopyOut(page, size, pageName);
    if (!mAwardMovie.empty() && gPlrFile.GAMEOPT_play_movies.Get() != 0)
        gVidMan.PlayMovie(mAwardMovie.c_str(), false);
    return show;
}

ChallengeEntry* CareerResults::FindChallenge(const char* name)
{
    const char* wanted = LessonName(name);
    // Next takes no position, so the list itself remembers where the walk stands. The body of such
    // a loop must not start another walk over the same list; leaving early does no harm, as each
    // walk begins again at 0.
    for (ChallengeEntry* entry = mChallenges.GetAt(0); entry != nullptr; entry = mChallenges.Next())
    {
        if (NameMatches(entry->Name, wanted))
            return entry;
    }
    return nullptr;
}

ChampionshipEntry* CareerResults::FindChampionship(const char* name)
{
    const char* wanted = ChampionshipName(name);
    for (ChampionshipEntry* entry = mChampionships.GetAt(0); entry != nullptr; entry = mChampionships.Next())
    {
        if (NameMatches(entry->Name, wanted))
            return entry;
    }
    return nullptr;
}

UnlockEntry* CareerResults::FindUnlockEntry(const char* name)
{
    const char* wanted = ChampionshipName(name);
    for (UnlockEntry* entry = mUnlockTable.GetAt(0); entry != nullptr; entry = mUnlockTable.Next())
    {
        // Compared in full, without the cut NameMatches makes, because these names are strings of
        // any length and not fixed fields.
        if (platform::EqualsNoCase(entry->Name.c_str(), wanted))
            return entry;
    }
    return nullptr;
}

int32_t CareerResults::GetChallengeResult(const char* name)
{
    const ChallengeEntry* entry = FindChallenge(name);
    // A missing entry and a stored -2 both read as -1, so callers have one value to test for.
    return entry == nullptr || entry->Result == kStoredNoResult ? -1 : entry->Result;
}

float CareerResults::GetChallengeBestTime(const char* name)
{
    const ChallengeEntry* entry = FindChallenge(name);
    // The -1 means there is no entry; a caller looking for the lowest time has to leave it out.
    return entry != nullptr ? entry->BestTime : -1.0f;
}

int32_t CareerResults::GetChampionshipResult(const char* name)
{
    const ChampionshipEntry* entry = FindChampionship(name);
    return entry == nullptr || entry->Result == kStoredNoResult ? -1 : entry->Result;
}

float CareerResults::GetChampionshipBestPoints(const char* name)
{
    const ChampionshipEntry* entry = FindChampionship(name);
    // Negative stored points read as 0, the same rule by which SetChampionshipResult works out the
    // extra credits.
    return entry != nullptr && entry->BestPoints >= 0.0f ? entry->BestPoints : 0.0f;
}

int32_t CareerResults::GetChampionshipBestPos(const char* name)
{
    const ChampionshipEntry* entry = FindChampionship(name);
    // Position 0 is a win, so a missing entry has to read as -1 and not as 0.
    return entry != nullptr ? entry->BestPos : -1;
}

bool CareerResults::IsChampionshipLocked(int32_t gold, int32_t goldPlusPass, const char* name)
{
    const UnlockEntry* entry = FindUnlockEntry(name);
    // A championship without an entry in the table is open. With UnlockGold 2 and UnlockPass 5, 3
    // gold and a total of 4 still leave it locked, since both thresholds have to be met.
    return entry != nullptr && (gold < entry->UnlockGold || goldPlusPass < entry->UnlockPass);
}

int32_t CareerResults::CountChallenges(int32_t result, const char* prefix)
{
    int32_t count = 0;
    for (ChallengeEntry* entry = mChallenges.GetAt(0); entry != nullptr; entry = mChallenges.Next())
    {
        // The result has to match exactly unless any is asked for, so counting passes leaves out
        // the gold lessons.
        if (StartsWithNoCase(entry->Name, prefix) && ResultCounts(entry->Result, result))
            ++count;
    }
    return count;
}

int32_t CareerResults::CountChampionships(int32_t result, const char* prefix)
{
    int32_t count = 0;
    for (ChampionshipEntry* entry = mChampionships.GetAt(0); entry != nullptr; entry = mChampionships.Next())
    {
        // Championships won do not count as placed here; Recount adds them to the placings itself.
        if (StartsWithNoCase(entry->Name, prefix) && ResultCounts(entry->Result, result))
            ++count;
    }
    return count;
}

} // namespace qorv
