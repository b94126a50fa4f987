/*
 * Checks the form in which events are stored and sent: the header word, the packed bytes and the
 * payload of each kind of event. A location is written through a ZipLoc placed over an event,
 * compressed to 40 bytes, packed and later expanded again; a SimpleLoc is a smaller form that is
 * built from such an event and turned back into one on arrival. Packed events are compared byte
 * for byte with fixture files, and other tests send values through a codec and compare what
 * returns within the size of its steps. Limits are tested with values just outside them, often
 * with a BoxProbe counting the reports.
 */
#include "app/slots/Event.h"
#include "app/core/GameState.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/LocationCodec.h"
#include "app/slots/SimpleLoc.h"
#include "app/slots/ZipLoc.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "engine/util/Rotation.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace qorv;

namespace
{

// The directory comes from the build as a macro.
const std::string kFixtures = std::string(CHICANE_FIXTURES_DIR) + "/app/events/";

// Takes the buffer size from PackedSize and expects WritePacked to fill exactly that. The check is
// an EXPECT because the fatal ASSERT form cannot be used in a function that returns a value.
std::vector<uint8_t> Packed(const Event& event)
{
    std::vector<uint8_t> bytes(event.PackedSize());
    EXPECT_EQ(event.WritePacked(bytes.data(), bytes.size()), bytes.size());
    return bytes;
}

// Copies the text into unsigned bytes so that it can be compared directly with the result of
// Packed.
std::vector<uint8_t> Fixture(const std::string& name)
{
    const std::string text = test::TempDir::Read(kFixtures + name);
    return {text.begin(), text.end()};
}

// A compressed location event whose fields cover every part of the payload.
Event GoldenZipLoc()
{
    // Two fixture files, ziploc-compressed.bin and simpleloc.bin, are compared with events made
    // from these values, so a value changed here can make them differ.
    Event event;
    event.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, 3, 100.0f, ESEND_NORMAL);
    // The ZipLoc writes straight into the event's payload, which is why returning the event is
    // enough.
    ZipLoc loc(event);
    loc.SetSteering(0.5f);
    loc.SetFlagA7(true);
    loc.SetGear(3);
    loc.SetThrottle(1.0f);
    loc.SetCurrentDriver(1);
    loc.SetEngineSpeed(700.0f);
    loc.SetPartFlags(5);
    loc.SetViewedSlot(7);
    loc.SetLevel(1.0f);
    loc.SetFlagsB(0x81);
    loc.SetWheel(0, 0.05f, -30.0f);
    loc.SetWheel(1, 0.2f, 2.0f);
    loc.SetWheel(2, -0.01f, 100.0f);
    loc.SetWheel(3, 0.0f, 0.0f);
    loc.SetVelocityAndRotation({10.0f, -1.0f, -40.0f}, {0.1f, 0.5f, -0.2f});
    loc.SetPlanarAcceleration({2.0f, 0.0f, -3.5f});
    // The expanded form keeps the pose as plain floats; only compression rounds it.
    loc.SetExpandedPose({1234.5f, 12.25f, -567.75f}, {});
    return event;
}

// Runs with a race session, because Set stamps each event with the session of gGameState, and
// returns to practice afterwards.
class EventTest : public ::testing::Test
{
protected:
    void SetUp() override { gGameState.mSession = GSESS_RACE1; }
    void TearDown() override { gGameState.mSession = GSESS_PRACTICE1; }
};

TEST_F(EventTest, HeaderWordPacksEveryField)
{
    Event event;
    event.Set(ECLASS_SYS, ETYPE_FLAG, 2, 255, 1.5f, ESEND_GUARANTEED);
    // The top three bits hold 4, the class; the ten bits from bit 8 hold the size 2; the low byte
    // 0xFF is owner 255.
    EXPECT_EQ(event.mHeader, 0x985402FFu);
    EXPECT_EQ(event.mSession, static_cast<uint32_t>(GSESS_RACE1));
    EXPECT_EQ(event.mTime, 1.5f);

    const struct
    {
        // The second row sets type 63 and owner 255, the largest their bits can hold, so a field
        // that spilled over would change its neighbour.
        int32_t eventClass, type, size, owner, sendMode;
    } cases[] = {{1, 0, 0, 0, 0}, {6, 63, 836, 255, 3}, {4, 33, 208, 104, 2}, {3, 1, 1, 17, 1}};
    for (const auto& c : cases)
    {
        // The same event is reused, so Set also has to clear the bits of the row before.
        event.Set(c.eventClass, c.type, c.size, c.owner, 0.0f, c.sendMode);
        EXPECT_EQ(event.GetClass(), c.eventClass);
        EXPECT_EQ(event.GetType(), c.type);
        EXPECT_EQ(event.GetSize(), c.size);
        EXPECT_EQ(event.GetOwner(), c.owner);
        EXPECT_EQ(event.GetSendMode(), c.sendMode);
        EXPECT_TRUE(event.IsValid());
    }
    // Valid classes run from 1 to 6; 0 and 7 are the two remaining values of three bits.
    for (int32_t eventClass : {0, 7})
    {
        event.mHeader = static_cast<uint32_t>(eventClass) << 29;
        EXPECT_FALSE(event.IsValid()) << eventClass;
    }
}

TEST_F(EventTest, FieldsBeyondTheirWidthAreReportedAndCut)
{
    test::BoxProbe probe;
    Event event;
    event.Set(ECLASS_SYS, 70, 2, 300, 0.0f, ESEND_NORMAL);
    // One report for the type and one for the owner. The type keeps its low six bits, 70 becoming
    // 6, and the owner its low eight, 300 becoming 44.
    EXPECT_EQ(probe.Count(), 2u);
    EXPECT_EQ(event.GetClass(), ECLASS_SYS);
    EXPECT_EQ(event.GetType(), 70 & 63);
    EXPECT_EQ(event.GetOwner(), 300 & 255);
    EXPECT_EQ(event.GetSize(), 2);

    probe.Clear();
    event.Set(ECLASS_SYS, 1, 900, 1, 0.0f, ESEND_NORMAL);
    EXPECT_EQ(probe.Count(), 1u);
    // 900 would fit into ten bits, so masking alone would let it through; Set limits the size to
    // the payload instead.
    EXPECT_EQ(event.GetSize(), Event::kMaxPayload);
    // SetOwner and SetSize cut to the width of the field only. The size becomes 1023, which is
    // more than the payload holds, so the event is no longer valid.
    event.SetOwner(0x1FF);
    event.SetSize(0x7FF);
    EXPECT_EQ(event.GetOwner(), 255);
    EXPECT_EQ(event.GetSize(), 1023);
    EXPECT_EQ(event.GetType(), 1);
    EXPECT_FALSE(event.IsValid());
}

TEST_F(EventTest, CopiesTakeTheHeaderThePayloadOfTheirSizeAndTheNode)
{
    Event source;
    // With a size of 0 the copy takes header, time and node but no payload, so the target's own
    // byte 0x11 stays.
    source.Set(ECLASS_SYS, ETYPE_SAFETYCAR_LAP, 0, 255, 7.0f, ESEND_NORMAL);
    source.mPayload[0] = 0xAB;
    source.mNode = 42;
    Event target;
    target.mPayload[0] = 0x11;
    target = source;
    EXPECT_EQ(target.mHeader, source.mHeader);
    EXPECT_EQ(target.mTime, 7.0f);
    EXPECT_EQ(target.mNode, 42u);
    EXPECT_EQ(target.mPayload[0], 0x11);

    // A size beyond the payload is reported and never copied past the record.
    source.mHeader |= 1023u << 8;
    test::BoxProbe probe;
    target = source;
    EXPECT_EQ(probe.Count(), 1u);
    // The copied header is corrected as well, so the target does not carry on a size it cannot
    // hold.
    EXPECT_EQ(target.GetSize(), Event::kMaxPayload);
}

TEST_F(EventTest, LocationsCompressAndExpand)
{
    Event event = GoldenZipLoc();
    ASSERT_TRUE(event.IsExpandedZipLoc());
    const uint32_t header = event.mHeader;
    event.CompressZipLoc();
    EXPECT_TRUE(event.IsCompressedZipLoc());
    // Compression changes nothing in the header but the size, which becomes 40.
    EXPECT_EQ(event.mHeader, (header & ~(1023u << 8)) | (40u << 8));
    EXPECT_EQ(Packed(event), Fixture("ziploc-compressed.bin"));

    event.ExpandZipLoc();
    EXPECT_TRUE(event.IsExpandedZipLoc());
    ZipLoc loc(event);
    // The position returns exactly because its values fall on the steps: x and z have 64 steps per
    // metre and y has 128, so 1234.5 is 79008 steps and 12.25 is 1568.
    const Vector3 position = loc.GetExpandedPosition();
    EXPECT_EQ(position.x, 1234.5f);
    EXPECT_EQ(position.y, 12.25f);
    EXPECT_EQ(position.z, -567.75f);
    // Angles pass through a packed quaternion and so are compared with a tolerance.
    EXPECT_NEAR(loc.GetExpandedAngles().y, 0.0f, 1e-6f);
    EXPECT_EQ(loc.GetGear(), 3);
    EXPECT_EQ(loc.GetViewedSlot(), 7);
}

TEST_F(EventTest, GoldenPayloads)
{
    Event sound;
    sound.Set(ECLASS_SOUND, ETYPE_VEHSOUND, SoundEvent::kSize, 5, 12.5f, ESEND_NORMAL);
    SoundEvent packed;
    // The arguments are type, priority, volume and frequency.
    packed.Pack(59, 1, 1.0f, 1.0f);
    EXPECT_EQ(packed.mWord, 0x7E66);
    EXPECT_EQ(packed.mType, 59);
    packed.Write(sound.mPayload);
    EXPECT_EQ(Packed(sound), Fixture("vehsound.bin"));

    Event zip = GoldenZipLoc();
    SimpleLoc simple;
    // Built from the location while it is still in its expanded form.
    simple.Build(zip);
    Event simpleEvent;
    simpleEvent.Set(ECLASS_LOC, ETYPE_SIMPLELOC, SimpleLoc::kSize, 3, 100.0f, ESEND_NORMAL);
    simple.Write(simpleEvent.mPayload);
    EXPECT_EQ(Packed(simpleEvent), Fixture("simpleloc.bin"));

    // The running order: two bytes per car, so slot IDs past 63 arrive whole.
    const TrackOrderEntry order[] = {
        {70, true, false}, {3, false, false}, {103, true, true}, {0, false, true}};
    Event track;
    track.Set(ECLASS_SYS, ETYPE_TRACK_ORDER, 0, kNoEventOwner, 50.0f, ESEND_GUARANTEED);
    // The size is known only after writing: Write returns the bytes used, here 8 for four cars,
    // and the header is completed with it.
    track.SetSize(static_cast<uint32_t>(TrackOrderPayload::Write(order, 4, track.mPayload)));
    EXPECT_EQ(Packed(track), Fixture("trackorder.bin"));

    // What was written reads back.
    Event read;
    const std::vector<uint8_t> bytes = Fixture("ziploc-compressed.bin");
    ASSERT_TRUE(read.ReadPacked(bytes.data(), bytes.size()));
    EXPECT_TRUE(read.IsCompressedZipLoc());
    EXPECT_EQ(Packed(read), bytes);
}

TEST_F(EventTest, StoredEventsOfABadSizeOrClassAreRefused)
{
    std::vector<uint8_t> bytes = Fixture("vehsound.bin");
    Event event;
    // One byte short of the payload the header announces is refused, and so is a length of 10.
    EXPECT_FALSE(event.ReadPacked(bytes.data(), bytes.size() - 1));
    EXPECT_FALSE(event.ReadPacked(bytes.data(), 10));
    std::vector<uint8_t> big = bytes;
    // The header is stored with its low byte first, so bytes 1 and 2 hold bits 8 to 23 and setting
    // these ten bits gives size 1023.
    big[1] = 0xFF;
    big[2] |= 0x03; // size 1023
    EXPECT_FALSE(event.ReadPacked(big.data(), big.size()));
    std::vector<uint8_t> noClass = bytes;
    noClass[3] = 0xE0; // class 7
    EXPECT_FALSE(event.ReadPacked(noClass.data(), noClass.size()));
    // None of the refused reads left anything in the event's header.
    EXPECT_EQ(event.mHeader, 0u);

    uint8_t record[Event::kSize];
    Event sound;
    ASSERT_TRUE(sound.ReadPacked(bytes.data(), bytes.size()));
    // A record has the fixed length kSize whatever the payload, while the packed form ends with
    // the payload.
    sound.WriteRecord(record);
    EXPECT_TRUE(event.ReadRecord(record, sizeof record));
    EXPECT_EQ(Packed(event), bytes);
    EXPECT_FALSE(event.ReadRecord(record, sizeof record - 1));
}

TEST(EventCodecTest, PositionsAndOrientations)
{
    // Starts at 1, so that the zeros below show that both words were written.
    uint32_t p0 = 1;
    uint32_t p1 = 1;
    PackPosition({0.0f, 0.0f, 0.0f}, p0, p1);
    EXPECT_EQ(p0, 0u);
    EXPECT_EQ(p1, 0u);
    PackPosition({1.0f, 1.0f, 1.0f}, p0, p1);
    EXPECT_EQ(p0 & 0x3FFFFFu, 64u);
    EXPECT_EQ(p1 & 0x3FFFFFu, 64u);
    // The height is split: its low ten bits are the top of p0 and its high ten bits the top of p1.
    // One metre is 128 steps here, against 64 for x and z.
    EXPECT_EQ(((p1 >> 22) << 10) | (p0 >> 22), 128u);
    PackPosition({40000.0f, -5000.0f, -40000.0f}, p0, p1);
    // Values out of range stop at the last step instead of wrapping: 2097151 / 64 = 32767.984375
    // m.
    EXPECT_EQ(p0 & 0x3FFFFFu, 2097151u);
    const Vector3 far = UnpackPosition(p0, p1);
    EXPECT_EQ(far.x, 32767.984375f);
    EXPECT_EQ(far.z, -32767.984375f);
    EXPECT_NEAR(far.y, -4095.992f, 1e-3f);

    // The three zero components each become 511, near the middle of a ten-bit code, and the top
    // two bits are 0.
    EXPECT_EQ(PackOrientation(Quat{1.0f, 0.0f, 0.0f, 0.0f}), 0x1FF7FDFFu);
    // A negative largest component turns the whole quaternion over.
    const Quat q = UnpackOrientation(PackOrientation(Quat{-0.8f, 0.0f, 0.6f, 0.0f}));
    EXPECT_NEAR(q.w, 0.8f, 2e-3f);
    EXPECT_NEAR(q.y, -0.6f, 2e-3f);
    // Codes of no unit quaternion still decode to one.
    const Quat odd = UnpackOrientation(0x3FFFFFFFu);
    EXPECT_NEAR(odd.w * odd.w + odd.x * odd.x + odd.y * odd.y + odd.z * odd.z, 1.0f, 1e-5f);
}

TEST(EventCodecTest, WordsAAndB)
{
    Event event;
    ZipLoc loc(event);
    const struct
    {
        // The code is 64 + 63 * steering, limited to 1 and 127, so 0 has an exact code and 1.5
        // counts as 1.0.
        float steering;
        uint32_t code;
    } steering[] = {{0.0f, 64}, {-1.0f, 1}, {1.0f, 127}, {1.5f, 127}, {-3.0f, 1}};
    for (const auto& c : steering)
    {
        loc.SetSteering(c.steering);
        EXPECT_EQ(event.mPayload[0] & 127u, c.code) << c.steering;
    }
    loc.SetGear(-1);
    // The gear is stored one higher, so reverse, -1, is code 0.
    EXPECT_EQ((event.mPayload[1]) & 15u, 0u);
    EXPECT_EQ(loc.GetGear(), -1);
    loc.SetEngineSpeed(-10.0f);
    EXPECT_EQ(loc.GetEngineSpeed(), 0.0f);
    loc.SetEngineSpeed(1e6f);
    // Engine speed has 14 bits in steps of 1/7, so the largest value is 16383 / 7, about 2340.
    EXPECT_EQ(loc.GetEngineSpeed(), 16383.0f / 7.0f);
    // 15 bits are given and 14 kept; the check on byte 5 shows that the extra bit did not reach
    // the field next to it.
    loc.SetPartFlags(0x7FFF);
    EXPECT_EQ(loc.GetPartFlags(), 0x3FFFu);
    EXPECT_EQ(event.mPayload[5] & 0x40u, 0u);

    test::BoxProbe probe;
    loc.SetViewedSlot(104);
    loc.SetLevel(1.5f);
    // One report each for the slot and the level, which are then limited to 103 and 1.0.
    EXPECT_EQ(probe.Count(), 2u);
    EXPECT_EQ(loc.GetViewedSlot(), 103);
    EXPECT_EQ(loc.GetLevel(), 1.0f);
}

TEST(EventCodecTest, Wheels)
{
    const struct
    {
        // The value to pack and what should come back. y has steps of 1/128: 0.1 is 12.8 steps,
        // rounded to 13, which is 0.1015625. p has coarser steps for larger values: 2.5 returns
        // exactly, 50.4 returns as 50, and 500 stops at 336.
        float y, p, yBack, pBack;
    } cases[] = {
        {0.0f, 100.0f, 0.0f, 100.0f},    {0.0f, 500.0f, 0.0f, 336.0f},  {0.0f, -2.5f, 0.0f, -2.5f},
        {0.0f, 10.1f, 0.0f, 10.0f},      {0.0f, 50.4f, 0.0f, 50.0f},    {0.1f, 0.0f, 0.1015625f, 0.0f},
        {-0.3f, 0.0f, -0.296875f, 0.0f}, {2.0f, 0.0f, 0.609375f, 0.0f},
    };
    for (const auto& c : cases)
    {
        float y = 0.0f;
        float p = 0.0f;
        ZipLoc::UnpackWheel(ZipLoc::PackWheel(c.y, c.p), y, p);
        EXPECT_FLOAT_EQ(y, c.yBack) << c.y << " " << c.p;
        EXPECT_FLOAT_EQ(p, c.pBack) << c.y << " " << c.p;
    }
    // The nine bits from bit 7 hold p. For 100 the range is 3 and the code within it is 4.
    EXPECT_EQ((ZipLoc::PackWheel(0.0f, 100.0f) >> 7) & 511u, (3u << 6) | 4u);
}

TEST(EventCodecTest, RandomLocationsRoundTripWithinTheirSteps)
{
    // A fixed seed, so a failure shows the same values on the next run.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int32_t i = 0; i < 200; ++i)
    {
        Event event;
        event.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, 1, 0.0f, ESEND_NORMAL);
        ZipLoc loc(event);
        // The ranges stay inside what the packed position can hold, so rounding is the only loss
        // that is measured.
        const Vector3 position{unit(random) * 30000.0f, unit(random) * 4000.0f, unit(random) * 30000.0f};
        const Vector3 angles{unit(random) * 1.5f, unit(random) * 3.1f, unit(random) * 3.1f};
        const Vector3 velocity{unit(random) * 250.0f, unit(random) * 120.0f, unit(random) * 250.0f};
        const Vector3 rotation{unit(random) * 7.0f, unit(random) * 30.0f, unit(random) * 7.0f};
        loc.SetExpandedPose(position, angles);
        loc.SetVelocityAndRotation(velocity, rotation);
        event.CompressZipLoc();
        event.ExpandZipLoc();
        const Vector3 p = loc.GetExpandedPosition();
        // Half a step is the most that rounding may lose: 1/128 m for x and z, whose step is 1/64,
        // and 1/256 m for y.
        EXPECT_NEAR(p.x, position.x, 1.0f / 128.0f);
        EXPECT_NEAR(p.y, position.y, 1.0f / 256.0f);
        EXPECT_NEAR(p.z, position.z, 1.0f / 128.0f);
        // Compared as matrices, because different sets of Euler angles can describe the same
        // rotation.
        const Matrix3 sent = EulerToMatrix(angles);
        const Matrix3 got = EulerToMatrix(loc.GetExpandedAngles());
        for (int32_t k = 0; k < 9; ++k)
            EXPECT_NEAR(got.m[k], sent.m[k], 5e-3f);
        const Vector3 v = loc.GetVelocity();
        const Vector3 w = loc.GetRotation();
        EXPECT_NEAR(v.x, velocity.x, 1.0f / 64.0f);
        EXPECT_NEAR(v.y, velocity.y, 1.0f / 64.0f);
        EXPECT_NEAR(v.z, velocity.z, 1.0f / 64.0f);
        EXPECT_NEAR(w.x, rotation.x, 1.0f / 64.0f);
        // Rotation about y is kept more finely than about the other two axes.
        EXPECT_NEAR(w.y, rotation.y, 1.0f / 256.0f);
        EXPECT_NEAR(w.z, rotation.z, 1.0f / 64.0f);
    }
}

TEST(EventCodecTest, SimpleLocationsArriveAsLocations)
{
    const struct
    {
        // The throttle goes through the few steps of the simple form, and the table gives the
        // ZipLoc code that comes out: 0.9 arrives as 27 and 0.95 as 31.
        float throttle;
        int32_t arrives;
    } throttles[] = {{0.9f, 27}, {0.5f, 18}, {0.95f, 31}, {0.7f, 22}};
    for (const auto& c : throttles)
    {
        Event zip;
        zip.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, 2, 0.0f, ESEND_NORMAL);
        ZipLoc(zip).SetThrottle(c.throttle);
        SimpleLoc simple;
        simple.Build(zip);
        Event arrived;
        simple.MakeZipLoc(arrived, 2, 3.0f);
        EXPECT_EQ(ZipLoc(arrived).GetThrottleCode(), c.arrives) << c.throttle;
    }

    SimpleLoc simple;
    simple.mPosition = {10.0f, 1.0f, -20.0f};
    simple.mVelocity = {-100.5f, 3.25f, 200.125f};
    // The engine speed has steps of 50, so 14 arrives as 700.
    simple.mEngine = 14;
    Event arrived;
    simple.MakeZipLoc(arrived, 9, 4.0f);
    // The result is already expanded and can be read without calling ExpandZipLoc.
    ASSERT_TRUE(arrived.IsExpandedZipLoc());
    EXPECT_EQ(arrived.GetOwner(), 9);
    EXPECT_EQ(arrived.mTime, 4.0f);
    // Reads the payload of the event itself, so it also shows the values after UpdateZipLoc below.
    ZipLoc loc(arrived);
    // Heading 0 on level ground keeps the zeroed angles.
    EXPECT_EQ(loc.GetExpandedAngles().y, 0.0f);
    EXPECT_EQ(loc.GetEngineSpeed(), 700.0f);

    // A heading of 16 is a quarter turn, which makes 64 steps in a full circle.
    simple.mHeading = 16;
    simple.UpdateZipLoc(arrived, 5.0f);
    const Matrix3 m = EulerToMatrix(loc.GetExpandedAngles());
    // Right (0, 0, -1), up (0, 1, 0), forward (1, 0, 0) as the three columns.
    EXPECT_NEAR(m(2, 0), -1.0f, 1e-5f);
    EXPECT_NEAR(m(1, 1), 1.0f, 1e-5f);
    EXPECT_NEAR(m(0, 2), 1.0f, 1e-5f);

    uint8_t payload[SimpleLoc::kSize] = {};
    simple.Write(payload);
    SimpleLoc read;
    read.Read(payload);
    // The velocities are multiples of 1/8, chosen so that they return without rounding.
    EXPECT_EQ(read.mVelocity.x, -100.5f);
    EXPECT_EQ(read.mVelocity.y, 3.25f);
    EXPECT_EQ(read.mVelocity.z, 200.125f);
    EXPECT_EQ(read.mHeading, 16u);
}

// A remote car's simple location stands it on the surface under it: on a 10% slope its up axis
// is the slope's normal, on no surface it is level.
TEST(EventCodecTest, SimpleLocationsStandOnTheSurfaceUnderThem)
{
    test::TrackSurface slope;
    // A square of 40 m by 40 m around the origin whose height rises by 0.1 m per metre of x.
    slope.AddGrid(-20.0f, -20.0f, 20.0f, 20.0f, 20, 20, [](float x, float) { return 0.1f * x; });
    slope.Build();
    // The normal of y = 0.1x is (-0.1, 1, 0) divided by its length, so n is about 0.995.
    const float n = 1.0f / std::sqrt(1.0f + 0.1f * 0.1f);
    const struct
    {
        Vector3 position;
        Vector3 up;
    } cases[] = {
        {{0.0f, 0.5f, 0.0f}, {-0.1f * n, n, 0.0f}},
        {{0.0f, -1.0f, 0.0f}, {-0.1f * n, n, 0.0f}}, // the surface 1 m above still counts
        {{500.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},  // off the surface
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position.x);
        // The heading turns the car about its up axis and must not change that axis, which is the
        // second column of the matrix.
        for (uint32_t heading : {0u, 16u, 40u})
        {
            SimpleLoc simple;
            simple.mPosition = c.position;
            simple.mHeading = heading;
            Event arrived;
            simple.MakeZipLoc(arrived, 4, 1.0f);
            const Matrix3 m = EulerToMatrix(ZipLoc(arrived).GetExpandedAngles());
            EXPECT_NEAR(m(0, 1), c.up.x, 1e-4f) << heading;
            EXPECT_NEAR(m(1, 1), c.up.y, 1e-4f) << heading;
            EXPECT_NEAR(m(2, 1), c.up.z, 1e-4f) << heading;
        }
    }
    // The surface is kept in a shared tree; left there, it would tilt locations in tests that
    // expect level ground.
    gHTree.Clear();
}

TEST(EventCodecTest, TrackOrderCarriesEverySlotAndDropsBadSizes)
{
    TrackOrderEntry full[kMaxRaceVehicles];
    // IDs run down from 103 while the index runs up, so a mix-up of index and ID would show. The
    // two flags follow different patterns, so swapping them would show as well.
    for (int32_t i = 0; i < kMaxRaceVehicles; ++i)
        full[i] = {static_cast<uint8_t>(kMaxRaceVehicles - 1 - i), i % 3 == 0, i >= 50};
    uint8_t payload[Event::kMaxPayload] = {};
    // The count asked for is five more than the array holds. Write limits it to 104 cars, which is
    // 208 bytes, and so does not read past the array.
    ASSERT_EQ(TrackOrderPayload::Write(full, kMaxRaceVehicles + 5, payload), 208);
    TrackOrderEntry back[kMaxRaceVehicles];
    ASSERT_EQ(TrackOrderPayload::Read(payload, 208, back), kMaxRaceVehicles);
    for (int32_t i = 0; i < kMaxRaceVehicles; ++i)
    {
        EXPECT_EQ(back[i].slotID, full[i].slotID);
        EXPECT_EQ(back[i].inLine, full[i].inLine);
        EXPECT_EQ(back[i].inside, full[i].inside);
    }
    // A slot ID beyond the race slots is left out; odd sizes and more than 104 cars are not
    // track orders.
    payload[2] = 104;
    // Six bytes are three cars, and the second now has an invalid ID. The result is closed up: two
    // cars are returned and the third moves to index 1.
    EXPECT_EQ(TrackOrderPayload::Read(payload, 6, back), 2);
    EXPECT_EQ(back[1].slotID, full[2].slotID);
    for (int32_t size : {-2, 7, 210})
        EXPECT_EQ(TrackOrderPayload::Read(payload, size, back), -1) << size;
    // Size 0 is a valid order without cars, unlike the bad sizes, which return -1.
    EXPECT_EQ(TrackOrderPayload::Read(payload, 0, back), 0);
}

TEST(EventCodecTest, SmallPayloads)
{
    SoundEvent sound;
    sound.Pack(3, 2, 0.0f, 4.0f);
    int32_t type = 0;
    int32_t priority = 0;
    // The starting values differ from the expected ones, so a field Unpack left alone would be
    // noticed.
    float volume = 1.0f;
    float frequency = 0.0f;
    sound.Unpack(type, priority, volume, frequency);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(priority, 2);
    EXPECT_EQ(volume, 0.0f);
    EXPECT_NEAR(frequency, 4.0f, 1e-3f);

    // The short terrain form carries six bytes; the rest reads zero.
    uint8_t state[TerrainEvent::kSize] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(TerrainEvent::SizeFor(state), TerrainEvent::kShortSize);
    // A single byte that is not zero after the first six requires the full form.
    state[9] = 1;
    EXPECT_EQ(TerrainEvent::SizeFor(state), TerrainEvent::kSize);
    uint8_t received[TerrainEvent::kSize];
    // Filled with 0xEE so that bytes Expand failed to clear would be seen.
    std::fill(std::begin(received), std::end(received), 0xEE);
    // state[9] is still 1, but only six bytes are declared, so Expand must not read it and
    // received[9] is 0.
    ASSERT_TRUE(TerrainEvent::Expand(state, TerrainEvent::kShortSize, received));
    EXPECT_EQ(received[5], 6);
    EXPECT_EQ(received[9], 0);
    EXPECT_EQ(received[17], 0);
    // 10 is neither of the two lengths and is refused.
    EXPECT_FALSE(TerrainEvent::Expand(state, 10, received));

    LooseLocation loose;
    loose.mIndex = -7;
    loose.mPosition = {5.0f, 2.0f, -3.0f};
    // 600 is beyond the range and stops near 511.98, and the rotation of -300 stops near -255.99;
    // smaller values such as -1 return exactly.
    loose.mVelocity = {600.0f, -1.0f, 0.5f};
    loose.mRotation = {0.25f, -300.0f, 0.0f};
    uint8_t bytes[LooseLocation::kSize];
    loose.Write(bytes);
    LooseLocation back;
    back.Read(bytes);
    EXPECT_EQ(back.mIndex, -7);
    EXPECT_EQ(back.mPosition.z, -3.0f);
    EXPECT_NEAR(back.mVelocity.x, 511.98f, 0.02f);
    EXPECT_EQ(back.mVelocity.y, -1.0f);
    EXPECT_NEAR(back.mRotation.y, -255.99f, 0.01f);

    Scrape scrape;
    scrape.mPosition = {1.0f, 2.0f, 3.0f};
    scrape.mDirection = {2.0f, -0.5f, 0.0f};
    scrape.mIntensity = 0.5f;
    uint8_t scrapeBytes[Scrape::kSize];
    std::fill(std::begin(scrapeBytes), std::end(scrapeBytes), 0xEE);
    scrape.Write(scrapeBytes);
    // The direction is limited to -1 to 1 and scaled by 127, so 2.0 gives 127 and -0.5 gives -64.
    // The intensity is scaled by 255, so 0.5 gives 128.
    EXPECT_EQ(scrapeBytes[8], 127);
    EXPECT_EQ(static_cast<int8_t>(scrapeBytes[9]), -64);
    EXPECT_EQ(scrapeBytes[11], 128);
    // The last bytes carry no value but have to be written as zero; the 0xEE from above must not
    // remain.
    EXPECT_EQ(scrapeBytes[27], 0);

    CrewPose pose;
    pose.mMember = 37;
    pose.mOffset = {-1.5f, 1.25f, 20.0f};
    uint8_t poseBytes[CrewPose::kSize];
    pose.Write(poseBytes);
    CrewPose poseBack;
    poseBack.Read(poseBytes);
    // The member has five bits, so 37 becomes 37 - 32 = 5.
    EXPECT_EQ(poseBack.mMember, 5u);
    EXPECT_NEAR(poseBack.mOffset.x, -1.5f, 1e-5f);
    EXPECT_NEAR(poseBack.mOffset.y, 1.25f, 1e-5f);
    EXPECT_NEAR(poseBack.mOffset.z, 20.0f, 1e-5f);
    // Without an animation, flags or time, word 0 is the member alone, as it always was.
    EXPECT_EQ(poseBytes[0], 5);
    EXPECT_EQ(poseBytes[1] | poseBytes[2] | poseBytes[3], 0);

    // The animation index + 1 in bits 5-10, "not active" in bit 30, "visible" in bit 31 and
    // the animation's time at byte 12.
    pose.mMember = 3;
    // The field has six bits, so 65 is cut to 1, which sets bit 5 of the word and reads back as 1.
    pose.mAnimation = 65;
    pose.mInactive = true;
    pose.mVisible = true;
    pose.mTime = 2.5f;
    pose.Write(poseBytes);
    EXPECT_EQ(poseBytes[0], 3 | (1 << 5));
    // Bits 30 and 31 are the top two bits of byte 3.
    EXPECT_EQ(poseBytes[3], 0xC0);
    poseBack.Read(poseBytes);
    EXPECT_EQ(poseBack.mMember, 3u);
    EXPECT_EQ(poseBack.mAnimation, 1u);
    EXPECT_TRUE(poseBack.mInactive);
    EXPECT_TRUE(poseBack.mVisible);
    EXPECT_EQ(poseBack.mTime, 2.5f);
}

} // namespace
