// Makes the saves of a test fail in the middle: the count-th system write of any save from
// now on fails as a full disk would, until the scope ends. A compressed save's stream counts as
// one write, at its end.
#pragma once

#include "engine/util/AtomicFile.h"

#include <cstdint>

namespace test
{

class FailingWrite
{
public:
    explicit FailingWrite(int32_t count) { AtomicFile::FailSystemWrite(count); }
    ~FailingWrite() { AtomicFile::FailSystemWrite(0); }
    FailingWrite(const FailingWrite&) = delete;
    FailingWrite& operator=(const FailingWrite&) = delete;
};

} // namespace test
