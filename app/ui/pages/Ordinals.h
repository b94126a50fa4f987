// Place numbers as the menus show them: "1st", "2nd", "3rd", "4th", "11th", "21st".
#pragma once

#include <cstdint>
#include <string>

namespace qorv
{

// The English suffix of number, untranslated: "th" for 11, 12 and 13 (and 111, 112, ...),
// otherwise the last digit decides ("st" 1, "nd" 2, "rd" 3, "th" else). A negative number
// takes the suffix of its magnitude.
const char* OrdinalSuffix(int32_t number);
// "%d%s" of number and its translated suffix.
std::string Ordinal(int32_t number);

} // namespace qorv
