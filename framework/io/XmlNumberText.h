// Numbers in the text of XML values, read exactly as the standard stream extraction reads
// them in the classic locale: leading white space skipped, the longest number taken, the
// rest ignored; no number, or one out of range for the type, reads nothing. Plain decimal
// numbers are read directly; anything else goes through a stream, so the result is the
// same either way.
#pragma once

#include <string>

namespace qorv::io
{

// T is a float, a bool (the words true and false) or an integer type.
template <class T> bool readNumber(const std::string& text, T& value);

} // namespace qorv::io
