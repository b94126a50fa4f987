/*
 * Reads and writes data files whose text is masked with one byte, enciphered with Blowfish and
 * stored after a four-byte length. Writing gathers plain text in m_buffer, and only Close or
 * CloseReusing masks, enciphers and commits it through an AtomicFile. ReadOpen tells an enciphered
 * file from a plain one by its length; the first access then deciphers it whole into m_buffer,
 * which stays masked while reads unmask what they hand out. Plain files are left to SmartFile, so
 * most methods branch on m_mode. CreateCipher must have run before an enciphered file is read or a
 * written one closed, since all objects share that one cipher.
 */
#include "engine/util/BlowFishFile.h"

#include "engine/util/AtomicFile.h"
#include "engine/util/DataFileKey.h"
#include "framework/BlowFish.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "framework/FileHandle.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

// Null until CreateCipher and again after DestroyCipher; meanwhile LoadDecrypted and
// WriteEnciphered report failure.
BlowFish* BlowFishFile::m_BlowFish = nullptr;

namespace
{

// Built byte by byte, so the result is the same on any processor: 14 00 00 00 gives 20. The shifts
// are done unsigned, as a high last byte would otherwise run into the sign; FF FF FF FF gives -1.
int32_t ReadInt32LE(const unsigned char* bytes)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                (static_cast<uint32_t>(bytes[2]) << 16) |
                                (static_cast<uint32_t>(bytes[3]) << 24));
}

// A length no enciphered file can hold reads as nothing.
int32_t SaneLength(int32_t length)
{
    // Above INT32_MAX - 7, rounding up to whole 8-byte blocks would no longer fit an int32_t. The
    // largest length let through, 2147483640, is itself a multiple of 8.
    return (length < 0 || length > INT32_MAX - 7) ? 0 : length;
}

// Masks or unmasks count bytes of from into to (which may be from itself), in one pass the
// compiler can widen: a profile is tens of kilobytes.
void ToggleMask(const unsigned char* from, unsigned char* to, size_t count)
{
    // Exclusive-or with the same byte undoes itself, which is why one function serves both
    // directions.
    for (size_t i = 0; i < count; ++i)
        to[i] = from[i] ^ kDataFileByteMask;
}

constexpr uint32_t kBlock = 8;

// The text being written against a previous image: whether the block at offset holds the
// same bytes, as many of them, as the previous text's block there.
struct BlockSource
{
    const unsigned char* text;
    uint32_t length;
    const BlowFishImage* previous; // null: no block is shared

    bool Shares(uint32_t offset) const
    {
        if (previous == nullptr || offset >= previous->text.size())
            return false;
        // offset must lie below length, or the subtraction wraps. Callers step in whole blocks
        // below the padded length, which keeps it so.
        const uint32_t count = std::min(kBlock, length - offset);
        const size_t before = previous->text.size() - offset;
        // A partly filled block matches only one filled equally far, because the padding is
        // enciphered too. With 20 bytes now and 24 before, the block at 16 holds 4 bytes against 8
        // and is not shared.
        if (count != std::min<size_t>(kBlock, before))
            return false;
        if (count < kBlock)
            return std::memcmp(text + offset, previous->text.data() + offset, count) == 0;
        uint64_t now = 0;
        uint64_t then = 0;
        std::memcpy(&now, text + offset, kBlock);
        std::memcpy(&then, previous->text.data() + offset, kBlock);
        return now == then;
    }

    // Copies previous's blocks into out from offset on as long as they are shared, and gives
    // the offset after the last one copied. Blocks whole in both texts are compared as words.
    uint32_t CopyShared(uint32_t offset, uint32_t padded, unsigned char* out) const
    {
        if (previous == nullptr)
            return offset;
        const auto* then = reinterpret_cast<const unsigned char*>(previous->text.data());
        const auto* blocks = reinterpret_cast<const unsigned char*>(previous->blocks.data());
        // Rounds the shorter text down to whole blocks: lengths 20 and 30 give 16, so the word
        // compares below never read past either text.
        const auto whole =
            static_cast<uint32_t>(std::min<size_t>(length, previous->text.size()) & ~size_t{kBlock - 1});
        for (; offset < whole; offset += kBlock)
        {
            uint64_t now = 0;
            uint64_t before = 0;
            std::memcpy(&now, text + offset, kBlock);
            std::memcpy(&before, then + offset, kBlock);
            if (now != before)
                return offset;
            std::memcpy(out + offset, blocks + offset, kBlock);
        }
        // Past the whole blocks only a last block that ends both texts alike can be shared.
        if (offset < padded && Shares(offset))
        {
            std::memcpy(out + offset, blocks + offset, kBlock);
            offset += kBlock;
        }
        return offset;
    }
};

} // namespace

void BlowFishFile::CreateCipher()
{
    DIALOG_ASSERT(m_BlowFish == 0);
    // A second call keeps the existing cipher and its key.
    if (m_BlowFish != nullptr)
        return;
    m_BlowFish = new BlowFish;
    unsigned char key[kDataFileKeyLength];
    std::memcpy(key, kDataFileKey, sizeof(key));
    m_BlowFish->SetKey(key, kDataFileKeyLength);
}

void BlowFishFile::DestroyCipher()
{
    delete m_BlowFish;
    m_BlowFish = nullptr;
}

BlowFishFile::BlowFishFile() : m_capacity(0), m_size(0), m_fp(0), m_mode(MODE_NONE)
{
}

BlowFishFile::~BlowFishFile()
{
    // Only a close commits. An object destroyed in the middle of a write drops its text, and the
    // target keeps its old content.
    if (m_mode == MODE_WRITEENCRYPTED)
        DiscardWrite();
}

void BlowFishFile::Reset()
{
    DIALOG_ASSERT(!"Not Implemented!");
}

bool BlowFishFile::IsReadOnly()
{
    DIALOG_ASSERT(!"Not Implemented!");
    return true;
}

bool BlowFishFile::AppendOpen(const char*, int32_t, int32_t, bool)
{
    DIALOG_ASSERT(!"Not Implemented!");
    return false;
}

bool BlowFishFile::WriteOpen(const char* name, int32_t compression, int32_t mode, bool checkWritable, bool)
{
    const int32_t c = compression;
    const int32_t m = mode;
    DIALOG_ASSERT(c == SFCOMPRESS_OFF);
    DIALOG_ASSERT(m == SFMODE_ASCII);
    // Finishes whatever is still open; a write in progress is committed by this, not dropped.
    Close();
    mHeader.mHeaderSize = 0;
    if (checkWritable && !CheckWritable(name))
        return false;
    mCompress = SFCOMPRESS_OFF;
    mMode = mode;
    char encoded[kEncodedNameSize];
    if (!EncodeFileSafeName(name, encoded, sizeof(encoded)))
        return false;

    // The target is left untouched until Close has the whole file in the new one.
    mSaveFile = std::make_unique<AtomicFile>();
    const bool started = mSaveFile->Open(encoded);
    DIALOG_ASSERT_TEXT(started, "( mUncFile != 0 ) && \"Could not open BlowfishFile for writing\"");
    if (!started)
    {
        mSaveFile.reset();
        return false;
    }
    m_capacity = 0;
    m_fp = 0;
    // Set only once the AtomicFile is open: Write refuses any other mode, and Close would
    // otherwise try to commit a file that was never started.
    m_mode = MODE_WRITEENCRYPTED;
    mReadOnly = false;
    mName = encoded;
    return true;
}

// Succeeds for plain files as well and deciphers nothing yet. A file counts as enciphered when its
// size is 4 plus the padded length it states: a length of 20 pads to 24 and needs 28 bytes. Text
// opening with "ABCD" would state 1145258561 and so is taken as plain.
bool BlowFishFile::ReadOpen(const char* name, int32_t mode)
{
    Close();
    char encoded[kEncodedNameSize];
    if (!EncodeFileSafeName(name, encoded, sizeof(encoded)))
        return false;
    qorv::FileHandle* file = qorv::FileHandle_Open(encoded, "rb");
    if (file == nullptr)
        return false;
    mUncFile = file;

    unsigned char lengthBytes[4];
    const bool hasLength =
        qorv::FileHandle_Read(lengthBytes, 1, sizeof(lengthBytes), file) == sizeof(lengthBytes);
    // A file shorter than four bytes gets -1, which the test below takes as plain.
    const int32_t length = hasLength ? ReadInt32LE(lengthBytes) : -1;
    const int32_t size = qorv::FileHandle_Size(file);
    // The four bytes were only a peek; for a plain file they are content, and ReadHeader must see
    // them.
    qorv::FileHandle_Seek(file, 0, qorv::FILE_SEEK_START);

    mReadOnly = true;
    mCompress = SFCOMPRESS_OFF;
    mMode = mode;
    mName = name;
    mHeader.mHeaderSize = 0;
    ReadHeader();

    m_size = 0;
    m_fp = 0;
    m_capacity = 0;
    // A negative length is no enciphered file, whatever its padded length works out to.
    const bool enciphered = length >= 0 && size >= 4 &&
                            static_cast<int64_t>(size) - 4 ==
                                static_cast<int64_t>(BlowFish::PaddedLength(static_cast<uint32_t>(length)));
    m_mode = enciphered ? MODE_ENCRYPTED : MODE_PLAIN;
    return true;
}

// True when the file states a believable length that its size does not bear out; a zero length
// gives false. held leaves out the four length bytes: a stated 20 in a file of 20 bytes gives
// promised 20 and held 16, where 24 were due.
bool BlowFishFile::HasWrongLength(const char* name, int32_t& promised, int32_t& held)
{
    // Plain text opens with four printable characters, a length of hundreds of megabytes at
    // least; no enciphered data file comes near this.
    constexpr int32_t kLongestText = 64 * 1024 * 1024;
    promised = 0;
    held = 0;
    char encoded[kEncodedNameSize];
    if (name == nullptr || !EncodeFileSafeName(name, encoded, sizeof(encoded)))
        return false;
    qorv::FileHandle* file = qorv::FileHandle_Open(encoded, "rb");
    if (file == nullptr)
        return false;
    unsigned char lengthBytes[4];
    const bool hasLength =
        qorv::FileHandle_Read(lengthBytes, 1, sizeof(lengthBytes), file) == sizeof(lengthBytes);
    const int32_t size = qorv::FileHandle_Size(file);
    qorv::FileHandle_Close(file);
    if (!hasLength)
        return false;
    const int32_t length = ReadInt32LE(lengthBytes);
    if (length <= 0 || length > kLongestText ||
        static_cast<int64_t>(size) - 4 == static_cast<int64_t>(BlowFish::PaddedLength(static_cast<uint32_t>(length))))
        return false;
    promised = length;
    held = std::max(size - 4, 0);
    return true;
}

// Narrows HasWrongLength to files with too few bytes. For a stated 20, held 16 is cut short, while
// held 32 is merely wrong and gives false with both numbers back at 0.
bool BlowFishFile::IsCutShort(const char* name, int32_t& promised, int32_t& held)
{
    if (HasWrongLength(name, promised, held) &&
        static_cast<int64_t>(held) < static_cast<int64_t>(BlowFish::PaddedLength(static_cast<uint32_t>(promised))))
        return true;
    promised = 0;
    held = 0;
    return false;
}

// Does its work once, on the first access; later calls see m_buffer and return. Afterwards the
// file is closed and reads are served from memory.
bool BlowFishFile::LoadDecrypted()
{
    DIALOG_ASSERT(m_mode == MODE_ENCRYPTED);
    if (m_mode != MODE_ENCRYPTED)
        return false;
    if (m_buffer != nullptr)
        return true;
    DIALOG_ASSERT(mUncFile != 0);
    // clang-format off
    DIALOG_ASSERT(( m_BlowFish != 0 ) && "BlowFishFile::CreateCipher() was not called");
    // clang-format on
    if (mUncFile == nullptr || m_BlowFish == nullptr)
        return false;

    qorv::FileHandle_Seek(mUncFile, 0, qorv::FILE_SEEK_START);
    unsigned char lengthBytes[4] = {};
    qorv::FileHandle_Read(lengthBytes, 1, sizeof(lengthBytes), mUncFile);
    const int32_t length = SaneLength(ReadInt32LE(lengthBytes));
    m_capacity = static_cast<int32_t>(BlowFish::PaddedLength(static_cast<uint32_t>(length)));
    // Kept after the deciphering, so that GetWholeImage can pass on the cipher text. The zeros
    // stand in for bytes the file lacks, and m_size keeps those out of reach.
    m_blocks.assign(static_cast<size_t>(m_capacity), '\0');
    // Every byte of the plaintext is written by the deciphering below.
    m_buffer = std::make_unique_for_overwrite<unsigned char[]>(static_cast<size_t>(m_capacity));
    const size_t got = qorv::FileHandle_Read(m_blocks.data(), 1, m_blocks.size(), mUncFile);
    // Only what the file really holds is served, should it have shrunk since the open.
    m_size = std::min(length, static_cast<int32_t>(got));
    m_BlowFish->DecryptBuffer(m_blocks.data(), m_buffer.get(), static_cast<uint32_t>(m_capacity));
    // Both conditions matter for reuse: all blocks were read, and the bytes after the text are
    // zero, so the last block can stand for text that ends at the same place.
    m_whole = got == static_cast<size_t>(m_capacity) &&
              std::all_of(m_buffer.get() + length, m_buffer.get() + m_capacity,
                          [](unsigned char padding) { return padding == 0; });
    qorv::FileHandle_Close(mUncFile);
    mUncFile = nullptr;
    return true;
}

// Gives the unmasked text with its cipher blocks, the pair CloseReusing takes as previous. The
// read position is neither used nor moved. A plain, shortened or oddly padded file gives false and
// leaves image alone.
bool BlowFishFile::GetWholeImage(BlowFishImage& image)
{
    if (m_mode != MODE_ENCRYPTED || !LoadDecrypted() || !m_whole)
        return false;
    image.text.resize(static_cast<size_t>(m_size));
    ToggleMask(m_buffer.get(), reinterpret_cast<unsigned char*>(image.text.data()), image.text.size());
    image.blocks = m_blocks;
    return true;
}

// Enciphers m_buffer, taking unchanged blocks from previous, and commits the result. The text is
// masked in place, so m_buffer is spent afterwards. previous and written must be different
// objects: written's text is filled before any comparison, so with one object for both the new
// text would be compared with itself and old blocks could be taken for it.
bool BlowFishFile::WriteEnciphered(const BlowFishImage* previous, BlowFishImage* written)
{
    // clang-format off
    DIALOG_ASSERT(( m_BlowFish != 0 ) && "BlowFishFile::CreateCipher() was not called");
    // clang-format on
    const int32_t length = m_fp;
    const uint32_t padded = BlowFish::PaddedLength(static_cast<uint32_t>(length));
    std::string blocks(padded, '\0');
    bool ready = m_BlowFish != nullptr;
    // Copied now, while the text is still unmasked.
    if (ready && written != nullptr)
        written->text.assign(reinterpret_cast<const char*>(m_buffer.get()), static_cast<size_t>(length));
    if (ready && length > 0)
    {
        unsigned char* plain = m_buffer.get();
        auto* out = reinterpret_cast<unsigned char*>(blocks.data());
        // CopyShared reads previous's blocks at the offsets of its text, so an image whose blocks
        // do not cover that text is ignored and everything is enciphered.
        const bool reusable =
            previous != nullptr &&
            previous->blocks.size() == BlowFish::PaddedLength(static_cast<uint32_t>(previous->text.size()));
        const BlockSource source{plain, static_cast<uint32_t>(length), reusable ? previous : nullptr};
        // Runs of blocks not found in previous are masked in place and enciphered together;
        // a block is compared before its run masks it.
        uint32_t offset = 0;
        while (offset < padded)
        {
            const uint32_t start = offset;
            // Stops at a shared block or at the end. CopyShared then copies at least that shared
            // block, so each round moves on and the outer loop ends.
            while (offset < padded && !source.Shares(offset))
                offset += kBlock;
            // The padding is not part of the text and stays unmasked: with 20 bytes of text the
            // last run ends at 20, not 24. LoadDecrypted counts on this when it looks for zero
            // padding.
            const uint32_t end = std::min(offset, static_cast<uint32_t>(length));
            if (end > start)
            {
                ToggleMask(plain + start, plain + start, end - start);
                m_BlowFish->EncryptBuffer(plain + start, out + start, end - start);
            }
            offset = source.CopyShared(offset, padded, out);
        }
    }
    // Lowest byte first, the order ReadInt32LE expects. This is the length of the text, not the
    // padded one.
    const unsigned char lengthBytes[4] = {
        static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
        static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
    bool done = ready && mSaveFile->Write(lengthBytes, sizeof(lengthBytes));
    done = done && mSaveFile->Write(blocks.data(), padded);
    done = done && mSaveFile->Commit();
    // Without a successful commit this destroys the uncommitted AtomicFile, which removes its new
    // file and keeps the old target.
    mSaveFile.reset();
    // Filled only after the commit, so written is a usable image only when the result is true.
    if (done && written != nullptr)
        written->blocks = std::move(blocks);
    return done;
}

void BlowFishFile::DiscardWrite()
{
    mSaveFile.reset();
    m_buffer.reset();
    m_fp = 0;
    m_capacity = 0;
    // With the mode back at none, a later Close has nothing to commit.
    m_mode = MODE_NONE;
}

bool BlowFishFile::Close()
{
    // The mode is left as it is: IsOpen answers false because handle and buffer are both gone, and
    // a later read finds nothing to decipher.
    if (m_mode == MODE_ENCRYPTED)
    {
        m_buffer.reset();
        m_blocks = std::string();
        m_whole = false;
        m_capacity = 0;
        m_fp = 0;
        if (mUncFile != nullptr)
        {
            qorv::FileHandle_Close(mUncFile);
            mUncFile = nullptr;
        }
        return true;
    }
    // The whole file is written here, so false means the save failed and the old file is still
    // there.
    if (m_mode == MODE_WRITEENCRYPTED)
        return FinishWrite(nullptr, nullptr);
    return SmartFile::Close();
}

bool BlowFishFile::CloseReusing(const BlowFishImage& previous, BlowFishImage& written)
{
    // Nothing is being written, so written is left untouched and this is an ordinary close.
    if (m_mode != MODE_WRITEENCRYPTED)
        return Close();
    return FinishWrite(&previous, &written);
}

// The buffer and mode are cleared whether or not the write succeeded. A failed save cannot be
// retried by closing again; the text has to be written anew.
bool BlowFishFile::FinishWrite(const BlowFishImage* previous, BlowFishImage* written)
{
    const bool done = WriteEnciphered(previous, written);
    m_buffer.reset();
    m_fp = 0;
    m_capacity = 0;
    m_mode = MODE_NONE;
    return done;
}

// Appends plain text in memory; nothing is enciphered before the close. It takes all of length or
// returns 0, never a part, and the last test keeps m_fp + length within an int32_t.
int32_t BlowFishFile::Write(const void* pData, int32_t length)
{
    DIALOG_ASSERT(pData != NULL);
    DIALOG_ASSERT(m_mode == MODE_WRITEENCRYPTED);
    if (pData == nullptr || m_mode != MODE_WRITEENCRYPTED || length < 0 || length > INT32_MAX - m_fp)
        return 0;
    if (m_buffer == nullptr)
    {
        m_buffer = std::make_unique<unsigned char[]>(kInitialCapacity);
        m_capacity = kInitialCapacity;
    }
    const int32_t needed = m_fp + length;
    if (needed > m_capacity)
    {
        // Doubling until the write fits: one write may need more than twice the room.
        int32_t capacity = m_capacity;
        // From a capacity of 1000 with 5000 needed it goes through 2000 and 4000 to 8000. Past
        // half of INT32_MAX doubling would overflow, so the exact need is taken.
        while (capacity < needed)
            capacity = capacity > INT32_MAX / 2 ? needed : capacity * 2;
        std::unique_ptr<unsigned char[]> grown(new unsigned char[static_cast<size_t>(capacity)]);
        std::memcpy(grown.get(), m_buffer.get(), static_cast<size_t>(m_fp));
        m_buffer = std::move(grown);
        m_capacity = capacity;
    }
    std::memcpy(m_buffer.get() + m_fp, pData, static_cast<size_t>(length));
    m_fp += length;
    return length;
}

int32_t BlowFishFile::Read(void* destination, int32_t length)
{
    if (m_mode == MODE_ENCRYPTED)
    {
        if (!LoadDecrypted() || destination == nullptr || length <= 0)
            return 0;
        // Cut to what is left: 100 asked for with 30 remaining gives 30, and at the end 0.
        const int32_t count = std::max(std::min(length, m_size - m_fp), 0);
        ToggleMask(m_buffer.get() + m_fp, static_cast<unsigned char*>(destination), static_cast<size_t>(count));
        m_fp += count;
        DIALOG_ASSERT(m_fp <= m_size);
        return count;
    }
    DIALOG_ASSERT(m_mode != MODE_WRITEENCRYPTED);
    return SmartFile::Read(destination, length);
}

// Formats first and appends the result in one Write. An empty result returns false, unlike
// PutString, for which an empty string succeeds.
bool BlowFishFile::FPrintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text;
    const int32_t bufferLength = FormatText(text, format, arguments);
    va_end(arguments);
    const int32_t bufSize = kFormatBufferSize;
    // clang-format off
    DIALOG_ASSERT(( bufferLength < bufSize ) && "BlowFishFile::FPrintf() compressed temp buffer not large enough for formatted string");
    // clang-format on
    if (bufferLength <= 0)
        return false;
    return Write(text.data(), bufferLength) == bufferLength;
}

char* BlowFishFile::ReadLine(char* buffer, int32_t size)
{
    if (m_mode != MODE_ENCRYPTED)
        return SmartFile::ReadLine(buffer, size);
    // One character and the terminator need two bytes, so a smaller buffer could never move
    // forward.
    if (!LoadDecrypted() || buffer == nullptr || size < 2)
        return nullptr;
    if (m_fp >= m_size)
        return nullptr;
    // The line's end is found in the masked bytes (a line feed masked) and the line unmasked in
    // one pass: profiles run to thousands of lines.
    const unsigned char* from = m_buffer.get() + m_fp;
    // A longer line is handed out in parts: a buffer of 10 takes 9 characters, and the next call
    // goes on from there. The line feed, when it fits, is kept in the result.
    const int32_t most = std::min(m_size - m_fp, size - 1);
    const void* end = std::memchr(from, '\n' ^ kDataFileByteMask, static_cast<size_t>(most));
    const int32_t stored =
        end == nullptr ? most : static_cast<int32_t>(static_cast<const unsigned char*>(end) - from) + 1;
    ToggleMask(from, reinterpret_cast<unsigned char*>(buffer), static_cast<size_t>(stored));
    m_fp += stored;
    buffer[stored] = '\0';
    return buffer;
}

bool BlowFishFile::PutString(const char* string)
{
    DIALOG_ASSERT(string != NULL);
    if (string == nullptr)
        return false;
    const int32_t length = static_cast<int32_t>(std::strlen(string));
    return Write(string, length) == length;
}

bool BlowFishFile::Rewind()
{
    if (m_mode == MODE_ENCRYPTED)
    {
        if (!LoadDecrypted())
            return false;
        // The text starts after the header, if there is one. The line count restarts along with
        // the position.
        m_fp = mHeader.mHeaderSize;
        RestartLineCount();
        return true;
    }
    DIALOG_ASSERT(m_mode != MODE_WRITEENCRYPTED);
    return SmartFile::Rewind();
}

bool BlowFishFile::SeekEnd()
{
    if (m_mode == MODE_ENCRYPTED)
    {
        if (!LoadDecrypted())
            return false;
        m_fp = m_size;
        return true;
    }
    DIALOG_ASSERT(m_mode != MODE_WRITEENCRYPTED);
    return SmartFile::SeekEnd();
}

// Offsets count from the end of the header: with 100 bytes and a header of 12, 0 to 88 are
// accepted and 10 moves m_fp to 22. Success gives 1 here but the new position for a plain file, so
// only a negative result means the same in both.
int32_t BlowFishFile::Seek(int32_t offset)
{
    if (m_mode == MODE_ENCRYPTED)
    {
        if (!LoadDecrypted() || offset < 0 || offset > m_size - mHeader.mHeaderSize)
            return -1;
        m_fp = mHeader.mHeaderSize + offset;
        return 1;
    }
    DIALOG_ASSERT(m_mode != MODE_WRITEENCRYPTED);
    // A plain file that begins with a smart file's header is seeked past the header all the
    // same; the header is out of place in a data file, which is the file's fault.
    if (mHeader.mHeaderSize != 0)
        qorv::SayDataErrorOnce("\"" + std::string(GetName()) +
                               "\": Header in unencrypted Blowfishfile, seek will NOT give wrong result");
    // Keeps the sum with the header size below from overflowing.
    if (offset < 0 || offset > INT32_MAX - mHeader.mHeaderSize)
        return -1;
    const int32_t position = SmartFile::Seek(offset + mHeader.mHeaderSize);
    return position < 0 ? -1 : position - mHeader.mHeaderSize;
}

int32_t BlowFishFile::Skip(int32_t delta)
{
    if (m_mode == MODE_ENCRYPTED)
    {
        if (!LoadDecrypted())
            return -1;
        // Added in 64 bits, so a large delta cannot wrap round into the valid range. The end
        // itself is allowed, the header is not.
        const int64_t position = static_cast<int64_t>(m_fp) + delta;
        if (position > m_size || position < mHeader.mHeaderSize)
            return -1;
        m_fp = static_cast<int32_t>(position);
        // Counted from the start of the text with the header included, whereas Tell leaves the
        // header out.
        return m_fp;
    }
    DIALOG_ASSERT(m_mode != MODE_WRITEENCRYPTED);
    return SmartFile::Skip(delta);
}

bool BlowFishFile::IsOpen()
{
    // LoadDecrypted closes the handle once the text is in memory, so from then on the buffer shows
    // that the file is open.
    if (m_mode == MODE_ENCRYPTED)
        return mUncFile != nullptr || m_buffer != nullptr;
    return mUncFile != nullptr || mSaveFile != nullptr;
}

int32_t BlowFishFile::Tell()
{
    if (m_mode == MODE_ENCRYPTED)
        return m_fp - mHeader.mHeaderSize;
    return SmartFile::Tell();
}
