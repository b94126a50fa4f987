// One sampling interval of a recording held in memory: private copies of its events, from the
// replay event pool, in four lists by class (locations; effects and sounds; race control; pit
// work), with per list the owners it holds an event of and those the thinning has passed over.
// A chunk is opened (Clear), filled, thinned and finally written to the temporary file as time
// slices; events of classes 0, 5 and 7 are never held.
#pragma once

#include "app/replay/TBits.h"
#include "app/replay/TimeSlice.h"
#include "engine/util/PtrList.h"

#include <cstdint>

class SmartFile;

namespace qorv
{

class Event;

class TimeChunk
{
public:
    static constexpr int32_t kNumLists = 4;
    // The list of the location events.
    static constexpr int32_t kLocationList = 0;
    // Events less than this after a slice's base time go into the slice, s.
    static constexpr float kSliceSpan = 0.02f;

    TimeChunk();
    ~TimeChunk();
    TimeChunk(const TimeChunk&) = delete;
    TimeChunk& operator=(const TimeChunk&) = delete;

    // The list of an event class; -1 for the classes a chunk does not hold.
    static int32_t ListOfClass(int32_t eventClass);

    // Gives every event back to the pool, clears the bit sets and opens the chunk at startTime.
    void Clear(float startTime);
    // Gives every event back to the pool and closes the chunk: what it held is not written.
    void Drop();
    // Holds a copy of the event; false, changing nothing, when the chunk is closed, the event's
    // class has no list, its time is not finite, it is a vehicle location of an owner the
    // chunk already holds one of, or the pool has no record left.
    bool Record(const Event& event);
    // The owner's first event in the list (in the location list its vehicle location), with
    // its checked bit; null when there is none.
    Event* FindEvent(int32_t list, int32_t owner, bool& checked);
    void SetChecked(int32_t list, int32_t owner) { mChecked[list].Set(owner, true); }
    // Takes a held event (this very record) out and gives it back to the pool; false when the
    // chunk does not hold it.
    bool RemoveEvent(Event* event);
    // Writes the next time slice: the chunk closes and sorts its lists by time on the first
    // call, then each call writes the events within kSliceSpan of the earliest one left,
    // location events first, and fills slice. The number written; 0 when nothing is left;
    // -1 when the file took less than a whole slice, whose events are then given back.
    int32_t Write(SmartFile& file, TimeSlice& slice);

    bool IsOpen() const { return mOpen; }
    float GetStartTime() const { return mStartTime; }
    void SetStartTime(float time) { mStartTime = time; }
    int32_t NumEvents(int32_t list) const { return mEvents[list].Count(); }

private:
    // Unlinks and gives back every event.
    void GiveBack();

    bool mOpen = false;
    TBits mPresent[kNumLists];
    TBits mChecked[kNumLists];
    float mStartTime = 0.0f;
    PtrList<Event> mEvents[kNumLists];
};

} // namespace qorv
