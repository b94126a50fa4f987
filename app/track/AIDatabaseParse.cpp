// The AIW file: keyword lines of file keys and waypoint blocks, and the sections
// [Features], [GRID], [TELEPORT] and [PITS], each running to the next empty line.
#include "app/track/AIDatabase.h"

#include "app/core/Trace.h"
#include "engine/util/FileLine.h"
#include "engine/util/SmartFile.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <algorithm>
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
    void ReadWaypointKeys(FileLine& line);
    void AllocateWaypoints(int32_t count);
    // The keys of the line's pairs: a key not among them needs no search of the line.
    void CollectKeys(const FileLine& line);
    // Taken as a view so that a literal key's length is known where it is asked for: most
    // keys are told apart by their length before any character is compared.
    bool Has(std::string_view key) const
    {
        return mMoreKeys || std::any_of(mKeys, mKeys + mNumKeys,
                                        [key](std::string_view k)
                                        { return k.size() == key.size() && platform::EqualsNoCase(k, key); });
    }

    AIDatabase& mDb;
    static constexpr size_t kMaxKeys = 16;
    std::string_view mKeys[kMaxKeys];
    size_t mNumKeys = 0;
    bool mMoreKeys = false;
    AIWSection mSection = SECTION_NONE;
    int32_t mIndex = -1;
    // The waypoint the block keys go to; mDb.mNumWaypoints when there is none.
    int32_t mCurrent = 0;
    bool mReportedEarlyKeys = false;
    bool mReportedExtraBlocks = false;
};

void AIWReader::Read(SmartFile& file)
{
    char raw[FileLine::kLineSize];
    FileLine line;
    while (file.ReadLine(raw, static_cast<int32_t>(sizeof(raw))) != nullptr)
    {
        if (mSection == SECTION_NONE)
        {
            const SectionHeader* header =
                std::find_if(std::begin(kHeaders), std::end(kHeaders),
                             [&raw](const SectionHeader& h) { return std::strstr(raw, h.text) != nullptr; });
            if (header != std::end(kHeaders))
            {
                StartSection(header->section);
                continue;
            }
        }
        std::memcpy(line.mLine, raw, sizeof(raw));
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
    mNumKeys = 0;
    mMoreKeys = false;
    const std::string_view text(line.mLine);
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view pair = text.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string_view::npos)
        {
            if (mNumKeys < kMaxKeys)
                mKeys[mNumKeys++] = pair.substr(0, equals);
            else
                mMoreKeys = true;
        }
        start = end + 1;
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
    if (line.FindKeyword("GridIndex"))
    {
        line.ReadLongs("GridIndex", &mIndex);
        return;
    }
    const bool pos = line.FindKeyword("Pos");
    if (!pos && !line.FindKeyword("Ori"))
        return;
    const int32_t gridIndex = mIndex;
    DIALOG_ASSERT((gridIndex >= 0) && (gridIndex < (104)));
    Vector3 value;
    if (!line.ReadFloats(pos ? "Pos" : "Ori", &value.x, &value.y, &value.z))
        return;
    if (gridIndex < 0 || gridIndex >= AIDatabase::kFileGridSpots ||
        gridIndex >= static_cast<int32_t>(table.size()))
        return;
    TrackSpot& spot = table[static_cast<size_t>(gridIndex)];
    (pos ? spot.mPos : spot.mOri) = value;
}

void AIWReader::ReadPitsLine(FileLine& line)
{
    if (line.FindKeyword("TeamIndex"))
    {
        line.ReadLongs("TeamIndex", &mIndex);
        return;
    }
    struct SpotKey
    {
        const char* key;
        bool garage;
        bool position;
    };
    constexpr SpotKey kKeys[] = {
        {"PitPos", false, true},
        {"PitOri", false, false},
        {"GarPos", true, true},
        {"GarOri", true, false},
    };
    const auto found = std::find_if(std::begin(kKeys), std::end(kKeys),
                                    [&line](const SpotKey& k) { return line.FindKeyword(k.key); });
    if (found == std::end(kKeys))
        return;

    const int32_t teamIndex = mIndex;
    float garage = 0.0f;
    Vector3 value;
    const bool scanned = found->garage ? line.ReadFloats(found->key, &garage, &value.x, &value.y, &value.z)
                                       : line.ReadFloats(found->key, &value.x, &value.y, &value.z);
    if (!scanned)
        return;
    DIALOG_ASSERT((teamIndex >= 0) && (teamIndex < (52)));
    bool valid = teamIndex >= 0 && teamIndex < AIDatabase::kFileTeams;
    size_t slot = static_cast<size_t>(teamIndex);
    std::vector<TrackSpot>* table = &mDb.mPitSpots;
    if (found->garage)
    {
        const int32_t garIndex = ToInt(garage);
        DIALOG_ASSERT((garIndex >= 0) && (garIndex < (3)));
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
    if (Has("number_waypoints") && line.FindKeyword("number_waypoints"))
    {
        int32_t count = 0;
        if (!line.ReadLongs("number_waypoints", &count))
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
    if (Has("LeftHandedPits") && line.FindKeyword("LeftHandedPits"))
    {
        int32_t value = 0;
        if (line.ReadLongs("LeftHandedPits", &value))
            mDb.mLeftHandedPits = value != 0;
        return;
    }
    struct FloatKey
    {
        const char* key;
        float* value;
    };
    const FloatKey keys[] = {
        {"GarageDepth", &mDb.mGarageDepth},       {"WorstAdjust", &mDb.mWorstAdjust},
        {"MidAdjust", &mDb.mMidAdjust},           {"BestAdjust", &mDb.mBestAdjust},
        {"QualRatio", &mDb.mQualRatio},           {"RaceRatio", &mDb.mRaceRatio},
        {"lap_length", &mDb.mLapLength},          {"sector_1_length", &mDb.mSector1Length},
        {"sector_2_length", &mDb.mSector2Length}, {"FuelUse", &mDb.mFuelUse},
        {"GrooveWidth", &mDb.mGrooveWidth},       {"GrooveWidthWet", &mDb.mGrooveWidthWet},
    };
    for (const FloatKey& key : keys)
    {
        if (!Has(key.key) || !line.FindKeyword(key.key))
            continue;
        line.ReadFloats(key.key, key.value);
        break;
    }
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
    static const char* const kKeys[] = {"wp_branchID", "wp_path",       "wp_event", "wp_wpse", "wp_pos",
                                        "wp_galpha",   "wp_groove_lat", "wp_score", "wp_perp", "wp_width",
                                        "wp_dwidth",   "wp_bitfields",  "wp_ptrs"};
    if (mCurrent >= mDb.mNumWaypoints)
    {
        const bool any =
            std::any_of(std::begin(kKeys), std::end(kKeys),
                        [this, &line](const char* key) { return Has(key) && line.FindKeyword(key); });
        if (!any)
            return;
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
    if (Has("wp_branchID"))
        line.ReadLongs("wp_branchID", &w.mBranchID);
    if (Has("wp_path") && line.ReadFloats("wp_path", &a, &b))
    {
        w.mPathLatDry = a;
        w.mPathLatWet = b;
    }
    if (Has("wp_event") && line.ReadFloats("wp_event", &a, &b, &c))
    {
        w.mGrip = a;
        w.mWpse[0] = RoundToInt(b);
        w.mWpse[1] = RoundToInt(c);
    }
    int32_t zone[2] = {w.mWpse[0], w.mWpse[1]};
    if (Has("wp_wpse") && line.ReadLongs("wp_wpse", &zone[0], &zone[1]))
    {
        w.mWpse[0] = zone[0];
        w.mWpse[1] = zone[1];
    }
    if (Has("wp_pos") && line.ReadFloats("wp_pos", &a, &b, &c))
    {
        w.mPos = {a, b, c};
        w.mPathPoint = w.mPos;
    }
    if (Has("wp_galpha"))
        line.ReadFloats("wp_galpha", &w.mGrooveAlpha);
    if (Has("wp_groove_lat"))
        line.ReadFloats("wp_groove_lat", &w.mGrooveLat);
    if (Has("wp_score") && line.ReadFloats("wp_score", &a, &b))
    {
        w.mScoreIndex = ToInt(a);
        w.mLapDist = b;
    }
    if (Has("wp_perp") && line.ReadFloats("wp_perp", &a, &b, &c))
        w.mPerp = {a, b, c};
    if (Has("wp_width") && line.ReadFloats("wp_width", &a, &b, &c, &d))
    {
        const float width[4] = {a, b, c, d};
        std::copy(std::begin(width), std::end(width), w.mWidth);
    }
    if (Has("wp_dwidth") && line.ReadFloats("wp_dwidth", &a, &b, &c, &d))
    {
        const float width[4] = {a, b, c, d};
        std::copy(std::begin(width), std::end(width), w.mDWidth);
    }
    if (Has("wp_bitfields"))
        line.ReadLongs("wp_bitfields", &w.mBitfields);
    if (Has("wp_ptrs") && line.FindKeyword("wp_ptrs"))
    {
        int32_t links[3] = {w.mPrevIndex, w.mNextIndex, w.mBranchIndex};
        if (line.ReadLongs("wp_ptrs", &links[0], &links[1], &links[2]))
        {
            w.mPrevIndex = links[0];
            w.mNextIndex = links[1];
            w.mBranchIndex = links[2];
        }
        ++mCurrent;
    }
}

} // namespace

void AIDatabase::ParseAIW(SmartFile* file)
{
    mWaypoints.reset();
    mNumWaypoints = 0;
    AllocateSpots();
    mLeftHandedPits = false;

    int32_t completed = 0;
    if (file != nullptr)
    {
        AIWReader reader(*this);
        reader.Read(*file);
        completed = reader.Completed();
    }

    for (TrackSpot& spot : mPitSpots)
        spot.mWaypoint = FindNearestWaypointInList(spot.mPos, BID_PIT);
    if (mNumWaypoints == 0)
        MakeDefaultWaypoints();
    LinkWaypoints();
    for (int32_t i = 0; i < completed && i < mNumWaypoints; ++i)
        mWaypoints[static_cast<size_t>(i)].ComputeForward();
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
