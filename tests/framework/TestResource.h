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
    static inline std::atomic<int> s_deaths{0};

    static qorv::ResourceObject* create() { return new TestResource; }

    void readFrom(qorv::InSerializer&) override { ++m_reads; }
    ~TestResource() override { ++s_deaths; }

    int m_reads = 0;
};

class OtherResource : public qorv::Resource<OtherResource>
{
public:
    static qorv::ResourceObject* create() { return new OtherResource; }
    void readFrom(qorv::InSerializer&) override {}
};

// The serializer's reads are not used by these resources.
class NullSerializer : public qorv::InSerializer
{
};

} // namespace resourcetest
