/*
 * Keeps at most one pace-note marker on screen and counts its display time in simulation time.
 * Init loads the textures and builds the quads, which Update then draws and Free releases. Show
 * and Restart touch only the shared index and timer, so they load nothing.
 */
#include "app/shell/CornerMarkers.h"

#include "app/core/SimClock.h"
#include "app/hud/ScreenQuad.h"
#include "app/render/Presentation.h"
#include "app/render/VidMan.h"
#include "app/shell/DrivingAidImage.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkTexture.h"
#include "framework/GameGlobal.h"

namespace qorv
{

CornerMarkers gCornerMarkers;
GAME_GLOBAL(gCornerMarkers);

const char* const CornerMarkers::kImages[kMarkers] = {
    "CORNER_L1.TGA",  "CORNER_L2.TGA",  "CORNER_L3.TGA",  "CORNER_L4.TGA",  "CORNER_L5.TGA",
    "CORNER_L6.TGA",  "CORNER_R1.TGA",  "CORNER_R2.TGA",  "CORNER_R3.TGA",  "CORNER_R4.TGA",
    "CORNER_R5.TGA",  "CORNER_R6.TGA",  "CORNER_LR1.TGA", "CORNER_LR2.TGA", "CORNER_LR3.TGA",
    "CORNER_RL1.TGA", "CORNER_RL2.TGA", "CORNER_RL3.TGA",
};

namespace
{

// The markers' top edge in the 1024-unit layout.
constexpr float kMarkerTop = 189.5f;

} // namespace

void CornerMarkers::Init()
{
    // Releases an earlier set first, so a repeated Init does not overwrite live pointers.
    Free();
    mIndex = -1;
    mTimeLeft = kShowSeconds;
    mScaleX = static_cast<float>(gVidMan.GetScreenHeight()) / static_cast<float>(kLayoutHeight);
    mScaleY = mScaleX;
    const float s = mScaleX;
    for (int32_t i = 0; i < kMarkers; ++i)
    {
        // A marker without its image has no quad and never draws.
        if (!LoadDrivingAidImage(this, kImages[i], mTextures[i]))
            continue;
        const auto w = static_cast<float>(mTextures[i]->mWidth);
        const auto h = static_cast<float>(mTextures[i]->mHeight);
        // An image 128 wide starts at 512 - 64 - 0.5 = 447.5 layout units, before scaling.
        BuildDrivingAidQuad(this, mPolygons[i], mTextures[i], (512.0f - 0.5f * w - 0.5f) * s, kMarkerTop * s,
                            w * s, h * s);
    }
}

void CornerMarkers::Restart()
{
    mIndex = -1;
    mTimeLeft = kShowSeconds;
}

void CornerMarkers::Show(int32_t code)
{
    // Code 107 gives index 7, "CORNER_R2.TGA". The index is not checked here; Update tests the
    // range before it draws.
    mIndex = code - kFirstCode;
    mTimeLeft = kShowSeconds;
}

void CornerMarkers::Update()
{
    if (mIndex == -1)
        return;
    // Tested before the subtraction, so the frame that takes the time below 0 still draws.
    if (mTimeLeft < 0.0f)
    {
        mIndex = -1;
        mTimeLeft = kShowSeconds;
        return;
    }
    mTimeLeft -= static_cast<float>(gSimClock.mFrameStep);
    if (mIndex >= 0 && mIndex < kMarkers && mPolygons[mIndex] != nullptr)
        mPolygons[mIndex]->Draw(nullptr, nullptr);
}

void CornerMarkers::Free()
{
    for (int32_t i = 0; i < kMarkers; ++i)
        ReleaseQuad(this, mPolygons[i], mTextures[i]);
}

} // namespace qorv
