/*
 * Writes the name, version bits and code word into a zeroed array, and matches another program's
 * bytes against the key alone, so the code word has no part in the match.
 */
#include "engine/network/ApplicationIdentity.h"

#include "engine/util/LittleEndian.h"
#include "engine/util/StringUtil.h"

#include <cstring>

namespace
{

constexpr size_t kNameLength = 9;
constexpr size_t kCodeOffset = 16;
constexpr size_t kCodeLength = 4;

} // namespace

bool ApplicationIdentity::SameKey(const uint8_t* other) const
{
    return other != nullptr && std::memcmp(bytes.data(), other, kKeySize) == 0;
}

ApplicationIdentity MakeApplicationIdentity(const char* name, const char* codeWord, float version)
{
    ApplicationIdentity identity;
    char* field = reinterpret_cast<char*>(identity.bytes.data());
    SafeStrCopy(field, name != nullptr ? name : "", kNameLength);
    uint8_t versionBytes[4];
    PutFloat(versionBytes, 0, version);
    // The OR needs the name already in place: version 0.100 has the float bits 3DCCCCCD, whose low
    // byte CD turns 'C' (43) into CF.
    for (size_t i = 0; i < 4; ++i)
        identity.bytes[i] |= versionBytes[i];
    SafeStrCopy(field + kCodeOffset, codeWord != nullptr ? codeWord : "", kCodeLength);
    return identity;
}

const ApplicationIdentity& DefaultApplicationIdentity()
{
    static const ApplicationIdentity identity = MakeApplicationIdentity("Chicane", "TCRS", 0.100f);
    return identity;
}
