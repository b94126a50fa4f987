// The driving school's demonstration drive: a lesson's recorded replay (".DSI") played forward
// in simulation time on the instructor's car (slot 1) while the session runs. It plays from a
// memory copy of the file and never records.
#pragma once

#include "app/replay/ReplayFile.h"
#include "app/slots/Event.h"

#include <cstdint>

namespace qorv
{

class DrivingSchoolInstructor
{
public:
    static constexpr const char* kWorkingCopy = "?|__ds.tmp";
    // The slot the instructor's car drives in.
    static constexpr int32_t kSlot = 1;

    DrivingSchoolInstructor();

    // Copies file into the working copy, opens it and plays it from its window's start plus
    // startOffset (which may lie before the window or past its end); the instructor's car
    // goes under time-trial control with the network flag. False, idle and with no copy left,
    // when the file does not open or is no instructor's replay.
    bool LoadFile(const char* file, float startOffset, int32_t networkFlag);
    // Per frame while playing: the time moves by the simulated step and is applied.
    void UpdatePlayback();
    // While playing, the world at t at once, the move seen as coming from lastTime.
    void SetTime(float t, float lastTime);
    // Drops what plays (nothing is written) and the working copy; idle.
    void Unload();
    // The instructor's car's location offset seconds before the played time, for the
    // player's car that follows it; computed once per played time and offset, the world left
    // at the played time. False when idle or without a location there.
    bool GetShiftedLocation(float offset, Event& out);

    // 0 idle, 2 playing.
    int32_t mMode = 0;
    ReplayFile mFile;

private:
    bool mCached = false;
    float mCachedET = 0.0f;
    float mCachedOffset = 0.0f;
    bool mCachedFound = false;
    Event mCachedEvent;
};

} // namespace qorv
