/*
 * Copies files block by block and keeps or discards each result as a whole; OpenWorkingCopy chains
 * these steps so that playback reads a copy, not the source.
 */
#include "app/replay/ReplayFileCopy.h"

#include "app/replay/ReplayFileImpl.h"

#include "engine/util/FileUtil.h"
#include "engine/util/MemFile.h"

namespace qorv
{

bool AppendRest(SmartFile& source, SmartFile& target)
{
    // Static keeps these 64 KiB off the stack; all calls share the block, so they must not
    // overlap.
    static char block[1 << 16];
    for (int32_t got = 0; (got = source.Read(block, sizeof block)) > 0;)
    {
        if (target.Write(block, got) != got)
            return false;
    }
    return true;
}

bool KeepWhole(SmartFile& file, bool written)
{
    if (written)
        return file.Close();
    file.Discard();
    return false;
}

bool CopyWholeFile(const char* source, const char* target, int32_t compression)
{
    SmartFile from;
    if (source == nullptr || target == nullptr || !from.ReadOpen(source, SFMODE_BINARY))
        return false;
    SmartFile to;
    if (!to.WriteOpen(target, compression, SFMODE_BINARY, true, true))
        return false;
    return KeepWhole(to, AppendRest(from, to));
}

void DeleteWorkingFile(const char* name)
{
    if (SmartFile::IsMemoryName(name))
        DestroyMemFile(name);
    else
        ULVRemoveFile(name);
}

bool OpenWorkingCopy(ReplayFileImpl& file, const char* source, const char* copy)
{
    DeleteWorkingFile(copy);
    if (CopyWholeFile(source, copy, SFCOMPRESS_OFF) && file.Open(copy, false))
        return true;
    // Reached also when the copy was written whole but Open refused it, so neither failure leaves
    // a copy behind.
    DeleteWorkingFile(copy);
    return false;
}

} // namespace qorv
