// The track page's map of the chosen circuit ("APP_Picture_TrackDisplay"): the thumbnail beside
// the track file ("<name>_thmb.tga" for "<name>.trk"), with the marked corners of its hot-spot
// file ("<name>hs.txt") drawn over it; a click on a corner plays its spoken commentary. The map
// follows "Track File"; a thumbnail or hot-spot file that is missing is looked for again only
// when the track changes.
#pragma once

#include "app/ui/Options_StaticPicture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class Options_Gizmo;

struct TrackHotSpot
{
    int32_t mX = 0;
    int32_t mY = 0;
};

// The thumbnail and hot-spot file names of a track file: its folder (up to the last "\" or
// "/"), then its name without the last four characters (".trk"; a name shorter than that is cut
// at its last "."), at most 127 characters, then the suffix.
struct TrackMapFiles
{
    static constexpr size_t kMaxName = 127;

    std::string mPicture;
    std::string mHotSpots;
};
TrackMapFiles TrackMapFilesOf(const char* trackFile);

// The points of a hot-spot file: "NumCoordinates" once positive lets each later "Coordinate"
// (x, y) line add a point. A missing file gives none.
std::vector<TrackHotSpot> ReadTrackHotSpots(const char* path);

class Options_TrackDisplay : public Options_StaticPicture
{
public:
    // A hot spot lies under the pointer within this many units in both directions.
    static constexpr int32_t kHotSpotReach = 20;

    static Options_Gizmo* Create(int32_t);

    // The map of the track path: the thumbnail loaded and the hot spots read, both looked for
    // once per track path.
    virtual void SetTrack(const char* path);

    void OnPageEnter() override;
    void OnPageLeave() override;
    int32_t UpdatePicture() override;
    Options_PictureFrames* GetPicture() override { return mPicture.mSurface != nullptr ? &mPicture : nullptr; }
    // The map, then frame element 1 at each hot spot (element 2 at the one under the pointer).
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    bool HitTest(int32_t x, int32_t y) const override;
    // A press on a hot spot plays its commentary: 0; elsewhere -1.
    int32_t OnClick() override;

    // The first hot spot, in file order, near (x, y); -1 when none is.
    int32_t FindHotSpot(int32_t x, int32_t y) const;

    const std::string& GetShownTrack() const { return mShownTrack; }
    const std::vector<TrackHotSpot>& GetHotSpots() const { return mHotSpots; }
    int32_t GetHotSpotUnderPointer() const { return mHotSpotUnderPointer; }

protected:
    // The picture and hot-spot files of the track path shown; a file that is missing is not
    // looked for again until the track path changes.
    void ShowTrackFiles(const char* path, const TrackMapFiles& files);

private:
    // SetTrack when "Track File" is not the track shown, then the hot spot under the pointer.
    void Follow();

    std::string mShownTrack;
    bool mTrackLookedFor = false;
    std::vector<TrackHotSpot> mHotSpots;
    int32_t mHotSpotUnderPointer = -1;
};

} // namespace qorv
