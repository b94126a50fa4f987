// The text the join failure page shows ("JOIN FAILURE PAGE"): set by the multiplayer layer
// when a join times out and by the pages that open the failure page, stored as given and
// translated when shown. It may come from a peer, so it is shown as plain lines of text.
#pragma once

#include "engine/util/String.h"

namespace qorv
{

extern String gJoinFailureMessage;

// A copy of the text; null empties it.
void SetJoinFailureMessage(const char* text);

} // namespace qorv
