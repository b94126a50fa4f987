// A queue of game events: race-control, network and game events in gEventQueue, this
// machine's vehicle location events of the frame in gLocationQueue. The events, their
// dispatch and the slots that post locations come with the vehicle slots; until then the
// queues stay empty.
#pragma once

namespace qorv
{

class EventQueue
{
public:
    // Applies every queued event in order and empties the queue.
    void Process();
    // Every active local vehicle adds its location event of the frame to this queue.
    void PostVehicleLocations();
};

extern EventQueue gEventQueue;
extern EventQueue gLocationQueue;

} // namespace qorv
