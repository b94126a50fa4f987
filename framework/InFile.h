// A readable file: a seekable source of bytes that safe pointers share.
#pragma once

#include "framework/SeekableInBuffer.h"

#include <string>

namespace qorv
{

class InFile : public SeekableInBuffer
{
public:
    virtual std::string toString() = 0;
};

} // namespace qorv
