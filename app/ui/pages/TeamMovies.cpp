/*
 * Ties two movie gizmos to the player's chosen vehicle. The tinted one recolours its polygons
 * while drawing, then either hands over to the base movie or draws a single decoded frame, which
 * page entry marks to be taken anew. The other compares its stored vehicle file with the player's
 * option on update and lays out again before the base update runs.
 */
#include "app/ui/pages/TeamMovies.h"

#include "app/player/PlayerFile.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/ui/Options_Polygon.h"
#include "app/ui/Options_SourceSurface.h"
#include "app/ui/pages/SelectionPictures.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkVideo.h"
#include "platform/DataPath.h"

#include <cstring>

namespace qorv
{

int32_t PlayerVehicleTint()
{
    const VehData* vd = gVehMan.FindVehicle(PlayerVehicleFile().c_str());
    // The -1 has the same bits as 0xFFFFFFFF, so as a colour a missing car means opaque white.
    return vd != nullptr ? static_cast<int32_t>(vd->mColor) : -1;
}

bool Options_TeamColoredMovie::CoversBackground() const
{
    return mVideo != nullptr && mVideoState == VIDEO_STATE_OPENED;
}

bool Options_TeamColoredMovie::Plays() const
{
    const char* word = mCaption2.c_str();
    return gPlrFile.GRAPHIC_ui_background_animation.Get() != 0 && !platform::EqualsNoCase(word, "no") &&
           !platform::EqualsNoCase(word, "off");
}

void Options_TeamColoredMovie::TakeStillFrame()
{
    // Leaving early keeps mStillTaken at 0, so the next draw tries again.
    if (mStillTaken != 0 || mVideo == nullptr || GetPolygonCount() == 0)
        return;
    Options_SourceSurface* surface = GetPolygon(0)->GetSurface();
    zelkTexture* texture = surface != nullptr ? surface->GetTexture() : nullptr;
    if (texture == nullptr)
        return;
    mVideo->DecodeToSurface(texture, 0, 0, ZELK_VIDEO_WHOLE);
    mStillTaken = 1;
}

void Options_TeamColoredMovie::OnPageEnter()
{
    mStillTaken = 0;
    Options_BinkAnimation::OnPageEnter();
    if (!Plays())
        TakeStillFrame();
}

int32_t Options_TeamColoredMovie::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    if (!CoversBackground())
        return -1;
    const int32_t tint = PlayerVehicleTint();
    for (int32_t i = 0; i < GetPolygonCount(); ++i)
    {
        Options_Polygon* polygon = GetPolygon(i);
        polygon->SetSize(kScreenWidth, kScreenHeight);
        if (tint != mTint)
            polygon->SetColour(static_cast<uint32_t>(tint));
    }
    // Stored after the loop: set inside it, the second polygon would compare equal and keep its
    // old colour.
    mTint = tint;
    if (Plays())
        return Options_BinkAnimation::DrawContents(top, bottom, left, right);
    // Needed when the movie stops playing while the page is shown; returns at once if the frame is
    // already taken.
    TakeStillFrame();
    if (GetPolygonCount() > 0)
        GetPolygon(0)->Draw();
    return 0;
}

void Options_TeamThemeMainMovie::Update()
{
    const char* file = gPlrFile.DRIVER_vehicle_file.Get().c_str();
    if (std::strcmp(file, mVehicleFile.c_str()) != 0)
    {
        mVehicleFile = file;
        UpdateLayout();
    }
    Options_BinkAnimation::Update();
}

} // namespace qorv
