// The race classification (page 19): as the cars reach the leader's lap count after the flag,
// the last block of six places shows with each car's laps or time behind the leader; when the
// field is in, the winner's page follows.
#include "app/hud/TvOverlayPages.h"
#include "app/hud/TvPageText.h"

#include "app/camera/CamMan.h"
#include "app/core/Dictionary.h"
#include "app/hud/TvOverlayMan.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/slots/SlotLimits.h"
#include "engine/util/StringUtil.h"
#include "engine/util/TimeSplit.h"
#include "framework/DialogAssert.h"

namespace qorv
{

namespace
{

constexpr int32_t kClassificationRows = 6;
constexpr uint8_t kClassificationNoCar = 255;
constexpr float kClassificationHold = 5.0f;
constexpr int32_t kClassificationLeaderCamera = 5;
constexpr int32_t kWinnerPage = 17;

// The car at place index 0.., or null.
const Slot* CarAtPlace(int32_t place)
{
    if (place < 0 || place >= kMaxRaceVehicles)
        return nullptr;
    const uint8_t id = gSteward.mPlaces[place];
    // The empty-place mark is tested before the lookup, so it is not taken for a slot ID.
    return id == kClassificationNoCar ? nullptr : gDynMan.PAbsoluteSlot(id);
}

// The moment the car completed lap number lap (from 1), below 0 when not known.
float LapCompletedAt(const Score& score, int32_t lap)
{
    const float start = score.GetLapStartTime(lap);
    const float time = score.GetLapTime(lap - 1);
    // Either value below 0 makes the whole result -1. A lap begun at 900 s that took 90 s was
    // completed at 990 s.
    return start >= 0.0f && time >= 0.0f ? start + time : -1.0f;
}

// Stops once the timer is at or below 0. The last step can leave it slightly negative, so tests
// for expiry use <= 0.
void Decrease(float& timer, float by)
{
    if (timer > 0.0f)
        timer -= by;
}

} // namespace

void TvOverlayPageRaceClassification::Start()
{
    mState = 0;
    mTimerA = 20.0f;
    mTimerB = 0.0f;
    mHoldTimer = 0.0f;
    mClassified = 0;
    // 0 means the lap count to reach has not been taken from the leader yet.
    mTargetLaps = 0;
}

// Goes by completed laps and not by finish status, so mTargetLaps has to be set before the count
// means anything.
int32_t TvOverlayPageRaceClassification::CountFinished() const
{
    int32_t count = 0;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        count += gDynMan.PSlot(index)->mScore.mLaps >= mTargetLaps ? 1 : 0;
    return count;
}

// Also true while the player's place is not below mClassified, whatever the cars' status: with 3
// classified, a player in place 4 keeps this true. Step calls it before counting, so it sees the
// previous frame's count.
bool TvOverlayPageRaceClassification::SomeoneRunning() const
{
    const Slot* player = gDynMan.PPlayerOrNull();
    if (player != nullptr && player->mScore.mPlace >= mClassified)
        return true;
    for (int32_t place = 0; place < gDynMan.NumVehicles(); ++place)
    {
        const Slot* car = CarAtPlace(place);
        if (car != nullptr && car->mScore.mFinishStatus == FINISH_RUNNING)
            return true;
    }
    return false;
}

// The page is done when the hold has run out, when the leader is still running in HUD mode 0, or
// when the number of classified cars equals the number of vehicles.
bool TvOverlayPageRaceClassification::IsDone() const
{
    const Slot* leader = CarAtPlace(0);
    const bool leaderRunning = leader != nullptr && leader->mScore.mFinishStatus == FINISH_RUNNING;
    return mHoldTimer <= 0.0f || (leaderRunning && gTvOverlayMan.GetHudMode() == 0) ||
           mClassified == gDynMan.NumVehicles();
}

// Moves the page's state on and refreshes the count before Draw uses it. State 0 goes to 2 within
// the same call, so rows can show from the first frame. Returns 1 to end the page, 0 to go on.
int32_t TvOverlayPageRaceClassification::Step()
{
    const Slot* leader = CarAtPlace(0);
    if (mState == 0)
    {
        if (leader != nullptr && leader->mScore.mFinishStatus == FINISH_RUNNING)
            mTimerB = 0.0f;
        mState = 2;
    }
    else if (mState == 1 && mTimerB <= 0.0f)
        mState = 2;
    if (mState != 2)
        return 0;
    // Held once it is not 0, so further laps by the leader do not move the mark the others are
    // counted against.
    if (mTargetLaps == 0 && leader != nullptr)
        mTargetLaps = leader->mScore.mLaps;
    // Refilled before IsDone reads it, so the 5 s hold starts to run down when this is no longer
    // true.
    if (SomeoneRunning())
        mHoldTimer = kClassificationHold;
    mClassified = CountFinished();
    if (!IsDone())
        return 0;
    Slot* player = gDynMan.PPlayerOrNull();
    // The winner's page follows if the no-AI-control setting is 0 and both leader and player have
    // finished; otherwise this page just ends.
    if (gPlrFile.DRIVEAIDS_no_ai_control.Get() != 0 || leader == nullptr ||
        leader->mScore.mFinishStatus != FINISH_FINISHED || player == nullptr ||
        player->mScore.mFinishStatus != FINISH_FINISHED)
        return 1;
    // The field is in: the computer takes the player's car home and the winner is shown.
    if (player->mVehicle.GetControl() == CONTROL_PLAYER)
        player->mVehicle.SetControl(CONTROL_AI, true);
    // The winner's page ends itself unless the viewed car is the finished first car, so the view
    // is moved to the leader before that page is requested.
    gCamMan.SelectCamera(kClassificationLeaderCamera, 0);
    gCamMan.ViewVehicle(leader->mSlotID);
    gTvOverlayMan.ShowPage(kWinnerPage, 0);
    return 0;
}

int32_t TvOverlayPageRaceClassification::Draw()
{
    if (const int32_t finished = Step(); finished != 0)
        return finished;
    const float frameTime = TvFrameTime();
    Decrease(mTimerA, frameTime);
    Decrease(mTimerB, frameTime);
    Decrease(mHoldTimer, frameTime);
    DIALOG_ASSERT_TEXT(mState != 0, "Invalid state in TvOverlayPageRaceClassification.");
    if (mState != 2)
        return 0;
    // Shows the block holding the latest classified car: with 8 classified, first is (8 - 1) / 6 *
    // 6 = 6 and two rows are drawn, for indexes 6 and 7.
    const int32_t first = GetFirstShown();
    for (int32_t row = 0; row < kClassificationRows && first + row < mClassified; ++row)
    {
        const int32_t place = first + row;
        // An ID outside the slot range ends the page before it can reach the lookup, while a null
        // slot merely leaves its row blank.
        if (place >= kMaxRaceVehicles || gSteward.mPlaces[place] >= kSlotCount)
            return 1;
        if (const Slot* car = gDynMan.PAbsoluteSlot(gSteward.mPlaces[place]))
            DrawRow(row, *car);
    }
    return 0;
}

void TvOverlayPageRaceClassification::DrawRow(int32_t row, const Slot& car) const
{
    const float top = gTvOverlayMan.GetHudMode() == 1 ? 107.0f : 0.0f;
    const float y = TvY(top + 20.0f + 20.0f * static_cast<float>(row));
    const float x = TvX(25.0f);
    char result[64] = "";
    const Slot* leader = CarAtPlace(0);
    // The car in first place shows the lap count; the others show their time behind.
    if (car.mScore.mPlace == 1)
        FormatOut(result, sizeof result, "%d %s", mTargetLaps, gDictionary.Translate("LAPS"));
    else if (leader != nullptr)
    {
        // Both cars are timed at the end of the same lap, so laps done after it do not affect the
        // gap. If either time is unknown or the gap is not above 0, the result stays empty.
        const float carTime = LapCompletedAt(car.mScore, mTargetLaps);
        const float leaderTime = LapCompletedAt(leader->mScore, mTargetLaps);
        const float behind = carTime - leaderTime;
        if (carTime >= 0.0f && leaderTime >= 0.0f && behind > 0.0f)
        {
            // 12.5 s behind reads 12.500; from 60 s up the gap is split into minutes and seconds.
            if (behind < 60.0f)
                FormatOut(result, sizeof result, "%.3f", behind);
            else
                FormatMinutesSeconds(result, sizeof result, behind);
        }
    }
    char text[128];
    FormatOut(text, sizeof text, "%d", car.mScore.mPlace);
    // Right aligned at x, so one and two digit places end on the same edge, with the name 20 units
    // further on.
    TvText(text, x, y, kTvAmber, 1, 2, 1.0f);
    GetTvDriverName(car, text, sizeof text, false);
    TvText(text, x + TvX(20.0f), y, kTvWhite, 0, 2, 1.0f);
    TvText(result, x + TvX(150.0f), y, kTvAmber, 0, 2, 1.0f);
}

} // namespace qorv
