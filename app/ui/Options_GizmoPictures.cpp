// A gizmo's pictures: the state's animation over its frame's pictures, and the polygons (one per
// surface) that draw them.
#include "app/ui/Options_Gizmo.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_Polygon.h"
#include "app/ui/Options_SourceSurface.h"
#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

namespace
{

// Moved and sized to the rectangle, each only when it differs, and drawn. A texture to bind is
// bound first: binding sizes the quad to its surface, which would show for that one frame.
bool PlaceAndDraw(Options_Polygon& polygon, int32_t top, int32_t bottom, int32_t left, int32_t right)
{
    if (!polygon.IsTextureCurrent() && !polygon.BindTexture())
        return false;
    int32_t x = 0;
    int32_t y = 0;
    polygon.GetPosition(&x, &y);
    if (x != left || y != top)
        polygon.SetPosition(left, top);
    int32_t width = 0;
    int32_t height = 0;
    polygon.GetSize(&width, &height);
    if (width != right - left || height != bottom - top)
        polygon.SetSize(right - left, bottom - top);
    return polygon.Draw();
}

} // namespace

Options_PictureFrames* Options_Gizmo::GetFrameElement(int32_t state) const
{
    return mAttributes != nullptr ? mAttributes->GetElement(state) : nullptr;
}

// True only when the sub-frame number changed. An element without sub-frames resets the number to
// 0, so a number left from another state is not kept.
bool Options_Gizmo::AdvanceStateAnimation()
{
    const Options_PictureFrames* element = GetFrameElement(mState);
    if (element == nullptr)
        return false;
    const int32_t count = element->mSubFrameCount;
    if (count == 0)
    {
        mSubFrame = 0;
        return false;
    }
    // Without a manager no time passes. The time must exceed the frame time, and a call moves one
    // step at most: with a frame time of 0.1 and calls 0.04 apart, the third call (0.12) steps and
    // the time restarts at 0, the extra 0.02 dropped.
    mStateTime += mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetFrameTime() : 0.0f;
    if (!(mStateTime > element->mFrameTime))
        return false;
    // The countdown runs in elapsed frame times, not in calls, and plays the focus sound once as
    // it reaches 0. It stands before the rule check, so it also counts under a rule that moves no
    // sub-frame.
    if (mFocusCountdown != 0 && --mFocusCountdown == 0 && mParentOptionsScreens != nullptr)
        mParentOptionsScreens->PlayGizmoSound(GetFocusSoundName(), false);
    mStateTime = 0.0f;
    const int32_t before = mSubFrame;
    if (element->mAnimRule == ANIM_RULE_STOP_AT_END)
        mSubFrame = std::min(mSubFrame + 1, count);
    else if (element->mAnimRule == ANIM_RULE_LOOP)
        mSubFrame = (mSubFrame + 1) % count;
    return mSubFrame != before;
}

// Sub-frame 0 is the picture passed in and each higher number follows one link. A number past the
// end of the chain draws nothing.
void Options_Gizmo::DrawFramePicture(Options_PictureFrames* picture, zelkSurface* target, bool offset)
{
    for (int32_t step = 0; step < mSubFrame && picture != nullptr; ++step)
        picture = picture->mNextSubFrame;
    if (picture == nullptr || picture->mSurface == nullptr)
        return;
    const Options_SourceSurface* surface = picture->mSurface;
    // The quad is never larger than the surface: a picture 100 wide on a surface 80 wide is drawn
    // 80 wide. With offset set, the picture's own left and top are added to the gizmo's position.
    SetPolygonFromFrame(picture->mSurface, target, mLeft + (offset ? picture->mLeft : 0),
                        mTop + (offset ? picture->mTop : 0), std::min(picture->GetWidth(), surface->mWidth),
                        std::min(picture->GetHeight(), surface->mHeight));
}

void Options_Gizmo::BuildPendingPolygons() const
{
    // The gizmo is never a const object: only its list is read through const methods.
    if (mFramePolygonsPending)
        const_cast<Options_Gizmo*>(this)->BuildPolygonsFromFrame();
}

int32_t Options_Gizmo::GetPolygonCount() const
{
    BuildPendingPolygons();
    return mPolygons.Count();
}

Options_Polygon* Options_Gizmo::GetPolygon(int32_t index) const
{
    BuildPendingPolygons();
    return mPolygons.PeekAt(index);
}

bool Options_Gizmo::AddPolygonFromSurface(Options_SourceSurface* surface, bool blended)
{
    if (surface == nullptr || !AddPolygon(surface->mWidth, surface->mHeight, blended))
        return false;
    // The new polygon is the last in the list. It gets its name only here, and FindPolygon cannot
    // match it by surface before that.
    mPolygons.PeekAt(mPolygons.Count() - 1)->SetSurfaceName(surface->mName.c_str());
    return true;
}

bool Options_Gizmo::AddPolygon(int32_t width, int32_t height, bool blended)
{
    // Pending polygons are built before the new one is added, since a later build clears the list
    // and would take the new polygon with it.
    BuildPendingPolygons();
    auto* polygon = new Options_Polygon(mParentOptionsScreens);
    if (!polygon->Create(blended))
    {
        // A polygon that failed to create is not in the list yet, so it is freed here.
        delete polygon;
        return false;
    }
    polygon->SetPosition(mLeft, mTop);
    polygon->SetSize(width, height);
    mPolygons.Append(polygon, true);
    return true;
}

Options_Polygon* Options_Gizmo::FindPolygon(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    BuildPendingPolygons();
    return mPolygons.Find([name](const Options_Polygon& polygon) { return polygon.HasSurfaceName(name); });
}

bool Options_Gizmo::DrawPolygon(int32_t index, int32_t top, int32_t bottom, int32_t left, int32_t right)
{
    Options_Polygon* polygon = GetPolygon(index);
    return polygon != nullptr && PlaceAndDraw(*polygon, top, bottom, left, right);
}

void Options_Gizmo::SetPolygonFromFrame(Options_SourceSurface* surface, zelkSurface* target, int32_t x, int32_t y,
                                        int32_t width, int32_t height)
{
    // The target is only tested for null; the drawing goes through the polygon.
    if (surface == nullptr || target == nullptr)
        return;
    if (Options_Polygon* polygon = GetSurfacePolygon(surface))
        PlaceAndDraw(*polygon, y, y + height, x, x + width);
}

// Polygons are matched by surface name, so pictures that share a surface share one polygon, which
// is moved between draws. A surface met for the first time gets its polygon here; null means it
// could not be made.
Options_Polygon* Options_Gizmo::GetSurfacePolygon(Options_SourceSurface* surface)
{
    if (surface == nullptr)
        return nullptr;
    Options_Polygon* polygon = FindPolygon(surface->mName.c_str());
    if (polygon == nullptr)
    {
        AddPolygonFromSurface(surface, true);
        polygon = FindPolygon(surface->mName.c_str());
    }
    return polygon;
}

// Grows the first rectangle to take in the second and never shrinks it: top 10 and bottom 50
// joined with 20 and 80 become 10 and 80. Both rectangles come as top, bottom, left, right.
void Options_Gizmo::WidenBounds(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right, int32_t t,
                                int32_t b, int32_t l, int32_t r)
{
    top = std::min(top, t);
    bottom = std::max(bottom, b);
    left = std::min(left, l);
    right = std::max(right, r);
}

bool Options_Gizmo::DrawFrameElementAt(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height)
{
    Options_PictureFrames* picture = GetFrameElement(n);
    zelkSurface* target = gOptionsCanvas.GetScreenSurface();
    if (picture == nullptr || picture->mSurface == nullptr || target == nullptr)
        return false;
    // A width or height of 0 or less stands for the picture's own. x and y are used as given,
    // without the gizmo's position, and the size is not cut to the surface. The result tells that
    // there was something to draw, not that the draw succeeded.
    SetPolygonFromFrame(picture->mSurface, target, x, y, width > 0 ? width : picture->GetWidth(),
                        height > 0 ? height : picture->GetHeight());
    return true;
}

void Options_Gizmo::ReleasePolygonTextures()
{
    // Polygons not built yet have bound nothing: their surfaces, which they would name, are
    // unloaded all the same, without building them.
    if (mFramePolygonsPending && mParentOptionsScreens != nullptr && mAttributes != nullptr)
    {
        for (int32_t i = 0; i < mAttributes->GetElementCount(); ++i)
        {
            const Options_PictureFrames* element = mAttributes->GetElement(i);
            if (element != nullptr && element->mSurface != nullptr)
                mParentOptionsScreens->UnloadSurface(element->mSurface->mName.c_str());
        }
    }
    for (int32_t i = 0; i < mPolygons.Count(); ++i)
    {
        if (mParentOptionsScreens != nullptr)
            mParentOptionsScreens->UnloadSurface(mPolygons.PeekAt(i)->GetSurfaceName());
    }
    // The polygons stay in the list; only their textures are dropped.
    for (int32_t i = 0; i < mPolygons.Count(); ++i)
        mPolygons.PeekAt(i)->ClearTexture();
}

void Options_Gizmo::ClearPolygons()
{
    // The pending build is called off too, or the next count or lookup would fill the list again.
    mFramePolygonsPending = false;
    mPolygons.Clear();
}

void Options_Gizmo::BuildPolygonsFromFrame()
{
    // The flag falls before anything is added: AddPolygon calls BuildPendingPolygons, which would
    // come back here without end if it were still set.
    mFramePolygonsPending = false;
    if (mAttributes == nullptr)
        return;
    mPolygons.Clear();
    for (int32_t i = 0; i < mAttributes->GetElementCount(); ++i)
    {
        Options_PictureFrames* element = mAttributes->GetElement(i);
        // Elements without a surface get no polygon, so polygon and element indices can differ:
        // with surfaces in elements 0 and 2 only, element 2 has polygon 1. Only each element's
        // first picture is covered; later sub-frames get theirs in GetSurfacePolygon when first
        // drawn.
        if (element == nullptr || element->mSurface == nullptr)
            continue;
        if (!AddPolygonFromSurface(element->mSurface, true))
            DIALOG_ASSERT(!"Unable to create Options_Polygon from Options_SourceSurface");
    }
}

} // namespace qorv
