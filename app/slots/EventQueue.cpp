/*
 * Fills, walks and empties the frame's event queues. A poster takes an entry from Alloc or
 * AllocFor and fills it in place; Process dispatches from mRead up to mWrite and then resets the
 * indices, while the blocks stay for later frames. NextEvent copies the same entries through its
 * own index, mIterate, and consumes nothing, so it has to run before Process. InsertEvent checks
 * received events and copies the accepted ones into gIncomingQueue.
 */
#include "app/slots/EventQueue.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventDispatch.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <new>

namespace qorv
{

EventQueue gIncomingQueue;
GAME_GLOBAL(gIncomingQueue);
EventQueue gMainQueue;
GAME_GLOBAL(gMainQueue);

Event* EventQueue::Alloc(bool reserved)
{
    // Ordinary events stop at 1023 - 64 = 959 counted entries. mWrite has its own test because
    // Process lowers mNumEvents while mWrite keeps rising, so the count alone would let handlers
    // post past the last block.
    const int32_t limit = reserved ? kMaxCounted : kMaxCounted - kReserved;
    if (mNumEvents >= limit || mWrite >= kMaxCounted)
        return Dropped();
    if (mWrite == Room())
    {
        // Value-initialised, as the entries of a fresh queue always were: an entry's first
        // event finds zeros past the bytes it fills, a later one what the entry last carried.
        mBlocks[mBlockCount].reset(new (std::nothrow) Event[kBlockEntries]());
        if (mBlocks[mBlockCount] == nullptr)
            return Dropped();
        ++mBlockCount;
    }
    ++mNumEvents;
    return &Entry(mWrite++);
}

Event* EventQueue::Dropped()
{
    ++mDropped;
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Event queue full: an event is dropped (%d this frame)", mDropped);
    return &mScratch;
}

Event* EventQueue::AllocFor(int32_t eventClass, int32_t sendMode)
{
    return Alloc(eventClass == ECLASS_SYS || sendMode == ESEND_GUARANTEED);
}

void EventQueue::Process()
{
    // mWrite is read afresh on every pass, so events that handlers post are dispatched in the same
    // run. The reference to the current entry stays good meanwhile, as a new block doesn't move
    // the old ones.
    while (mRead != mWrite)
    {
        DispatchEvent(Entry(mRead));
        --mNumEvents;
        ++mRead;
    }
    DIALOG_ASSERT((mNumEvents == 0) && "Process queue did not count down properly");
    Clear();
}

void EventQueue::Clear()
{
    mNumEvents = 0;
    mWrite = 0;
    mRead = 0;
    mIterate = 0;
    mDropped = 0;
}

int32_t EventQueue::NextEvent(Event& out)
{
    if (mIterate == mWrite)
    {
        mIterate = mRead;
        return 0;
    }
    out = Entry(mIterate++);
    return 1;
}

void EventQueue::GenerateLocations()
{
    for (int32_t id = gDynMan.FirstSlotID(); id < kSlotCount; id = gDynMan.NextSlotID())
        gDynMan.PAbsoluteSlot(id)->PostLocationEvent();
}

namespace
{

// Race-control events that only the authoritative machine's race control posts.
bool IsRaceControlEvent(const Event& event)
{
    const int32_t type = event.GetType();
    switch (event.GetClass())
    {
    case ECLASS_SYS:
        // The two range tests rely on the order of the ETYPE values: a type added between their
        // ends counts as race control too.
        return type == ETYPE_STANDINGS || type == ETYPE_NEWSTATIONS || type == ETYPE_UPDATESTATIONS ||
               (type >= ETYPE_COUNTDOWN && type <= ETYPE_FLAG) || type == ETYPE_STEWARD_BIT_SET ||
               type == ETYPE_STEWARD_BIT_CLEAR || (type >= ETYPE_TRACK_ORDER && type <= ETYPE_SAFETYCAR_LAP);
    case ECLASS_EFFECT:
        return type == ETYPE_WEATHER || type == ETYPE_WEATHER_NAMES || type == ETYPE_LIGHTNING;
    case ECLASS_SOUND:
        return type == ETYPE_THUNDER || type == ETYPE_SOUND_TIME;
    default:
        return false;
    }
}

} // namespace

bool InsertEvent(const Event& event, bool fromServer)
{
    if (!event.IsValid())
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Received event dropped: class %d, size %d", event.GetClass(),
                   event.GetSize());
        return false;
    }
    if (IsRaceControlEvent(event))
    {
        const bool authoritative = (gGameState.mMode & GMODE_SERVER) != 0;
        // The authoritative machine accepts no race-control event from outside; the other machines
        // accept them from the server alone.
        if (authoritative || !fromServer)
        {
            TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Race-control event %d/%d from a peer dropped", event.GetClass(),
                       event.GetType());
            return false;
        }
    }
    *gIncomingQueue.AllocFor(event.GetClass(), event.GetSendMode()) = event;
    return true;
}

} // namespace qorv
