/*
 * Gives one set of open, read, write and seek calls over four kinds of storage: a memory file, a
 * gzip stream, an AtomicFile save and a plain file handle. The name's prefix and the requested
 * compression pick the kind at opening; after that the non-null pointers and mCompress steer the
 * calls. WriteOpen sends disk data into an AtomicFile, through gzip if compression is on, and
 * Close commits it. ReadOpen reads disk files through the gzip layer and looks for a header, whose
 * size marks where the data begin. Opening another file closes the current one first.
 */
#include "engine/util/SmartFile.h"

#include "engine/util/AtomicFile.h"
#include "engine/util/FileUtil.h"
#include "engine/util/GzipOpen.h"
#include "engine/util/MemFile.h"
#include "engine/util/StringUtil.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "framework/FileHandle.h"
#include "platform/DataPath.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

constexpr char kHeaderMagic[] = "//[[vQ";
constexpr const char* kDefaultVersion = "1.000";

// The gzip mode text of a compression level. Compressed files are always binary: a text-mode
// stream would turn line feeds inside the compressed data into other bytes on some systems.
const char* GzipWriteMode(int32_t compression)
{
    switch (compression)
    {
    case SFCOMPRESS_LEVEL4:
        return "wb4";
    case SFCOMPRESS_LEVEL7:
        return "wb7";
    case SFCOMPRESS_LEVEL9:
        return "wb9";
    // SFCOMPRESS_LEVEL1 ends here, as does a value that names no level.
    default:
        return "wb1";
    }
}

// A gzip stream that writes into the new content of a save; null when it cannot start.
gzFile OpenGzipSave(AtomicFile& save, const char* mode)
{
    // The gzip stream gets a descriptor of its own, because gzclose closes the one it holds while
    // the save is still to be committed or discarded.
    const platform::FileDescriptor file = save.Duplicate();
    if (file == platform::INVALID_FILE)
        return nullptr;
    gzFile stream = gzdopen(file, mode);
    // gzdopen takes over the descriptor only when it succeeds, so after a failure it must be
    // closed here.
    if (stream == nullptr)
        platform::CloseFile(file);
    return stream;
}

// Builds the value byte by byte, so the host's byte order does not matter: 10 27 00 00 (hex) gives
// 10000. The casts to uint32_t come before the shifts because a byte of 0x80 or more shifted by 24
// would not fit a signed int.
int32_t ReadInt32LE(const unsigned char* bytes)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                (static_cast<uint32_t>(bytes[2]) << 16) |
                                (static_cast<uint32_t>(bytes[3]) << 24));
}

} // namespace

SmartFile::SmartFile()
    : mMode(SFMODE_BINARY), mCompress(SFCOMPRESS_OFF), mReadOnly(false), mUncFile(nullptr), mGZFile(nullptr),
      mMemFile(nullptr), mHeader()
{
    ResetHeader();
}

SmartFile::~SmartFile()
{
    // A save that is still open is committed here, not dropped; a caller that wants to abandon it
    // must call Discard first.
    SmartFile::Close();
}

// Leaves mHeader.mCompress as it is, so a level remembered by WriteOpen or read by ReadHeader
// outlives a Reset.
void SmartFile::ResetHeader()
{
    SafeStrCopy(mHeader.mVersion, kDefaultVersion, sizeof(mHeader.mVersion) - 1);
    mHeader.mFlag = false;
    mHeader.mValue1 = 0;
    mHeader.mValue2 = 0;
    mHeader.mHeaderSize = 0;
    mHeader.mPresent = false;
}

bool SmartFile::IsMemoryName(const char* name)
{
    return name != nullptr && std::strncmp(name, kMemoryPrefix, std::strlen(kMemoryPrefix)) == 0;
}

// Returns the length of the formatted text without its terminating zero, or -1 with out empty when
// the format is null or formatting fails.
int32_t SmartFile::FormatText(std::string& out, const char* format, va_list arguments)
{
    out.clear();
    if (format == nullptr)
        return -1;
    char buffer[kFormatBufferSize];
    // Formatting uses up a va_list and a long text is formatted twice, so each pass works on its
    // own copy. The caller still ends the list it passed in.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, copy);
    va_end(copy);
    if (length < 0)
        return -1;
    // The length leaves out the terminating zero, so a text of exactly kFormatBufferSize
    // characters was cut in the buffer and takes the long path.
    if (length < kFormatBufferSize)
    {
        out.assign(buffer, static_cast<size_t>(length));
        return length;
    }
    // A long text is written whole rather than cut.
    out.resize(static_cast<size_t>(length));
    va_copy(copy, arguments);
    // The extra byte is the string's own terminator, over which vsnprintf writes a zero. Passing
    // out.size() alone would lose the last character.
    std::vsnprintf(out.data(), out.size() + 1, format, copy);
    va_end(copy);
    return length;
}

bool SmartFile::CheckWritable(const char* name)
{
    // The check must use the encoded name, since that is the name the open calls use.
    char encoded[kEncodedNameSize];
    return EncodeFileSafeName(name, encoded, sizeof(encoded)) && MakeWritable(encoded);
}

// An open save is committed by Close before the name and header are cleared.
void SmartFile::Reset()
{
    Close();
    mName.Clear();
    mCompress = SFCOMPRESS_OFF;
    mReadOnly = false;
    ResetHeader();
}

bool SmartFile::IsReadOnly()
{
    return mReadOnly;
}

// Disk files go through an AtomicFile whether compressed or not, so a true result here means that
// writing has started, and the result of Close tells whether the content was saved.
bool SmartFile::WriteOpen(const char* name, int32_t compression, int32_t mode, bool checkWritable,
                          bool rememberCompression)
{
    mHeader.mHeaderSize = 0;
    if (checkWritable && !CheckWritable(name))
        return false;
    SmartFile::Close();
    // The memory prefix overrides whatever level the caller asked for.
    if (IsMemoryName(name))
        compression = SFCOMPRESS_MEMORY;
    mCompress = compression;
    // mCompress describes the open file, while the header's copy changes here only on request.
    if (rememberCompression)
        mHeader.mCompress = compression;
    mMode = mode;
    char encoded[kEncodedNameSize];
    if (!EncodeFileSafeName(name, encoded, sizeof(encoded)))
        return false;

    if (mCompress == SFCOMPRESS_MEMORY)
    {
        mMemFile = MemFile::OpenForWrite(encoded, false);
    }
    else
    {
        mSaveFile = std::make_unique<AtomicFile>();
        const bool started = mSaveFile->Open(encoded);
        if (mCompress == SFCOMPRESS_OFF)
        {
            DIALOG_ASSERT_TEXT(started, "( mUncFile != 0 ) && \"Could not open uncompressed SmartFile\"");
        }
        else
        {
            // clang-format off
            if (mode == SFMODE_ASCII)
                DIALOG_ASSERT(!"Attemping to write a compressed file with ASCII.  Be aware this will probably corrupt your file.");
            // clang-format on
            if (started)
                mGZFile = OpenGzipSave(*mSaveFile, GzipWriteMode(mCompress));
            // clang-format off
            DIALOG_ASSERT(( mGZFile != 0 ) && "Could not open SmartFile for writing");
            // clang-format on
        }
        // A save without a working target must go, because IsOpen counts a non-null mSaveFile as
        // open and OpenedForWriting would report success.
        if (!started || (mCompress != SFCOMPRESS_OFF && mGZFile == nullptr))
            mSaveFile.reset();
    }
    return OpenedForWriting(encoded);
}

// Common end of the write, scratch and append opens. Success is judged by IsOpen, so a failed open
// must leave all four storage pointers null. The name and the read-only flag change on success
// only.
bool SmartFile::OpenedForWriting(const char* encoded)
{
    if (!IsOpen())
        return false;
    mReadOnly = false;
    mName = encoded;
    return true;
}

// Opens a file that can be written and read back through one handle. The mode wb+ empties an
// existing disk file at once, with no AtomicFile in between. A memory name gives an ordinary
// memory file, and mScratch stays false.
bool SmartFile::ScratchOpen(const char* name)
{
    mHeader.mHeaderSize = 0;
    SmartFile::Close();
    mCompress = IsMemoryName(name) ? SFCOMPRESS_MEMORY : SFCOMPRESS_OFF;
    mMode = SFMODE_BINARY;
    char encoded[kEncodedNameSize];
    if (!EncodeFileSafeName(name, encoded, sizeof(encoded)))
        return false;
    if (mCompress == SFCOMPRESS_MEMORY)
        mMemFile = MemFile::OpenForWrite(encoded, false);
    else
        mUncFile = qorv::FileHandle_Open(encoded, "wb+");
    mScratch = mUncFile != nullptr;
    mScratchWrote = false;
    return OpenedForWriting(encoded);
}

// C streams need a positioning call between writing and reading on the same handle. For the
// sequence write, write, read the seek happens once, before the read.
void SmartFile::TurnScratch(bool writing)
{
    // Positioning at the current place is what lets the stream change direction.
    if (mScratch && mScratchWrote != writing)
        qorv::FileHandle_Seek(mUncFile, 0, qorv::FILE_SEEK_CURRENT);
    mScratchWrote = writing;
}

// Disk data go straight into the existing file, so Discard cannot take them back. A requested
// compression level is reported and then replaced, and the file is opened uncompressed.
bool SmartFile::AppendOpen(const char* name, int32_t compression, int32_t mode, bool checkWritable)
{
    mHeader.mHeaderSize = 0;
    const int32_t c = compression;
    // clang-format off
    DIALOG_ASSERT(( c == SFCOMPRESS_OFF ) && "Cannot append open a SmartFile in compressed mode");
    // clang-format on
    compression = IsMemoryName(name) ? SFCOMPRESS_MEMORY : SFCOMPRESS_OFF;
    if (checkWritable && !CheckWritable(name))
        return false;
    SmartFile::Close();
    mCompress = compression;
    mMode = mode;
    char encoded[kEncodedNameSize];
    if (!EncodeFileSafeName(name, encoded, sizeof(encoded)))
        return false;

    if (mCompress == SFCOMPRESS_MEMORY)
    {
        mMemFile = MemFile::OpenForWrite(encoded, true);
    }
    else
    {
        mUncFile = qorv::FileHandle_Open(encoded, mode != 0 ? "at+" : "ab+");
        // clang-format off
        DIALOG_ASSERT(( mUncFile != 0 ) && "Could not open SmartFile for appending");
        // clang-format on
    }
    return OpenedForWriting(encoded);
}

bool SmartFile::ReadOpen(const char* name, int32_t mode)
{
    mHeader.mHeaderSize = 0;
    SmartFile::Close();
    // No level is detected here. SFCOMPRESS_LEVEL1 serves to send Seek, Skip and Tell into their
    // gzip branches, which match the mGZFile opened below.
    mCompress = IsMemoryName(name) ? SFCOMPRESS_MEMORY : SFCOMPRESS_LEVEL1;
    char encoded[kEncodedNameSize];
    if (!EncodeFileSafeName(name, encoded, sizeof(encoded)))
        return false;
    if (mCompress == SFCOMPRESS_MEMORY)
        mMemFile = MemFile::OpenForRead(encoded);
    else
        mGZFile = OpenGzipForReading(encoded);
    // Must be set before ReadHeader, which replaces the caller's mode with the stored one when the
    // file has a header.
    mMode = mode;
    mReadOnly = true;
    if (!IsOpen())
        return false;
    mName = encoded;
    ReadHeader();
    return true;
}

// The parts have to be read in this order, as each starts where the last one stopped. Without
// early line feeds they take 6 + 1 + 5 + 1 + 17 characters, 12 bytes of integers and 4 more
// characters, 46 bytes in all.
void SmartFile::ReadHeader()
{
    // Each text part is read as a line one longer than the part, so a line feed inside a
    // part ends it early and shifts the rest: the header size is where reading stopped.
    char part[20] = {};
    mHeader.mPresent = false;
    SmartFile::ReadLine(part, 7);
    // The comparison takes in the terminating zero, so the line read must be exactly the six
    // characters. A shorter file leaves zeros in part and does not match.
    if (std::memcmp(part, kHeaderMagic, sizeof(kHeaderMagic)) != 0)
    {
        // The header size is still 0 here, so this returns to the first byte and the characters
        // just tested are read again as data.
        SmartFile::Rewind();
        return;
    }

    std::memset(part, 0, sizeof(part));
    SmartFile::ReadLine(part, 2);
    mMode = part[0] == 'a' ? SFMODE_ASCII : SFMODE_BINARY;

    std::memset(part, 0, sizeof(part));
    SmartFile::ReadLine(part, 6);
    SafeStrCopy(mHeader.mVersion, part, 5);

    std::memset(part, 0, sizeof(part));
    SmartFile::ReadLine(part, 2);
    mHeader.mFlag = part[0] == 'b';

    // These 17 characters are read only to step over them.
    SmartFile::ReadLine(part, 18);

    int32_t* const values[] = {&mHeader.mValue1, &mHeader.mValue2, &mHeader.mCompress};
    for (int32_t* value : values)
    {
        // Zeroed for each value, so that a file ending inside the header gives zero for the
        // missing bytes.
        unsigned char bytes[4] = {};
        SmartFile::Read(bytes, sizeof(bytes));
        *value = ReadInt32LE(bytes);
    }

    SmartFile::ReadLine(part, 5);

    // A memory file matches neither branch and keeps a header size of 0, in line with Tell, which
    // counts such files from their first byte.
    if (mUncFile != nullptr)
        mHeader.mHeaderSize = qorv::FileHandle_Tell(mUncFile);
    else if (mGZFile != nullptr)
        mHeader.mHeaderSize = static_cast<int32_t>(gztell(mGZFile));
    mHeader.mPresent = true;
}

// Returns false when closing or saving fails, and also when nothing was open. A compressed save
// holds both mSaveFile and mGZFile, so the save is tested first; the plain gzip branch would close
// the stream without a commit.
bool SmartFile::Close()
{
    mPieceLine = 0;
    mPieceStartsLine = true;
    if (mMemFile != nullptr)
    {
        MemFile::Close(mMemFile);
        mMemFile = nullptr;
        return true;
    }
    int close = 0;
    if (mSaveFile != nullptr)
    {
        if (mGZFile != nullptr)
        {
            // gzclose writes out the compressed data still held and the gzip trailer, so it has to
            // run before Commit.
            if (gzclose(mGZFile) != Z_OK)
                mSaveFile->MarkFailed("cannot write the compressed stream");
            mGZFile = nullptr;
        }
        // A save that failed keeps the old file; its caller tells the player in plain words.
        const bool saved = mSaveFile->Commit();
        mSaveFile.reset();
        return saved;
    }
    else if (mGZFile != nullptr)
    {
        // A read stream: one that ended inside a truncated gzip member (Z_BUF_ERROR) loses
        // nothing by closing; the reader already found its data short.
        close = gzclose(mGZFile);
        if (close == Z_BUF_ERROR)
            close = Z_OK;
        mGZFile = nullptr;
    }
    else if (mUncFile != nullptr)
    {
        close = qorv::FileHandle_Close(mUncFile);
        mUncFile = nullptr;
        if (mScratch)
        {
            // A scratch file's owner reads the answer: a write the stream held back may have
            // failed only now.
            mScratch = false;
            return close == 0;
        }
    }
    else
    {
        return false;
    }
    // clang-format off
    DIALOG_ASSERT(( close == 0 ) && "Could not close SmartFile");
    // clang-format on
    return close == 0;
}

// Abandons a save instead of committing it. Other kinds of file have nothing to abandon and are
// simply closed.
void SmartFile::Discard()
{
    if (mSaveFile == nullptr)
    {
        SmartFile::Close();
        return;
    }
    if (mGZFile != nullptr)
    {
        // The stream must let go of its descriptor before the save is dropped. Its result does not
        // matter, because the content is thrown away.
        gzclose(mGZFile);
        mGZFile = nullptr;
    }
    mSaveFile->Discard();
    mSaveFile.reset();
}

// Returns the number of bytes taken. A length of 0 is a complete write, while null data with a
// positive length, or a negative length, counts as an incomplete one.
int32_t SmartFile::Write(const void* data, int32_t length)
{
    // clang-format off
    DIALOG_ASSERT(( !mReadOnly ) && "Cannot write to read only SmartFile");
    // clang-format on
    int32_t bytesWritten = 0;
    if (data != nullptr && length > 0)
    {
        if (mMemFile != nullptr)
        {
            const int32_t start = mMemFile->Position();
            // The memory file answers with a position, so the count is the difference: from 100 to
            // 116 means 16 bytes.
            bytesWritten = mMemFile->Write(data, length) - start;
        }
        else if (mGZFile != nullptr)
        {
            // Tested before mSaveFile, because a compressed save has both set and writing to the
            // save directly would put raw bytes among the compressed ones.
            bytesWritten = std::max(gzwrite(mGZFile, data, static_cast<unsigned>(length)), 0);
        }
        else if (mSaveFile != nullptr)
        {
            bytesWritten = mSaveFile->Write(data, static_cast<size_t>(length)) ? length : 0;
        }
        else if (mUncFile != nullptr)
        {
            TurnScratch(true);
            bytesWritten =
                static_cast<int32_t>(qorv::FileHandle_Write(data, 1, static_cast<size_t>(length), mUncFile));
        }
    }
    // A save's failed write is marked and reported once, plainly, when the save is closed;
    // a scratch file's owner checks the count itself.
    if (bytesWritten != length && mSaveFile != nullptr)
        mSaveFile->MarkFailed("a write did not complete");
    else if (mScratch)
        return bytesWritten;
    // clang-format off
    else
        DIALOG_ASSERT(( bytesWritten == length ) && "Full write didn't occur in SmartFile::Write()");
    // clang-format on
    return bytesWritten;
}

// Returns fewer bytes than asked when the data end early, and 0 at the end, on failure or for a
// file that WriteOpen opened on disk.
int32_t SmartFile::Read(void* destination, int32_t length)
{
    if (destination == nullptr || length <= 0)
        return 0;
    if (mMemFile != nullptr)
        return mMemFile->Read(destination, length);
    if (mGZFile != nullptr)
    {
        // A negative result is a damaged stream: the data end there.
        return std::max(gzread(mGZFile, destination, static_cast<unsigned>(length)), 0);
    }
    if (mUncFile != nullptr)
    {
        TurnScratch(false);
        return static_cast<int32_t>(
            qorv::FileHandle_Read(destination, 1, static_cast<size_t>(length), mUncFile));
    }
    return 0;
}

// Returns whether the whole text was written. The argument list is started after the early return,
// so each path that starts it also reaches va_end.
bool SmartFile::FPrintf(const char* format, ...)
{
    if (format == nullptr || !IsOpen())
        return false;
    va_list arguments;
    va_start(arguments, format);
    bool written = false;
    if (mUncFile != nullptr)
    {
        TurnScratch(true);
        written = qorv::FileHandle_VPrintf(mUncFile, format, arguments) >= 0;
    }
    else if (mSaveFile != nullptr && mGZFile == nullptr)
    {
        std::string text;
        const int32_t length = FormatText(text, format, arguments);
        written = length >= 0 && mSaveFile->Write(text.data(), text.size());
    }
    else
    {
        std::string text;
        // The assertion reports a text that reaches the buffer size, but FormatText has still
        // built it whole and it is written whole.
        const int32_t bufferLength = FormatText(text, format, arguments);
        const int32_t bufSize = kFormatBufferSize;
        // clang-format off
        DIALOG_ASSERT(( bufferLength < bufSize ) && "SmartFile::FPrintf() compressed temp buffer not large enough for formatted string");
        // clang-format on
        if (bufferLength > 0)
        {
            if (mMemFile != nullptr)
            {
                mMemFile->Write(text.data(), bufferLength);
                written = true;
            }
            else
            {
                written = gzwrite(mGZFile, text.data(), static_cast<unsigned>(bufferLength)) == bufferLength;
            }
        }
        // An empty text writes nothing and returns false in this branch, but it does not mark the
        // save as failed. A formatting error, with length -1, does.
        if (bufferLength != 0 && !written && mSaveFile != nullptr)
            mSaveFile->MarkFailed("a formatted write did not complete");
    }
    va_end(arguments);
    return written;
}

// Behaves like fgets for each kind of storage: at most length - 1 characters, the line feed kept,
// a terminating zero added, and null at the end of the data.
char* SmartFile::ReadLine(char* buffer, int32_t length)
{
    // clang-format off
    DIALOG_ASSERT(( length > 0 ) && "I don't think this code can handle this properly");
    // clang-format on
    if (buffer == nullptr || length <= 0)
        return nullptr;
    if (mUncFile != nullptr)
    {
        TurnScratch(false);
        return qorv::FileHandle_Gets(buffer, length, mUncFile);
    }
    if (mGZFile != nullptr)
        return gzgets(mGZFile, buffer, length);
    if (mMemFile == nullptr)
        return nullptr;

    // Memory files are read in small pieces; bytes read past the line feed are given back.
    constexpr int32_t kPieceSize = 32;
    // Noted before reading, because reading the last line also leaves the position at the end.
    // When null is returned, buffer still receives an empty string.
    const bool atEnd = mMemFile->Position() == mMemFile->Size();
    const int32_t space = length - 1;
    int32_t stored = 0;
    while (stored < space)
    {
        char* piece = buffer + stored;
        const int32_t count = mMemFile->Read(piece, std::min(kPieceSize, space - stored));
        if (count == 0)
            break;
        const char* feed = static_cast<const char*>(std::memchr(piece, '\n', static_cast<size_t>(count)));
        if (feed != nullptr)
        {
            const int32_t kept = static_cast<int32_t>(feed - piece) + 1;
            // If 32 bytes were read and the line feed is the third, kept is 3 and the position
            // goes back by 29, so the next call starts right after the feed.
            mMemFile->SetPosition(mMemFile->Position() - (count - kept));
            stored += kept;
            break;
        }
        stored += count;
    }
    buffer[stored] = '\0';
    return atEnd ? nullptr : buffer;
}

// Reads and drops pieces until one ends the line or no more can be read, so that the next read
// starts on a new line.
void SmartFile::SkipLineRest()
{
    constexpr int32_t kPieceSize = 512;
    char rest[kPieceSize];
    LinePiece piece;
    while (ReadLinePiece(rest, kPieceSize, piece) && !piece.mEnded)
    {
    }
}

// Puts one line of any length together from pieces and keeps at most maxLength characters. The
// whole line is consumed even when its text is cut. False means that not even a first piece could
// be read.
bool SmartFile::ReadWholeLine(std::string& line, size_t maxLength)
{
    constexpr int32_t kPieceSize = 384;
    line.clear();
    char text[kPieceSize];
    LinePiece piece;
    if (!ReadLinePiece(text, kPieceSize, piece))
        return false;
    for (;;)
    {
        const size_t length = piece.mEnded ? std::strlen(text) : piece.mLength;
        // Each append is capped by the room left, so the subtraction cannot go below zero. With
        // maxLength 500 and a longer line, the first piece adds 383 characters and the second 117.
        line.append(text, std::min(length, maxLength - line.size()));
        if (piece.mEnded)
            break;
        // Past a zero byte or past maxLength the text has ended.
        if (piece.mLength < kPieceSize - 1 || line.size() >= maxLength)
        {
            SkipLineRest();
            break;
        }
        // If the data stop here, the text gathered so far still counts as a line.
        if (!ReadLinePiece(text, kPieceSize, piece))
            break;
    }
    return true;
}

bool SmartFile::PutString(const char* text)
{
    if (text == nullptr)
        return false;
    if (mUncFile != nullptr)
    {
        TurnScratch(true);
        return qorv::FileHandle_Puts(text, mUncFile) >= 0;
    }
    if (mGZFile != nullptr)
    {
        // gzputs returns the length or a negative value, so an empty string, with result 0, counts
        // as written.
        const bool written = gzputs(mGZFile, text) >= 0;
        if (!written && mSaveFile != nullptr)
            mSaveFile->MarkFailed("a text write did not complete");
        return written;
    }
    if (mSaveFile != nullptr)
        return mSaveFile->Write(text, std::strlen(text));
    if (mMemFile != nullptr)
    {
        mMemFile->Write(text, static_cast<int32_t>(std::strlen(text)));
        return true;
    }
    return false;
}

// Goes back to the start of the data, just after any header, and restarts the line count. Returns
// whether that position was reached.
bool SmartFile::Rewind()
{
    RestartLineCount();
    int32_t newOffset = -1;
    if (mMemFile != nullptr)
    {
        mMemFile->SetPosition(mHeader.mHeaderSize);
        newOffset = mMemFile->Position();
    }
    else if (mGZFile != nullptr)
    {
        // zlib moves a write stream forward only, so a compressed save that already holds data
        // cannot be rewound.
        newOffset = static_cast<int32_t>(gzseek(mGZFile, mHeader.mHeaderSize, SEEK_SET));
    }
    else if (mSaveFile != nullptr)
    {
        if (mSaveFile->Seek(static_cast<uint64_t>(mHeader.mHeaderSize)))
            newOffset = mHeader.mHeaderSize;
    }
    else if (mUncFile != nullptr)
    {
        if (qorv::FileHandle_Seek(mUncFile, mHeader.mHeaderSize, qorv::FILE_SEEK_START) == 0)
            newOffset = qorv::FileHandle_Tell(mUncFile);
    }
    else
    {
        return false;
    }
    // A file whose data cannot be read from its start again (a damaged compressed stream) is a
    // fault of the file: said once, and the rewind fails.
    if (!mScratch && newOffset != mHeader.mHeaderSize)
        qorv::SayDataErrorOnce("\"" + std::string(GetName()) +
                               "\" cannot be read again from its beginning (\"Could not seek SmartFile to beginning of "
                               "file\")");
    return newOffset == mHeader.mHeaderSize;
}

bool SmartFile::SeekEnd()
{
    if (mMemFile != nullptr)
    {
        mMemFile->SetPosition(mMemFile->Size());
        return true;
    }
    // A compressed save is left out: moving the file beneath the gzip stream would misplace the
    // compressed bytes that follow.
    if (mSaveFile != nullptr && mGZFile == nullptr)
        return mSaveFile->Seek(mSaveFile->Size());
    if (mUncFile != nullptr)
        return qorv::FileHandle_Seek(mUncFile, 0, qorv::FILE_SEEK_END) == 0;
    // The gzip layer cannot seek to the end.
    return false;
}

// The offset is absolute, with nothing added for a header. Failure gives -1; success gives 0 for a
// memory file and the offset reached for the others, so callers should compare with -1.
int32_t SmartFile::Seek(int32_t offset)
{
    int32_t ret = -1;
    if (mCompress == SFCOMPRESS_MEMORY)
    {
        if (mMemFile != nullptr)
        {
            mMemFile->SetPosition(offset);
            ret = 0;
        }
    }
    else if (mCompress == SFCOMPRESS_OFF)
    {
        DIALOG_ASSERT_TEXT(mUncFile != nullptr || mSaveFile != nullptr,
                           "( mUncFile != 0 ) && \"Cannot do an SmartFile::Seek() with a NULL file ptr\"");
        // The sign is tested before the cast, which would turn a negative offset into a huge one.
        if (mSaveFile != nullptr)
            ret = offset >= 0 && mSaveFile->Seek(static_cast<uint64_t>(offset)) ? offset : -1;
        else if (mUncFile != nullptr)
            ret = qorv::FileHandle_Seek(mUncFile, offset, qorv::FILE_SEEK_START) == 0 ? offset : -1;
    }
    else
    {
        // clang-format off
        DIALOG_ASSERT(( mGZFile != 0 ) && "Cannot do an SmartFile::Seek() with a NULL gzfile ptr");
        // clang-format on
        if (mGZFile != nullptr)
            ret = static_cast<int32_t>(std::max<z_off_t>(gzseek(mGZFile, offset, SEEK_SET), -1));
    }
    // A scratch file's seek may fail on a write the stream held back; its owner checks.
    // clang-format off
    if (!mScratch)
        DIALOG_ASSERT(( ret != -1 ) && "seek failure in SmartFile");
    // clang-format on
    return ret;
}

// Moves by delta from the current position. Success returns 0 except for gzip streams, which
// return their position, so callers should test for a negative result.
int32_t SmartFile::Skip(int32_t delta)
{
    if (mCompress == SFCOMPRESS_MEMORY)
    {
        if (mMemFile == nullptr)
            return -1;
        // Added in 64 bits so that a large delta cannot overflow, then held between the header's
        // end and the file's end. The inner max keeps the upper bound from falling below the lower
        // one, which std::clamp does not allow.
        const int64_t position = static_cast<int64_t>(mMemFile->Position()) + delta;
        mMemFile->SetPosition(static_cast<int32_t>(std::clamp<int64_t>(
            position, mHeader.mHeaderSize, std::max(mMemFile->Size(), mHeader.mHeaderSize))));
        return 0;
    }
    if (mCompress == SFCOMPRESS_OFF && mSaveFile != nullptr)
    {
        const int64_t position = static_cast<int64_t>(mSaveFile->Tell()) + delta;
        // A target before the header's end is refused first, so a negative position never reaches
        // the unsigned cast.
        return position >= mHeader.mHeaderSize && mSaveFile->Seek(static_cast<uint64_t>(position)) ? 0 : -1;
    }
    if (mCompress == SFCOMPRESS_OFF)
    {
        if (mUncFile == nullptr)
            return -1;
        const bool failed = qorv::FileHandle_Seek(mUncFile, delta, qorv::FILE_SEEK_CURRENT) != 0;
        const int32_t ret = failed ? -1 : qorv::FileHandle_Tell(mUncFile);
        if (!mScratch)
            DIALOG_ASSERT(ret >= mHeader.mHeaderSize);
        return failed ? -1 : 0;
    }
    if (mGZFile == nullptr)
        return -1;
    // A short step forward while reading reads through what the stream holds: a seek would drop
    // its buffer and fill it again, once for every small record a reader steps over.
    constexpr int32_t kSkipByReading = 4096;
    // Works for read streams only, since gzread fails on a write stream. If the data end within
    // the step, the position returned is where they ended.
    if (mReadOnly && delta > 0 && delta <= kSkipByReading)
    {
        char passed[kSkipByReading];
        SmartFile::Read(passed, delta);
        return static_cast<int32_t>(gztell(mGZFile));
    }
    // On a compressed save a step forward makes zlib write zeros up to the new position.
    const int32_t ret = static_cast<int32_t>(std::max<z_off_t>(gzseek(mGZFile, delta, SEEK_CUR), -1));
    DIALOG_ASSERT(ret >= mHeader.mHeaderSize);
    return ret;
}

// Acts on plain handles alone. For a save, a gzip stream or a memory file it returns true and does
// nothing, so it does not show that a save has reached the disk.
bool SmartFile::Flush()
{
    return mUncFile == nullptr || qorv::FileHandle_Flush(mUncFile) == 0;
}

// An uncompressed save has only mSaveFile set, and a compressed one has mGZFile as well.
bool SmartFile::IsOpen()
{
    return mUncFile != nullptr || mGZFile != nullptr || mMemFile != nullptr || mSaveFile != nullptr;
}

// Returns the position within the data, so the first byte after a header is 0. With a header of 46
// bytes, stream position 100 gives 54.
int32_t SmartFile::Tell()
{
    int32_t position = -1;
    if (mCompress == SFCOMPRESS_MEMORY)
    {
        // Memory files count from their first byte.
        return mMemFile != nullptr ? mMemFile->Position() : -1;
    }
    if (mCompress == SFCOMPRESS_OFF)
    {
        DIALOG_ASSERT_TEXT(mUncFile != nullptr || mSaveFile != nullptr,
                           "( mUncFile != 0 ) && \"Cannot do an SmartFile::Tell() with a NULL file ptr\"");
        // The save counts in 64 bits, so a position beyond the range of int32_t is held at
        // INT32_MAX instead of wrapping.
        if (mSaveFile != nullptr)
            position = static_cast<int32_t>(std::min<uint64_t>(mSaveFile->Tell(), INT32_MAX));
        else if (mUncFile != nullptr)
            position = qorv::FileHandle_Tell(mUncFile);
    }
    else
    {
        // clang-format off
        DIALOG_ASSERT(( mGZFile != 0 ) && "Cannot do an SmartFile::Tell() with a NULL gzfile ptr");
        // clang-format on
        if (mGZFile != nullptr)
            position = static_cast<int32_t>(gztell(mGZFile));
    }
    return position - mHeader.mHeaderSize;
}
