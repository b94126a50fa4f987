// Free C-string helpers used throughout the game: a bounded copy that always terminates,
// the file-name part of a path, cutting an extension, a case-insensitive search and the
// text that may stand between double quotes on one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Copies at most n characters of source into target, zero-fills the rest of the n bytes
// and sets target[n] to zero, so target must hold n + 1 bytes. Returns target.
char* SafeStrCopy(char* target, const char* source, size_t n);

// Copies at most size - 1 characters of source (null copies "") and a terminator into a
// buffer of size bytes; nothing for a null buffer or a size of 0.
void CopyOut(char* out, size_t size, const char* source);
// Formats printf style into a buffer of size bytes, cutting a longer text as CopyOut does:
// for display texts of a fixed size, where a cut text is the intended result. Nothing for a
// null buffer or a size of 0.
void FormatOut(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The part after the last backslash (only "\" separates; a backslash at index 0 is not
// seen), or the path itself when there is none.
const char* PathFileName(const char* path);
char* PathFileName(char* path);

// Ends the text at the file name's last "." unless that dot starts the file name; a dot in
// a folder (before a "\" or "/") is never cut at.
void StripExtension(char* path);
// The same cut on a copy; null gives "".
std::string WithoutExtension(const char* path);

// The two texts are equal without regard to letter case; a null text equals only null.
bool StrIEqual(const char* a, const char* b);
// The text begins with prefix without regard to letter case; null texts never do.
bool StrIStartsWith(const char* text, const char* prefix);
// The first place where pattern occurs in text without regard to letter case, or null.
// An empty text or pattern never matches.
const char* StrIStr(const char* text, const char* pattern);
char* StrIStr(char* text, const char* pattern);

// What QuoteSafeText does with a double quote, a carriage return and a line feed.
enum QuoteSafeMode : int32_t
{
    QUOTESAFE_DROP = 0,    // leaves them out
    QUOTESAFE_REPLACE = 1, // a double quote becomes "'", a line end a blank
};

// text (null reads as "") made safe to write between double quotes on one line of a text
// file, so that it can neither end its quotes nor its line early.
std::string QuoteSafeText(const char* text, int32_t mode);

// text without its control characters (tabs, line breaks, DEL and the like), for names that
// must stay on one line.
std::string WithoutControls(std::string_view text);
