// The battle page (13): the viewed car against the car directly ahead, else directly behind,
// with the distance between them along the track.
#include "app/hud/TvOverlayPages.h"
#include "app/hud/TvPageText.h"

#include "app/hud/DataAcquisition.h"
#include "app/slots/Slot.h"
#include "engine/util/StringUtil.h"

#include <cmath>

namespace qorv
{

namespace
{

// The car's place and upper-cased driver, on the left or (right aligned) the right.
void DrawBattleCar(const Slot& car, bool left)
{
    char text[128];
    const int32_t place = car.mScore.mPlace;
    if (place >= 0 && place < TV_OVERLAY_PAGES)
    {
        FormatOut(text, sizeof text, "%d", place);
        if (left)
            TvText(text, 40.0f, 20.0f, kTvWhite, 0, 2, 1.0f);
        else
            TvText(text, 984.0f, 20.0f, kTvWhite, 1, 2, 3.0f);
    }
    GetTvDriverName(car, text, sizeof text, true);
    if (left)
        TvText(text, 69.0f, 20.0f, kTvWhite, 0, 2, 1.0f);
    else
        TvText(text, 955.0f, 20.0f, kTvWhite, 1, 0, 1.0f);
}

} // namespace

void TvOverlayPageBattle::Start()
{
    mTimeLeft = kTvCaptionSeconds;
    mGap = -1.0f;
    mRivalAhead = 1;
    mRival = nullptr;
}

// Prefers the car ahead and takes the one behind when there is none. GetTrackGap gets the leading
// car of the pair first in both cases.
void TvOverlayPageBattle::FindRival(const Slot& viewed)
{
    const Slot* ahead = viewed.mScore.mAhead;
    const Slot* behind = viewed.mScore.mBehind;
    bool found = false;
    int32_t laps = 0;
    if (ahead != nullptr)
    {
        mRival = ahead;
        mRivalAhead = 1;
        found = DataAcquisition::GetTrackGap(ahead, &viewed, mGap, laps);
    }
    else if (behind != nullptr)
    {
        mRival = behind;
        mRivalAhead = 0;
        found = DataAcquisition::GetTrackGap(&viewed, behind, mGap, laps);
    }
    // A gap not above 0, or of a lap or more, is no battle. Restart clears the rival and sets the
    // gap to -1, so IsRivalAdjacent fails and Draw ends the page in the same frame.
    if (!found || !(mGap > 0.0f) || laps >= 1)
        Restart();
}

// The rival must still be on the side where it was found; once the viewed car passes it, the page
// ends.
bool TvOverlayPageBattle::IsRivalAdjacent(const Slot& viewed) const
{
    if (!(mGap >= 0.0f) || mRival == nullptr)
        return false;
    return mRivalAhead != 0 ? viewed.mScore.mAhead == mRival : viewed.mScore.mBehind == mRival;
}

// The car in front goes on the left, whichever is viewed. mRival must not be null, which
// IsRivalAdjacent has checked.
void TvOverlayPageBattle::DrawPair(const Slot& viewed) const
{
    const Slot& front = mRivalAhead != 0 ? *mRival : viewed;
    const Slot& back = mRivalAhead != 0 ? viewed : *mRival;
    DrawBattleCar(front, true);
    char text[32];
    FormatOut(text, sizeof text, "%6.3f", std::fabs(mGap));
    TvText(text, 512.0f, 40.0f, kTvAmber, 2, 2, 1.0f);
    DrawBattleCar(back, false);
}

int32_t TvOverlayPageBattle::Draw()
{
    // Tested before the frame time comes off, so the frame that crosses 0 still draws.
    if (mTimeLeft < 0.0f)
        return 1;
    mTimeLeft -= TvFrameTime();
    const Slot* viewed = TvViewedCar();
    if (viewed == nullptr)
        return 1;
    // A negative gap means no rival yet. A found gap is above 0, so the figure stays as first
    // measured.
    if (mGap < 0.0f)
        FindRival(*viewed);
    if (!IsRivalAdjacent(*viewed))
        return 1;
    DrawPair(*viewed);
    return 0;
}

} // namespace qorv
