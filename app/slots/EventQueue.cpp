#include "app/slots/EventQueue.h"

namespace qorv
{

EventQueue gEventQueue;
EventQueue gLocationQueue;

void EventQueue::Process()
{
}

void EventQueue::PostVehicleLocations()
{
}

} // namespace qorv
