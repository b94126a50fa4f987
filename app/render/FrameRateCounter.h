// The frame-rate counter of a session: the last frame's seconds, the frames and seconds of the
// current interval (restarted once it passes one second) and the extremes. It is enabled while
// a device can draw its font "FTFRAMERATE", which is made on its first showing; key S cycles its
// display state 0 -> 1 -> 2 -> 3 -> 0, which the on-screen display shows.
#pragma once

#include "framework/Timer.h"

#include <chrono>
#include <cstdint>
#include <memory>

class zelkFont;

namespace qorv
{

class FrameRateCounter
{
public:
    static constexpr int32_t kEnabled = 2;

    // The first update of a session; the options folder leaves the search list afterwards.
    void Setup();
    // VidMan::Post: the font and timers go, the fields return to their first values.
    void Release();
    bool IsSetUp() const { return mSetUp; }
    bool IsEnabled() const { return mEnabled == kEnabled; }
    // The font "FTFRAMERATE", made once on the first call while enabled (a later lookup by its
    // name finds it); false, with the counter off, when it cannot be made.
    bool OpenFace();
    // The next display state; a state that shows figures opens the face first.
    void CycleDisplay();
    void RestartInterval();
    // One frame, from the frame's begin.
    void Measure();

    int32_t GetDisplay() const { return mDisplay; }
    // Frames a second over the last whole interval; 0 until one has passed.
    float GetIntervalRate() const { return mIntervalRate; }
    // The shortest and longest frame since the set-up, in seconds.
    float GetMinimum() const { return mMinimum; }
    float GetMaximum() const { return mMaximum; }
    float GetFrameSeconds() const { return mFrameSeconds; }
    double GetIntervalSeconds() const { return mIntervalSeconds; }
    int32_t GetIntervalFrames() const { return mIntervalFrames; }

private:
    bool mSetUp = false;
    int32_t mEnabled = 0;
    int32_t mDisplay = 0;
    int32_t mIntervalFrames = 0;
    float mMinimum = 3.4028235e38f;
    float mMaximum = 0.0f;
    std::chrono::steady_clock::time_point mIntervalStart;
    std::unique_ptr<Timer> mFrameTimer;
    float mFrameSeconds = 0.0f;
    double mIntervalSeconds = 0.0;
    float mIntervalRate = 0.0f;
    zelkFont* mFont = nullptr;
};

} // namespace qorv
