// The engine's file object. One object reads or writes one file at a time, in one of three
// ways fixed at the open: plain through stdio, gzip-compressed through zlib, or in a memory
// file when the name starts with "?|". Every read-open of a disk file goes through the gzip
// reader, which passes plain files through unchanged. Every name is file-safe encoded first.
// A disk file opened for writing is saved whole or not at all: its content goes to a new file
// that replaces it at Close (AtomicFile), and any failed write makes Close fail and keeps the
// old file.
// A scratch file (ScratchOpen) is the exception: a plain disk file written and read in place
// through one handle, kept as it stands at Close; its failed writes and close are answered,
// never shown in a box.
// A file may start with a 46-byte header, recognised and skipped on reading; Tell and Rewind
// count from its end.
#pragma once

#include "engine/util/FileSafeName.h"
#include "engine/util/String.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

class AtomicFile;

namespace qorv
{
struct FileHandle;
}
class MemFile;
struct gzFile_s;

// Text flag of the opens.
enum SmartFileMode : int32_t
{
    SFMODE_BINARY = 0,
    SFMODE_ASCII = 1,
};

// How a file is stored; any other non-zero value writes like SFCOMPRESS_LEVEL1.
enum SmartFileCompress : int32_t
{
    SFCOMPRESS_OFF = 0,    // stdio
    SFCOMPRESS_LEVEL1 = 1, // gzip "wb1"
    SFCOMPRESS_LEVEL4 = 2, // gzip "wb4"
    SFCOMPRESS_LEVEL7 = 3, // gzip "wb7"
    SFCOMPRESS_LEVEL9 = 4, // gzip "wb9"
    SFCOMPRESS_MEMORY = 5, // memory file
};

// What the optional header of the last read-open held. Only the owner of a file reads the
// version, flag and values.
struct SmartFileHeader
{
    char mVersion[32];
    bool mFlag;
    int32_t mValue2;
    int32_t mValue1;
    // The compression a write-open remembers on request, or the header's third value.
    int32_t mCompress;
    // Where the file's data begin: 0 without a header, and always 0 in a memory file.
    int32_t mHeaderSize;
    bool mPresent;
};

class SmartFile
{
public:
    // Names start with this to live in a memory file.
    static constexpr const char* kMemoryPrefix = "?|";
    // Opened names are encoded into a buffer of this size.
    static constexpr size_t kEncodedNameSize = 1024;

    SmartFile();
    virtual ~SmartFile();
    SmartFile(const SmartFile&) = delete;
    SmartFile& operator=(const SmartFile&) = delete;

    // Closes the file and forgets name, compression and header; the text flag stays.
    virtual void Reset();
    virtual bool IsReadOnly();
    // checkWritable makes an existing read-only file writable first; rememberCompression
    // keeps the compression in the header record. Compressed files are always written in
    // binary, whatever the text flag.
    virtual bool WriteOpen(const char* name, int32_t compression, int32_t mode, bool checkWritable,
                           bool rememberCompression);
    // Creates name, or empties it, as a plain binary scratch file that the same handle writes
    // and reads in any order (seek back, read, write on); a "?|" name is a memory file,
    // which does the same. Nothing replaces the file at Close: what was written stays.
    virtual bool ScratchOpen(const char* name);
    // Continues at the end of a stdio or memory file; compressed files cannot be appended to.
    virtual bool AppendOpen(const char* name, int32_t compression, int32_t mode, bool checkWritable);
    // Closes a file still open first. False, quietly, when the file does not exist.
    virtual bool ReadOpen(const char* name, int32_t mode);
    // False when no file was open or the close failed. A written disk file replaces the old
    // one here, unless a write failed on the way: then the old file stays and this is false.
    virtual bool Close();
    // Closes a file being written without keeping what was written: a disk file keeps its old
    // content (or stays missing). Any other file is closed as Close does.
    void Discard();
    // Bytes written.
    virtual int32_t Write(const void* data, int32_t length);
    // Bytes read; 0 at the end of the file and after a read error.
    virtual int32_t Read(void* destination, int32_t length);
    // On compressed and memory files an empty text writes nothing and is false.
    virtual bool FPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // At most size - 1 characters up to and including a line feed, terminated; null at the
    // end of the file. Lines keep their carriage returns. A size below 1 writes nothing.
    virtual char* ReadLine(char* buffer, int32_t size);
    virtual bool PutString(const char* text);
    // Back to the end of the header; the lines are counted from the first again.
    virtual bool Rewind();
    // Not possible on gzip files (false).
    virtual bool SeekEnd();
    // offset counts from the first byte of the file, header included. Memory files: 0;
    // gzip: the new position; stdio: the offset; -1 on failure.
    virtual int32_t Seek(int32_t offset);
    // Relative to the current position. Memory and stdio: 0; gzip: the new position; -1 on
    // failure.
    virtual int32_t Skip(int32_t delta);
    virtual bool IsOpen();
    // Hands what a plain stream holds back to the system, so that a failed write shows now:
    // false when it failed. True for the other kinds, which hold nothing back or report at
    // Close.
    bool Flush();

    // The position counted from the end of the header.
    int32_t Tell();
    // Reads and skips the optional header right after an open.
    void ReadHeader();
    // True when the file named can be written, making an existing one writable if need be.
    static bool CheckWritable(const char* name);

    const char* GetName() const { return mName.c_str(); }
    int32_t GetMode() const { return mMode; }
    int32_t GetCompress() const { return mCompress; }
    const SmartFileHeader& GetHeader() const { return mHeader; }

    static bool EncodeFileSafeName(const char* name, char* out, size_t outSize)
    {
        return ::EncodeFileSafeName(name, out, outSize);
    }
    static bool DecodeFileSafeName(const char* encoded, char* out, size_t outSize)
    {
        return ::DecodeFileSafeName(encoded, out, outSize);
    }

    // The line readers below are only for files whose ReadLine keeps the line feed (not a
    // scrambled EncryptedSmartFile).
    // What ReadLinePiece read of the current line.
    struct LinePiece
    {
        // The line's feed or the file's end was read: the next piece starts a new line.
        bool mEnded;
        // Of a piece that did not end its line: the characters before its first zero byte
        // (size - 1 when it holds none). Not measured for an ended piece, to keep short lines cheap.
        size_t mLength;
    };
    // The next piece of the current line into buffer (size bytes, at least 2), as ReadLine
    // reads it. False at the end of the file, buffer then empty.
    // Inline: it runs once for every line the keyword-line readers read.
    bool ReadLinePiece(char* buffer, int32_t size, LinePiece& piece)
    {
        // ReadLine puts its terminator in the buffer's last byte only when it fills the buffer:
        // a byte set there first tells a full buffer from a line that ended, zero bytes in it
        // or not (a zero byte's strlen would join the line to the next).
        buffer[size - 1] = '\n';
        if (ReadLine(buffer, size) == nullptr)
        {
            buffer[0] = '\0';
            return false;
        }
        piece.mEnded = buffer[size - 1] != '\0' || buffer[size - 2] == '\n';
        piece.mLength = piece.mEnded ? 0 : std::strlen(buffer);
        if (mPieceStartsLine)
            ++mPieceLine;
        mPieceStartsLine = piece.mEnded;
        return true;
    }
    // The number (from 1) of the line the last ReadLinePiece read from; 0 before the first.
    // Reports of a line's data name it.
    int32_t GetPieceLine() const { return mPieceLine; }
    // Reads and drops what is left of the current line, its line feed included.
    void SkipLineRest();
    // The next line whole, its line feed included when it has one, however long: ReadLine's
    // pieces put together. Characters beyond maxLength or past a zero byte are dropped, and the
    // line still ends at its line feed. False at the end of the file.
    static constexpr size_t kMaxWholeLine = 65536;
    bool ReadWholeLine(std::string& line, size_t maxLength = kMaxWholeLine);
    // Whether name is one of the files kept in memory (kMemoryPrefix) rather than on disk.
    static bool IsMemoryName(const char* name);

protected:
    // Formatted texts of this length or more are reported by FPrintf.
    static constexpr int32_t kFormatBufferSize = 2048;

    // The end of an open for writing: the file of that encoded name is writable, or the open
    // failed.
    bool OpenedForWriting(const char* encoded);
    // Before a scratch file's transfer: positions the stream when it changes direction.
    void TurnScratch(bool writing);
    // Formats the whole text into out; its length, or -1 when the format fails.
    static int32_t FormatText(std::string& out, const char* format, va_list arguments);
    void ResetHeader();
    // Back at the first line: the count of ReadLinePiece starts again.
    void RestartLineCount()
    {
        mPieceLine = 0;
        mPieceStartsLine = true;
    }

    String mName;
    int32_t mMode;
    int32_t mCompress;
    bool mReadOnly;
    // One of the three is set while a file is open, by mCompress.
    qorv::FileHandle* mUncFile;
    gzFile_s* mGZFile;
    MemFile* mMemFile;
    // The new content of a disk file opened for writing: written here directly when plain,
    // through mGZFile when compressed.
    std::unique_ptr<AtomicFile> mSaveFile;
    // A scratch file open in mUncFile, and whether its last transfer was a write: a C stream
    // must be positioned between a write and a read that follows it, and the other way round.
    bool mScratch = false;
    bool mScratchWrote = false;
    SmartFileHeader mHeader;
    // Counted by ReadLinePiece from the open.
    int32_t mPieceLine = 0;
    bool mPieceStartsLine = true;
};
