// The names of the session types: the display text ("Practice 1") or the key text
// ("Practice1"), translated through the dictionary unless asked otherwise.
#pragma once

#include <cstdint>

namespace qorv
{

// Translated texts live in the dictionary's shared buffer, which the next call overwrites.
// An unknown type asserts and gives "Unknown".
const char* GetSessionName(int32_t type, bool displayForm, bool untranslated);

} // namespace qorv
