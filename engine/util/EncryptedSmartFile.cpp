#include "engine/util/EncryptedSmartFile.h"

#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

EncryptedSmartFile::EncryptedSmartFile() : mBlock(std::make_unique<char[]>(kBlockSize + 1))
{
    mHeader.mValue1 = mScrambler.GetKindId();
    // Seeded as a Reset would, so that a write or read before a seeded open has a key stream.
    mScrambler.Init(0);
}

EncryptedSmartFile::~EncryptedSmartFile() = default;

void EncryptedSmartFile::ForgetBlock()
{
    mBlockPos = -1;
    mBlockFill = -1;
}

void EncryptedSmartFile::Reset()
{
    ForgetBlock();
    mLineMode = false;
    mScrambler.Reset();
    SmartFile::Reset();
    mScramble = true;
}

bool EncryptedSmartFile::AppendOpen(const char*, int32_t, int32_t, bool)
{
    DIALOG_ASSERT(!"function not allowed");
    return false;
}

bool EncryptedSmartFile::ReadOpen(const char* name, ScrambleSeed seed)
{
    const int32_t value = static_cast<int32_t>(seed);
    mScrambler.Init(value);
    mLineMode = false;
    if (mBlockPos != -1)
    {
        DIALOG_ASSERT(!"EncryptedSmartFile::ReadOpen() improperly opened file.");
        // The block belongs to the file read before; its lines must not show up in this one.
        ForgetBlock();
    }
    const bool opened = SmartFile::ReadOpen(name, SFMODE_BINARY);
    mScramble = mHeader.mPresent && mHeader.mValue2 == value;
    return opened;
}

bool EncryptedSmartFile::WriteOpen(const char* name, int32_t compression, ScrambleSeed seed,
                                   bool checkWritable, bool rememberCompression)
{
    // Checked first, so that the read-open below does not report it under its own name.
    if (mBlockPos != -1)
    {
        DIALOG_ASSERT(!"EncryptedSmartFile::WriteOpen() improperly opened file.");
        ForgetBlock();
    }
    if (ReadOpen(name, seed))
    {
        const bool scramble = mScramble;
        Reset();
        mScramble = scramble;
        if (!scramble)
            seed = ScrambleSeed{0};
    }
    else
    {
        mScramble = true;
    }
    const int32_t value = static_cast<int32_t>(seed);
    mScrambler.Init(value);
    mHeader.mValue2 = value;
    mLineMode = false;
    return SmartFile::WriteOpen(name, compression, SFMODE_BINARY, checkWritable, rememberCompression);
}

bool EncryptedSmartFile::SetScrambling(bool scramble)
{
    mScramble = scramble;
    return true;
}

int32_t EncryptedSmartFile::Write(const void* data, int32_t length)
{
    if (!mScramble || data == nullptr || length <= 0)
        return SmartFile::Write(data, length);
    // The scrambler's work buffer bounds each piece; the key stream runs on across pieces,
    // so the file holds the same bytes as if the whole had been scrambled at once.
    const char* bytes = static_cast<const char*>(data);
    int32_t written = 0;
    while (written < length)
    {
        const int32_t piece = std::min(length - written, ByteScrambler::kWorkBufferSize);
        const uint8_t* scrambled = mScrambler.Scramble(bytes + written, piece);
        if (scrambled == nullptr)
            break;
        const int32_t count = SmartFile::Write(scrambled, piece);
        if (count > 0)
            written += count;
        if (count != piece)
            break;
    }
    return written;
}

int32_t EncryptedSmartFile::Read(void* destination, int32_t length)
{
    if (!mScramble || destination == nullptr || length <= 0)
        return SmartFile::Read(destination, length);
    // Read in place, in pieces the scrambler can take.
    char* bytes = static_cast<char*>(destination);
    int32_t total = 0;
    while (total < length)
    {
        const int32_t piece = std::min(length - total, ByteScrambler::kWorkBufferSize);
        const int32_t count = SmartFile::Read(bytes + total, piece);
        if (count <= 0)
            return total > 0 ? total : count;
        const uint8_t* plain = mScrambler.Descramble(bytes + total, count, mLineMode);
        if (plain == nullptr)
            break;
        std::memcpy(bytes + total, plain, static_cast<size_t>(count));
        total += count;
        if (count < piece)
            break;
    }
    return total;
}

bool EncryptedSmartFile::FPrintf(const char* format, ...)
{
    if (format == nullptr)
        return false;
    constexpr int32_t bufSize = kFormatBufferSize;
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int32_t bufferLength = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text;
    if (bufferLength > 0)
    {
        text.resize(static_cast<size_t>(bufferLength));
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    if (bufferLength < 0)
        return false;
    // clang-format off
    DIALOG_ASSERT(( bufferLength < bufSize ) && "EncryptedSmartFile::FPrintf() compressed temp buffer not large enough for formatted string");
    // clang-format on
    // A longer text is still written whole, in pieces: nothing of it is lost.
    return bufferLength == 0 || Write(text.data(), bufferLength) == bufferLength;
}

bool EncryptedSmartFile::PutString(const char* text)
{
    // clang-format off
    DIALOG_ASSERT(( text != 0 ) && "NULL text passed to EncryptedSmartFile::PutString()");
    // clang-format on
    if (text == nullptr)
        return false;
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    return length == 0 || Write(text, length) == length;
}

void EncryptedSmartFile::FillBlock()
{
    const int32_t count = Read(mBlock.get(), kBlockSize);
    mBlockFill = std::max(count, 0);
    mBlock[mBlockFill] = '\0';
    mBlockPos = 0;
}

char* EncryptedSmartFile::ReadLine(char* buffer, int32_t size)
{
    if (!mScramble)
        return SmartFile::ReadLine(buffer, size);
    // clang-format off
    DIALOG_ASSERT(( buffer != 0 && size > 0 ) && "EncryptedSmartFile::ReadLine() needs a buffer");
    // clang-format on
    if (buffer == nullptr || size <= 0)
        return nullptr;

    // Descrambled, every line feed is a zero byte, so the lines are the texts of the block.
    mLineMode = true;
    if (mBlockPos == -1)
        FillBlock();
    if (mBlockPos >= mBlockFill)
        return nullptr;

    const int32_t room = size - 1;
    int32_t copied = 0;
    for (;;)
    {
        // mBlock[mBlockFill] and mBlock[kBlockSize] are zero, so the text ends in the block.
        const char* text = mBlock.get() + mBlockPos;
        const int32_t length = static_cast<int32_t>(std::strlen(text));
        const int32_t take = std::min(length, room - copied);
        std::memcpy(buffer + copied, text, static_cast<size_t>(take));
        copied += take;
        const bool runsOn = mBlockPos + length >= kBlockSize;
        mBlockPos += length + 1;
        if (!runsOn)
            break;
        // The line goes on at the start of the next block.
        FillBlock();
    }
    buffer[copied] = '\0';
    if (mBlockPos >= kBlockSize)
        FillBlock();
    return buffer;
}

bool EncryptedSmartFile::Rewind()
{
    ForgetBlock();
    mLineMode = false;
    mScrambler.Reset();
    return SmartFile::Rewind();
}

bool EncryptedSmartFile::SeekEnd()
{
    DIALOG_ASSERT(!"function not allowed");
    return false;
}

int32_t EncryptedSmartFile::Seek(int32_t)
{
    DIALOG_ASSERT(!"function not allowed");
    return 0;
}

int32_t EncryptedSmartFile::Skip(int32_t delta)
{
    return Seek(delta);
}
