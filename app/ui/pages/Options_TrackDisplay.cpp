/*
 * Shows the current track's thumbnail with clickable corner markers. Page entry and each picture
 * update go through Follow, which reloads the files when the profile's track has changed and then
 * stores which hot spot the pointer is on. Drawing and clicking use that stored index, while
 * HitTest searches afresh for the point it is given.
 */
#include "app/ui/pages/Options_TrackDisplay.h"

#include "app/audio/Sound.h"
#include "app/player/PlayerFile.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/TrackFileName.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"
#include "platform/DataPath.h"

#include <cstring>
#include <new>

namespace qorv
{

namespace
{

// Marker positions beyond 65536 units either way are skipped, which also lets the 64-bit positions
// be narrowed to 32 bits without loss.
constexpr int64_t kOffScreen = 1 << 16;

} // namespace

TrackMapFiles TrackMapFilesOf(const char* trackFile)
{
    const std::string path = trackFile != nullptr ? trackFile : "";
    const size_t nameStart = static_cast<size_t>(TrackFilePart(path.c_str()) - path.c_str());
    const std::string name = TrackFileStem(path.c_str() + nameStart, TrackMapFiles::kMaxName);
    // "Maps\Oval.trk" gives "Maps\Oval_thmb.tga" and "Maps\Ovalhs.txt".
    const std::string stem = path.substr(0, nameStart) + name;
    return TrackMapFiles{stem + "_thmb.tga", stem + "hs.txt"};
}

std::vector<TrackHotSpot> ReadTrackHotSpots(const char* path)
{
    std::vector<TrackHotSpot> points;
    BlowFishFile file;
    if (path == nullptr || path[0] == '\0' || !file.ReadOpen(path, SFMODE_ASCII))
        return points;
    FileLine line;
    line.mStrict = false;
    int32_t count = 0;
    while (line.ReadFrom(file))
    {
        if (line.ProcessStr() != FILELINE_DATA)
            continue;
        // The count only opens the gate and does not limit the list: after a count of 2, three
        // Coordinate lines still add three points. Coordinate lines before a positive count are
        // passed over.
        if (count <= 0)
        {
            line.ReadLongs("NumCoordinates", &count);
            continue;
        }
        TrackHotSpot point;
        if (line.ReadLongs("Coordinate", &point.mX, &point.mY))
            points.push_back(point);
    }
    file.Close();
    return points;
}

Options_Gizmo* Options_TrackDisplay::Create(int32_t)
{
    return new (std::nothrow) Options_TrackDisplay();
}

void Options_TrackDisplay::SetTrack(const char* path)
{
    ShowTrackFiles(path, TrackMapFilesOf(path));
}

void Options_TrackDisplay::ShowTrackFiles(const char* path, const TrackMapFiles& files)
{
    // The old textures are released while the polygons still exist, and the picture lets go of its
    // surface before the new one is loaded. If loading fails, the map stays without a picture but
    // can still have hot spots.
    ReleasePolygonTextures();
    ClearPolygons();
    mPicture.SetWholeSurface(nullptr);
    mShownTrack = path != nullptr ? path : "";
    mTrackLookedFor = true;
    Options_SourceSurface* surface =
        mParentOptionsScreens != nullptr
            ? mParentOptionsScreens->LoadSurface(files.mPicture.c_str(), false, true, true, 0, 0, 0, 0)
            : nullptr;
    if (surface != nullptr)
    {
        AddPolygonFromSurface(surface, true);
        mPicture.SetWholeSurface(surface);
    }
    mHotSpots = ReadTrackHotSpots(files.mHotSpots.c_str());
    // The old index belonged to the previous list; Follow finds the new one.
    mHotSpotUnderPointer = -1;
}

void Options_TrackDisplay::Follow()
{
    const char* track = gPlrFile.SCENE_file.Get().c_str();
    // The flag is needed because mShownTrack starts empty: an empty track path would compare equal
    // and its files would never be looked for. Case is ignored, so a path differing only in case
    // does not reload.
    if (!mTrackLookedFor || !platform::EqualsNoCase(mShownTrack.c_str(), track))
        SetTrack(track);
    int32_t x = -1;
    int32_t y = -1;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GetMousePos(&x, &y);
    mHotSpotUnderPointer = FindHotSpot(x, y);
}

void Options_TrackDisplay::OnPageEnter()
{
    Options_StaticPicture::OnPageEnter();
    Follow();
}

int32_t Options_TrackDisplay::UpdatePicture()
{
    Follow();
    return 0;
}

void Options_TrackDisplay::OnPageLeave()
{
    Options_StaticPicture::OnPageLeave();
    gSound.StopCommentary();
    gSound.FadeInMusic(1.0f);
}

int32_t Options_TrackDisplay::FindHotSpot(int32_t x, int32_t y) const
{
    for (size_t i = 0; i < mHotSpots.size(); ++i)
    {
        // In 64 bits: a file's coordinates may lie anywhere in the integers.
        const int64_t dx = int64_t{mLeft} + mHotSpots[i].mX - x;
        const int64_t dy = int64_t{mTop} + mHotSpots[i].mY - y;
        // Both bounds are exclusive: a spot 19 units away is hit, one 20 away is not. Where
        // reaches overlap, the earlier spot in the file wins.
        if (dx > -kHotSpotReach && dx < kHotSpotReach && dy > -kHotSpotReach && dy < kHotSpotReach)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool Options_TrackDisplay::HitTest(int32_t x, int32_t y) const
{
    return IsVisible() && FindHotSpot(x, y) != -1;
}

int32_t Options_TrackDisplay::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    Options_StaticPicture::DrawContents(top, bottom, left, right);
    for (size_t i = 0; i < mHotSpots.size(); ++i)
    {
        // Element 2 marks the spot under the pointer as of the last Follow.
        const int32_t element = static_cast<int32_t>(i) == mHotSpotUnderPointer ? 2 : 1;
        const Options_PictureFrames* marker = GetFrameElement(element);
        if (marker == nullptr)
            continue;
        // Half the marker's size is taken off to centre it on the point: a 16-wide marker at 100
        // starts at 92. The sum is made in 64 bits so that extreme file coordinates cannot
        // overflow.
        const int64_t x = int64_t{mLeft} + mHotSpots[i].mX - marker->GetWidth() / 2;
        const int64_t y = int64_t{mTop} + mHotSpots[i].mY - marker->GetHeight() / 2;
        // A point no screen reaches is not drawn.
        if (x < -kOffScreen || x > kOffScreen || y < -kOffScreen || y > kOffScreen)
            continue;
        DrawFrameElementAt(element, static_cast<int32_t>(x), static_cast<int32_t>(y), 0, 0);
    }
    return 0;
}

int32_t Options_TrackDisplay::OnClick()
{
    if (mHotSpotUnderPointer == -1)
        return -1;
    // Indices start at 0 but corners are passed from 1, so the order of points in the file decides
    // which commentary plays.
    gSound.PlayCornerCommentary(mHotSpotUnderPointer + 1);
    return 0;
}

} // namespace qorv
