// A gizmo that shows one picture (Generic_Static_Picture): the frame's first surface picture,
// or the picture a subclass fills its own element with, drawn at the gizmo's corner at the
// picture's size, the gizmo taking that size; without a picture, a gizmo that has a size is
// filled with the menus' near-black. The base of the application's picture gizmos. Its visual
// state stays -1, so the frame shows only its first background picture under it.
#pragma once

#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_PictureFrames.h"

#include <cstdint>

namespace qorv
{

struct Options_SourceSurface;

class Options_StaticPicture : public Options_Gizmo
{
public:
    // The fill of a gizmo with a size and no picture.
    static constexpr uint32_t kNoPictureColour = 0x010101;

    Options_StaticPicture();

    // The picture at the corner (the gizmo resized to it, the four values its rectangle), or
    // the fill (the values the gizmo's rectangle). 0.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    int32_t OnClick() override { return -1; }
    int32_t OnRelease() override { return -1; }
    int32_t OnHold() override { return 0; }
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    void UpdateLayout() override {}
    // Notes whether there is a picture, then UpdatePicture.
    void Update() override;

    // The picture to show: the frame's surface picture 0 here (null without a frame).
    virtual Options_PictureFrames* GetPicture();
    // The subclass's per-frame step; 0.
    virtual int32_t UpdatePicture() { return 0; }

    bool HasNoPicture() const { return mNoPicture != 0; }
    // The whole surface becomes the picture (null: none), the polygons of the one before gone.
    void ShowSurface(Options_SourceSurface* surface);

    // Filled and shown by subclasses through GetPicture.
    Options_PictureFrames mPicture;
    uint8_t mNoPicture = 1;
};

} // namespace qorv
