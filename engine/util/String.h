// The game's string: one owned, zero-terminated buffer that grows but never shrinks.
#pragma once

#include <cstdint>

class String
{
public:
    // No buffer; reads as "".
    String();
    String(const char* text);
    // An empty text in a buffer of initialSize characters (plus the terminator).
    explicit String(int32_t initialSize);
    String(const String& other);
    String& operator=(const String& other);
    virtual ~String();

    virtual const char* c_str() const;

    // 0, or -1 (and no change) for a null text.
    int32_t Assign(const char* text);
    String& operator=(const char* text);

    // A null text changes nothing. A buffer too small grows to at least twice its size, so
    // that a text built by many appends costs time in proportion to its length.
    void Append(const char* text);

    // Inserts text before the character at index; when the buffer must grow it grows by at
    // least growth characters. -1 when index lies outside 0 to the length or text is null.
    int32_t Insert(int32_t index, const char* text, int32_t growth);

    // Removes the characters first up to end (end excluded); -1 unless
    // 0 <= first <= end <= length.
    int32_t Delete(int32_t first, int32_t end);

    // Empties the text and keeps the buffer.
    int32_t Clear();

    // Appends "\" to a non-empty text that does not already end in one (folder paths).
    void AddBackslash();

    // Case-sensitive; a string without buffer equals "".
    bool Equals(const char* text) const;
    // 0 when Equals, 1 otherwise.
    int32_t Differs(const char* text) const;

    // The characters the buffer holds without the terminator; -1 without buffer.
    int32_t Capacity() const { return mCurrentSize; }
    // The text's length, without a scan.
    int32_t Length() const { return mLength; }

private:
    char* mpStr;
    int32_t mCurrentSize;
    // The text's length, kept so that an append needs no scan of the text before it.
    int32_t mLength;
};
