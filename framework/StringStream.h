// A text writer over a string of its own: build a text with chained writes, take str().
#pragma once

#include "framework/StringOutStream.h"

namespace qorv
{

class StringStream : public StringOutStream
{
public:
    StringStream();
    // All text written so far.
    std::string str() const;
};

} // namespace qorv
