// Race control's events: each type's golden bytes as race control writes them, every one
// of them kept by its type's rule, and what breaks a rule dropped before any handler.
#include "app/slots/SysEventRules.h"
#include "app/core/GameState.h"
#include "app/slots/Event.h"
#include "app/slots/EventDispatch.h"
#include "engine/util/LittleEndian.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

const std::string kSysEventFixtures = std::string(CHICANE_FIXTURES_DIR) + "/app/events/";

// Writes the low byte first whatever the machine's own byte order, as the golden files need: 328,
// or 0x0148, becomes 48 01.
void PutSysEventU16(uint8_t* record, size_t offset, uint16_t value)
{
    record[offset] = static_cast<uint8_t>(value);
    record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// One golden event: the file with its packed bytes, the header values, and a function that writes
// the payload. The size is given apart from the filler, so the two have to agree.
struct SysEventCase
{
    const char* file;
    int32_t type;
    int32_t size;
    int32_t owner;
    int32_t sendMode;
    float time;
    std::function<void(uint8_t*)> fill;
};

// Built once, on the first call, and shared by the tests. Each type has a single row, which lets a
// test look an event up by type alone. The chat row copies 21 characters and their closing zero
// into a payload of 23, so the last byte is whatever the event itself holds there, and the golden
// file covers it too.
const std::vector<SysEventCase>& GoldenSysEvents()
{
    static const std::vector<SysEventCase> cases = {
        {"sys-06-chat.bin", ETYPE_CHAT, 23, 255, 0, 12.5f,
         [](uint8_t* p) { std::memcpy(p, "Cannot Wave Green Yet", 22); }},
        {"sys-07-standings.bin", ETYPE_STANDINGS, 15, 255, 0, 12.5f,
         [](uint8_t* p)
         {
             // Three floats take bytes 0 to 11 and three single bytes follow, which makes the size
             // of 15.
             PutFloat(p, 0, 31.5f);
             PutFloat(p, 4, 30.25f);
             PutFloat(p, 8, 29.0f);
             p[12] = 4;
             p[13] = 0;
             p[14] = 9;
         }},
        {"sys-08-checkpoint.bin", ETYPE_CHECKPOINT, 8, 104, 0, 0.0f,
         [](uint8_t* p)
         {
             PutInt(p, 0, 0);
             PutSysEventU16(p, 4, 1);
             PutSysEventU16(p, 6, 0xFFFF);
         }},
        {"sys-10-newstations.bin", ETYPE_NEWSTATIONS, 4, 255, 0, 12.5f,
         [](uint8_t* p)
         {
             // Each station word holds one number in its low six bits and another above them: (3
             // << 6) | 2 is 194.
             PutSysEventU16(p, 0, (3 << 6) | 2);
             PutSysEventU16(p, 2, (5 << 6) | 8);
         }},
        {"sys-11-updatestations.bin", ETYPE_UPDATESTATIONS, 2, 255, 0, 12.5f,
         [](uint8_t* p) { PutSysEventU16(p, 0, 3); }},
        {"sys-18-schedule.bin", ETYPE_COUNTDOWN, 8, 255, 3, 12.5f,
         [](uint8_t* p)
         {
             PutFloat(p, 0, 15.0f);
             PutFloat(p, 4, 21.5f);
         }},
        {"sys-19-phase.bin", ETYPE_PHASE, 8, 255, 3, 12.5f,
         [](uint8_t* p)
         {
             PutInt(p, 0, GPHASE_COUNTDOWN);
             PutFloat(p, 4, 1830.0f);
         }},
        {"sys-20-skiptime.bin", ETYPE_FORMATION_START, 4, 255, 3, 12.5f,
         [](uint8_t* p) { PutFloat(p, 0, 95.0f); }},
        {"sys-21-flag.bin", ETYPE_FLAG, 2, 255, 3, 12.5f,
         [](uint8_t* p)
         {
             // The first byte is the flag and the second its cause; 255 is accepted as a cause,
             // while 104 is refused further down.
             p[0] = 1;
             p[1] = 255;
         }},
        {"sys-29-exittraffic-on.bin", ETYPE_STEWARD_BIT_SET, 0, 255, 0, 12.5f, [](uint8_t*) {}},
        {"sys-30-exittraffic-off.bin", ETYPE_STEWARD_BIT_CLEAR, 0, 255, 0, 12.5f, [](uint8_t*) {}},
        {"sys-33-trackorder.bin", ETYPE_TRACK_ORDER, 4, 255, 3, 12.5f,
         [](uint8_t* p)
         {
             // The closing 255 brings three entries to an even size; a track order of five bytes
             // is refused.
             const uint8_t order[] = {5, 9, 12, 255};
             std::memcpy(p, order, sizeof order);
         }},
        {"sys-36-safetycarlap.bin", ETYPE_SAFETYCAR_LAP, 0, 255, 3, 12.5f, [](uint8_t*) {}},
        {"sys-37-movetoback.bin", ETYPE_MOVE_TO_BACK, 0, 7, 3, 12.5f, [](uint8_t*) {}},
        {"sys-38-qualifyingorder.bin", ETYPE_QUALIFYING_ORDER, 3, 255, 3, 12.5f,
         [](uint8_t* p)
         {
             p[0] = 9;
             p[1] = 4;
             p[2] = 0;
         }},
        {"sys-39-rejoin.bin", ETYPE_ORDER_ENTRY, 4, 7, 3, 12.5f, [](uint8_t* p) { PutInt(p, 0, 2); }},
        {"sys-40-remove.bin", ETYPE_REMOVE_FROM_ORDER, 0, 7, 3, 12.5f, [](uint8_t*) {}},
        {"sys-41-pull.bin", ETYPE_PULL_VEHICLE, 0, 7, 3, 12.5f, [](uint8_t*) {}},
    };
    return cases;
}

// Returns a new event each time, so a test can spoil its own without touching the shared table.
Event BuildSysEvent(const SysEventCase& c)
{
    Event event;
    event.Set(ECLASS_SYS, c.type, c.size, c.owner, c.time, c.sendMode);
    c.fill(event.mPayload);
    return event;
}

TEST(SysEventRulesTest, EachEventIsItsGoldenBytesAndKeepsItsRule)
{
    gGameState.mSession = GSESS_RACE1;
    for (const SysEventCase& c : GoldenSysEvents())
    {
        const Event event = BuildSysEvent(c);
        // The buffer is exactly the packed size, and WritePacked has to report the same number, so
        // neither a refusal nor a short write can pass.
        std::vector<uint8_t> bytes(event.PackedSize());
        ASSERT_EQ(event.WritePacked(bytes.data(), bytes.size()), bytes.size()) << c.file;
        const std::string golden = test::TempDir::Read(kSysEventFixtures + c.file);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), golden) << c.file;
        // Looked up on its own, so that a type without a rule fails here under its file name and
        // is not mistaken for a broken rule.
        ASSERT_NE(FindSysEventRule(c.type), nullptr) << c.file;
        EXPECT_TRUE(IsSysEventSound(event)) << c.file;
    }
}

// Counts what reaches the handlers.
class SysEventCounter : public EventHandlers
{
public:
    void SetFlag(int32_t, int32_t) override { ++mCalls; }
    void StartCountdown(float, float) override { ++mCalls; }
    void ChangePhase(int32_t, float) override { ++mCalls; }
    void StartFormation(float) override { ++mCalls; }
    void MoveToBackOfQualifying(Slot&) override { ++mCalls; }
    void SetQualifyingPlace(Slot&, int32_t) override { ++mCalls; }
    void SetOrderEntry(Slot&, uint32_t, float, bool) override { ++mCalls; }
    void ApplyStations(const Event&) override { ++mCalls; }
    void UnpackTrackOrder(const Event&) override { ++mCalls; }
    // Set to zero by the test before a dispatch, so that the count belongs to that event.
    int32_t mCalls = 0;
};

// Each case takes a golden event, which keeps its rule, and spoils one thing in it, so a refusal
// can only come from that change. The second half sends golden events through the same counter to
// show that the zero counts are the rule's work and not those of a dispatcher that calls nothing.
TEST(SysEventRulesTest, AnEventThatBreaksItsRuleIsDroppedBeforeAnyHandler)
{
    const auto golden = [](int32_t type)
    {
        for (const SysEventCase& c : GoldenSysEvents())
            if (c.type == type)
                return BuildSysEvent(c);
        // Reached only for a type without a row; it gives a default event.
        return Event();
    };
    // Sizes are spoilt as well as values. Stations take two bytes each, so 3 bytes end in half a
    // station and 34 bytes make 17 of them.
    const struct
    {
        const char* what;
        int32_t type;
        std::function<void(Event&)> spoil;
    } cases[] = {
        {"flag 9", ETYPE_FLAG, [](Event& e) { e.mPayload[0] = 9; }},
        {"flag cause 104", ETYPE_FLAG, [](Event& e) { e.mPayload[1] = 104; }},
        {"flag of 3 bytes", ETYPE_FLAG, [](Event& e) { e.SetSize(3); }},
        {"schedule not finite", ETYPE_COUNTDOWN, [](Event& e) { PutFloat(e.mPayload, 4, NAN); }},
        {"schedule of 4 bytes", ETYPE_COUNTDOWN, [](Event& e) { e.SetSize(4); }},
        {"phase 9", ETYPE_PHASE, [](Event& e) { PutInt(e.mPayload, 0, 9); }},
        {"phase -1", ETYPE_PHASE, [](Event& e) { PutInt(e.mPayload, 0, -1); }},
        {"phase end infinite", ETYPE_PHASE, [](Event& e) { PutFloat(e.mPayload, 4, INFINITY); }},
        {"skip time not finite", ETYPE_FORMATION_START, [](Event& e) { PutFloat(e.mPayload, 0, NAN); }},
        {"move of owner 104", ETYPE_MOVE_TO_BACK, [](Event& e) { e.SetOwner(104); }},
        {"rejoin of owner 255", ETYPE_ORDER_ENTRY, [](Event& e) { e.SetOwner(255); }},
        {"rejoin of 8 bytes", ETYPE_ORDER_ENTRY, [](Event& e) { e.SetSize(8); }},
        {"qualifying of 105 cars", ETYPE_QUALIFYING_ORDER, [](Event& e) { e.SetSize(105); }},
        {"stations of odd size", ETYPE_NEWSTATIONS, [](Event& e) { e.SetSize(3); }},
        {"17 stations", ETYPE_UPDATESTATIONS, [](Event& e) { e.SetSize(34); }},
        {"track order of odd size", ETYPE_TRACK_ORDER, [](Event& e) { e.SetSize(5); }},
        {"chat without text", ETYPE_CHAT, [](Event& e) { e.SetSize(0); }},
        {"chat of 160 bytes", ETYPE_CHAT, [](Event& e) { e.SetSize(160); }},
    };
    SysEventCounter counter;
    SetEventHandlers(&counter);
    // The warm-up, because a move to the back reaches its handler in that session and not in the
    // race.
    gGameState.mSession = GSESS_WARMUP;
    gGameState.mPhase = GPHASE_GREEN;
    // Both modes are needed: the move to the back is shown to arrive in mode 3 and the other types
    // in mode 2, so in a single mode some events might be dropped for the mode and not for their
    // rule.
    for (const int32_t mode : {3, 2})
    {
        gGameState.mMode = mode;
        for (const auto& c : cases)
        {
            Event event = golden(c.type);
            c.spoil(event);
            // The rule is asked directly as well, since a count of zero alone would also fit an
            // event that has no handler here, such as chat.
            EXPECT_FALSE(IsSysEventSound(event)) << c.what;
            counter.mCalls = 0;
            DispatchEvent(event);
            EXPECT_EQ(counter.mCalls, 0) << c.what;
        }
    }
    // Unspoilt, each reaches its handler where it applies.
    gGameState.mMode = 2;
    for (const int32_t type :
         {ETYPE_FLAG, ETYPE_COUNTDOWN, ETYPE_PHASE, ETYPE_FORMATION_START, ETYPE_QUALIFYING_ORDER,
          ETYPE_NEWSTATIONS, ETYPE_TRACK_ORDER, ETYPE_ORDER_ENTRY})
    {
        counter.mCalls = 0;
        DispatchEvent(golden(type));
        // More than zero and not exactly one, as one event may lead to several calls, for instance
        // one for each car of a qualifying order.
        EXPECT_GT(counter.mCalls, 0) << type;
    }
    gGameState.mMode = 3;
    counter.mCalls = 0;
    DispatchEvent(golden(ETYPE_MOVE_TO_BACK));
    EXPECT_EQ(counter.mCalls, 1);
    // Outside the warm-up no car is moved back.
    gGameState.mSession = GSESS_RACE1;
    DispatchEvent(golden(ETYPE_MOVE_TO_BACK));
    // The count was not set back after the warm-up's move, so staying at 1 means the second
    // dispatch called nothing.
    EXPECT_EQ(counter.mCalls, 1);
    // The dispatcher was given the address of a local counter, which has to be withdrawn before
    // the counter goes out of scope.
    SetEventHandlers(nullptr);
}

TEST(SysEventRulesTest, APlayersChatLineOfAnySizeUpTo159IsSound)
{
    // Sizes 1 and 159 are the ends of the accepted range; 0 and 160 are refused in the test above.
    for (const int32_t size : {1, 22, 23, 100, 159})
    {
        Event event;
        event.Set(ECLASS_SYS, ETYPE_CHAT, size, 5, 1.0f, ESEND_GUARANTEED);
        // Fills the text with mixed bytes, some zero or above 127: i = 7 gives 259, stored as 3.
        // At size 159 the last byte is 214, so a line need not end in a zero to be sound.
        for (int32_t i = 0; i < size; ++i)
            event.mPayload[i] = static_cast<uint8_t>(i * 37);
        EXPECT_TRUE(IsSysEventSound(event)) << size;
    }
}

} // namespace
} // namespace qorv
