/*
 * Keeps the join failure text in one global string, replaced whole at each call.
 */
#include "app/ui/JoinFailureMessage.h"

namespace qorv
{

String gJoinFailureMessage;

void SetJoinFailureMessage(const char* text)
{
    gJoinFailureMessage.Assign(text != nullptr ? text : "");
}

} // namespace qorv
