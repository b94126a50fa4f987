// The numbered TV pages, the pit board and the driving school's prompt: each draws itself a
// frame at a time through the overlay manager and keeps its own timer. Positions are in the
// manager's reference units of 1024 x 768 unless said to be pixels.
#pragma once

#include "app/hud/TvOverlayPage.h"

#include <cstddef>
#include <cstdint>

namespace qorv
{

class Slot;

// The seconds a caption-like page shows for.
constexpr float kTvCaptionSeconds = 4.0f;

// Page 0: the starting grid, revealed a car at a time; never finishes by itself.
class TvOverlayPageGridWalk : public TvOverlayPage
{
public:
    TvOverlayPageGridWalk() : TvOverlayPage(14, true) {}
    int32_t Draw() override;
    void Start() override;
    int32_t Advance() override;

    int32_t GetCarsShown() const { return mCarsShown; }
    int32_t GetLastRow() const { return mLastRow; }
    // The first row drawn: at most seven rows show, the top ones scroll out.
    int32_t GetFirstRow() const { return mLastRow - 6 > 0 ? mLastRow - 6 : 0; }

private:
    void DrawGridRow(int32_t placeA, int32_t placeB, float x, float top, int32_t first) const;
    int32_t OutputSlotData(const Slot* car, float x, float y) const;

    int32_t mCarsShown = 0;
    int32_t mLastRow = 0;
    float mSecondsPerCar = 1.0f;
    float mRowTimer = 0.0f;
};

// Page 1: the viewed car's place, driver and team for 4 s.
class TvOverlayPageDriverCaption : public TvOverlayPage
{
public:
    TvOverlayPageDriverCaption() : TvOverlayPage(0, true) {}
    int32_t Draw() override;
    void Start() override { mTimeLeft = kTvCaptionSeconds; }
    int32_t Advance() override;

protected:
    float mTimeLeft = kTvCaptionSeconds;
};

// Page 2: the venue and track names over a bar, for 10 s.
class TvOverlayPageTrackIntro : public TvOverlayPage
{
public:
    TvOverlayPageTrackIntro() : TvOverlayPage(0, true) {}
    int32_t Draw() override;
    void Start() override { mTimeLeft = 10.0f; }

private:
    float mTimeLeft = 10.0f;
};

// Page 7: the driver caption with the jump-start lights.
class TvOverlayPageJumpStart : public TvOverlayPageDriverCaption
{
public:
    int32_t Draw() override;
};

// Page 8: page 7 with "JUMP START PENALTY".
class TvOverlayPageJumpStartPenalty : public TvOverlayPageJumpStart
{
public:
    int32_t Draw() override;
};

// Page 13: the viewed car against the car directly ahead, else directly behind, for 4 s.
class TvOverlayPageBattle : public TvOverlayPage
{
public:
    TvOverlayPageBattle() : TvOverlayPage(0, true) {}
    int32_t Draw() override;
    void Start() override;

    const Slot* GetRival() const { return mRival; }

private:
    void FindRival(const Slot& viewed);
    bool IsRivalAdjacent(const Slot& viewed) const;
    void DrawPair(const Slot& viewed) const;

    float mTimeLeft = kTvCaptionSeconds;
    float mGap = -1.0f;
    uint8_t mRivalAhead = 1;
    const Slot* mRival = nullptr;
};

// Page 17: the winner's caption, race time and average speed for 20 s.
class TvOverlayPageWinner : public TvOverlayPage
{
public:
    TvOverlayPageWinner() : TvOverlayPage(0, true) {}
    int32_t Draw() override;
    void Start() override { mTimeLeft = 20.0f; }
    int32_t Advance() override;

private:
    float mTimeLeft = 20.0f;
};

// Page 19: the classification as the cars take the flag, six places at a time.
class TvOverlayPageRaceClassification : public TvOverlayPage
{
public:
    TvOverlayPageRaceClassification() : TvOverlayPage(13, true) {}
    int32_t Draw() override;
    void Start() override;

    int32_t GetState() const { return mState; }
    int32_t GetClassifiedCount() const { return mClassified; }
    // The first place index of the block of six shown.
    int32_t GetFirstShown() const { return mClassified > 0 ? (mClassified - 1) / 6 * 6 : 0; }

private:
    int32_t Step();
    int32_t CountFinished() const;
    bool SomeoneRunning() const;
    bool IsDone() const;
    void DrawRow(int32_t row, const Slot& car) const;

    int32_t mState = 0;
    float mTimerA = 20.0f;
    float mTimerB = 0.0f;
    float mHoldTimer = 0.0f;
    int32_t mClassified = 0;
    int32_t mTargetLaps = 0;
};

// The pit board: place, gap and laps as captured by TvOverlayMan::ShowPitBoard, for 4 s.
class TvOverlayPagePitBoard : public TvOverlayPage
{
public:
    TvOverlayPagePitBoard() : TvOverlayPage(10, false) {}
    int32_t Draw() override;
    void Start() override { mTimeLeft = kTvCaptionSeconds; }
    int32_t Advance() override { return 1; }

private:
    float mTimeLeft = kTvCaptionSeconds;
};

// The driving school's instructions over a lesson the pupil drives (training and attempt),
// drawn while the lesson runs and not once it is over. It hands the pupil's camera back when a
// rolling start gives the pupil the car.
class TvOverlayPageSchoolPrompt : public TvOverlayPage
{
public:
    TvOverlayPageSchoolPrompt() : TvOverlayPage(0, false) {}
    int32_t Draw() override;
    int32_t Advance() override { return 1; }
};

// The car's driver, copied and upper-cased when asked, into out.
void GetTvDriverName(const Slot& car, char* out, size_t size, bool upper);
// The average speed shown on the winner page in m/s: completed laps times the lap length over
// the race time; 0 without a race time.
float GetWinnerAverageSpeed(int32_t laps, float lapLength, float raceTime);

} // namespace qorv
