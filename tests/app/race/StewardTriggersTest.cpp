// The trigger polygons' tags and the three responses: unknown cars, the safety car's
// crossings, the pit-lane entry's reminder and exit hook, and the corner markers.
#include "app/support/LifeCycleTrace.h"
#include "app/support/RaceField.h"
#include "app/support/TimingLines.h"

#include "app/camera/CamMan.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitSounds.h"
#include "app/race/SafetyCar.h"
#include "app/race/Steward.h"
#include "app/shell/CornerMarkers.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/support/PitRadio.h"
#include "app/track/Driver.h"
#include "app/track/Waypoint.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkActor.h"
#include "engine/util/LittleEndian.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace qorv
{
namespace
{

// Holds what the response tests share: a contact that can be made again at will, and a reader for
// the main queue. The steward, slots, game state and queue are globals, so TearDown undoes what
// tests leave in them.
class StewardTriggersTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The scenes are locals of the tests and are gone by now, so the steward must let go of
        // its pointers to their polygons.
        gSteward.FindTriggerPolygons(nullptr);
        gSlots[kMaxRaceVehicles + AV_SAFETY_CAR].mVehicle.SetControl(CONTROL_NONE, false);
        gGameState.mSession = GSESS_PRACTICE1;
        gGameState.mPhase = GPHASE_BEFORE;
        gMainQueue.Clear();
    }

    // A moving instance whose collision point has met a polygon.
    struct Contact
    {
        // The wall is given the mesh flag so that it takes part in collisions. The car gets one
        // collision point without a segment; Touch supplies that before each test.
        Contact()
        {
            wall = test::AddTriggerQuad(scene, "WALL", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, -5.0f, 5.0f);
            wall->SetMeshFlag(1, 0);
            car.CreateCollisionPoints(nullptr, 1);
        }
        // Sweeps the point from x = -1 to 1 through the wall at x = 0 and tells whether a contact
        // resulted. Callers assert this first, as finding no contact after a response proves
        // nothing unless there was one before.
        bool Touch()
        {
            const float segment[6] = {-1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
            car.SetCollisionPoint(segment, 0);
            car.TestCollision(wall, 1);
            return Held();
        }
        bool Held() const
        {
            zelkCollisionContact contact;
            return car.GetCollisionContact(0, contact) != 0;
        }
        // The scene is declared before the car, so it is destroyed after it.
        zelkScene scene;
        zelkInstance* wall = nullptr;
        zelkInstance car{"VEHICLE", ZELK_INSTANCE_MOVEABLE};
    };

    // Empties the whole queue and returns the system events of one type. Events of other types are
    // dropped on the way, so a second call finds only what was posted since.
    static std::vector<Event> Queued(int32_t type)
    {
        std::vector<Event> events;
        Event event;
        while (gMainQueue.NextEvent(event) != 0)
            if (event.GetType() == type && event.GetClass() == ECLASS_SYS)
                events.push_back(event);
        return events;
    }
};

TEST_F(StewardTriggersTest, PolygonsAreTaggedWithTheirCodes)
{
    zelkScene scene;
    const Vector3 across{1.0f, 0.0f, 0.0f};
    // Corner codes start at 100 and run on from one kind to the next: LR3 is 114 and RL1 is 115.
    // The pit-lane codes are negative.
    const struct
    {
        const char* name;
        int32_t tag;
    } cases[] = {{"XPITIN", -11}, {"XPITOUT", -25}, {"XFINISH", 0}, {"XSECTOR2", 2},
                 {"XCORNERL1", 100}, {"XCORNERR2", 107}, {"XCORNERLR3", 114}, {"XCORNERRL1", 115}};
    std::vector<zelkInstance*> polygons;
    for (const auto& c : cases)
        polygons.push_back(test::AddTriggerQuad(scene, c.name, {0.0f, 0.0f, 0.0f}, across, -1.0f, 1.0f));
    gSteward.FindTriggerPolygons(&scene);
    for (size_t i = 0; i < polygons.size(); ++i)
    {
        // The start value is no valid code here. A 0 would look like the finish line's tag if
        // GetTag wrote nothing.
        uint32_t tag = 12345;
        polygons[i]->GetTag(&tag, 2048);
        // Tags are stored unsigned, so the cast brings back the negative pit-lane codes.
        EXPECT_EQ(static_cast<int32_t>(tag), cases[i].tag) << cases[i].name;
    }
    // A corner's index is its code less 100, so XCORNERR2 with 107 is at 7. No polygon has code
    // 101, and index 1 stays null.
    EXPECT_EQ(gSteward.mCornerPolys[7], polygons[5]);
    EXPECT_EQ(gSteward.mCornerPolys[1], nullptr);
}

TEST_F(StewardTriggersTest, SetupRegistersTheHandlersOnceAndCornersOnlyWithTheirMarkers)
{
    // Markers are off first, so the second pass sets up again over names already registered and
    // must add only the corner response.
    for (const int32_t markers : {0, 1})
    {
        gPlrFile.DRIVEAIDS_corner_markers.Set(markers);
        // Clears any older error, so the code read below comes from this set-up alone.
        ZelkClearLastError(nullptr);
        gSteward.Setup();
        int32_t code = 0;
        ZelkGetLastError(nullptr, &code, nullptr);
        EXPECT_EQ(code, 0) << "a second set-up finds its names registered";
        EXPECT_NE(ZelkFindActor("VEHICLE"), nullptr);
        for (const char* name : {"TIMING", "PITSTOP"})
        {
            ASSERT_NE(ZelkFindResponse(name), nullptr) << name;
            // The response carries the steward's address as its user value, which must be the
            // global one.
            EXPECT_EQ(ZelkFindResponse(name)->userValue, reinterpret_cast<uintptr_t>(&gSteward));
        }
        EXPECT_EQ(ZelkFindResponse("CORNER") != nullptr, markers != 0);
    }
}

TEST_F(StewardTriggersTest, TheCollisionManagerTestsTheCarsAgainstTheFoundPolygons)
{
    zelkScene scene;
    const Vector3 across{1.0f, 0.0f, 0.0f};
    for (const char* name : {"XFINISH", "XPITOUT", "XCORNERR3"})
        test::AddTriggerQuad(scene, name, {0.0f, 0.0f, 0.0f}, across, -1.0f, 1.0f);
    // The scene has a finish line, a pit exit and one corner. With markers all three are counted;
    // without them the corner is left out.
    const struct
    {
        int32_t markers;
        int32_t scoring;
    } cases[] = {{1, 3}, {0, 2}};
    for (const auto& c : cases)
    {
        gPlrFile.DRIVEAIDS_corner_markers.Set(c.markers);
        // The order matters: the marker setting is read when polygons are found or counted, and
        // Init has to come after the search to see its result.
        gSteward.FindTriggerPolygons(&scene);
        gCollisionMan.Init();
        EXPECT_EQ(gCollisionMan.MaxOf(COT_SCORING), c.scoring) << c.markers;
    }
    gSteward.FindTriggerPolygons(nullptr);
    gCollisionMan.Init();
    EXPECT_EQ(gCollisionMan.MaxOf(COT_SCORING), 0);
    gCollisionMan.Clear();
}

TEST_F(StewardTriggersTest, AnUnknownCarOnlyClearsItsContactAndIsTraced)
{
    test::RaceField field(1);
    test::BoxProbe probe;
    ASSERT_TRUE(test::TraceCapture::Start());
    Contact contact;
    using Response = int32_t (Steward::*)(const TriggerCrossing&);
    // The responses and tags run in parallel, so each response is called with a code of its own
    // kind.
    const Response responses[] = {&Steward::OnTimingResponse, &Steward::OnPitStopResponse,
                                  &Steward::OnCornerResponse};
    const int32_t tags[] = {XID_FINISH, XID_PITIN, XID_CORNER};
    for (int32_t r = 0; r < 3; ++r)
    {
        // The IDs lie on both sides of the valid range, just outside it and far off, since they
        // would otherwise index the slots.
        for (const int32_t id : {-1, -104, 105, 1000})
        {
            // The contact is made anew each round because the response before has cleared it.
            ASSERT_TRUE(contact.Touch());
            EXPECT_EQ((gSteward.*responses[r])(TriggerCrossing{id, tags[r], 0.5f, &contact.car, 0}), 0);
            EXPECT_FALSE(contact.Held()) << r << " " << id;
        }
        // A known car's crossing clears its contact too.
        ASSERT_TRUE(contact.Touch());
        (gSteward.*responses[r])(TriggerCrossing{0, tags[r], 0.5f, &contact.car, 0});
        EXPECT_FALSE(contact.Held()) << r;
    }
    EXPECT_EQ(probe.Count(), 0u);
    EXPECT_NE(test::TraceCapture::Take().find("unknown slot 105"), std::string::npos);
}

TEST_F(StewardTriggersTest, TheAIDrivenSafetyCarPostsANewLineOnly)
{
    // The slot is looked up with AV_SAFETY_CAR added while the crossings name kMaxRaceVehicles
    // alone; the test needs both to mean the same slot.
    Slot& safetyCar = gSlots[kMaxRaceVehicles + AV_SAFETY_CAR];
    // The safety car's last line must differ from sector 1, or the first crossing would be no
    // change.
    gSafetyCar.mSector = 0;
    const TriggerCrossing sector1{kMaxRaceVehicles, XID_SECTOR1, 0.5f};
    // Driven by its own controls: nothing.
    gSteward.OnTimingResponse(sector1);
    EXPECT_TRUE(Queued(ETYPE_CHECKPOINT).empty());
    EXPECT_EQ(gSafetyCar.mSector, 0);

    safetyCar.mVehicle.SetControl(CONTROL_AI, false);
    gSteward.OnTimingResponse(sector1);
    std::vector<Event> events = Queued(ETYPE_CHECKPOINT);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].GetOwner(), kMaxRaceVehicles);
    // The payload is two 4-byte values. The first is 0; the second has the line, 1, in its low 16
    // bits and all ones in its high 16 bits.
    EXPECT_EQ(events[0].GetSize(), 8);
    EXPECT_EQ(events[0].mTime, 0.0f);
    EXPECT_EQ(GetInt(events[0].mPayload, 0), 0);
    EXPECT_EQ(GetU32(events[0].mPayload, 4), 0xffff0001u);

    // The same line again is no change.
    gMainQueue.Clear();
    gSteward.OnTimingResponse(sector1);
    EXPECT_TRUE(Queued(ETYPE_CHECKPOINT).empty());
    // Nor do its pit-lane and corner crossings do anything.
    gSteward.OnPitStopResponse(TriggerCrossing{kMaxRaceVehicles, XID_PITIN, 0.5f});
    EXPECT_EQ(safetyCar.mVehicle.mPitModel.mInPitLane, 0);
}

TEST_F(StewardTriggersTest, ThePlayerHearsThePitLimiterAndTheCamerasTheExit)
{
    test::RaceField field(2);
    // Catches the radio messages for this test. TakeOne gives -1 when there is none, as for the
    // car in slot 1, and message 13 for the player in slot 0.
    const test::PitRadio radio;
    gSteward.OnPitStopResponse(TriggerCrossing{1, XID_PITIN, 0.5f});
    EXPECT_EQ(test::PitRadio::TakeOne(), -1);
    gSteward.OnPitStopResponse(TriggerCrossing{0, XID_PITIN, 0.5f});
    EXPECT_EQ(test::PitRadio::TakeOne(), 13);

    // The count belongs to the global camera manager and may not start at 0, so the checks compare
    // with its value before the crossings.
    const int32_t exits = gCamMan.GetPitLaneExits();
    gSteward.OnPitStopResponse(TriggerCrossing{1, XID_PITOUT, 0.5f});
    EXPECT_EQ(gCamMan.GetPitLaneExits(), exits);
    gSteward.OnPitStopResponse(TriggerCrossing{0, XID_PITOUT, 0.5f});
    EXPECT_EQ(gCamMan.GetPitLaneExits(), exits + 1);
}

// A computer car pushed or run wide over the pit-lane entry line, asking for no stop and racing
// on along the track, has not entered the lane: it was left in the lane's state at the pit
// speed limit, which only the exit line ended, and lapped the track at it. A car that heads into
// the lane, or follows it, enters.
TEST_F(StewardTriggersTest, AComputerCarOverTheEntryLineWithoutAStopRacesOn)
{
    test::RaceField field(2);
    gGameState.mSession = GSESS_RACE1;
    gGameState.mPhase = GPHASE_GREEN;
    Slot& car = gSlots[1];
    const float limit = gSteward.mPitSpeedLimit;
    // A known limit makes the driver's limit recognisable below. The steward is global, so the
    // former value is saved and put back at the end.
    gSteward.mPitSpeedLimit = 22.2f;
    // The driver takes its events as a prepared session gives them.
    car.mDriver.mEventCapacity = Driver::kEventCapacity;
    // Either branch is enough to enter: wanting the pit while still on the main track, or being on
    // the pit branch already. Only a car with both on the main track races on.
    const struct
    {
        int32_t wanted;
        int32_t branch;
        bool enters;
    } cases[] = {{BID_MAIN, BID_MAIN, false}, {BID_PIT, BID_MAIN, true}, {BID_MAIN, BID_PIT, true}};
    for (const auto& c : cases)
    {
        Driver& driver = car.mDriver;
        driver.mWantedBranch = c.wanted;
        driver.mBranch = c.branch;
        // Lifts the limit a previous case may have set, which would otherwise pass for this one's.
        driver.mSpeedLimit = Driver::kNoLimit;
        gSteward.OnPitStopResponse(TriggerCrossing{1, XID_PITIN, 0.5f});
        const PitModel& pit = car.mVehicle.mPitModel;
        EXPECT_EQ(pit.mInPitLane != 0, c.enters) << c.wanted << " " << c.branch;
        EXPECT_EQ(pit.mState, c.enters ? PITSTATE_ENTERING : PITSTATE_NONE) << c.wanted << " " << c.branch;
        // Exact equality holds because the driver receives the very same float.
        EXPECT_EQ(driver.mSpeedLimit == 22.2f, c.enters) << c.wanted << " " << c.branch;
        // Takes the car out of the lane again, so that the next case starts from outside it.
        car.mVehicle.mPitModel.ExitPitLane();
    }
    gSteward.mPitSpeedLimit = limit;
}

TEST_F(StewardTriggersTest, TheCornerMarkerShowsForThePlayerOutsideRacesOrAtGreen)
{
    test::RaceField field(2);
    gSimClock.mTime = 10.0;
    // Outside races the phase does not matter; in a race the marker shows at green alone, not in
    // the formation or safety car phases. The last case has everything right but the car, which is
    // not the player's.
    const struct
    {
        int32_t session;
        int32_t phase;
        int32_t slot;
        int32_t marker;
    } cases[] = {
        {GSESS_PRACTICE1, GPHASE_BEFORE, 0, 7},     {GSESS_TESTDAY, GPHASE_GREEN, 0, 7},
        {GSESS_RACE1, GPHASE_GREEN, 0, 7},          {GSESS_RACE2, GPHASE_GREEN, 0, 7},
        {GSESS_RACE1, GPHASE_FORMATION, 0, -1},     {GSESS_RACE1, GPHASE_SAFETY_CAR, 0, -1},
        {GSESS_PRACTICE1, GPHASE_GREEN, 1, -1},
    };
    for (const auto& c : cases)
    {
        // No marker is showing at the start, so a 7 can come only from this crossing, whose code
        // is 7 past the first corner's.
        gCornerMarkers.mIndex = -1;
        gCornerMarkers.mTimeLeft = 1.0f;
        gGameState.mSession = c.session;
        gGameState.mPhase = c.phase;
        gSteward.OnCornerResponse(TriggerCrossing{c.slot, XID_CORNER + 7, 0.5f});
        EXPECT_EQ(gCornerMarkers.mIndex, c.marker) << c.session << " " << c.phase << " " << c.slot;
        // The display time is checked only where a marker appears, as a refused crossing has none
        // to start.
        if (c.marker >= 0)
        {
            EXPECT_EQ(gCornerMarkers.mTimeLeft, CornerMarkers::kShowSeconds);
        }
    }
    // TearDown does not touch the clock, so it is put back here.
    gSimClock.mTime = 0.0;
}

} // namespace
} // namespace qorv
