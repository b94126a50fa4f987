// The function keys' step of a driving aid while driving: the next level with wrap-around,
// told in the message centre in the player's language.
#pragma once

#include <cstdint>

namespace qorv
{

class PFDataInt;

// Steps aid (the player file's aid number) in option to its next level, back to 0 past
// highest, and posts the label with the new level; an aid the difficulty switches off keeps
// its level and posts "Disallowed". The damage toggle (aid 5) reads "On" at 0 and "Off"
// above; the automatic gearbox (aid 3) stores an "On" as 3.
void ToggleDrivingAid(int32_t aid, PFDataInt& option, int32_t highest, const char* label);

} // namespace qorv
