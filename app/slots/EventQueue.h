// The two event queues of the frame. The incoming queue holds the events received from other
// machines (processed early in the frame); the main queue holds every event posted on this
// machine (processed after the physics, once the network has relayed and the replay has
// recorded its events). Each is a fixed array of 1,024 entries of which 1,023 are counted;
// the last is a scratch entry that a full queue hands out again and never dispatches.
#pragma once

#include "app/slots/Event.h"

#include <cstdint>

namespace qorv
{

class EventQueue
{
public:
    static constexpr int32_t kEntries = 1024;
    static constexpr int32_t kMaxCounted = kEntries - 1;
    // Entries kept for guaranteed and race-control events once the queue is nearly full.
    static constexpr int32_t kReserved = 64;

    // The next free entry to fill, counted. A full queue hands out its scratch entry, whose
    // event is lost (and traced). Ordinary entries stop kReserved short of the end, so that
    // guaranteed and race-control events still find room.
    Event* Alloc(bool reserved = false);
    // The entry for an event of that class and send mode.
    Event* AllocFor(int32_t eventClass, int32_t sendMode);
    // Dispatches every posted event in order, also those that handlers post meanwhile, then
    // empties the queue.
    void Process();
    // Copies the next unprocessed event into out and returns 1; 0 at the end, which starts
    // the iteration again.
    int32_t NextEvent(Event& out);
    void RewindIteration() { mIterate = mRead; }
    // Every car simulated on this machine posts its location event of the frame.
    void GenerateLocations();
    // Drops every queued event unprocessed.
    void Clear();

    int32_t NumEvents() const { return mNumEvents; }
    // Events lost since the last processing.
    int32_t NumDropped() const { return mDropped; }

private:
    Event mEntries[kEntries];
    int32_t mNumEvents = 0;
    int32_t mWrite = 0;
    int32_t mRead = 0;
    int32_t mIterate = 0;
    int32_t mDropped = 0;
};

// Events from other machines and from this one.
extern EventQueue gIncomingQueue;
extern EventQueue gMainQueue;

// Copies an event received from another machine into the incoming queue. Events whose size
// or class is not valid, and race-control events that the sender's role may not send, are
// dropped and traced; false then.
bool InsertEvent(const Event& event, bool fromServer);

} // namespace qorv
