// A server's check of the passwords joiners send: the comparison takes the same time whatever
// the bytes, and an address that sent 5 wrong passwords within a minute is refused without one
// until the oldest of them is a minute old. The password still crosses the network in clear.
// Worker thread only.
#pragma once

#include <cstdint>

class JoinPasswords
{
public:
    // A password with its terminating zero, as the join request carries it.
    static constexpr int32_t kSize = 17;
    static constexpr int32_t kMostWrong = 5;
    static constexpr double kWindowSeconds = 60.0;
    // The addresses remembered; a new one takes the place of the one quiet longest.
    static constexpr int32_t kAddresses = 64;
    // A dotted IPv4 address and its terminator.
    static constexpr int32_t kAddressSize = 16;

    // Whether the two passwords of kSize bytes are equal, looking at every byte of both.
    static bool Same(const char* a, const char* b);

    // Whether address may have its password compared at now (seconds).
    bool MayTry(const char* address, double now) const;
    // One more wrong password from address at now.
    void CountWrong(const char* address, double now);

private:
    struct Tries
    {
        char address[kAddressSize] = {};
        // The times of the latest wrong passwords, oldest first.
        double times[kMostWrong] = {};
        int32_t count = 0;
    };

    const Tries* Find(const char* address) const;

    Tries mTries[kAddresses];
};
