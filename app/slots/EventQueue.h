// The two event queues of the frame. The incoming queue holds the events received from other
// machines (processed early in the frame); the main queue holds every event posted on this
// machine (processed after the physics, once the network has relayed and the replay has
// recorded its events). Each holds at most 1,023 counted entries; a scratch entry beyond them
// is what a full queue hands out again and never dispatches. The entries' room grows in blocks
// as events arrive and never shrinks: a race's frames after its busiest one allocate nothing,
// and a queue that never holds more than a few dozen events keeps only that much.
#pragma once

#include "app/slots/Event.h"

#include <array>
#include <cstdint>
#include <memory>

namespace qorv
{

class EventQueue
{
public:
    static constexpr int32_t kEntries = 1024;
    static constexpr int32_t kMaxCounted = kEntries - 1;
    // Entries kept for guaranteed and race-control events once the queue is nearly full.
    static constexpr int32_t kReserved = 64;

    // Entries in one block of the room (13.6 kB): the busiest frame of the sample 21-car race
    // holds 16 events, the incoming queue of a race of one player none.
    static constexpr int32_t kBlockEntries = 16;

    // The next free entry to fill, counted; it stays where it is while the queue grows. A full
    // queue (or one whose next block could not be had) hands out its scratch entry, whose event
    // is lost (and traced). Ordinary entries stop kReserved short of the end, so that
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
    // Entries the room holds now, counted ones only: a multiple of kBlockEntries, at most
    // kMaxCounted rounded up to a block.
    int32_t Room() const { return mBlockCount * kBlockEntries; }

private:
    static constexpr int32_t kMostBlocks = (kMaxCounted + kBlockEntries - 1) / kBlockEntries;

    Event& Entry(int32_t index) { return mBlocks[index / kBlockEntries][index % kBlockEntries]; }
    Event* Dropped();

    // Blocks 0 .. mBlockCount - 1 are made; a block, once made, stays until the queue goes.
    std::array<std::unique_ptr<Event[]>, kMostBlocks> mBlocks;
    int32_t mBlockCount = 0;
    Event mScratch;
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
