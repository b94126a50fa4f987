/*
 * Keeps a style's pictures in two linked lists, surface and background, where a picture's place in
 * the list is the visual state it belongs to. Both adders go through AddFrame, which gets the
 * surface from the owning manager and links the new picture at the list's end or into a listed
 * picture's animation chain. mNext joins the states and mNextSubFrame the pictures of one state's
 * animation; DeleteFrames walks both.
 */
#include "app/ui/Options_Frame.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_SourceSurface.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <string>

namespace qorv
{

namespace
{

// Follows mNext alone, so a picture inside an animation chain does not count as held by the list.
bool FrameListHolds(const Options_PictureFrames* list, const Options_PictureFrames* wanted)
{
    for (; list != nullptr; list = list->mNext)
    {
        if (list == wanted)
            return true;
    }
    return false;
}

// An n past the end runs off the list and gives null; 0 or below gives the first picture, or null
// for an empty list.
Options_PictureFrames* FrameAt(Options_PictureFrames* list, int32_t n)
{
    for (; list != nullptr && n > 0; --n)
        list = list->mNext;
    return list;
}

} // namespace

Options_Frame::~Options_Frame()
{
    DeleteFrames(mSurfaceFrames);
    DeleteFrames(mBackgroundFrames);
}

void Options_Frame::ClearSurfaceFrames()
{
    // The background pictures stay. The count goes back to 0 together with the list, since
    // AddFrame counts on from it.
    DeleteFrames(mSurfaceFrames);
    mSurfaceFrameCount = 0;
}

void Options_Frame::DeleteFrames(Options_PictureFrames*& list)
{
    while (list != nullptr)
    {
        // Each next link is read before the picture holding it is deleted, and the sub-frames go
        // before the picture their chain hangs from. The surfaces are left alone, as the manager
        // owns them.
        Options_PictureFrames* next = list->mNext;
        for (Options_PictureFrames* sub = list->mNextSubFrame; sub != nullptr;)
        {
            Options_PictureFrames* following = sub->mNextSubFrame;
            delete sub;
            sub = following;
        }
        delete list;
        list = next;
    }
}

const char* Options_Frame::GetFont(int32_t index) const
{
    return index >= 0 && index < 4 ? mFonts[index].c_str() : "";
}

void Options_Frame::SetSize(int32_t width, int32_t height)
{
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
}

void Options_Frame::GetSize(int32_t* width, int32_t* height) const
{
    if (width != nullptr)
        *width = mWidth;
    if (height != nullptr)
        *height = mHeight;
}

Options_PictureFrames* Options_Frame::AddSurfaceFrame(int32_t top, int32_t bottom, int32_t left, int32_t right,
                                                      const char* surfaceName, bool wholeSurface, bool reportErrors,
                                                      Options_PictureFrames* chainHead)
{
    return AddFrame(mSurfaceFrames, mSurfaceFrameCount, top, bottom, left, right, surfaceName, wholeSurface,
                    reportErrors, chainHead);
}

Options_PictureFrames* Options_Frame::AddBackgroundFrame(int32_t top, int32_t bottom, int32_t left, int32_t right,
                                                         const char* surfaceName, bool wholeSurface,
                                                         bool reportErrors, Options_PictureFrames* chainHead)
{
    return AddFrame(mBackgroundFrames, mBackgroundFrameCount, top, bottom, left, right, surfaceName, wholeSurface,
                    reportErrors, chainHead);
}

Options_PictureFrames* Options_Frame::AddFrame(Options_PictureFrames*& list, int32_t& count, int32_t top,
                                               int32_t bottom, int32_t left, int32_t right, const char* surfaceName,
                                               bool wholeSurface, bool reportErrors, Options_PictureFrames* chainHead)
{
    if (surfaceName == nullptr)
        return nullptr;
    // A frame without an owner has nothing to load from and is treated like a surface that was not
    // found.
    Options_SourceSurface* surface =
        mOwner != nullptr ? mOwner->LoadSurface(surfaceName, false, false, true, 0, 0, 0, 0) : nullptr;
    if (surface == nullptr)
    {
        // The menus go on without the picture.
        if (reportErrors)
            platform::ShowMessageBox("Options Frame Add Error", std::string("Could not load \"") + surfaceName + "\"",
                                     platform::BOX_OK);
        return nullptr;
    }
    auto* picture = new Options_PictureFrames();
    picture->mTop = top;
    picture->mBottom = bottom;
    picture->mLeft = left;
    picture->mRight = right;
    picture->mSurface = surface;
    if (wholeSurface)
        picture->SetWholeSurface(surface);
    // A chain head from the other list, or one that is itself a sub-frame, is not found here; the
    // picture then becomes a new state at the list's end.
    if (chainHead != nullptr && FrameListHolds(list, chainHead))
    {
        Options_PictureFrames** link = &chainHead->mNextSubFrame;
        while (*link != nullptr)
            link = &(*link)->mNextSubFrame;
        *link = picture;
        // The list's own count stays, because a sub-frame adds no state: chaining a picture to the
        // second of three leaves three states.
        ++chainHead->mSubFrameCount;
        picture->mFrameTime = chainHead->mFrameTime;
        return picture;
    }
    Options_PictureFrames** link = &list;
    while (*link != nullptr)
        link = &(*link)->mNext;
    *link = picture;
    ++count;
    return picture;
}

Options_PictureFrames* Options_Frame::GetElement(int32_t n) const
{
    return n < 0 ? nullptr : FrameAt(mSurfaceFrames, n);
}

Options_PictureFrames* Options_Frame::GetBackgroundFrame(int32_t n) const
{
    // An n equal to the count passes this test, but FrameAt then runs off the end and gives null
    // too. With two pictures, 2 steps past both and 3 is refused here.
    return n > mBackgroundFrameCount ? nullptr : FrameAt(mBackgroundFrames, n);
}

int32_t Options_Frame::GetSubFrameCount(int32_t n) const
{
    const Options_PictureFrames* picture = GetElement(n);
    int32_t count = 0;
    // Counted from the links; the state's first picture is not included, so a still picture gives
    // 0.
    for (const Options_PictureFrames* sub = picture != nullptr ? picture->mNextSubFrame : nullptr; sub != nullptr;
         sub = sub->mNextSubFrame)
        ++count;
    return count;
}

bool Options_Frame::GetPoint(int32_t n, int16_t* x, int16_t* y) const
{
    const bool found = n >= 0 && n < static_cast<int32_t>(mPoints.size());
    if (x != nullptr)
        *x = found ? mPoints[static_cast<size_t>(n)].x : 0;
    if (y != nullptr)
        *y = found ? mPoints[static_cast<size_t>(n)].y : 0;
    return found;
}

bool Options_Frame::AppendPoint(int32_t x, int32_t y)
{
    // A value beyond 16 bits wraps: 40000 is kept as -25536.
    mPoints.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    return true;
}

bool Options_Frame::SetPoint(int32_t n, int32_t x, int32_t y)
{
    // With three points, 3 appends and 4 is refused, so the array never gets a gap.
    if (n == static_cast<int32_t>(mPoints.size()))
        return AppendPoint(x, y);
    if (n < 0 || n > static_cast<int32_t>(mPoints.size()))
        return false;
    mPoints[static_cast<size_t>(n)] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return true;
}

void Options_Frame::GetSecondaryOffset(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) const
{
    // The menus' frames give their secondary offset only past two points.
    if (mPoints.size() < 3)
        return;
    if (x0 != nullptr)
        *x0 = mPoints[0].x;
    if (y0 != nullptr)
        *y0 = mPoints[0].y;
    if (x1 != nullptr)
        *x1 = mPoints[1].x;
    if (y1 != nullptr)
        *y1 = mPoints[1].y;
}

} // namespace qorv
