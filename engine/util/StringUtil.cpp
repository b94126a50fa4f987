/*
 * Copies, cuts, compares and cleans C strings without any shared state. CopyOut adds null and size
 * handling on top of SafeStrCopy, WithoutExtension runs StripExtension on a copy, and the
 * overloads for writable text forward to the const ones. Characters are cast to unsigned char
 * before the ctype calls, whose behaviour is undefined for negative values other than EOF.
 */
#include "engine/util/StringUtil.h"

#include "framework/DialogAssert.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

char* SafeStrCopy(char* target, const char* source, size_t n)
{
    DIALOG_ASSERT(target != 0);
    DIALOG_ASSERT(source != 0);
    if (target == nullptr || source == nullptr)
        return target;
    // strncpy writes no terminator when source has n characters or more; the zero set after it
    // covers that case.
    std::strncpy(target, source, n);
    target[n] = '\0';
    return target;
}

void CopyOut(char* out, size_t size, const char* source)
{
    // SafeStrCopy also writes target[n], so a buffer of 8 bytes passes 7.
    if (out != nullptr && size > 0)
        SafeStrCopy(out, source != nullptr ? source : "", size - 1);
}

void FormatOut(char* out, size_t size, const char* format, ...)
{
    if (out == nullptr || size == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(out, size, format, arguments);
    va_end(arguments);
    if (length < 0)
        out[0] = '\0';
}

const char* PathFileName(const char* path)
{
    if (path == nullptr)
        return nullptr;
    // i is one past the character looked at, so path + i is the name itself. A path that ends in a
    // backslash (longer than that one character) gives an empty name.
    for (size_t i = std::strlen(path); i > 1; --i)
    {
        if (path[i - 1] == '\\')
            return path + i;
    }
    return path;
}

char* PathFileName(char* path)
{
    return const_cast<char*>(PathFileName(static_cast<const char*>(path)));
}

void StripExtension(char* path)
{
    if (path == nullptr)
        return;
    // Stopping at i > 1 leaves a dot at index 0 alone (".cfg" stays whole) and keeps path[i - 2]
    // below inside the text. Only the last extension goes: "a.tar.gz" becomes "a.tar".
    for (size_t i = std::strlen(path); i > 1; --i)
    {
        const char c = path[i - 1];
        if (c == '\\' || c == '/')
            return;
        if (c == '.')
        {
            if (path[i - 2] != '\\' && path[i - 2] != '/')
                path[i - 1] = '\0';
            return;
        }
    }
}

std::string WithoutExtension(const char* path)
{
    std::string cut = path != nullptr ? path : "";
    StripExtension(cut.data());
    // The cut only wrote a zero into the buffer; the string's own size must be brought down to
    // match.
    cut.resize(std::strlen(cut.c_str()));
    return cut;
}

bool StrIEqual(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
    {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    // The loop stops when either text ends, so "abc" against "abcd" compares the terminator with
    // 'd' here and is unequal.
    return *a == *b;
}

bool StrIStartsWith(const char* text, const char* prefix)
{
    if (text == nullptr || prefix == nullptr)
        return false;
    for (; *prefix != '\0'; ++text, ++prefix)
    {
        if (*text == '\0' || std::tolower(static_cast<unsigned char>(*text)) !=
                                 std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    }
    return true;
}

const char* StrIStr(const char* text, const char* pattern)
{
    if (text == nullptr || pattern == nullptr || *text == '\0' || *pattern == '\0')
        return nullptr;
    for (const char* start = text; *start != '\0'; ++start)
    {
        size_t i = 0;
        while (start[i] != '\0')
        {
            const int t = static_cast<unsigned char>(start[i]);
            const int p = static_cast<unsigned char>(pattern[i]);
            if (t != std::toupper(p) && t != std::tolower(p))
                break;
            // The pattern's end is tested right after a match, before the text's end, so ".txt" is
            // still found at the very end of "MAP.TXT".
            if (pattern[++i] == '\0')
                return start;
        }
    }
    return nullptr;
}

char* StrIStr(char* text, const char* pattern)
{
    return const_cast<char*>(StrIStr(static_cast<const char*>(text), pattern));
}

std::string QuoteSafeText(const char* text, int32_t mode)
{
    std::string safe;
    // The runs between the characters it takes out are copied whole: a text may be a line of
    // tens of thousands of characters.
    for (const char* c = text != nullptr ? text : "";;)
    {
        // strcspn also stops at the terminator. With QUOTESAFE_REPLACE a carriage return and line
        // feed pair becomes two blanks, one for each character.
        const size_t run = std::strcspn(c, "\r\n\"");
        safe.append(c, run);
        c += run;
        if (*c == '\0')
            return safe;
        if (mode == QUOTESAFE_REPLACE)
            safe += *c == '"' ? '\'' : ' ';
        ++c;
    }
}

std::string WithoutControls(std::string_view text)
{
    std::string kept;
    for (const char c : text)
    {
        // With a signed char, bytes from 0x80 up would be negative and fail the test below; the
        // cast keeps them, and so UTF-8 text.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f)
            kept += c;
    }
    return kept;
}
