// A resource class for the manager's tests: counts its reads and deletions.
#pragma once

#include "framework/InSerializer.h"
#include "framework/Resource.h"

#include <atomic>

namespace resourcetest
{

class TestResource : public qorv::Resource<TestResource>
{
public:
    // Shared by every instance and never reset here, so a test has to set it or compare with an
    // earlier value. Being atomic, it also counts deletions on other threads correctly.
    static inline std::atomic<int> s_deaths{0};

    // Hands out a raw pointer in the form registerClass expects; whoever receives it must give it
    // an owner.
    static qorv::ResourceObject* create() { return new TestResource; }

    // Takes nothing from the serializer, so the next read continues directly behind the object's
    // names.
    void readFrom(qorv::InSerializer&) override { ++m_reads; }
    ~TestResource() override { ++s_deaths; }

    // Counts for this object alone, which tells a reread of an existing resource from the reading
    // of a new one.
    int m_reads = 0;
};

// A second, distinct class for the cases where an id and a class name disagree.
class OtherResource : public qorv::Resource<OtherResource>
{
public:
    static qorv::ResourceObject* create() { return new OtherResource; }
    void readFrom(qorv::InSerializer&) override {}
};

// The serializer's reads are not used by these resources: every read leaves its
// destination as it was.
class NullSerializer : public qorv::InSerializer
{
public:
    // Like the other reads, returns the derived type, so chained calls stay on this class.
    NullSerializer& readQuaternion(qorv::Quaternion&) override { return *this; }
    NullSerializer& readVector2(qorv::Vector2&) override { return *this; }
    NullSerializer& readVector(qorv::Vector&) override { return *this; }
    NullSerializer& readMatrix(qorv::Matrix&) override { return *this; }
    NullSerializer& readColor(qorv::Color&) override { return *this; }
    NullSerializer& name(const std::string&) override { return *this; }
    NullSerializer& readString(std::string&) override { return *this; }
    NullSerializer& readFloat32(float&) override { return *this; }
    NullSerializer& readInt64(int64_t&) override { return *this; }
    NullSerializer& readUInt64(uint64_t&) override { return *this; }
    NullSerializer& readInt32(int32_t&) override { return *this; }
    NullSerializer& readUInt16(uint16_t&) override { return *this; }
    NullSerializer& readInt16(int16_t&) override { return *this; }
    NullSerializer& readUInt8(uint8_t&) override { return *this; }
    NullSerializer& readInt8(int8_t&) override { return *this; }
    NullSerializer& readSize(size_t&) override { return *this; }
    NullSerializer& readBool(bool&) override { return *this; }
    NullSerializer& readBinary(void*, uint32_t) override { return *this; }
    void beginSequence() override {}
    // Says no at once, so a loop over a sequence ends without reading an element.
    bool hasNext() override { return false; }
    bool nextIsString() override { return false; }
};

} // namespace resourcetest
