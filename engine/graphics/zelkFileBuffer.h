// A whole file in memory, as the engine's loaders read it: its bytes followed by one zero
// byte (so a text file is also a zero-terminated string), its size and a read position.
#pragma once

#include <cstdint>

class zelkFileBuffer
{
public:
    static constexpr int32_t kNameSize = 64;

    zelkFileBuffer() = default;
    ~zelkFileBuffer();
    zelkFileBuffer(const zelkFileBuffer&) = delete;
    zelkFileBuffer& operator=(const zelkFileBuffer&) = delete;

    // Takes data (new[] of size + 1 bytes, the last one zero).
    void Adopt(uint8_t* data, int32_t size);
    // The resolved name, cut to 63 characters.
    void SetName(const char* name);

    // Mode 0 from the start, mode 2 from the end (size - offset), any other from the position.
    void Seek(int32_t offset, int32_t mode);
    int32_t Tell() const { return position; }
    // Copies length bytes from the position and advances it: 0, or -1 (nothing copied) when
    // they are not all there.
    int32_t Read(void* destination, int32_t length);

    char name[kNameSize] = {};
    uint8_t* data = nullptr;
    // A second buffer freed with the file; the loader leaves it null.
    uint8_t* aux = nullptr;
    int32_t size = 0;
    int32_t position = 0;
};

// Frees the buffer with its data; null is ignored. 0.
int32_t ZelkFreeFile(const void* caller, zelkFileBuffer* buffer);
