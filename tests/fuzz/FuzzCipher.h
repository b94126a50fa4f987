// The data files' cipher for one input of a fuzz entry that reads enciphered files, as the
// program's start makes it: made at the start of the input and let go at its end.
#pragma once

#include "engine/util/BlowFishFile.h"

namespace test
{

struct FuzzCipher
{
    FuzzCipher() { BlowFishFile::CreateCipher(); }
    ~FuzzCipher() { BlowFishFile::DestroyCipher(); }
    FuzzCipher(const FuzzCipher&) = delete;
    FuzzCipher& operator=(const FuzzCipher&) = delete;
};

} // namespace test
