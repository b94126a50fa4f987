// The smart file through which data files are read when they may be enciphered, and written
// when they are stored enciphered. Reading decides by the first four bytes and the size
// whether a file is plain text or enciphered and serves both alike; writing collects
// everything in memory and enciphers it into the file at Close.
//
// Enciphered file (little-endian): int32 plaintext length L, then the L bytes XOR-ed with the
// data-file byte mask, zero-padded to a multiple of 8 and enciphered as Blowfish blocks. The
// file size is exactly 4 + L rounded up to 8. Always stdio, never compressed.
#pragma once

#include "engine/util/SmartFile.h"

#include <cstdint>
#include <memory>
#include <string>

class BlowFish;

// An enciphered file's plaintext beside its blocks as the file holds them (its length word
// left out). The one cipher of the data files takes each 8-byte block alone, under one key,
// so a block of another text equal to this text's block at the same place, with as many of
// its bytes, enciphers to the block kept here.
struct BlowFishImage
{
    std::string text;
    std::string blocks; // BlowFish::PaddedLength(text.size()) bytes
};

class BlowFishFile : public SmartFile
{
public:
    enum Mode : int32_t
    {
        MODE_NONE = 0,           // constructed, or a written file closed
        MODE_PLAIN = 1,          // a plain file: the smart file's own operations
        MODE_ENCRYPTED = 2,      // read from the deciphered copy, loaded on first use
        MODE_WRITEENCRYPTED = 3, // collecting the bytes of a file to encipher
    };

    // The one cipher of every enciphered data file; the entry routine creates it before
    // anything is loaded and destroys it after the game has ended.
    static void CreateCipher();
    static void DestroyCipher();

    BlowFishFile();
    // A file being written is dropped: the target stays as it was.
    ~BlowFishFile() override;

    // Not offered: they report and do nothing.
    void Reset() override;
    bool IsReadOnly() override;
    bool AppendOpen(const char* name, int32_t compression, int32_t mode, bool checkWritable) override;

    // Always enciphered, uncompressed text. The target is replaced only when Close has
    // written the whole file.
    bool WriteOpen(const char* name, int32_t compression, int32_t mode, bool checkWritable,
                   bool rememberCompression) override;
    // Finishes a file still being written first.
    bool ReadOpen(const char* name, int32_t mode) override;
    // True for an enciphered file cut short: its length field promises text (promised bytes)
    // that its blocks do not hold (held bytes of them are there). ReadOpen takes such a file
    // for plain text, so its reader finds nothing it knows; this tells it why.
    static bool IsCutShort(const char* name, int32_t& promised, int32_t& held);
    // True for a file whose length field reads as a text length an enciphered data file can
    // have (1 byte to 64 MB) that its size does not fit: cut short, grown or with a damaged
    // length word. ReadOpen takes such a file for plain text, which it is not: a plain text
    // opens with four printable characters, a length of hundreds of megabytes at least.
    static bool HasWrongLength(const char* name, int32_t& promised, int32_t& held);
    // A written file is enciphered into a new file that then replaces the target (AtomicFile);
    // false, with the target as it was, when a write, the flush or the replacement failed.
    bool Close() override;
    // Close, where a file being written takes from previous the blocks of its text that
    // previous holds at the same places instead of enciphering them again (the same bytes),
    // and leaves in written what it wrote when the write succeeded.
    bool CloseReusing(const BlowFishImage& previous, BlowFishImage& written);
    int32_t Write(const void* pData, int32_t length) override;
    int32_t Read(void* destination, int32_t length) override;
    __attribute__((format(printf, 2, 3))) bool FPrintf(const char* format, ...) override;
    char* ReadLine(char* buffer, int32_t size) override;
    bool PutString(const char* string) override;
    bool Rewind() override;
    bool SeekEnd() override;
    // Plain files: the position from the first byte; enciphered: 1 on success. -1 on failure.
    int32_t Seek(int32_t offset) override;
    // Enciphered files: the new position; otherwise as the smart file. -1 on failure.
    int32_t Skip(int32_t delta) override;
    bool IsOpen() override;

    int32_t Tell();

    int32_t GetFileMode() const { return m_mode; }
    // An enciphered file being read: its whole plaintext and its blocks into image, when the
    // file holds exactly the bytes that writing that text enciphered puts (its length, every
    // block, a zero padding). False otherwise, image then unchanged.
    bool GetWholeImage(BlowFishImage& image);
    // Bytes the write buffer can hold before it grows.
    int32_t GetCapacity() const { return m_capacity; }

private:
    static constexpr int32_t kInitialCapacity = 256;

    // Reads and deciphers the whole file on first use; false when there is nothing to read.
    bool LoadDecrypted();
    // previous and written may be null.
    bool WriteEnciphered(const BlowFishImage* previous, BlowFishImage* written);
    bool FinishWrite(const BlowFishImage* previous, BlowFishImage* written);
    // Drops the new content of a write; the target stays as it was.
    void DiscardWrite();

    std::unique_ptr<unsigned char[]> m_buffer;
    std::string m_blocks; // an enciphered file's blocks as read, beside their plaintext
    int32_t m_capacity;
    int32_t m_size; // plaintext bytes in the deciphered copy
    int32_t m_fp;   // read position, or bytes collected when writing
    int32_t m_mode;
    // The deciphered copy is the whole file as a write of its text puts it.
    bool m_whole = false;

    static BlowFish* m_BlowFish;
};
