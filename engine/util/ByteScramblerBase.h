// The interface of a seeded byte scrambler.
#pragma once

#include <cstdint>

class ByteScramblerBase
{
public:
    virtual ~ByteScramblerBase() = default;

    // Seeds the key stream and starts it from its beginning.
    virtual void Init(int32_t seed) = 0;
    // A fixed number naming the kind of scrambler.
    virtual int32_t GetKindId() const = 0;
    virtual const char* GetName() const = 0;
};
