/*
 * Holds the menu pages' typed texts as zeroed global arrays, so each reads as an empty string
 * until something is typed.
 */
#include "app/ui/pages/MenuTextBuffers.h"

#include <cstring>

namespace qorv
{

char gNewProfileName[kProfileNameSize] = {};
char gMultiGameName[kGameNameSize] = {};
char gMultiGamePassword[kPasswordSize] = {};
char gMultiChatPassword[kPasswordSize] = {};
char gHostAddress[kHostAddressSize] = {};
char gReplayRenameText[kFileNameTextSize] = {};
char gSetupRenameText[kSetupNameSize] = {};
char gSetupDescription[kExchangeTextSize] = {};
char gRatingComment[kExchangeTextSize] = {};
char gTimeTrialFileName[kFileNameTextSize] = {};
char gTimeTrialRenameText[kFileNameTextSize] = {};
char gOnlinePassword[kOnlinePasswordSize] = {};
char gOnlineConfirmPassword[kOnlinePasswordSize] = {};
char gOnlineEMail[kOnlineEMailSize] = {};

// Writes all size bytes whatever text they hold, so size must not exceed the buffer; a null buffer
// is ignored.
void WipeText(char* buffer, size_t size)
{
    if (buffer != nullptr)
        explicit_bzero(buffer, size);
}

} // namespace qorv
