/*
 * Keeps the text in one heap block of mCurrentSize + 1 bytes, the extra byte being the terminator.
 * The bufferless state is a null mpStr, a capacity of -1 and a length of 0; the constructors start
 * from it, and those that take a text fill the block through Assign. Since mLength is stored and
 * not scanned, a change to the text must update it together with the terminator.
 */
#include "engine/util/String.h"

#include "framework/DialogAssert.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>

String::String() : mpStr(nullptr), mCurrentSize(-1), mLength(0)
{
}

String::String(const char* text) : String()
{
    Assign(text);
}

String::String(int32_t initialSize) : String()
{
    DIALOG_ASSERT(initialSize > 0);
    if (initialSize <= 0)
        return;
    // The nothrow form answers null on failure, so the object then stays bufferless and still
    // reads as "".
    mpStr = new (std::nothrow) char[static_cast<size_t>(initialSize) + 1];
    DIALOG_ASSERT(mpStr != 0);
    if (mpStr == nullptr)
        return;
    mpStr[0] = '\0';
    mCurrentSize = initialSize;
}

String::String(const String& other) : String()
{
    // Only the text is copied, not the capacity: a source of capacity 100 holding "abc" gives a
    // copy of capacity 3.
    if (other.mpStr != nullptr)
        Assign(other.mpStr);
}

String& String::operator=(const String& other)
{
    if (other.mpStr != nullptr)
        Assign(other.mpStr);
    else
        Clear();
    return *this;
}

String::~String()
{
    delete[] mpStr;
}

const char* String::c_str() const
{
    return mpStr != nullptr ? mpStr : "";
}

int32_t String::Assign(const char* text)
{
    if (text == nullptr)
        return -1;
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    if (mpStr == nullptr || mCurrentSize < length)
    {
        // A longer text cannot lie inside the current buffer, so freeing it first is safe.
        delete[] mpStr;
        mpStr = new char[static_cast<size_t>(length) + 1];
        mCurrentSize = length;
    }
    // text may be a part of this buffer, so the ranges can overlap: assigning the tail "cdef" of
    // "abcdef" shifts it to the front. The + 1 carries the terminator along.
    std::memmove(mpStr, text, static_cast<size_t>(length) + 1);
    mLength = length;
    return 0;
}

String& String::operator=(const char* text)
{
    Assign(text);
    return *this;
}

void String::Append(const char* text)
{
    if (text == nullptr)
        return;
    if (mpStr == nullptr)
    {
        Assign(text);
        return;
    }
    const size_t current = static_cast<size_t>(mLength);
    const size_t added = std::strlen(text);
    const int32_t needed = static_cast<int32_t>(current + added);
    // Capacity 10 and length 8 with 5 characters added need 13 and get 20. Above INT32_MAX / 2 the
    // doubling would overflow, so only the needed size is taken.
    if (mCurrentSize < needed)
    {
        // text may point into the old buffer, so it is copied before that buffer goes.
        const int32_t capacity = mCurrentSize < INT32_MAX / 2 ? std::max(needed, mCurrentSize * 2) : needed;
        char* grown = new char[static_cast<size_t>(capacity) + 1];
        std::memcpy(grown, mpStr, current);
        std::memcpy(grown + current, text, added);
        grown[needed] = '\0';
        delete[] mpStr;
        mpStr = grown;
        mCurrentSize = capacity;
    }
    else
    {
        // Appending the string to itself overwrites its old terminator, which is why added was
        // measured before and the new terminator is set afterwards.
        std::memmove(mpStr + current, text, added);
        mpStr[needed] = '\0';
    }
    mLength = needed;
}

int32_t String::Insert(int32_t index, const char* text, int32_t growth)
{
    const int32_t current = Length();
    if (text == nullptr || index < 0 || index > current)
        return -1;
    const std::string piece(text); // text may point into the buffer that moves below
    const int32_t length = static_cast<int32_t>(piece.size());
    if (mpStr == nullptr)
    {
        mCurrentSize = std::max(length, growth);
        mpStr = new char[static_cast<size_t>(mCurrentSize) + 1];
        mpStr[0] = '\0';
    }
    else if (mCurrentSize < current + length)
    {
        // The length never exceeds mCurrentSize, so adding at least the piece's length is always
        // enough.
        const int32_t capacity = mCurrentSize + std::max(length, growth);
        char* grown = new char[static_cast<size_t>(capacity) + 1];
        std::memcpy(grown, mpStr, static_cast<size_t>(current) + 1);
        delete[] mpStr;
        mpStr = grown;
        mCurrentSize = capacity;
    }
    // The tail moves before the gap is filled: "cd" put into "abef" at 2 first moves "ef" and its
    // terminator to 4.
    std::memmove(mpStr + index + length, mpStr + index, static_cast<size_t>(current - index) + 1);
    std::memcpy(mpStr + index, piece.data(), static_cast<size_t>(length));
    mLength = current + length;
    return 0;
}

int32_t String::Delete(int32_t first, int32_t end)
{
    if (first < 0 || first > end || end > Length())
        return -1;
    if (mpStr != nullptr)
    {
        // Deleting 1 to 3 from "abcdef" moves "def" and its terminator to 1, leaving "adef" with
        // length 4.
        std::memmove(mpStr + first, mpStr + end, static_cast<size_t>(mLength - end) + 1);
        mLength -= end - first;
    }
    return 0;
}

int32_t String::Clear()
{
    // An existing buffer has room for at least the terminator, so this Assign never reallocates.
    if (mpStr != nullptr)
        Assign("");
    else
        DIALOG_ASSERT(mCurrentSize == -1);
    return 0;
}

void String::AddBackslash()
{
    const int32_t length = Length();
    if (length > 0 && mpStr[length - 1] != '\\')
        Append("\\");
}

bool String::Equals(const char* text) const
{
    return text != nullptr && std::strcmp(c_str(), text) == 0;
}

int32_t String::Differs(const char* text) const
{
    return Equals(text) ? 0 : 1;
}
