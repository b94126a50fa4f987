// The four file callbacks through which every byte of sound data is read, so that sound
// files are found and read like the game's other data files (plain, compressed, in memory or
// enciphered), and the whole-file read that loads a sample's image. A handle is one open
// data-file object. Positions count from the start of the file's data (after its optional
// header, within the deciphered copy of an enciphered file).
#pragma once

#include <cstdint>
#include <vector>

namespace qorv
{

enum TonkSeekOrigin : int32_t
{
    TONK_SEEK_BEGIN = 0,
    TONK_SEEK_CURRENT = 1,
    TONK_SEEK_END = 2,
};

// 1 with the handle when the file opened, 0 with a null handle otherwise.
int32_t TonkFileOpen(const char* name, void** fileHandle);
void TonkFileClose(void* fileHandle);
// The new position; any other origin leaves the position where it is.
int32_t TonkFileSeek(void* fileHandle, int32_t offset, int32_t origin);
// Bytes read.
int32_t TonkFileRead(void* fileHandle, void* buffer, int32_t bytes);

// The whole file through the callbacks; false when it cannot be opened or read.
bool TonkReadFileImage(const char* name, std::vector<uint8_t>& image);

} // namespace qorv
