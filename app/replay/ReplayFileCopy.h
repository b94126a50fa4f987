// Copies of replay and ghost files: every copy is written whole or not at all, and a working
// copy is deleted where it lives (a memory file is destroyed, a disk file removed).
#pragma once

#include "engine/util/SmartFile.h"

#include <cstdint>

namespace qorv
{

class ReplayFileImpl;

// Appends what is left of source, from where it stands, to target; false when a write fell
// short.
bool AppendRest(SmartFile& source, SmartFile& target);
// The end of a file written: kept when all of it was written and its close succeeded, else
// given up, the file it would have replaced left as it was. Whether it was kept.
bool KeepWhole(SmartFile& file, bool written);
// Copies the file source into target (written in compression, binary), which is replaced
// only when the whole copy succeeded. False when source does not open or the copy fell short.
bool CopyWholeFile(const char* source, const char* target, int32_t compression);
// Deletes a working copy: a "?|" memory file is destroyed, any other name removed from disk.
void DeleteWorkingFile(const char* name);
// Plays source from a fresh working copy named copy (uncompressed); false, with no copy left,
// when source does not copy whole or the copy does not open for playback.
bool OpenWorkingCopy(ReplayFileImpl& file, const char* source, const char* copy);

} // namespace qorv
