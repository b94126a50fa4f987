/*
 * Feeds hand-built bytes through a source, a binary stream and the serializer, and checks the
 * values as well as how much data each read consumed. Most tests place a known value after the one
 * under test or look at the stream's end, because a wrong width would shift everything that
 * follows. The failure tests share one pattern: a read that runs short sets the error flag, leaves
 * a defined value in its destination and lets later calls go on. Object pointers additionally need
 * a manager that knows the class and a serializer that allows it.
 */
#include "framework/StreamInSerializer.h"
#include "ByteSource.h"
#include "TestResource.h"
#include "framework/BinaryInStream.h"
#include "framework/MemoryBuffer.h"
#include "framework/ResourceId.h"
#include "framework/ResourceManager.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <random>

using inputtest::Bytes;
using inputtest::ByteSource;
using qorv::BinaryInStream;
using qorv::InBuffer;
using qorv::InStream;
using qorv::MemoryBuffer;
using qorv::ResourceManager;
using qorv::ResourceObject;
using qorv::ResourcePointer;
using qorv::SafePointer;
using qorv::StreamInSerializer;

namespace
{

// A serializer over the bytes, with the source kept at hand to look at its position.
struct Reader
{
    explicit Reader(const std::string& bytes, uint64_t piece = UINT64_MAX, ResourceManager* manager = nullptr)
        : source(new ByteSource(bytes, piece)), stream(new BinaryInStream(SafePointer<InBuffer>(source))),
          in(stream, manager)
    {
    }

    // The members are built in this order, each from the one before it: the stream wraps the
    // source and the serializer wraps the stream. Reordering them would use a pointer that is not
    // yet constructed.
    SafePointer<ByteSource> source;
    SafePointer<InStream> stream;
    StreamInSerializer in;
};

} // namespace

TEST(StreamInSerializer, ReadsEveryValueAsItsLittleEndianImage)
{
    // The order must match the reads below. A size is stored in four bytes, although size_t may be
    // wider, and a flag in one.
    const std::string bytes = Bytes()
                                  .u8(0xfe)
                                  .u8(0x7f)
                                  .u16(0xfffe)
                                  .u16(0xbeef)
                                  .u32(0x80000001)
                                  .u64(0xfffffffffffffffe)
                                  .u64(0x0123456789abcdef)
                                  .f32(1.5f)
                                  .u32(7)
                                  .u8(1)
                                  .f32(1)
                                  .f32(2)
                                  .f32(3)
                                  .f32(4)
                                  .f32(5)
                                  .get();
    // The same bytes must give the same values under both piece settings of the source.
    for (const uint64_t piece : {UINT64_MAX, uint64_t{1}})
    {
        Reader r(bytes, piece);
        int8_t i8 = 0;
        uint8_t u8 = 0;
        int16_t i16 = 0;
        uint16_t u16 = 0;
        int32_t i32 = 0;
        int64_t i64 = 0;
        uint64_t u64 = 0;
        float f = 0;
        size_t size = 0;
        bool flag = false;
        qorv::Vector2 v2;
        qorv::Vector v3;
        r.in.readInt8(i8).readUInt8(u8).readInt16(i16).readUInt16(u16).readInt32(i32);
        r.in.readInt64(i64).readUInt64(u64).readFloat32(f).readSize(size).readBool(flag);
        r.in.readVector2(v2).readVector(v3);
        EXPECT_EQ(-2, i8);
        EXPECT_EQ(0x7f, u8);
        EXPECT_EQ(-2, i16);
        EXPECT_EQ(0xbeef, u16);
        // As a signed value 0x80000001 is -2147483648 + 1. In the same way the byte 0xfe reads as
        // 254 - 256 = -2.
        EXPECT_EQ(-2147483647, i32);
        EXPECT_EQ(-2, i64);
        EXPECT_EQ(0x0123456789abcdefu, u64);
        EXPECT_EQ(1.5f, f);
        EXPECT_EQ(7u, size);
        EXPECT_TRUE(flag);
        EXPECT_EQ(1.0f, v2.x);
        EXPECT_EQ(2.0f, v2.y);
        EXPECT_EQ(3.0f, v3.x);
        EXPECT_EQ(5.0f, v3.z);
        EXPECT_FALSE(r.in.hasError());
        // Reaching the end exactly shows that the widths of all the reads add up to the stored
        // bytes.
        EXPECT_TRUE(r.stream->isAtEnd());
    }
}

TEST(StreamInSerializer, ReadsCompoundValuesInStorageOrder)
{
    Bytes bytes;
    // Each float holds its own index, so a value tells where it was stored: 0 to 15 are the
    // matrix, 16 to 19 the rotation and 20 to 23 the colour.
    for (int i = 0; i < 16 + 4 + 4; ++i)
        bytes.f32(static_cast<float>(i));
    bytes.f64(-0.25);
    Reader r(bytes.get());
    qorv::Matrix matrix;
    qorv::Quaternion rotation;
    qorv::Color colour;
    r.in.readMatrix(matrix).readQuaternion(rotation).readColor(colour);
    // Row 1, column 0 is float 1 * 4 + 0 = 4, so the rows are stored one after another.
    EXPECT_EQ(4.0f, matrix(1, 0));
    EXPECT_EQ(15.0f, matrix(3, 3));
    // The rotation stores w first, ahead of x, y and z.
    EXPECT_EQ(16.0f, rotation.w);
    EXPECT_EQ(19.0f, rotation.z);
    EXPECT_EQ(20.0f, colour.r);
    EXPECT_EQ(23.0f, colour.a);
    double wide = 0;
    // Read from the stream itself, right behind the serializer's last value: this works only if
    // the serializer holds no bytes back.
    r.stream->readFloat64(wide);
    EXPECT_EQ(-0.25, wide);
    EXPECT_FALSE(r.in.hasError());
}

TEST(StreamInSerializer, StringsHoldExactlyTheirStoredCount)
{
    Reader r(Bytes().str("").str("xyz").u32(42).get());
    std::string text = "previous";
    r.in.readString(text);
    EXPECT_EQ("", text);
    // Longer than the string to come, so characters left over from the old text would show.
    text = "sixsix";
    r.in.readString(text);
    EXPECT_EQ("xyz", text);
    int32_t next = 0;
    r.in.readInt32(next);
    EXPECT_EQ(42, next);
    EXPECT_FALSE(r.in.hasError());
}

TEST(StreamInSerializer, AStringCountBeyondTheDataFailsWithoutAllocatingIt)
{
    // The first count is just one more than the three bytes present; the other two would ask for
    // gigabytes if the count were believed.
    for (const uint32_t count : {4u, 0x7fffffffu, 0xffffffffu})
    {
        Reader r(Bytes().u32(count).raw("abc").get());
        std::string text = "old";
        r.in.readString(text);
        EXPECT_EQ("", text) << count;
        EXPECT_TRUE(r.in.hasError()) << count;
        // The failed read uses up the remaining bytes, so nothing after it is mistaken for a new
        // value.
        EXPECT_TRUE(r.stream->isAtEnd()) << count;
    }
}

TEST(StreamInSerializer, AValueCutShortIsZeroFilledAndLaterReadsGoOn)
{
    // Stored as the bytes 34 12. The two missing high bytes become zero, which gives 0x00001234;
    // the starting value of -1 would reveal any bits left untouched.
    Reader r(Bytes().u16(0x1234).get());
    int32_t value = -1;
    r.in.readInt32(value);
    EXPECT_EQ(0x1234, value);
    EXPECT_TRUE(r.in.hasError());
    EXPECT_TRUE(r.stream->isAtEnd());

    float later = 9.0f;
    bool flag = true;
    // With the data used up, reads still overwrite their destinations, here with 0 and false,
    // instead of leaving the old values.
    r.in.readFloat32(later).readBool(flag);
    EXPECT_EQ(0.0f, later);
    EXPECT_FALSE(flag);
    EXPECT_FALSE(r.in.hasNext());
}

TEST(StreamInSerializer, AnyNonZeroBoolByteIsTrue)
{
    Reader r(Bytes().u8(2).u8(0).u8(255).get());
    bool a = false, b = true, c = false;
    r.in.readBool(a).readBool(b).readBool(c);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c);
}

TEST(StreamInSerializer, SequencesAreOneFlagPerElementAndNamesConsumeNothing)
{
    // A flag of 1 comes before each element and a flag of 0 ends the sequence. The last byte lies
    // outside it and serves the string check below.
    Reader r(Bytes().u8(1).u32(10).u8(1).u32(20).u8(0).u8(1).get());
    std::vector<int32_t> elements;
    r.in.name("wheels").beginSequence();
    // Each call consumes a flag byte, so it may be made only once per element.
    while (r.in.hasNext())
    {
        int32_t element = 0;
        r.in.name("wheel").readInt32(element);
        elements.push_back(element);
    }
    r.in.endSequence();
    EXPECT_EQ((std::vector<int32_t>{10, 20}), elements);
    // Two elements of 1 + 4 bytes and the closing flag make 11; the two names took nothing.
    EXPECT_EQ(11u, r.source->position());
    // This also consumes one flag byte. The second call finds no data left, so it answers false
    // and sets the error.
    EXPECT_TRUE(r.in.nextIsString());
    EXPECT_FALSE(r.in.nextIsString());
    EXPECT_TRUE(r.in.hasError());
}

TEST(StreamInSerializer, NullObjectPointerConsumesExactlyThreeStrings)
{
    // The marker is followed by two more strings that must be skipped, or the 77 behind them would
    // be misread. This reader has no manager, so a null object has to be recognised without one.
    Reader r(Bytes().str("_Null_").str("/x").str("third").u32(77).get());
    ResourceObject* object = nullptr;
    r.in.readObjectPointer(object);
    EXPECT_EQ(nullptr, object);
    int32_t next = 0;
    r.in.readInt32(next);
    EXPECT_EQ(77, next);
}

TEST(StreamInSerializer, ObjectPointersOfOtherClassesAreReadThroughTheManager)
{
    ResourceManager manager;
    // Differs from the null marker only in case, and must therefore be treated as an ordinary
    // class name.
    manager.registerClass("_null_", &resourcetest::TestResource::create);
    Reader r(Bytes().str("_null_").str("/spare/part").str("").get(), UINT64_MAX, &manager);
    r.in.allowObjectClass("_null_");
    ResourceObject* object = nullptr;
    r.in.readObjectPointer(object);
    ASSERT_NE(nullptr, object);
    // The read hands out a raw pointer. Wrapping it gives the object an owner that releases it
    // when the test ends, before the manager goes.
    const ResourcePointer<resourcetest::TestResource> owner{ResourcePointer<ResourceObject>(object)};
    EXPECT_EQ(1, owner->m_reads);
    EXPECT_EQ("/spare/part", object->getId().str());
    EXPECT_EQ(&manager, &r.in.manager());
}

TEST(StreamInSerializer, ObjectPointersNameOnlyAllowedClassesAndTheirOwnResource)
{
    // The object's bytes follow its names without framing: when the object is not read,
    // nothing after it can be trusted.
    ResourceManager manager;
    manager.registerClass("TestResource", &resourcetest::TestResource::create);
    manager.registerClass("OtherResource", &resourcetest::OtherResource::create);
    // Occupies its id for the whole test; its read counter shows whether any refused data reached
    // it.
    const ResourcePointer<resourcetest::TestResource> registered =
        manager.createResource<resourcetest::TestResource>("TestResource", "/registered");
    // The first class is registered nowhere and not allowed; the second is allowed, but its id
    // already belongs to a resource of another class.
    const struct
    {
        const char* className;
        const char* id;
        const char* report;
    } cases[] = {
        {"Forbidden", "/new", "Class 'Forbidden' may not be read here"},
        {"OtherResource", "/registered", "Resource '/registered' is a 'TestResource', not a 'OtherResource'"},
    };
    for (const auto& c : cases)
    {
        test::BoxProbe probe;
        Reader r(Bytes().str(c.className).str(c.id).str("").u32(77).get(), UINT64_MAX, &manager);
        r.in.allowObjectClass("OtherResource");
        // Starts non-null, so the test can see that a refused read clears the pointer.
        ResourceObject* object = registered.get();
        testing::internal::CaptureStderr();
        r.in.readObjectPointer(object);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(nullptr, object) << c.className;
        EXPECT_TRUE(r.in.hasError()) << c.className;
        // The data's fault: said once a run, never a box.
        EXPECT_EQ(0u, probe.Count());
        // An earlier run in the same process may already have used up the message, so silence
        // passes too.
        EXPECT_TRUE(said.empty() || said == std::string(c.report) + ".\n") << said;
        EXPECT_FALSE(manager.hasResource(qorv::ResourceId("/new")));
        EXPECT_EQ(0, registered->m_reads);
    }

    // When the class matches and is allowed, an id already in use yields the existing object, and
    // the data is read into that object rather than a new one.
    Reader same(Bytes().str("TestResource").str("/registered").str("").get(), UINT64_MAX, &manager);
    same.in.allowObjectClass("TestResource");
    ResourceObject* object = nullptr;
    same.in.readObjectPointer(object);
    EXPECT_EQ(registered.get(), object);
    EXPECT_EQ(1, registered->m_reads);
    EXPECT_FALSE(same.in.hasError());
}

TEST(StreamInSerializer, ResourceIdsAreOneLowerCasedString)
{
    // Stored in mixed case; the id compares equal only after lowering.
    Reader r(Bytes().str("/Cars/Car1").get());
    qorv::ResourceId id;
    r.in.readResourceId(id);
    EXPECT_EQ("/cars/car1", id.str());
}

TEST(StreamInSerializer, MemoryBuffersAreASizeAndTheirBytes)
{
    const SafePointer<MemoryBuffer> buffer(new MemoryBuffer);
    // Gives the buffer old contents, so a stored size of 0 has to shrink it.
    buffer->setSize(3);
    Reader empty(Bytes().u64(0).u8(9).get());
    empty.in.readMemoryBuffer(buffer);
    EXPECT_EQ(0u, buffer->getSize());
    // Only the eight bytes of the size were taken, and the 9 stays unread.
    EXPECT_EQ(8u, empty.source->position());

    Reader five(Bytes().u64(5).raw("hello").get());
    five.in.readMemoryBuffer(buffer);
    ASSERT_EQ(5u, buffer->getSize());
    EXPECT_EQ("hello", std::string(reinterpret_cast<char*>(buffer->getData()), 5));
    EXPECT_FALSE(five.in.hasError());
}

TEST(StreamInSerializer, AMemoryBufferLargerThanTheDataReadsEmpty)
{
    const SafePointer<MemoryBuffer> buffer(new MemoryBuffer);
    // This size still fits 32 bits, so the limit on sizes does not catch it; the shortage of data
    // must. The buffer ends empty rather than partly filled.
    Reader r(Bytes().u64(0xffffffffu).raw("abc").get());
    r.in.readMemoryBuffer(buffer);
    EXPECT_EQ(0u, buffer->getSize());
    EXPECT_TRUE(r.in.hasError());
}

TEST(StreamInSerializer, MemoryBufferAssertions)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    // The first size is 2^32 + 3. Past the assertion only its low 32 bits count, so three bytes
    // are read. The zero size at the end is for the call without a buffer.
    Reader r(Bytes().u64(0x100000003ull).raw("abc").u64(0).get());
    const SafePointer<MemoryBuffer> buffer(new MemoryBuffer);
    testing::internal::CaptureStderr();
    r.in.readMemoryBuffer(buffer);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, probe.Count());
    EXPECT_TRUE(said.empty() || said.find("(\"size <= std::numeric_limits<uint>::max()\")") != std::string::npos)
        << said;
    ASSERT_EQ(3u, buffer->getSize());
    EXPECT_EQ('c', buffer->getData()[2]);

    // Empties the list, so that the first box found below belongs to the null buffer.
    probe.Clear();
    r.in.readMemoryBuffer(SafePointer<MemoryBuffer>());
    EXPECT_EQ(test::AssertBoxText("InSerializer:: invalid buffer pointer!"), probe.Boxes().at(0).text);
    // The size is consumed even though there is no buffer to fill.
    EXPECT_TRUE(r.stream->isAtEnd());
}

TEST(StreamInSerializer, AStreamWithoutABufferFailsItsReads)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    // The stream exists but has nothing beneath it, so the read must report, set the error and
    // still zero its destination.
    StreamInSerializer in(SafePointer<InStream>(new BinaryInStream(SafePointer<InBuffer>())), nullptr);
    int32_t value = 5;
    in.readInt32(value);
    EXPECT_EQ(0, value);
    EXPECT_TRUE(in.hasError());
    EXPECT_GT(probe.Count(), 0u);
}

// Random and truncated bytes fed to every kind of read: nothing may crash, read out of
// bounds or allocate beyond the data (the sanitizers watch).
TEST(StreamInSerializer, SurvivesRandomAndTruncatedData)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    ResourceManager manager;
    manager.registerClass("TestResource", &resourcetest::TestResource::create);

    // Laid out in the order the loop below reads: an object's three strings, a sized buffer, a
    // sequence of one string, and a single float where a whole matrix is asked for.
    const std::string valid = Bytes()
                                  .str("TestResource")
                                  .str("/a")
                                  .str("")
                                  .u64(4)
                                  .raw("data")
                                  .u8(1)
                                  .str("element")
                                  .u8(0)
                                  .f32(2.0f)
                                  .get();
    std::vector<std::string> inputs;
    // Runs up to and including the full length, so input i is the first i bytes and the last of
    // these is the uncut data.
    for (size_t cut = 0; cut <= valid.size(); ++cut)
        inputs.push_back(valid.substr(0, cut));
    for (const uint32_t seed : {1u, 7u, 42u, 1234u, 99999u})
    {
        std::mt19937 random(seed);
        for (int n = 0; n < 40; ++n)
        {
            std::string bytes(random() % 96, '\0');
            // About a quarter of the bytes are forced into 0 to 3, which makes small counts and
            // flags frequent enough to get past the first reads.
            for (char& c : bytes)
                c = static_cast<char>(random() % 4 == 0 ? random() % 4 : random());
            inputs.push_back(bytes);
        }
    }

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        // Cycles the piece setting through 1, 2 and 3.
        Reader r(inputs[i], i % 3 + 1, &manager);
        r.in.allowObjectClass("TestResource");
        ResourceObject* object = nullptr;
        r.in.readObjectPointer(object);
        if (object)
        {
            // Gives the raw pointer an owner whose end releases the object before the next input.
            const ResourcePointer<ResourceObject> owner(object);
        }
        const SafePointer<MemoryBuffer> buffer(new MemoryBuffer);
        r.in.readMemoryBuffer(buffer);
        // Caps the loop at 99 strings, however many non-zero flags the random bytes hold.
        int guard = 0;
        while (r.in.hasNext() && ++guard < 100)
        {
            std::string text;
            r.in.readString(text);
        }
        qorv::Matrix matrix;
        r.in.readMatrix(matrix);
        // Selects the truncated prefixes. Random inputs come later in the list and may or may not
        // fail, so no error is demanded of them.
        const bool shortData = inputs[i].size() < valid.size() && i <= valid.size();
        if (shortData)
        {
            EXPECT_TRUE(r.in.hasError()) << "cut at " << i;
        }
        // Whatever size the data claims, the buffer may not end up larger than the data itself.
        EXPECT_LE(buffer->getSize(), inputs[i].size());
    }
}
