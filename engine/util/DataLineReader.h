// The lines of a text database file, cleaned and split, read in place from large pieces of
// the file. A line is what the file's ReadLine gives with a 512-byte buffer: at most 511
// bytes, a line feed ending it, a longer physical line continuing as the next line; a zero
// byte ends its text. Cleaning skips leading bytes 1 to 32, cuts the text at its first "//"
// and removes trailing bytes 1 to 32; the text before the first "=" is the name, the text
// after it the value, each cleaned again and cut to DataTree::kMaxTextLength bytes from its
// first character that is not a blank.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

class BlowFishFile;

struct DataLine
{
    // The first character of the cleaned text: "{" and "}" open and close blocks, anything
    // else makes a node line.
    char mFirst;
    // A node line's texts, not zero-terminated and valid until the next line is read; not
    // set for a block line.
    std::string_view mName;
    std::string_view mValue;
};

class DataLineReader
{
public:
    static constexpr size_t kLineSize = 512;

    explicit DataLineReader(BlowFishFile& file);
    ~DataLineReader();
    DataLineReader(const DataLineReader&) = delete;
    DataLineReader& operator=(const DataLineReader&) = delete;

    // Blanks are all bytes 1 to 32: spaces, tabs, line ends and other control characters.
    static bool IsBlank(char c) { return static_cast<unsigned char>(c) - 1u < 32u; }
    // A name or value between begin and end, cleaned and bounded; holds no comment.
    static std::string_view Field(const char* begin, const char* end);

    // The next line that is not empty after cleaning; false at the end of the file.
    bool Next(DataLine& line);
    // Whether any line was read, empty ones included.
    bool AnyLine() const { return mAnyLine; }

private:
    static constexpr size_t kPieceSize = 1 << 16;
    // The scans read up to 64 bytes from a line's start, past the last byte read from the
    // file.
    static constexpr size_t kPadding = 64;

    // Moves the unread bytes to the front and fills the buffer from the file.
    void Refill();

    BlowFishFile& mFile;
    std::unique_ptr<char[]> mBuffer;
    size_t mStart = 0;
    size_t mEnd = 0;
    bool mAtEnd = false;
    bool mAnyLine = false;
};
