// The 48 bytes by which a server knows the session searches of its own application: a 16-byte
// key (a name of up to 9 characters with the version's float bits ORed into its first 4 bytes)
// and a 32-byte code field (a code word of up to 4 characters, then zeros). Every peer of one
// application uses the same identity; it only keeps other programs' searches apart.
#pragma once

#include <array>
#include <cstdint>

struct ApplicationIdentity
{
    static constexpr int32_t kSize = 48;
    // The bytes a server compares with an enumeration request's.
    static constexpr int32_t kKeySize = 16;

    std::array<uint8_t, kSize> bytes{};

    bool SameKey(const uint8_t* other) const;
};

ApplicationIdentity MakeApplicationIdentity(const char* name, const char* codeWord, float version);

// This program's identity: "Chicane", its code word, version 0.100.
const ApplicationIdentity& DefaultApplicationIdentity();
