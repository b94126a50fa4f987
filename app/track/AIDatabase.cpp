#include "app/track/AIDatabase.h"

#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "engine/util/SmartFile.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"

#include <cstdio>
#include <cstring>

namespace qorv
{

AIDatabase gAIDatabase;
GAME_GLOBAL(gAIDatabase);

namespace
{

// The profile's copy of the file name is taken up to this length.
constexpr size_t kProfileNameLength = 200;

} // namespace

void AIDatabase::SetDefaults()
{
    mGarageDepth = -1.0f;
    mLapLength = 3.0f;
    mSector1Length = 1.0f;
    mSector2Length = 2.0f;
    mWaypoints.reset();
    mNumWaypoints = 0;
    mWorstAdjust = 0.5f;
    mMidAdjust = 1.0f;
    mBestAdjust = 1.3f;
    // A track's AI pace must not depend on the track loaded before it.
    mQualRatio = 1.005f;
    mRaceRatio = 0.99f;
    mFuelUse = 0.0f;
    mNumGridSpots = kMinGridSpots;
    mNumPitSpots = kMinPitSpots;
    mNumGarageSpots = kMinGarageSpots;
    mNumPitLanes = 1;
    mGrooveWidth = 6.0f;
    mGrooveWidthWet = 4.3125f;
    mPredictedLapTime = -1.0f;
    mOpenPathPlans = 0;
}

void AIDatabase::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AIDatabase::Init()");

    SetDefaults();

    if (gSceneList.GetSeasonRaceValue(mFileName, sizeof(mFileName), "AI Database File", nullptr) != 0)
    {
        std::memset(mFileName, 0, sizeof(mFileName));
        std::strncpy(mFileName, gPlrFile.SCENE_ai_database_file.Get().c_str(), kProfileNameLength);
    }

    // The name comes from data a player may have edited: only files of the data folders open.
    SmartFile file;
    const char* refusal = nullptr;
    if (mFileName[0] == '\0')
        refusal = "no AI file is named for the track";
    else if (!platform::IsInsideFolder(mFileName, gConfig.GetFolder(CONFIG_SEASONDIR)))
        refusal = "it lies outside the data folder";
    else if (!file.ReadOpen(mFileName, SFMODE_ASCII))
        refusal = "it could not be opened";
    // The session still loads either way (a player may drive alone), but no computer car moves.
    if (refusal == nullptr)
    {
        const int32_t read = ParseAIW(&file);
        if (file.IsOpen())
            file.Close();
        if (read == 0)
        {
            std::fprintf(stderr,
                         "The AI file \"%s\" holds no waypoints: the computer cars have no path round the "
                         "track.\n",
                         mFileName);
            TRACE_LINE(TRACE_ERROR, "AI file \"%s\" holds no waypoints", mFileName);
        }
    }
    else
    {
        // Missing track data is said plainly, not in an assertion box: the two default
        // waypoints stand in for the path.
        std::fprintf(stderr,
                     "Unable to open AIW. The AI file \"%s\" is not read (%s): the computer cars have no "
                     "path round the track and stay where they stand.\n",
                     mFileName, refusal);
        TRACE_LINE(TRACE_ERROR, "Unable to open AIW \"%s\": %s", mFileName, refusal);
        ParseAIW(nullptr);
    }

    ComputeStrengthAdjust(gPlrFile.GAMEOPT_ai_driver_strength.Get());
}

void AIDatabase::ComputeStrengthAdjust(int32_t strength)
{
    if (strength > 100)
    {
        const float t = static_cast<float>(strength - 100) * 0.05f;
        mStrengthAdjust = (1.0f - t) * mMidAdjust + t * mBestAdjust;
    }
    else
    {
        const float t = static_cast<float>(strength - 70) * 0.033333335f;
        mStrengthAdjust = (1.0f - t) * mWorstAdjust + t * mMidAdjust;
    }
}

void AIDatabase::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AIDatabase::Post()");
    mTeleportSpots.clear();
    mGridSpots.clear();
    mPitSpots.clear();
    mGarageSpots.clear();
    mWaypoints.reset();
    mNumWaypoints = 0;
    mPredictedLapTime = -1.0f;
}

void AIDatabase::AllocateSpots()
{
    mFirstPitLaneBranch = BID_PIT;
    mFirstGridBranch = mNumPitLanes + 1;
    mFirstPitSpotBranch = mFirstGridBranch + mNumGridSpots;
    mFirstGarageBranch = mFirstPitSpotBranch + mNumPitSpots;
    mTeleportSpots.assign(static_cast<size_t>(mNumGridSpots), TrackSpot{});
    mGridSpots.assign(static_cast<size_t>(mNumGridSpots), TrackSpot{});
    mPitSpots.assign(static_cast<size_t>(mNumPitSpots), TrackSpot{});
    mGarageSpots.assign(static_cast<size_t>(mNumGarageSpots) * static_cast<size_t>(mNumPitSpots),
                        TrackSpot{});
}

float AIDatabase::GetDryness()
{
    return 1.0f - (gWeather.GetOnPathWetness() + gWeather.GetOffPathWetness()) * 0.5f;
}

} // namespace qorv
