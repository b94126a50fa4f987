/*
 * Draws an arrow image over the driving view for one chosen car. Show stores the arrow and the
 * car, and Update tests them again on each call through IsShown, so the arrow goes away by itself
 * when the view changes or the car leaves its spot. Init takes its scales from the current screen
 * size, so it has to run once that size is known.
 */
#include "app/shell/PitExitArrows.h"

#include "app/hud/ScreenQuad.h"
#include "app/render/VidMan.h"
#include "app/shell/DrivingAidImage.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkPolygon.h"
#include "framework/GameGlobal.h"

namespace qorv
{

PitExitArrows gPitExitArrows;
GAME_GLOBAL(gPitExitArrows);

const char* const PitExitArrows::kImages[kArrows] = {"PITEXIT_LEFT.TGA", "PITEXIT_RIGHT.TGA"};

namespace
{

// The arrows' square and its top-left corner in a 1024-unit-square layout.
constexpr float kArrowLayout = 1024.0f;
constexpr float kArrowSide = 128.0f;
// Centred across the layout: (1024 - 128) / 2 = 448.
constexpr float kArrowLeft = 448.0f;
constexpr float kArrowTop = 190.0f;

} // namespace

void PitExitArrows::Init()
{
    Free();
    mScaleX = static_cast<float>(gVidMan.GetScreenWidth()) / kArrowLayout;
    mScaleY = static_cast<float>(gVidMan.GetScreenHeight()) / kArrowLayout;
    for (int32_t i = 0; i < kArrows; ++i)
    {
        // At 1280 by 720 the scales are 1.25 and about 0.703, which puts the corner near (560,
        // 134). Both sides use the horizontal scale, giving 160 by 160 pixels. An image that fails
        // to load gets no quad.
        if (LoadDrivingAidImage(this, kImages[i], mTextures[i]))
            BuildDrivingAidQuad(this, mPolygons[i], mTextures[i], kArrowLeft * mScaleX, kArrowTop * mScaleY,
                                kArrowSide * mScaleX, kArrowSide * mScaleX);
    }
}

void PitExitArrows::Restart()
{
    mIndex = kUnset;
    mSlot = nullptr;
}

void PitExitArrows::Update()
{
    // IsShown comes first because it limits mIndex to 0 or 1; kNone (255) and kUnset (-1) would
    // index outside the array.
    if (IsShown() && mPolygons[mIndex] != nullptr)
        mPolygons[mIndex]->Draw(nullptr, nullptr);
}

void PitExitArrows::Free()
{
    for (int32_t i = 0; i < kArrows; ++i)
        ReleaseQuad(this, mPolygons[i], mTextures[i]);
}

bool PitExitArrows::IsShown() const
{
    return (mIndex == kLeft || mIndex == kRight) && mSlot != nullptr && mSlot == gDynMan.PCurrentOrNull() &&
           mSlot->RVehicle().IsInGarage();
}

void PitExitArrows::Show(int32_t index, Slot* slot)
{
    mIndex = index;
    mSlot = slot;
}

} // namespace qorv
