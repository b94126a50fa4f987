/*
 * Compares passwords and keeps, per address, the times of the latest wrong ones: CountWrong writes
 * the entries that MayTry reads, and both reach them through Find.
 */
#include "engine/network/JoinPasswords.h"

#include <cstring>

bool JoinPasswords::Same(const char* a, const char* b)
{
    uint8_t difference = 0;
    for (int32_t i = 0; i < kSize; ++i)
        difference |= static_cast<uint8_t>(a[i] ^ b[i]);
    return difference == 0;
}

const JoinPasswords::Tries* JoinPasswords::Find(const char* address) const
{
    for (const Tries& tries : mTries)
    {
        if (tries.count > 0 && std::strncmp(tries.address, address, kAddressSize) == 0)
            return &tries;
    }
    return nullptr;
}

bool JoinPasswords::MayTry(const char* address, double now) const
{
    const Tries* tries = Find(address);
    // With wrong tries at 0, 10, 20, 30 and 40 s, times[0] holds the address back until 60 s; a
    // sixth wrong one then makes times[0] 10.
    return tries == nullptr || tries->count < kMostWrong || now - tries->times[0] >= kWindowSeconds;
}

void JoinPasswords::CountWrong(const char* address, double now)
{
    auto* tries = const_cast<Tries*>(Find(address));
    if (tries == nullptr)
    {
        // A free place, else the one whose latest wrong password is oldest.
        tries = &mTries[0];
        for (Tries& candidate : mTries)
        {
            if (candidate.count == 0)
            {
                tries = &candidate;
                break;
            }
            // The places passed so far are all in use, so count - 1 is a valid index for both.
            if (candidate.times[candidate.count - 1] < tries->times[tries->count - 1])
                tries = &candidate;
        }
        *tries = Tries();
        std::strncpy(tries->address, address, kAddressSize - 1);
    }
    if (tries->count == kMostWrong)
    {
        // Drops the oldest time, so the write below stays inside the array.
        std::memmove(tries->times, tries->times + 1, sizeof(double) * (kMostWrong - 1));
        --tries->count;
    }
    tries->times[tries->count++] = now;
}
