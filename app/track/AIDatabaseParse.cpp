// The AIW file: keyword lines of file keys and waypoint blocks, and the sections
// [Features], [GRID], [TELEPORT] and [PITS], each running to the next empty line.
#include "app/track/AIDatabase.h"

#include "app/core/Trace.h"
#include "app/slots/SlotLimits.h"
#include "engine/util/FileLine.h"
#include "engine/util/SmartFile.h"
#include "framework/DialogAssert.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

namespace qorv
{
namespace
{

enum AIWSection
{
    SECTION_NONE,
    SECTION_FEATURES,
    SECTION_GRID,
    SECTION_TELEPORT,
    SECTION_PITS,
};

// Tested on the raw line, case-sensitively, in this order.
struct SectionHeader
{
    const char* text;
    AIWSection section;
};
constexpr SectionHeader kHeaders[] = {
    {"[Features]", SECTION_FEATURES},
    {"[GRID]", SECTION_GRID},
    {"[TELEPORT]", SECTION_TELEPORT},
    {"[PITS]", SECTION_PITS},
};

// A file value truncated or rounded to an integer; values beyond the int range saturate and
// a NaN gives 0.
int32_t ToInt(float value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -2147483520.0f, 2147483520.0f));
}

int32_t RoundToInt(float value)
{
    return ToInt(std::round(value));
}

// The keys of the file's lines the reader asks for, told apart once per line.
enum AIWKey : uint32_t
{
    KEY_NUMBER_WAYPOINTS,
    KEY_LEFT_HANDED_PITS,
    KEY_GARAGE_DEPTH,
    KEY_WORST_ADJUST,
    KEY_MID_ADJUST,
    KEY_BEST_ADJUST,
    KEY_QUAL_RATIO,
    KEY_RACE_RATIO,
    KEY_LAP_LENGTH,
    KEY_SECTOR_1_LENGTH,
    KEY_SECTOR_2_LENGTH,
    KEY_FUEL_USE,
    KEY_GROOVE_WIDTH,
    KEY_GROOVE_WIDTH_WET,
    KEY_WP_BRANCH_ID,
    KEY_WP_PATH,
    KEY_WP_EVENT,
    KEY_WP_WPSE,
    KEY_WP_POS,
    KEY_WP_GALPHA,
    KEY_WP_GROOVE_LAT,
    KEY_WP_SCORE,
    KEY_WP_PERP,
    KEY_WP_WIDTH,
    KEY_WP_DWIDTH,
    KEY_WP_BITFIELDS,
    KEY_WP_PTRS,
    KEY_GRID_INDEX,
    KEY_POS,
    KEY_ORI,
    KEY_TEAM_INDEX,
    KEY_PIT_POS,
    KEY_PIT_ORI,
    KEY_GAR_POS,
    KEY_GAR_ORI,
    KEY_COUNT,
};
// In the order of AIWKey.
constexpr std::string_view kKeyNames[KEY_COUNT] = {
    "number_waypoints", "LeftHandedPits", "GarageDepth",   "WorstAdjust",     "MidAdjust",       "BestAdjust",
    "QualRatio",        "RaceRatio",      "lap_length",    "sector_1_length", "sector_2_length", "FuelUse",
    "GrooveWidth",      "GrooveWidthWet", "wp_branchID",   "wp_path",         "wp_event",        "wp_wpse",
    "wp_pos",           "wp_galpha",      "wp_groove_lat", "wp_score",        "wp_perp",         "wp_width",
    "wp_dwidth",        "wp_bitfields",   "wp_ptrs",       "GridIndex",       "Pos",             "Ori",
    "TeamIndex",        "PitPos",         "PitOri",        "GarPos",          "GarOri",
};
static_assert(KEY_COUNT <= 64, "one bit a key");

// The key names upper-cased, as a normalised line spells them: compared with a line's keys
// (without regard to case, so the same matches), most characters are equal at the first test.
constexpr size_t kLongestKey = 16;
struct UpperKeyNames
{
    char text[KEY_COUNT][kLongestKey + 1] = {};
};
constexpr UpperKeyNames MakeUpperKeyNames()
{
    UpperKeyNames names;
    for (size_t k = 0; k < KEY_COUNT; ++k)
    {
        for (size_t i = 0; i < kKeyNames[k].size() && i < kLongestKey; ++i)
        {
            const char c = kKeyNames[k][i];
            names.text[k][i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
    }
    return names;
}
constexpr UpperKeyNames kUpperKeyNames = MakeUpperKeyNames();

// For each length of a key, the keys of that length: most keys of a line are told apart by
// their length before any character is compared.
struct KeysByLength
{
    uint64_t bits[kLongestKey + 1] = {};
};
constexpr KeysByLength MakeKeysByLength()
{
    KeysByLength table;
    for (uint32_t k = 0; k < KEY_COUNT; ++k)
    {
        if (kKeyNames[k].size() <= kLongestKey)
            table.bits[kKeyNames[k].size()] |= uint64_t{1} << k;
    }
    return table;
}
constexpr KeysByLength kKeysByLength = MakeKeysByLength();

// For each byte, the keys whose first (or last) character it is in either case: with the
// length they leave one key to compare for nearly every key of a line.
struct KeysByByte
{
    uint64_t first[256] = {};
    uint64_t last[256] = {};
};
constexpr KeysByByte MakeKeysByByte()
{
    const auto mark = [](uint64_t(&bits)[256], char upper, uint32_t key)
    {
        const char lower = upper >= 'A' && upper <= 'Z' ? static_cast<char>(upper - 'A' + 'a') : upper;
        bits[static_cast<unsigned char>(upper)] |= uint64_t{1} << key;
        bits[static_cast<unsigned char>(lower)] |= uint64_t{1} << key;
    };
    KeysByByte table;
    for (uint32_t k = 0; k < KEY_COUNT; ++k)
    {
        const std::string_view upper(kUpperKeyNames.text[k], kKeyNames[k].size());
        mark(table.first, upper.front(), k);
        mark(table.last, upper.back(), k);
    }
    return table;
}
constexpr KeysByByte kKeysByByte = MakeKeysByByte();
static_assert(std::all_of(std::begin(kKeyNames), std::end(kKeyNames),
                          [](std::string_view name) { return name.size() <= kLongestKey; }),
              "every key is in the length table");

const char* KeyName(AIWKey key)
{
    return kKeyNames[key].data();
}

class AIWReader
{
public:
    explicit AIWReader(AIDatabase& db) : mDb(db) {}

    void Read(SmartFile& file);
    // Waypoints completed by their wp_ptrs line, from the first on.
    int32_t Completed() const { return mCurrent; }

private:
    void StartSection(AIWSection section);
    void EndSection();
    void ReadFeatures(FileLine& line);
    void ReadSpotLine(FileLine& line, std::vector<TrackSpot>& table);
    void ReadPitsLine(FileLine& line);
    void ReadFileKeys(FileLine& line);
    // The adjustments read so far kept within their bounds.
    void ClampAdjusts();
    void ReadWaypointKeys(FileLine& line);
    void AllocateWaypoints(int32_t count);
    // The keys of the line's pairs, walked as FindKeyword walks them, each with the value of
    // its first pair: the keys' reads need no search of the line.
    void CollectKeys(const FileLine& line);
    bool Has(AIWKey key) const { return (mPresent >> key & 1u) != 0; }
    // Makes key's value the line's value found, as FindKeyword(key) would: false without it.
    bool Take(FileLine& line, AIWKey key) const
    {
        if (!Has(key))
            return false;
        line.TakeValue(mValues[key]);
        return true;
    }

    AIDatabase& mDb;
    // A bit for each AIWKey among the line's pairs.
    uint64_t mPresent = 0;
    // The value of each key's first pair on the line, where its bit is set.
    std::string_view mValues[KEY_COUNT];
    AIWSection mSection = SECTION_NONE;
    int32_t mIndex = -1;
    // The waypoint the block keys go to; mDb.mNumWaypoints when there is none.
    int32_t mCurrent = 0;
    bool mReportedEarlyKeys = false;
    bool mReportedExtraBlocks = false;
};

void AIWReader::Read(SmartFile& file)
{
    // Each line is read whole straight into the line's own room, which a long line grows, and
    // normalised there.
    FileLine line;
    while (line.ReadFrom(file))
    {
        const char* const raw = line.mLine;
        // Every header starts with "[".
        if (mSection == SECTION_NONE && std::strchr(raw, '[') != nullptr)
        {
            const SectionHeader* header =
                std::find_if(std::begin(kHeaders), std::end(kHeaders),
                             [raw](const SectionHeader& h) { return std::strstr(raw, h.text) != nullptr; });
            if (header != std::end(kHeaders))
            {
                StartSection(header->section);
                continue;
            }
        }
        const int32_t kind = line.ProcessStr();
        if (kind == FILELINE_EMPTY)
        {
            EndSection();
            continue;
        }
        CollectKeys(line);
        switch (mSection)
        {
        case SECTION_FEATURES:
            ReadFeatures(line);
            break;
        case SECTION_GRID:
            ReadSpotLine(line, mDb.mGridSpots);
            break;
        case SECTION_TELEPORT:
            ReadSpotLine(line, mDb.mTeleportSpots);
            break;
        case SECTION_PITS:
            ReadPitsLine(line);
            break;
        case SECTION_NONE:
            ReadFileKeys(line);
            ReadWaypointKeys(line);
            break;
        }
    }
    EndSection();
}

void AIWReader::CollectKeys(const FileLine& line)
{
    mPresent = 0;
    const char* p = line.mLine;
    const char* const end = p + strnlen(p, line.Capacity() - 1);
    std::string_view key;
    std::string_view value;
    while (FileLine::NextPair(p, end, key, value))
    {
        if (key.empty() || key.size() > kLongestKey)
            continue;
        const auto first = static_cast<unsigned char>(key.front());
        const auto last = static_cast<unsigned char>(key.back());
        for (uint64_t candidates = kKeysByLength.bits[key.size()] & kKeysByByte.first[first] &
                                   kKeysByByte.last[last] & ~mPresent;
             candidates != 0; candidates &= candidates - 1)
        {
            const auto k = static_cast<uint32_t>(std::countr_zero(candidates));
            // A normalised line spells its keys upper-cased, outside quotes.
            const std::string_view name(kUpperKeyNames.text[k], key.size());
            if (name == key || platform::EqualsAsciiNoCase(name, key))
            {
                mPresent |= uint64_t{1} << k;
                mValues[k] = value;
            }
        }
    }
}

void AIWReader::StartSection(AIWSection section)
{
    mSection = section;
    mIndex = -1;
}

void AIWReader::EndSection()
{
    if (mSection == SECTION_FEATURES)
        mDb.AllocateSpots();
    mSection = SECTION_NONE;
}

void AIWReader::ReadFeatures(FileLine& line)
{
    struct Count
    {
        const char* key;
        int32_t* value;
        int32_t least;
        int32_t most;
    };
    const Count counts[] = {
        {"pitlanes", &mDb.mNumPitLanes, 1, AIDatabase::kMaxPitLanes},
        {"startinggrid", &mDb.mNumGridSpots, AIDatabase::kMinGridSpots, AIDatabase::kMaxSpots},
        {"pitspots", &mDb.mNumPitSpots, AIDatabase::kMinPitSpots, AIDatabase::kMaxSpots},
        {"garagespots", &mDb.mNumGarageSpots, AIDatabase::kMinGarageSpots, AIDatabase::kMaxGarageSpots},
    };
    for (const Count& count : counts)
    {
        int32_t value = *count.value;
        if (line.ReadLongs(count.key, &value))
            *count.value = value;
        *count.value = std::clamp(*count.value, count.least, count.most);
    }
}

void AIWReader::ReadSpotLine(FileLine& line, std::vector<TrackSpot>& table)
{
    if (Take(line, KEY_GRID_INDEX))
    {
        line.ScanLongs(KeyName(KEY_GRID_INDEX), &mIndex);
        return;
    }
    const bool pos = Has(KEY_POS);
    if (!pos && !Has(KEY_ORI))
        return;
    const int32_t gridIndex = mIndex;
    if (gridIndex < 0 || gridIndex >= kMaxRaceVehicles)
        line.SayFault("the grid place " + std::to_string(gridIndex) +
                      " lies outside 0 to 103; its line is left out (\"(gridIndex >= 0) && (gridIndex < (104))\")");
    Vector3 value;
    const AIWKey key = pos ? KEY_POS : KEY_ORI;
    if (!Take(line, key) || !line.ScanFloats(KeyName(key), &value.x, &value.y, &value.z))
        return;
    if (gridIndex < 0 || gridIndex >= AIDatabase::kFileGridSpots ||
        gridIndex >= static_cast<int32_t>(table.size()))
        return;
    TrackSpot& spot = table[static_cast<size_t>(gridIndex)];
    (pos ? spot.mPos : spot.mOri) = value;
}

void AIWReader::ReadPitsLine(FileLine& line)
{
    if (Take(line, KEY_TEAM_INDEX))
    {
        line.ScanLongs(KeyName(KEY_TEAM_INDEX), &mIndex);
        return;
    }
    struct SpotKey
    {
        AIWKey key;
        bool garage;
        bool position;
    };
    constexpr SpotKey kKeys[] = {
        {KEY_PIT_POS, false, true},
        {KEY_PIT_ORI, false, false},
        {KEY_GAR_POS, true, true},
        {KEY_GAR_ORI, true, false},
    };
    const auto found = std::find_if(std::begin(kKeys), std::end(kKeys), [this](const SpotKey& k) { return Has(k.key); });
    if (found == std::end(kKeys))
        return;

    const int32_t teamIndex = mIndex;
    float garage = 0.0f;
    Vector3 value;
    Take(line, found->key);
    const char* name = KeyName(found->key);
    const bool scanned = found->garage ? line.ScanFloats(name, &garage, &value.x, &value.y, &value.z)
                                       : line.ScanFloats(name, &value.x, &value.y, &value.z);
    if (!scanned)
        return;
    if (teamIndex < 0 || teamIndex >= AIDatabase::kFileTeams)
        line.SayFault("the team place " + std::to_string(teamIndex) +
                      " lies outside 0 to 51; its line is left out (\"(teamIndex >= 0) && (teamIndex < (52))\")");
    bool valid = teamIndex >= 0 && teamIndex < AIDatabase::kFileTeams;
    size_t slot = static_cast<size_t>(teamIndex);
    std::vector<TrackSpot>* table = &mDb.mPitSpots;
    if (found->garage)
    {
        const int32_t garIndex = ToInt(garage);
        if (garIndex < 0 || garIndex >= AIDatabase::kFileGarages)
            line.SayFault("the garage " + std::to_string(garIndex) +
                          " lies outside 0 to 2; its line is left out (\"(garIndex >= 0) && (garIndex < (3))\")");
        valid = valid && garIndex >= 0 && garIndex < AIDatabase::kFileGarages;
        slot = static_cast<size_t>(garIndex) * static_cast<size_t>(mDb.mNumPitSpots) + slot;
        table = &mDb.mGarageSpots;
    }
    if (!valid || slot >= table->size())
        return;
    TrackSpot& spot = (*table)[slot];
    (found->position ? spot.mPos : spot.mOri) = value;
}

void AIWReader::ReadFileKeys(FileLine& line)
{
    constexpr uint32_t kFileKeys = (1u << KEY_WP_BRANCH_ID) - 1;
    if ((mPresent & kFileKeys) == 0)
    {
        ClampAdjusts();
        return;
    }
    if (Take(line, KEY_NUMBER_WAYPOINTS))
    {
        int32_t count = 0;
        if (!line.ScanLongs(KeyName(KEY_NUMBER_WAYPOINTS), &count))
            return;
        if (count < 0 || count > AIDatabase::kMaxWaypoints)
        {
            TRACE_LINE(TRACE_ERROR, "AIW: number_waypoints=%d refused (0 to %d)", count,
                       AIDatabase::kMaxWaypoints);
            return;
        }
        AllocateWaypoints(count);
        return;
    }
    if (Take(line, KEY_LEFT_HANDED_PITS))
    {
        int32_t value = 0;
        if (line.ScanLongs(KeyName(KEY_LEFT_HANDED_PITS), &value))
            mDb.mLeftHandedPits = value != 0;
        return;
    }
    struct FloatKey
    {
        AIWKey key;
        float* value;
    };
    const FloatKey keys[] = {
        {KEY_GARAGE_DEPTH, &mDb.mGarageDepth},      {KEY_WORST_ADJUST, &mDb.mWorstAdjust},
        {KEY_MID_ADJUST, &mDb.mMidAdjust},          {KEY_BEST_ADJUST, &mDb.mBestAdjust},
        {KEY_QUAL_RATIO, &mDb.mQualRatio},          {KEY_RACE_RATIO, &mDb.mRaceRatio},
        {KEY_LAP_LENGTH, &mDb.mLapLength},          {KEY_SECTOR_1_LENGTH, &mDb.mSector1Length},
        {KEY_SECTOR_2_LENGTH, &mDb.mSector2Length}, {KEY_FUEL_USE, &mDb.mFuelUse},
        {KEY_GROOVE_WIDTH, &mDb.mGrooveWidth},      {KEY_GROOVE_WIDTH_WET, &mDb.mGrooveWidthWet},
    };
    for (const FloatKey& key : keys)
    {
        if (!Take(line, key.key))
            continue;
        line.ScanFloats(KeyName(key.key), key.value);
        break;
    }
    ClampAdjusts();
}

void AIWReader::ClampAdjusts()
{
    mDb.mWorstAdjust = std::max(mDb.mWorstAdjust, 0.5f);
    mDb.mBestAdjust = std::min(mDb.mBestAdjust, 1.3f);
}

void AIWReader::AllocateWaypoints(int32_t count)
{
    mDb.mWaypoints.reset(count > 0 ? new Waypoint[static_cast<size_t>(count)] : nullptr);
    mDb.mNumWaypoints = count;
    mCurrent = 0;
}

void AIWReader::ReadWaypointKeys(FileLine& line)
{
    constexpr uint32_t kWaypointKeys = ((1u << (KEY_WP_PTRS + 1)) - 1) & ~((1u << KEY_WP_BRANCH_ID) - 1);
    if ((mPresent & kWaypointKeys) == 0)
        return;
    if (mCurrent >= mDb.mNumWaypoints)
    {
        // Keys before the count have nowhere to go; blocks past it would write past the array.
        if (mDb.mWaypoints == nullptr && !mReportedEarlyKeys)
        {
            TRACE_LINE(TRACE_ERROR, "AIW: waypoint keys before number_waypoints dropped");
            mReportedEarlyKeys = true;
        }
        else if (mDb.mWaypoints != nullptr && !mReportedExtraBlocks)
        {
            TRACE_LINE(TRACE_ERROR, "AIW: waypoint blocks beyond number_waypoints=%d dropped",
                       mDb.mNumWaypoints);
            mReportedExtraBlocks = true;
        }
        return;
    }

    Waypoint& w = mDb.mWaypoints[static_cast<size_t>(mCurrent)];
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    if (Take(line, KEY_WP_BRANCH_ID))
        line.ScanLongs(KeyName(KEY_WP_BRANCH_ID), &w.mBranchID);
    if (Take(line, KEY_WP_PATH) && line.ScanFloats(KeyName(KEY_WP_PATH), &a, &b))
    {
        w.mPathLatDry = a;
        w.mPathLatWet = b;
    }
    if (Take(line, KEY_WP_EVENT) && line.ScanFloats(KeyName(KEY_WP_EVENT), &a, &b, &c))
    {
        w.mGrip = a;
        w.mWpse[0] = RoundToInt(b);
        w.mWpse[1] = RoundToInt(c);
    }
    int32_t zone[2] = {w.mWpse[0], w.mWpse[1]};
    if (Take(line, KEY_WP_WPSE) && line.ScanLongs(KeyName(KEY_WP_WPSE), &zone[0], &zone[1]))
    {
        w.mWpse[0] = zone[0];
        w.mWpse[1] = zone[1];
    }
    if (Take(line, KEY_WP_POS) && line.ScanFloats(KeyName(KEY_WP_POS), &a, &b, &c))
    {
        w.mPos = {a, b, c};
        w.mPathPoint = w.mPos;
    }
    if (Take(line, KEY_WP_GALPHA))
        line.ScanFloats(KeyName(KEY_WP_GALPHA), &w.mGrooveAlpha);
    if (Take(line, KEY_WP_GROOVE_LAT))
        line.ScanFloats(KeyName(KEY_WP_GROOVE_LAT), &w.mGrooveLat);
    if (Take(line, KEY_WP_SCORE) && line.ScanFloats(KeyName(KEY_WP_SCORE), &a, &b))
    {
        w.mScoreIndex = ToInt(a);
        w.mLapDist = b;
    }
    if (Take(line, KEY_WP_PERP) && line.ScanFloats(KeyName(KEY_WP_PERP), &a, &b, &c))
        w.mPerp = {a, b, c};
    if (Take(line, KEY_WP_WIDTH) && line.ScanFloats(KeyName(KEY_WP_WIDTH), &a, &b, &c, &d))
    {
        const float width[4] = {a, b, c, d};
        std::copy(std::begin(width), std::end(width), w.mWidth);
    }
    if (Take(line, KEY_WP_DWIDTH) && line.ScanFloats(KeyName(KEY_WP_DWIDTH), &a, &b, &c, &d))
    {
        const float width[4] = {a, b, c, d};
        std::copy(std::begin(width), std::end(width), w.mDWidth);
    }
    if (Take(line, KEY_WP_BITFIELDS))
        line.ScanLongs(KeyName(KEY_WP_BITFIELDS), &w.mBitfields);
    if (Take(line, KEY_WP_PTRS))
    {
        int32_t links[3] = {w.mPrevIndex, w.mNextIndex, w.mBranchIndex};
        if (line.ScanLongs(KeyName(KEY_WP_PTRS), &links[0], &links[1], &links[2]))
        {
            w.mPrevIndex = links[0];
            w.mNextIndex = links[1];
            w.mBranchIndex = links[2];
        }
        // The block ends with its wp_ptrs line, also when its links do not scan.
        ++mCurrent;
    }
}

// The lap's length, when the file gives none or one shorter than its own main path (the
// default of 3 m wrapped every lap distance and no car left its grid spot): the main path's
// furthest waypoint's lap distance and the step from it to its next one.
void FitLapLength(AIDatabase& db, int32_t read)
{
    const Waypoint* furthest = nullptr;
    for (int32_t i = 0; i < read; ++i)
    {
        const Waypoint& w = *db.GetWaypoint(i);
        if (w.mBranchID == BID_MAIN && std::isfinite(w.mLapDist) &&
            (furthest == nullptr || w.mLapDist > furthest->mLapDist))
            furthest = &w;
    }
    if (furthest == nullptr || db.mLapLength > furthest->mLapDist)
        return;
    const float step = furthest->next != nullptr ? (furthest->next->mPos - furthest->mPos).Length() : 0.0f;
    const float given = db.mLapLength;
    db.mLapLength = furthest->mLapDist + step;
    TRACE_LINE(TRACE_ERROR,
               "AIW: lap_length=%g is not longer than the main path's %g m: the lap is taken as %g m",
               static_cast<double>(given), static_cast<double>(furthest->mLapDist),
               static_cast<double>(db.mLapLength));
}

} // namespace

int32_t AIDatabase::ParseAIW(SmartFile* file)
{
    mWaypoints.reset();
    mNumWaypoints = 0;
    AllocateSpots();
    mLeftHandedPits = false;

    if (file != nullptr)
    {
        AIWReader reader(*this);
        reader.Read(*file);
        // Blocks the count promised but the file never finished (a cut file) are no
        // waypoints: at the origin on no branch, they would be found as the nearest one.
        const int32_t completed = reader.Completed();
        if (completed < mNumWaypoints)
        {
            TRACE_LINE(TRACE_ERROR,
                       "AIW: %d of number_waypoints=%d waypoint blocks complete, the rest dropped", completed,
                       mNumWaypoints);
            mNumWaypoints = completed;
        }
    }
    const int32_t read = mNumWaypoints;

    for (TrackSpot& spot : mPitSpots)
        spot.mWaypoint = FindNearestWaypointInList(spot.mPos, BID_PIT);
    if (mNumWaypoints == 0)
        MakeDefaultWaypoints();
    LinkWaypoints();
    for (int32_t i = 0; i < read; ++i)
        mWaypoints[static_cast<size_t>(i)].ComputeForward();
    FitLapLength(*this, read);
    return read;
}

void AIDatabase::MakeDefaultWaypoints()
{
    mWaypoints.reset(new Waypoint[2]);
    mNumWaypoints = 2;
    for (int32_t i = 0; i < 2; ++i)
    {
        mWaypoints[static_cast<size_t>(i)].mPrevIndex = 1 - i;
        mWaypoints[static_cast<size_t>(i)].mNextIndex = 1 - i;
    }
    mWaypoints[1].mPathPoint = {0.0f, 0.0f, 1.0f};
}

void AIDatabase::LinkWaypoints()
{
    const auto link = [this](int32_t& index) -> Waypoint*
    {
        if (index < 0 || index >= mNumWaypoints)
        {
            index = -1;
            return nullptr;
        }
        return &mWaypoints[static_cast<size_t>(index)];
    };
    for (int32_t i = 0; i < mNumWaypoints; ++i)
    {
        Waypoint& w = mWaypoints[static_cast<size_t>(i)];
        w.prev = link(w.mPrevIndex);
        w.next = link(w.mNextIndex);
        w.branch = link(w.mBranchIndex);
    }
}

} // namespace qorv
