/*
 * Follows events from posting to the handler calls they cause. Events go into gMainQueue, Process
 * dispatches them in order, and the Recorder installed as the handlers turns each call into a
 * short text that the tests compare. Some tests skip the queue and call DispatchEvent directly,
 * and some install a null handler pointer so that the game's own handlers change the slots.
 * InsertEvent is the entrance for received events and fills gIncomingQueue after checking them.
 * The queues, the handler pointer, the game mode and the replay mode are global, so the fixture
 * resets them around each test.
 */
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/render/VehGraphics.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventDispatch.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/RandomTable.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace qorv;

namespace
{

// Records what the dispatcher hands on; optionally posts one more event from a handler.
class Recorder : public EventHandlers
{
public:
    // Texts carry the slot ID where the handler receives a slot, which shows that the dispatcher
    // resolved the event's owner to the right car.
    void UpdateRemoteSlot(Slot& slot, const Event&) override { Note("remote", slot); }
    void ApplyRemoteObjectLocation(const Event&) override { mCalls.push_back("object"); }
    void ApplyTerrain(Slot& slot, const uint8_t*) override { Note("terrain", slot); }
    void PlayVehicleSound(Slot& slot, int32_t, int32_t, float, float) override { Note("sound", slot); }
    // One of the three backfire sounds, 35 to 37.
    void Backfire(Slot& slot, float, int32_t sound) override
    {
        // The sound may be any of the three, so it is checked here and left out of the text; the
        // expected strings stay the same whichever one was picked.
        EXPECT_GE(sound, 35);
        EXPECT_LE(sound, 37);
        Note("backfire", slot);
    }
    void SetFlag(int32_t flag, int32_t cause) override
    {
        // Flag first, then cause: "flag 3 255" is flag 3 with 255 as its cause.
        mCalls.push_back("flag " + std::to_string(flag) + " " + std::to_string(cause));
    }
    // The window's end shows when one is given.
    void ChangePhase(int32_t phase, float end) override
    {
        // The end is cut to whole seconds, and an end of 0 leaves the second part out: "phase 5"
        // against "phase 1 to 2".
        mCalls.push_back("phase " + std::to_string(phase) +
                         (end != 0.0f ? " to " + std::to_string(static_cast<int32_t>(end)) : ""));
    }
    void ApplyDnf(Slot& slot, const Event&) override { Note("dnf", slot); }
    void Disqualify(Slot& slot, bool authoritative) override
    {
        Note(authoritative ? "dq server" : "dq", slot);
    }
    void UnpackTrackOrder(const Event&) override { mCalls.push_back("order"); }
    void ApplyWeather(const Event&) override { mCalls.push_back("weather"); }
    void SetLightning(float level) override
    {
        // Turns the level from 0 to 1 back into the byte that was sent. Adding 0.5 rounds, so that
        // 200 / 255 * 255 gives 200 even if the float falls just below it.
        mCalls.push_back("lightning " + std::to_string(static_cast<int32_t>(level * 255.0f + 0.5f)));
    }
    // One of the three thunder sounds, 5 to 7.
    void PlayThunder(int32_t sound, float volume) override
    {
        EXPECT_GE(sound, 5);
        EXPECT_LE(sound, 7);
        mCalls.push_back("thunder " + std::to_string(static_cast<int32_t>(volume * 255.0f + 0.5f)));
    }
    void RepairPit(Slot& slot, int32_t type, uint32_t) override
    {
        // The type comes before the slot, so "repair 2 1" is repair type 2 on slot 1.
        Note("repair " + std::to_string(type), slot);
    }
    void RemoveFromTrackOrder(Slot& slot) override { Note("remove", slot); }
    void SetTrackOpen(bool open) override { mCalls.push_back(open ? "open" : "closed"); }
    void ApplyPitState(Slot& slot, const Event& event) override
    {
        Note("pit " + std::to_string(event.mPayload[0]), slot);
    }
    void SafetyCarLap() override
    {
        mCalls.push_back("sc lap");
        if (mPostFromHandler)
        {
            // Cleared before posting, so the handler call for the new event posts nothing more.
            // Without this each lap event would create another and Process would not come to an
            // end.
            mPostFromHandler = false;
            gMainQueue.Alloc()->Set(ECLASS_SYS, ETYPE_SAFETYCAR_LAP, 0, 255, 0.0f, ESEND_NORMAL);
        }
    }

    // Builds the text as the name of the call, a space and the slot ID, for example "dnf 1".
    void Note(const std::string& what, const Slot& slot)
    {
        mCalls.push_back(what + " " + std::to_string(slot.ID()));
    }

    // In the order the handlers were called, which the tests use as the order of dispatch. It is
    // not cleared by Process, so it grows over several rounds.
    std::vector<std::string> mCalls;
    // Works once: the next safety car lap event uses it up.
    bool mPostFromHandler = false;
};

// Gives each test empty queues, the recorder as handlers and a field of three cars, and undoes the
// global settings afterwards.
class EventQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing an earlier test queued.
        gMainQueue.Clear();
        gIncomingQueue.Clear();
        // The dispatcher keeps a pointer to a member of this fixture, so TearDown has to take it
        // back before the fixture is destroyed.
        SetEventHandlers(&mRecorder);
    }
    void TearDown() override
    {
        // Drains what the test left while the recorder is normally still installed, so the
        // leftovers end up in its list. With the handlers reset first, they would act on the
        // game's slots.
        gMainQueue.Process();
        gIncomingQueue.Process();
        SetEventHandlers(nullptr);
        gReplayMan.SetMode(0);
        gGameState.mMode = 3;
    }

    // Posts through AllocFor, which lets the event's class decide how far the queue may fill. Set
    // leaves the payload alone and entries are reused, so the payload is zeroed before the first
    // two bytes are written. Tests post beyond the limit, so AllocFor has to return an entry that
    // can be written even for an event it drops.
    static void Post(int32_t eventClass, int32_t type, int32_t size, int32_t owner, uint8_t first = 0,
                     uint8_t second = 0)
    {
        Event* event = gMainQueue.AllocFor(eventClass, ESEND_NORMAL);
        event->Set(eventClass, type, size, owner, 0.0f, ESEND_NORMAL);
        std::memset(event->mPayload, 0, sizeof(event->mPayload));
        event->mPayload[0] = first;
        event->mPayload[1] = second;
    }

    Recorder mRecorder;
    // Three cars, in slots 0 to 2; most tests act on slot 1.
    test::RaceField mField{3};
};

TEST_F(EventQueueTest, AFullQueueDispatchesWhatItCountedInOrder)
{
    // 1030 posts against a limit of 1023 leave 7 dropped. Passing true to Alloc lets these events
    // use the whole queue, including the part that ordinary events leave free.
    for (int32_t i = 0; i < 1030; ++i)
    {
        Event* event = gMainQueue.Alloc(true);
        event->Set(ECLASS_SYS, ETYPE_PHASE, 8, 255, 0.0f, ESEND_GUARANTEED);
        // A queue's events keep what they carried before.
        std::memset(event->mPayload, 0, sizeof(event->mPayload));
        // The payload is the phase as an integer followed by the window's end as a float. The end
        // is i + 1, so every event has a different text: i = 1022 gives "phase 5 to 1023".
        PutInt(event->mPayload, 0, i % 9);
        PutFloat(event->mPayload, 4, static_cast<float>(i + 1));
    }
    EXPECT_EQ(gMainQueue.NumEvents(), 1023);
    EXPECT_EQ(gMainQueue.NumDropped(), 7);
    gMainQueue.Process();
    // Has to stop the test on failure, since the loop below indexes the list up to 1022.
    ASSERT_EQ(mRecorder.mCalls.size(), 1023u);
    for (int32_t i = 0; i < 1023; ++i)
        ASSERT_EQ(mRecorder.mCalls[static_cast<size_t>(i)],
                  "phase " + std::to_string(i % 9) + " to " + std::to_string(i + 1));
    EXPECT_EQ(gMainQueue.NumEvents(), 0);
    // Process also starts the count of dropped events again from 0.
    EXPECT_EQ(gMainQueue.NumDropped(), 0);
}

// The room grows with the events that arrive, never past the limit, and is kept: filled
// again, the queue counts and drops as the first time.
TEST_F(EventQueueTest, TheRoomGrowsWithTheEventsAndAFullQueueStaysAtItsLimit)
{
    // One event short of a block, so that a single block is enough to hold them.
    const int32_t few = EventQueue::kBlockEntries - 1;
    for (int32_t i = 0; i < few; ++i)
        Post(ECLASS_SYS, ETYPE_PHASE, 8, 255);
    EXPECT_EQ(gMainQueue.Room(), EventQueue::kBlockEntries);
    gMainQueue.Process();
    // The second round starts with the room the first one left, and must reach the same counts.
    for (int32_t round = 0; round < 2; ++round)
    {
        for (int32_t i = 0; i < 1030; ++i)
            gMainQueue.Alloc(true)->Set(ECLASS_SYS, ETYPE_PHASE, 8, 255, 0.0f, ESEND_GUARANTEED);
        EXPECT_EQ(gMainQueue.NumEvents(), EventQueue::kMaxCounted);
        EXPECT_EQ(gMainQueue.NumDropped(), 7);
        EXPECT_LE(gMainQueue.Room(), EventQueue::kEntries);
        gMainQueue.Process();
        // The recorder's list keeps growing, so the expected size is the small first batch plus
        // 1023 for each round finished.
        EXPECT_EQ(mRecorder.mCalls.size(), static_cast<size_t>(few + (round + 1) * EventQueue::kMaxCounted));
    }
}

// An entry handed out stays where it is while later events make the queue grow: its caller
// may fill it after posting others, and a handler may post while its own event is dispatched.
TEST_F(EventQueueTest, AnEntryStaysPutWhileTheQueueGrows)
{
    // Takes the first entry but leaves it unfilled until three more blocks' worth of events have
    // been posted.
    Event* first = gMainQueue.Alloc();
    for (int32_t i = 0; i < 3 * EventQueue::kBlockEntries; ++i)
        Post(ECLASS_SYS, ETYPE_PHASE, 8, 255, 1);
    // Writes through the old pointer. If growing moved the entries, this would write to memory the
    // queue no longer uses, and the first text below would not be "phase 7".
    first->Set(ECLASS_SYS, ETYPE_PHASE, 8, 255, 0.0f, ESEND_NORMAL);
    std::memset(first->mPayload, 0, sizeof(first->mPayload));
    first->mPayload[0] = 7;
    // Starts at 2 to leave space for the very first entry and the last one: 1 + 3 blocks + (1
    // block - 2) + 1 makes exactly 4 blocks.
    for (int32_t i = 2; i < EventQueue::kBlockEntries; ++i)
        Post(ECLASS_SYS, ETYPE_PHASE, 8, 255, 2);
    // The last entry of the fourth block; its handler's post opens the fifth.
    mRecorder.mPostFromHandler = true;
    Post(ECLASS_SYS, ETYPE_SAFETYCAR_LAP, 0, 255);
    // Confirms the set-up: the queue is exactly full at four blocks, so the handler's post cannot
    // fit into existing room.
    ASSERT_EQ(gMainQueue.NumEvents(), 4 * EventQueue::kBlockEntries);
    ASSERT_EQ(gMainQueue.Room(), 4 * EventQueue::kBlockEntries);
    gMainQueue.Process();
    // One call more than the events posted here, for the event the handler added during Process.
    ASSERT_EQ(mRecorder.mCalls.size(), 4u * EventQueue::kBlockEntries + 1);
    EXPECT_EQ(mRecorder.mCalls.front(), "phase 7");
    // Entry 0 is the late one and the phase 1 events take entries 1 to 3 blocks, so the change to
    // phase 2 comes right after index 3 * kBlockEntries.
    EXPECT_EQ(mRecorder.mCalls[3 * EventQueue::kBlockEntries], "phase 1");
    EXPECT_EQ(mRecorder.mCalls[3 * EventQueue::kBlockEntries + 1], "phase 2");
    EXPECT_EQ(mRecorder.mCalls[mRecorder.mCalls.size() - 2], "sc lap");
    EXPECT_EQ(mRecorder.mCalls.back(), "sc lap");
}

TEST_F(EventQueueTest, OrdinaryEventsLeaveRoomForRaceControl)
{
    // Location events are refused once only kReserved places are left, so of the 1030 posted the
    // queue keeps kMaxCounted - kReserved.
    for (int32_t i = 0; i < 1030; ++i)
        Post(ECLASS_LOC, ETYPE_ZIPLOC, 52, 1);
    EXPECT_EQ(gMainQueue.NumEvents(), EventQueue::kMaxCounted - EventQueue::kReserved);
    // A system class event may enter the reserved part, so a flood of locations cannot keep it
    // out. It was posted last and is dispatched last.
    Post(ECLASS_SYS, ETYPE_PHASE, 8, 255, 5);
    EXPECT_EQ(gMainQueue.NumEvents(), EventQueue::kMaxCounted - EventQueue::kReserved + 1);
    gMainQueue.Process();
    ASSERT_FALSE(mRecorder.mCalls.empty());
    EXPECT_EQ(mRecorder.mCalls.back(), "phase 5");
}

TEST_F(EventQueueTest, EventsPostedByAHandlerAreDispatchedInTheSameProcess)
{
    // The event posted by the handler is behind the one being dispatched, and Process goes on
    // until the queue is empty.
    mRecorder.mPostFromHandler = true;
    Post(ECLASS_SYS, ETYPE_SAFETYCAR_LAP, 0, 255);
    gMainQueue.Process();
    EXPECT_EQ(mRecorder.mCalls, (std::vector<std::string>{"sc lap", "sc lap"}));
}

TEST_F(EventQueueTest, IterationWalksTheQueueWithoutTakingFromIt)
{
    for (int32_t i = 0; i < 3; ++i)
        Post(ECLASS_SYS, ETYPE_PHASE, 8, 255, static_cast<uint8_t>(i));
    Event out;
    std::vector<int32_t> results;
    // Five calls on three events: three found, one 0 at the end, and then the walk starts over
    // with the first event, whose payload byte is 0.
    for (int32_t i = 0; i < 5; ++i)
        results.push_back(gMainQueue.NextEvent(out));
    EXPECT_EQ(results, (std::vector<int32_t>{1, 1, 1, 0, 1}));
    EXPECT_EQ(out.mPayload[0], 0);
    // Puts the walk back to the beginning; the three events are still queued afterwards.
    gMainQueue.RewindIteration();
    EXPECT_EQ(gMainQueue.NumEvents(), 3);
}

// One event together with the role of this machine and the control of slot 1, and the handler
// calls that should follow.
struct DispatchCase
{
    const char* name;
    int32_t eventClass;
    int32_t type;
    int32_t size;
    // 255 stands for no car, 104 is the safety car and anything above lies beyond the slots.
    int32_t owner;
    // The client rows use 2 and the server rows 3.
    int32_t mode;       // game mode bits
    int32_t replayMode; // 2 playback
    int32_t control;    // of slot 1
    // Payload byte 0, for example the flag, the pit state or the lightning level.
    uint8_t first;
    // Empty when the event has to be ignored.
    std::vector<std::string> expected;
};

// The role decides as much as the type does. Locations, terrain and pit states are applied to a
// remote car only, because a car driven here knows its own. Flags, track order and track opening
// are taken by a client and ignored by the server, while removal from the order works the other
// way round.
TEST_F(EventQueueTest, DispatchByClassTypeAndRole)
{
    // Sizes are checked before the payload is read: terrain has 6 or 18 bytes, lightning and
    // thunder need their one byte, and a track order has two bytes per car, so 5 is odd and 210
    // would be 105 cars. In playback, flags and retirements are left out but lightning still
    // shows.
    const DispatchCase cases[] = {
        {"remote location", ECLASS_LOC, ETYPE_ZIPLOC, 52, 1, 3, 0, CONTROL_REMOTE, 0, {"remote 1"}},
        {"simple location", ECLASS_LOC, ETYPE_SIMPLELOC, 14, 1, 2, 0, CONTROL_REMOTE, 0, {"remote 1"}},
        {"own car's location", ECLASS_LOC, ETYPE_ZIPLOC, 52, 1, 3, 0, CONTROL_PLAYER, 0, {}},
        {"location beyond the slots", ECLASS_LOC, ETYPE_ZIPLOC, 52, 200, 3, 0, CONTROL_REMOTE, 0, {}},
        {"remote cone", ECLASS_LOC, ETYPE_CONELOC, 26, 1, 3, 0, CONTROL_REMOTE, 0, {"object"}},
        {"terrain of a remote car",
         ECLASS_EFFECT,
         ETYPE_TERRAIN,
         6,
         1,
         3,
         0,
         CONTROL_REMOTE,
         0,
         {"terrain 1"}},
        {"terrain of an AI car", ECLASS_EFFECT, ETYPE_TERRAIN, 18, 1, 3, 0, CONTROL_AI, 0, {}},
        {"terrain of a bad size", ECLASS_EFFECT, ETYPE_TERRAIN, 9, 1, 3, 0, CONTROL_REMOTE, 0, {}},
        {"replayed sound", ECLASS_SOUND, ETYPE_VEHSOUND, 3, 1, 3, 2, CONTROL_PLAYBACK, 0, {"sound 1"}},
        {"live sound", ECLASS_SOUND, ETYPE_VEHSOUND, 3, 1, 3, 0, CONTROL_AI, 0, {}},
        {"flag on a client", ECLASS_SYS, ETYPE_FLAG, 2, 255, 2, 0, CONTROL_AI, 3, {"flag 3 255"}},
        {"flag on the server", ECLASS_SYS, ETYPE_FLAG, 2, 255, 3, 0, CONTROL_AI, 3, {}},
        {"flag in playback", ECLASS_SYS, ETYPE_FLAG, 2, 255, 2, 2, CONTROL_AI, 3, {}},
        {"retirement", ECLASS_SYS, ETYPE_DNF, 1, 1, 3, 0, CONTROL_AI, 6, {"dnf 1"}},
        {"retirement of no car", ECLASS_SYS, ETYPE_DNF, 1, 255, 3, 0, CONTROL_AI, 6, {}},
        {"retirement in playback", ECLASS_SYS, ETYPE_DNF, 1, 1, 3, 2, CONTROL_AI, 6, {}},
        {"disqualified on the server",
         ECLASS_SYS,
         ETYPE_DISQUALIFY,
         0,
         1,
         3,
         0,
         CONTROL_AI,
         0,
         {"dq server 1"}},
        {"disqualified on a client", ECLASS_SYS, ETYPE_DISQUALIFY, 0, 1, 2, 0, CONTROL_AI, 0, {"dq 1"}},
        {"track order on a client", ECLASS_SYS, ETYPE_TRACK_ORDER, 4, 255, 2, 0, CONTROL_AI, 0, {"order"}},
        {"track order on the server", ECLASS_SYS, ETYPE_TRACK_ORDER, 4, 255, 3, 0, CONTROL_AI, 0, {}},
        {"weather", ECLASS_EFFECT, ETYPE_WEATHER, 12, 255, 2, 0, CONTROL_AI, 0, {"weather"}},
        {"weather of a bad size", ECLASS_EFFECT, ETYPE_WEATHER, 11, 255, 2, 0, CONTROL_AI, 0, {}},
        {"lightning", ECLASS_EFFECT, ETYPE_LIGHTNING, 1, 255, 2, 0, CONTROL_AI, 200, {"lightning 200"}},
        {"lightning in playback", ECLASS_EFFECT, ETYPE_LIGHTNING, 1, 255, 3, 2, CONTROL_AI, 51, {"lightning 51"}},
        {"lightning without its byte", ECLASS_EFFECT, ETYPE_LIGHTNING, 0, 255, 2, 0, CONTROL_AI, 200, {}},
        {"thunder", ECLASS_SOUND, ETYPE_THUNDER, 1, 255, 2, 0, CONTROL_AI, 180, {"thunder 180"}},
        {"thunder without its byte", ECLASS_SOUND, ETYPE_THUNDER, 0, 255, 2, 0, CONTROL_AI, 180, {}},
        {"rear wing fitted", ECLASS_PIT, ETYPE_PIT_REAR_WING, 0, 1, 3, 0, CONTROL_AI, 0, {"repair 2 1"}},
        {"safety car's wing", ECLASS_PIT, ETYPE_PIT_REAR_WING, 0, 104, 3, 0, CONTROL_AI, 0, {}},
        {"track order of an odd size", ECLASS_SYS, ETYPE_TRACK_ORDER, 5, 255, 2, 0, CONTROL_AI, 0, {}},
        {"track order of 105 cars", ECLASS_SYS, ETYPE_TRACK_ORDER, 210, 255, 2, 0, CONTROL_AI, 0, {}},
        {"removed on the server",
         ECLASS_SYS,
         ETYPE_REMOVE_FROM_ORDER,
         0,
         1,
         3,
         0,
         CONTROL_AI,
         0,
         {"remove 1"}},
        {"removed on a client", ECLASS_SYS, ETYPE_REMOVE_FROM_ORDER, 0, 1, 2, 0, CONTROL_AI, 0, {}},
        {"track open on a client", ECLASS_SYS, ETYPE_TRACK_OPEN, 0, 255, 2, 0, CONTROL_AI, 0, {"open"}},
        {"track closed on the server", ECLASS_SYS, ETYPE_TRACK_CLOSE, 0, 255, 3, 0, CONTROL_AI, 0, {}},
        {"remote pit state", ECLASS_PIT, ETYPE_PIT_STATE, 1, 1, 3, 0, CONTROL_REMOTE, 4, {"pit 4 1"}},
        {"own pit state", ECLASS_PIT, ETYPE_PIT_STATE, 1, 1, 3, 0, CONTROL_AI, 4, {}},
        {"pit event of no car", ECLASS_PIT, ETYPE_PIT_STATE, 1, 105, 3, 0, CONTROL_REMOTE, 4, {}},
        {"class 5", 5, 0, 0, 1, 3, 0, CONTROL_AI, 0, {}},
        {"unused type", ECLASS_SYS, 60, 0, 1, 3, 0, CONTROL_AI, 0, {}},
    };
    for (const DispatchCase& c : cases)
    {
        // The calls of the row before must not count for this one.
        mRecorder.mCalls.clear();
        gGameState.mMode = c.mode;
        gGameState.mPhase = GPHASE_GREEN;
        gReplayMan.SetMode(c.replayMode);
        gSlots[1].mVehicle.SetControl(c.control, false);
        Event event;
        event.Set(c.eventClass, c.type, c.size, c.owner, 0.0f, ESEND_NORMAL);
        event.mPayload[0] = c.first;
        // The second payload byte is the same in every row and shows up as the cause in "flag 3
        // 255".
        event.mPayload[1] = 255;
        DispatchEvent(event);
        EXPECT_EQ(mRecorder.mCalls, c.expected) << c.name;
    }
    // The control of slot 1 and the phase are not covered by TearDown, so they are put back here.
    gSlots[1].mVehicle.SetControl(CONTROL_AI, false);
    gGameState.mPhase = GPHASE_BEFORE;
}

// A backfire is heard, not raced: a race that repeats from its seed must not depend on which
// cars backfired.
TEST_F(EventQueueTest, ABackfireLeavesTheRacesRandomSequenceAlone)
{
    // Taken before the dispatch; the index must be the same afterwards even though a sound between
    // 35 and 37 was chosen.
    const int32_t index = gRandomTable.Index();
    Event event;
    event.Set(ECLASS_EFFECT, ETYPE_BACKFIRE, 0, 1, 0.0f, ESEND_NORMAL);
    DispatchEvent(event);
    EXPECT_EQ(mRecorder.mCalls, std::vector<std::string>{"backfire 1"});
    EXPECT_EQ(index, gRandomTable.Index());
}

// The flame of a backfire applied by the game's handlers starts at its moment on the clock its
// frames run on: the session's, and in a replay's playback the replay's, however far the
// playback's session clock stands from it.
TEST_F(EventQueueTest, ABackfiresFlameStartsOnTheReplaysClockInPlayback)
{
    // With no handlers set the dispatcher uses the game's own, which write to the car's graphics.
    SetEventHandlers(nullptr);
    Event event;
    event.Set(ECLASS_EFFECT, ETYPE_BACKFIRE, 0, 1, 0.0f, ESEND_NORMAL);
    VehGraphics& graphics = gSlots[1].mVehicle.mGraphics;
    gSimClock.mTime = 12.5;
    DispatchEvent(event);
    EXPECT_FLOAT_EQ(graphics.mBackfireStart, 12.5f);
    ReplayFileImpl& replay = gReplayMan.mFile.Impl();
    // The replay object is global, so its time is kept here and restored at the end.
    const float played = replay.mET;
    gReplayMan.SetMode(kReplayPlayback);
    // The session clock still stands at 12.5, so a start of 347.25 can only have come from the
    // replay's time.
    replay.mET = 347.25f;
    DispatchEvent(event);
    EXPECT_FLOAT_EQ(graphics.mBackfireStart, 347.25f);
    EXPECT_FLOAT_EQ(gSlots[1].mVehicle.mLastBackfireTime, 347.25f);
    gReplayMan.SetMode(0);
    replay.mET = played;
    gSimClock.mTime = 0.0;
}

TEST_F(EventQueueTest, ThunderIsSilentWhileTheMenusShow)
{
    // The same event is dispatched twice, and only the menu flag differs between the two.
    Event event;
    event.Set(ECLASS_SOUND, ETYPE_THUNDER, 1, 255, 0.0f, ESEND_NORMAL);
    event.mPayload[0] = 255;
    gGameState.mMenuMode = true;
    DispatchEvent(event);
    EXPECT_TRUE(mRecorder.mCalls.empty());
    gGameState.mMenuMode = false;
    DispatchEvent(event);
    EXPECT_EQ(mRecorder.mCalls, std::vector<std::string>{"thunder 255"});
}

TEST_F(EventQueueTest, StandingsSetPlacesAndNeighboursAndSkipBadSlots)
{
    SetEventHandlers(nullptr);
    Event event;
    // The payload is three sector times of four bytes each, then one slot ID per place; 12 + 4
    // bytes therefore describe four places.
    event.Set(ECLASS_SYS, ETYPE_STANDINGS, 12 + 4, 255, 0.0f, ESEND_GUARANTEED);
    const float sectors[3] = {30.5f, 31.0f, 29.0f};
    std::memcpy(event.mPayload, sectors, sizeof sectors);
    // Slot 200 does not exist and is skipped, but it uses up place 3, so slot 1 is fourth.
    const uint8_t order[4] = {2, 0, 200, 1};
    std::memcpy(event.mPayload + 12, order, sizeof order);
    DispatchEvent(event);
    EXPECT_EQ(gSlots[2].mScore.mPlace, 1);
    EXPECT_EQ(gSlots[0].mScore.mPlace, 2);
    EXPECT_EQ(gSlots[1].mScore.mPlace, 4);
    EXPECT_EQ(gSlots[2].mScore.mAhead, nullptr);
    EXPECT_EQ(gSlots[2].mScore.mBehind, &gSlots[0]);
    // Index 1 is the second of the three sector times, read back from the leader's score.
    EXPECT_EQ(gSlots[2].mScore.GetSectorTime(1), 31.0f);

    // More places than there are race slots: dropped whole.
    event.Set(ECLASS_SYS, ETYPE_STANDINGS, 12 + 105, 255, 0.0f, ESEND_GUARANTEED);
    DispatchEvent(event);
    EXPECT_EQ(gSlots[2].mScore.mPlace, 1);
}

TEST_F(EventQueueTest, OrdersSkipRepeatedSlots)
{
    SetEventHandlers(nullptr);
    // A repeated slot keeps its first place and is nobody's neighbour at the second.
    Event event;
    event.Set(ECLASS_SYS, ETYPE_STANDINGS, 12 + 4, 255, 0.0f, ESEND_GUARANTEED);
    // Slot 1 appears at places 1 and 3. The second entry is ignored.
    const uint8_t standings[4] = {1, 0, 1, 2};
    std::memcpy(event.mPayload + 12, standings, sizeof standings);
    DispatchEvent(event);
    EXPECT_EQ(gSlots[1].mScore.mPlace, 1);
    EXPECT_EQ(gSlots[1].mScore.mBehind, &gSlots[0]);
    EXPECT_EQ(gSlots[0].mScore.mBehind, nullptr);
    // The ignored entry still takes place 3, so slot 2 is fourth. No valid car stands directly
    // before it, hence no neighbour ahead.
    EXPECT_EQ(gSlots[2].mScore.mPlace, 4);
    EXPECT_EQ(gSlots[2].mScore.mAhead, nullptr);

    // The qualifying order on a client: the repeat does not move slot 2 to place 3.
    gGameState.mMode = 2;
    // One slot ID per starting place, without the sector times that open the standings.
    const uint8_t order[3] = {2, 0, 2};
    event.Set(ECLASS_SYS, ETYPE_QUALIFYING_ORDER, 3, 255, 0.0f, ESEND_GUARANTEED);
    std::memcpy(event.mPayload, order, sizeof order);
    DispatchEvent(event);
    EXPECT_EQ(gSlots[2].mScore.mStartPlace, 1);
    EXPECT_EQ(gSlots[0].mScore.mStartPlace, 2);
}

TEST_F(EventQueueTest, PeersMayNotSendRaceControl)
{
    // The second argument of InsertEvent tells whether the event came from the server. A flag is
    // accepted only with it set, while a location may come from a peer.
    Event flag;
    flag.Set(ECLASS_SYS, ETYPE_FLAG, 2, 255, 0.0f, ESEND_GUARANTEED);
    Event location;
    location.Set(ECLASS_LOC, ETYPE_ZIPLOC, 52, 1, 0.0f, ESEND_NORMAL);
    gGameState.mMode = 3;
    EXPECT_FALSE(InsertEvent(flag, false));
    EXPECT_TRUE(InsertEvent(location, false));
    gGameState.mMode = 2;
    EXPECT_FALSE(InsertEvent(flag, false));
    EXPECT_TRUE(InsertEvent(flag, true));
    // Just the peer's location and the server's flag were queued; the refused events left nothing
    // behind.
    EXPECT_EQ(gIncomingQueue.NumEvents(), 2);

    Event broken = location;
    // Sets the ten size bits, which start at bit 8, to 1023, more than a payload can hold.
    broken.mHeader |= 1023u << 8;
    EXPECT_FALSE(InsertEvent(broken, true));
    // Class 7 in the top three bits does not exist. Both broken events are refused although they
    // are marked as coming from the server.
    broken.mHeader = 7u << 29;
    EXPECT_FALSE(InsertEvent(broken, true));
    EXPECT_EQ(gIncomingQueue.NumEvents(), 2);
}

// During a session a peer's bad events and a flood that fills the queue are dropped quietly:
// the trace may not be written then, and its check would otherwise report every frame.
TEST_F(EventQueueTest, DropsWhileASessionRunsAreQuiet)
{
    test::BoxProbe probe;
    // The running state is what keeps the drops quiet, so it is set before the first bad event.
    gGameState.SetState(GSTATE_DYN);
    gGameState.mMode = 3;
    Event flag;
    flag.Set(ECLASS_SYS, ETYPE_FLAG, 2, 255, 0.0f, ESEND_GUARANTEED);
    EXPECT_FALSE(InsertEvent(flag, false));
    Event broken;
    broken.Set(ECLASS_LOC, ETYPE_ZIPLOC, 52, 1, 0.0f, ESEND_NORMAL);
    broken.mHeader = 7u << 29;
    EXPECT_FALSE(InsertEvent(broken, true));
    // Overfills the queue by 7 to cause drops of the second kind, in addition to the two refused
    // events.
    for (int32_t i = 0; i < 1030; ++i)
        gMainQueue.Alloc(true)->Set(ECLASS_SYS, ETYPE_PHASE, 8, 255, 0.0f, ESEND_GUARANTEED);
    EXPECT_EQ(gMainQueue.NumDropped(), 7);
    // The state is left before the boxes are counted, so a report held back until then would also
    // be noticed.
    gGameState.SetState(GSTATE_ENTER);
    EXPECT_EQ(probe.Count(), 0u);
}

} // namespace
