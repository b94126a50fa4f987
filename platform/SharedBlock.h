// A named block of shared memory that other programs on the machine open by its name to read
// while this one writes it: a POSIX shared-memory object ("/name"), readable by everyone and
// writable by its owner only, mapped read-write here and removed again on Close. A block is
// always created new: a name a live program holds is never taken over, and only the block
// this object created is ever removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{

class SharedBlock
{
public:
    SharedBlock() = default;
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;
    ~SharedBlock();

    // Creates the object of that name (a leading '/' and no other), sized to exactly size
    // bytes, and maps it. An object of that name that a run of this user left behind when it
    // ended without closing is removed first. False, with no block, when the name is not of
    // that form or the object cannot be made or mapped; inUse (when given) then tells
    // whether the name is held by another program, whose block stays as it is.
    bool Create(const std::string& name, size_t size, bool* inUse = nullptr);
    // The mapped bytes; null without a block.
    uint8_t* Data() const { return mData; }
    size_t Size() const { return mSize; }
    // Unmaps the block and removes its name; nothing without a block.
    void Close();
    // Removes the names of every block this process holds, without unmapping: for a process
    // that ends at once, with no destructor to run (safe in a signal handler).
    static void RemoveAllNames();

private:
    uint8_t* mData = nullptr;
    size_t mSize = 0;
    std::string mName;
    // The descriptor that holds the owner lock while the block lives.
    int mOwner = -1;
};

} // namespace platform
