/*
 * Wraps a BlowFishFile as an opaque handle behind open, seek, read and close, and loads whole
 * files through those same calls. Each handle that TonkFileOpen hands out is owned by the caller
 * until TonkFileClose deletes it.
 */
#include "app/audio/TonkFile.h"

#include "engine/util/BlowFishFile.h"
#include "engine/util/SmartFile.h"
#include "framework/DialogAssert.h"

namespace qorv
{

int32_t TonkFileOpen(const char* name, void** fileHandle)
{
    if (fileHandle == nullptr)
    {
        DIALOG_ASSERT(fileHandle != 0);
        return 0;
    }
    auto* file = new BlowFishFile();
    if (name == nullptr || !file->ReadOpen(name, SFMODE_BINARY))
    {
        delete file;
        *fileHandle = nullptr;
        return 0;
    }
    *fileHandle = file;
    return 1;
}

void TonkFileClose(void* fileHandle)
{
    if (fileHandle == nullptr)
    {
        DIALOG_ASSERT(fileHandle != 0);
        return;
    }
    auto* file = static_cast<BlowFishFile*>(fileHandle);
    file->Close();
    delete file;
}

int32_t TonkFileSeek(void* fileHandle, int32_t offset, int32_t origin)
{
    auto* file = static_cast<BlowFishFile*>(fileHandle);
    if (file == nullptr)
        return 0;
    switch (origin)
    {
    case TONK_SEEK_BEGIN:
        // The offset counts from the start, so the position is reset before the skip.
        file->Rewind();
        file->Skip(offset);
        break;
    case TONK_SEEK_CURRENT:
        file->Skip(offset);
        break;
    case TONK_SEEK_END:
        file->SeekEnd();
        file->Skip(offset);
        break;
    default:
        break;
    }
    // The position is asked from the file after the move, so a seek of 0 from the end returns the
    // length.
    return file->Tell();
}

int32_t TonkFileRead(void* fileHandle, void* buffer, int32_t bytes)
{
    auto* file = static_cast<BlowFishFile*>(fileHandle);
    if (file == nullptr || buffer == nullptr || bytes <= 0)
        return 0;
    return file->Read(buffer, bytes);
}

bool TonkReadFileImage(const char* name, std::vector<uint8_t>& image)
{
    image.clear();
    void* handle = nullptr;
    if (TonkFileOpen(name, &handle) == 0)
        return false;
    const int32_t size = TonkFileSeek(handle, 0, TONK_SEEK_END);
    TonkFileSeek(handle, 0, TONK_SEEK_BEGIN);
    bool read = size >= 0;
    if (read)
    {
        image.resize(static_cast<size_t>(size));
        // An empty file succeeds with an empty image, while a short read fails.
        read = size == 0 || TonkFileRead(handle, image.data(), size) == size;
    }
    // The handle is closed on success and failure alike, before a partial image is thrown away.
    TonkFileClose(handle);
    if (!read)
        image.clear();
    return read;
}

} // namespace qorv
