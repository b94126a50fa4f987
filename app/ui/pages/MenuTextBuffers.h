// The texts the player types on the menu pages, each in the buffer the code that uses it reads
// (profile creation, hosting and joining, renaming and saving files, the setup exchange). Sizes
// count the terminator.
#pragma once

#include <cstddef>

namespace qorv
{

inline constexpr size_t kProfileNameSize = 26;
inline constexpr size_t kGameNameSize = 26;
inline constexpr size_t kPasswordSize = 15;
inline constexpr size_t kHostAddressSize = 32;
inline constexpr size_t kFileNameTextSize = 32;
inline constexpr size_t kSetupNameSize = 26;
inline constexpr size_t kExchangeTextSize = 255;
inline constexpr size_t kOnlinePasswordSize = 16;
inline constexpr size_t kOnlineEMailSize = 64;

extern char gNewProfileName[kProfileNameSize];
extern char gMultiGameName[kGameNameSize];
extern char gMultiGamePassword[kPasswordSize];
extern char gMultiChatPassword[kPasswordSize];
extern char gHostAddress[kHostAddressSize];
extern char gReplayRenameText[kFileNameTextSize];
extern char gSetupRenameText[kSetupNameSize];
extern char gSetupDescription[kExchangeTextSize];
extern char gRatingComment[kExchangeTextSize];
extern char gTimeTrialFileName[kFileNameTextSize];
extern char gTimeTrialRenameText[kFileNameTextSize];
// The online registration form.
extern char gOnlinePassword[kOnlinePasswordSize];
extern char gOnlineConfirmPassword[kOnlinePasswordSize];
extern char gOnlineEMail[kOnlineEMailSize];

// Every byte of the buffer zeroed, in a way the compiler keeps: a password is wiped once it was
// used and when its page is left.
void WipeText(char* buffer, size_t size);

} // namespace qorv
