// A smart file whose bytes pass through a byte scrambler on their way to and from the
// disk, so the file does not show its text; the player's credits and challenge results are
// kept this way. Access is sequential only: seeking and appending are refused.
//
// Writing: WriteOpen with the open seed, SetScrambling(true), GetScrambler().Init with the
// stream seed, then Write, PutString or FPrintf. Reading: the same with ReadOpen, then
// ReadLine or Read.
#pragma once

#include "engine/util/ByteScrambler.h"
#include "engine/util/SmartFile.h"

#include <cstdint>
#include <memory>

// A scrambler seed, typed apart from the int32 text flag and compression so that the seeded
// opens are never taken for the plain ones.
enum class ScrambleSeed : int32_t
{
};

class EncryptedSmartFile : public SmartFile
{
public:
    // The seeds of the player's scrambled files. Changing them makes every stored file
    // unreadable.
    static constexpr ScrambleSeed kPlayerDataOpenSeed{0x2C17A5E3};
    static constexpr int32_t kPlayerDataStreamSeed = 0x6B3D90F1;

    // The line reader works in blocks of this many bytes.
    static constexpr int32_t kBlockSize = 512;

    EncryptedSmartFile();
    ~EncryptedSmartFile() override;

    // Also forgets the buffered block and restarts the key stream; scrambling is on again.
    void Reset() override;
    // Refused.
    bool AppendOpen(const char* name, int32_t compression, int32_t mode, bool checkWritable) override;
    // With scrambling, the bytes go out scrambled, in pieces of at most the scrambler's work
    // buffer. Bytes written.
    int32_t Write(const void* data, int32_t length) override;
    // With scrambling, the bytes come back descrambled (line feeds as zero bytes once
    // ReadLine has run). Bytes read.
    int32_t Read(void* destination, int32_t length) override;
    // True when the whole formatted text was written; an empty text writes nothing.
    bool FPrintf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // With scrambling, a line is the text up to a line feed, without it; at most size - 1
    // characters, the rest of a longer line skipped. Null at the end of the file. Without
    // scrambling, SmartFile's line reading (line feeds kept).
    char* ReadLine(char* buffer, int32_t size) override;
    // True when the whole text was written (its terminating zero is not).
    bool PutString(const char* text) override;
    // Back to the first byte, with the key stream at the seed of the scrambler's last Init.
    bool Rewind() override;
    // Refused: false.
    bool SeekEnd() override;
    // Refused: 0.
    int32_t Seek(int32_t offset) override;
    // Refused: 0.
    int32_t Skip(int32_t delta) override;

    using SmartFile::ReadOpen;
    using SmartFile::WriteOpen;
    // Opens in binary with the key stream seeded. Scrambling stays on only when the file
    // has a header naming this seed.
    bool ReadOpen(const char* name, ScrambleSeed seed);
    // Opens in binary for writing with the key stream seeded. Over an existing file,
    // scrambling keeps what a seeded read-open found (and the seed becomes 0 without it);
    // a new file is scrambled. No header is written.
    bool WriteOpen(const char* name, int32_t compression, ScrambleSeed seed, bool checkWritable,
                   bool rememberCompression);

    // Always true.
    bool SetScrambling(bool scramble);
    ByteScrambler& GetScrambler() { return mScrambler; }

private:
    // Reads the next block; the line reader's state goes to its start.
    void FillBlock();
    void ForgetBlock();

    bool mScramble = true;
    ByteScrambler mScrambler;
    // One byte more than a block, always zero, so that every text in it ends.
    std::unique_ptr<char[]> mBlock;
    // Read position and number of valid bytes in mBlock; -1 when nothing is buffered.
    int32_t mBlockPos = -1;
    int32_t mBlockFill = -1;
    // Set by ReadLine: descrambled line feeds become zero bytes.
    bool mLineMode = false;
};
