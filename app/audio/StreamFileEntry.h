// One file named for a stream's queue, or for a sample when a sound is created: a plain file
// by name (both packed-file locators -1, not clumped). A free queue slot equals a new entry.
#pragma once

#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

struct StreamFileEntry
{
    StreamFileEntry() = default;
    explicit StreamFileEntry(const char* name) : mName(name) {}

    // Back to a new entry; the name keeps its buffer.
    void Clear();
    bool IsFree() const { return *this == StreamFileEntry(); }
    // A name, or a packed file's locator.
    bool HoldsFile() const { return mName.c_str()[0] != '\0' || mLocator1 != -1; }

    bool operator==(const StreamFileEntry& other) const;

    String mName;
    int32_t mLocator1 = -1;
    int32_t mLocator2 = -1;
    uint8_t mClumped = 0;
};

} // namespace qorv
