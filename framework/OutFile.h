// A writable file: a seekable sink that can also be read back as an input file.
#pragma once

#include "framework/InFile.h"
#include "framework/SeekableOutBuffer.h"

namespace qorv
{

class OutFile : public SeekableOutBuffer
{
public:
    // A reader over the same file, sharing its position.
    virtual SafePointer<InFile> getInFile() = 0;
};

} // namespace qorv
