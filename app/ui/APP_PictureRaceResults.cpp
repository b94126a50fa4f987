#include "app/ui/APP_PictureRaceResults.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/Options_Frame.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qorv
{

namespace
{

// The endings of the five pictures, by index.
constexpr const char* kResultEndings[APP_PictureRaceResults::kPictureCount] = {
    "_1stplace.tga", "_2ndplace.tga", "_3rdplace.tga", "_lastplace.tga", "_topten.tga",
};

// The overall result and the second race count the second race's points.
constexpr int32_t kLastFirstRaceSession = 7;

} // namespace

int32_t RaceResultPictureIndex(int32_t place, int32_t points, int32_t vehicles)
{
    if (points == 0)
        return RESULT_PICTURE_LAST;
    if (place == 1)
        return RESULT_PICTURE_FIRST;
    if (place == 2)
        return RESULT_PICTURE_SECOND;
    if (place == 3)
        return RESULT_PICTURE_THIRD;
    if (place == vehicles)
        return RESULT_PICTURE_LAST;
    if (place >= 11)
        return RESULT_PICTURE_NONE;
    return RESULT_PICTURE_TOP_TEN;
}

void APP_PictureRaceResults::UpdateResultPicture()
{
    const char* track = gPlrFile.SCENE_file.Get().c_str();
    if (mLoadedTrackFile.c_str()[0] == '\0' || !platform::EqualsNoCase(mLoadedTrackFile.c_str(), track))
        LoadResultPictures(track);
    Score* score = gDynMan.PPlayer()->PScore();
    const int32_t race = gGameState.mSession > kLastFirstRaceSession ? 1 : 0;
    const int32_t points = static_cast<int32_t>(score->GetRacePoints(race));
    mPictureIndex = RaceResultPictureIndex(score->mPlace, points, gNumVehicles);
    mState = mPictureIndex;
}

void APP_PictureRaceResults::LoadResultPictures(const char* trackFile)
{
    Options_Frame* frame = GetFrame();
    // Its pages show over the session that just ended, which may still be running: nothing is
    // traced while it runs, and the missing frame is said once it is over.
    if (frame == nullptr)
    {
        if (!mReportedNoFrame && gGameState.GetState() != GSTATE_DYN)
        {
            TRACE_LINE(TRACE_ERROR, "The race-result picture %s has no frame for its pictures", GetName());
            mReportedNoFrame = true;
        }
        return;
    }
    const size_t length = std::strlen(trackFile);
    // The name without its four-character extension; a name shorter than that is cut at its
    // last ".", and one without a "." is taken whole.
    size_t stemLength = length >= 4 ? length - 4 : length;
    if (length < 4)
        if (const char* dot = std::strrchr(trackFile, '.'))
            stemLength = static_cast<size_t>(dot - trackFile);
    const std::string stem(trackFile, std::min<size_t>(stemLength, kMaxStem));
    if (platform::EqualsNoCase(trackFile, mLoadedTrackFile.c_str()))
        return;
    frame->ClearSurfaceFrames();
    mLoadedTrackFile = trackFile;
    // A track file too short to have a name before its extension has no pictures.
    if (stem.empty())
        return;
    for (int32_t index = 0; index < kPictureCount; ++index)
    {
        const std::string file = stem + kResultEndings[index];
        const Options_PictureFrames* picture =
            frame->AddSurfaceFrame(0, 0, 0, 0, file.c_str(), true, false, nullptr);
        if (picture == nullptr || frame->GetElement(index) != picture)
        {
            TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "No results image found! %s", file.c_str());
            return;
        }
    }
}

} // namespace qorv
