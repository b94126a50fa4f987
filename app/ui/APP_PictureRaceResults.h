// The player's race-result picture of the current track (the application's
// "APP_PICTURE_PLAYERRACERESULTS"): five images named after the track file, loaded into the
// gizmo's frame whenever the track changes (first, second and third place, last place, top
// ten), one of them shown as the visual state by the player's place and race points.
#pragma once

#include "app/ui/Options_Gizmo.h"
#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

enum RaceResultPicture : int32_t
{
    RESULT_PICTURE_NONE = -1,
    RESULT_PICTURE_FIRST = 0,
    RESULT_PICTURE_SECOND = 1,
    RESULT_PICTURE_THIRD = 2,
    RESULT_PICTURE_LAST = 3,
    RESULT_PICTURE_TOP_TEN = 4,
};

// The picture of a place with the race's points among vehicles cars: no points or the last
// place the last-place picture, the first three theirs, a place from 11 on none.
int32_t RaceResultPictureIndex(int32_t place, int32_t points, int32_t vehicles);

class APP_PictureRaceResults : public Options_Gizmo
{
public:
    static constexpr int32_t kPictureCount = 5;
    // The longest stem of the track file kept.
    static constexpr int32_t kMaxStem = 127;

    APP_PictureRaceResults() { mState = mPictureIndex; }

    // The base draws the frame's picture of the state.
    int32_t DrawContents(int32_t&, int32_t&, int32_t&, int32_t&) override { return 0; }
    // 0 (the click sound plays); no actions run.
    int32_t OnClick() override { return PreClick(); }
    int32_t OnRelease() override { return PreRelease(); }
    int32_t OnHold() override { return 0; }
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    void UpdateLayout() override {}
    void Update() override { UpdateResultPicture(); }
    void OnPageEnter() override { UpdateResultPicture(); }

    // The pictures of the player's "Track File" when it changed, then the picture of the
    // player's place and points as the state (its timer not restarted).
    void UpdateResultPicture();
    // The five pictures of the track file replace the frame's surface pictures; the first that
    // is missing is said in the trace and the rest are not loaded. Once per track file.
    void LoadResultPictures(const char* trackFile);

    int32_t mPictureIndex = RESULT_PICTURE_NONE;
    String mLoadedTrackFile;

private:
    bool mReportedNoFrame = false;
};

} // namespace qorv
