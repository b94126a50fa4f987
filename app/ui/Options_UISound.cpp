/*
 * Frees the owned sound and blanks the name; the pointer is set to null so that the destructor's
 * later call deletes nothing twice.
 */
#include "app/ui/Options_UISound.h"

#include "app/audio/TonkSound.h"

#include <cstring>

namespace qorv
{

void Options_UISound::Release()
{
    delete mSound;
    mSound = nullptr;
    std::memset(mName, 0, sizeof mName);
}

} // namespace qorv
