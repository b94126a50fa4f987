// The picture spin box: a spin box whose choices are pictures side by side in a horizontal strip
// that glides to the chosen picture (car makes, models and drivers on the application's pages),
// 44.4 % of the remaining way fifteen times a second. The strip is drawn between points 0 and 1,
// the chosen position at their middle, each picture centred in its cell and cut at the edges.
#pragma once

#include "app/ui/Options_SpinBox.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qorv
{

struct Options_SourceSurface;

class Options_PictureSpinBox : public Options_SpinBox
{
public:
    static constexpr float kTicksPerSecond = 15.0f;

    // One picture of the strip; the surface stays the manager's.
    struct PictureEntry
    {
        virtual ~PictureEntry() = default;
        Options_SourceSurface* mSurface = nullptr;
    };

    Options_PictureSpinBox() : Options_SpinBox(0, false) {}

    // Appends the surface, then RecalcCells; false for a null surface.
    bool AddPicture(Options_SourceSurface* surface);
    // The widest picture plus 2 and the tallest, each at least 5.
    void RecalcCells();
    // No pictures: cells, strip position and selection 0, forward, no time left.
    void ClearPictures();
    int32_t GetPictureCount() const { return static_cast<int32_t>(mPictures.size()); }
    // mSelected, or -1 without pictures.
    int32_t GetSelectedPicture() const { return mPictures.empty() ? -1 : mSelected; }
    // Taken when 0 <= index < count.
    void SetSelectedPicture(int32_t index);
    // One picture on or back, wrapping; nothing without pictures.
    void Step(bool increase) override;
    // Steps toward the picture under the mouse until it is chosen.
    void SelectAtMouse() override;
    // What a change of picture does; nothing here.
    virtual void OnPictureChanged(bool increase, int32_t index)
    {
        (void)increase;
        (void)index;
    }
    // The strip's ticks over frameTime seconds: the ticks taken.
    int32_t Animate(float frameTime);
    // Animate by the manager's frame time, then the spin box's frame.
    void Update() override;
    // The strip, the pictures wrapping around the list, then the frame picture of the state at
    // the corner; nothing without a rectangle or pictures.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;

    std::vector<std::unique_ptr<PictureEntry>> mPictures;
    int32_t mCellWidth = 0;
    int32_t mCellHeight = 0;
    int32_t mStripPos = 0;
    int32_t mSelected = 0;
    uint8_t mForward = 1;
    float mAnimTime = 0.0f;

private:
    // Picture index drawn with its left at x, cut to x0..x1 and y0..y1 and centred between y0
    // and y1.
    void DrawCell(int32_t index, int32_t cellLeft, int32_t x0, int32_t x1, int32_t y0, int32_t y1);
};

} // namespace qorv
