// One line of a keyword-line data file: KEY=value pairs (numbers, words, tuples in
// parentheses, quoted texts), section headers and "//" comments. A loader reads a file's line
// whole with ReadFrom (or hands a line of any length to SetLine), calls ProcessStr to
// normalise and classify it, then reads the keywords it expects.
#pragma once

#include "engine/util/SmartFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Line classes returned by FileLine::ProcessStr.
enum FileLineClass : int32_t
{
    FILELINE_DATA = 0,    // text, possibly followed by a comment that was cut off
    FILELINE_EMPTY = 1,   // nothing, or only blanks
    FILELINE_BRACE = 2,   // ends with "}" and had no comment
    FILELINE_COMMENT = 3, // a comment and nothing else
    FILELINE_NOWORD = 4,  // characters, but no word
};

class FileLine
{
public:
    // The room a line starts with: a loader may read up to kLineSize - 1 characters into mLine.
    static constexpr size_t kLineSize = 512;

    FileLine();
    FileLine(const FileLine& other);
    FileLine& operator=(const FileLine& other);

    // Bytes mLine holds, its terminator included: kLineSize until SetLine or ReadFrom grows it.
    size_t Capacity() const { return mLineRoom.size(); }
    // Makes text the line, growing the line's room as it needs; source and lineNumber, when
    // given, name where the loader took it from for the reports.
    void SetLine(std::string_view text, std::string_view source = {}, int32_t lineNumber = 0);
    // Reads the file's next line whole into mLine, its line feed kept, growing the room as it
    // needs: a line cut at the room's end would have its rest read as a line of its own. Text
    // past a zero byte or past kMaxLine characters is dropped, up to the line's feed. False at
    // the end of the file. For files whose ReadLine keeps the line feed.
    static constexpr size_t kMaxLine = SmartFile::kMaxWholeLine;
    bool ReadFrom(SmartFile& file);
    // The file the last ReadFrom read from and that line's number in it (from 1); "" and 0
    // for a line set by SetLine. Reports name them.
    const std::string& GetSource() const { return mSource; }
    int32_t GetLineNumber() const { return mLineNumber; }
    // Says a fault of this line's file, text a sentence without its full stop: on the error
    // output and to the log sinks, once however often the file is read, naming the file and
    // the line ("A data line" for one set by SetLine), never in a box.
    void SayFault(const std::string& text) const;

    // Normalises mLine in place: leading and trailing blanks and line ends go, a "//"
    // comment is cut off, blanks inside parentheses go, and everything outside double
    // quotes is upper-cased. Returns the line's FileLineClass.
    int32_t ProcessStr();

    // Finds the pair whose key is name (any case) anywhere on the line; mValue then points
    // at its value. Pairs are separated by exactly one space and a value ends at a space.
    bool FindKeyword(const char* name);

    // One step of the walk over a line's pairs from p up to end, as FindKeyword walks them:
    // the pair's key and value, p then past them. False at the line's end.
    static bool NextPair(const char*& p, const char* end, std::string_view& key, std::string_view& value);
    // Takes value, the value of one of the line's pairs found by the caller's own walk of
    // the pairs (as FindKeyword walks them), as FindKeyword would have found it.
    void TakeValue(std::string_view value);

    // The keys of the whole line's pairs in line order, walked as FindKeyword walks them, cut
    // from a copy of the line in buffer; buffer and keys grow as they need. Returns their number.
    // A reader of many keywords looks each key up once instead of every keyword per line.
    int32_t SplitKeys(std::vector<char>& buffer, std::vector<const char*>& keys) const;

    // The value of the line's first pair when its key is name: the text up to the next
    // double quote, leading quotes skipped, so a quoted text keeps its case and blanks.
    // False, leaving destination unchanged, when the text does not fit in destinationSize
    // bytes with its terminator.
    bool ReadString(const char* name, char* destination, size_t destinationSize);
    template <size_t N> bool ReadString(const char* name, char (&destination)[N])
    {
        return ReadString(name, destination, N);
    }
    // The same into a text of any length.
    bool ReadString(const char* name, std::string& destination);

    // A value of one name or two names separated by a comma, each copied upper-cased into
    // the output given. True when the keyword was found, unless a part did not fit its
    // output (that output is left unchanged).
    bool ReadNamePair(const char* name, char* first, size_t firstSize, char* second = nullptr,
                      size_t secondSize = 0);
    template <size_t N> bool ReadNamePair(const char* name, char (&first)[N])
    {
        return ReadNamePair(name, first, N);
    }
    template <size_t N, size_t M> bool ReadNamePair(const char* name, char (&first)[N], char (&second)[M])
    {
        return ReadNamePair(name, first, N, second, M);
    }

    // Typed reads of one value (bare or in parentheses) or of a tuple "(a,b,...)" with as
    // many values as outputs are given; outputs are given from the first without gaps.
    // Values scanned before a failure are stored; outputs the scan did not reach keep
    // their values. Numbers are read as NumberText reads them: a value beyond its type's
    // range saturates at its end. An absent keyword is false without a report; a value
    // that does not scan is false and, when mStrict is set, reported; so is, when mStrict
    // is set, a value that saturated (the read is still true).
    bool ReadBools(const char* name, bool* b1, bool* b2 = nullptr, bool* b3 = nullptr, bool* b4 = nullptr);
    bool ReadLongs(const char* name, int32_t* l1, int32_t* l2 = nullptr, int32_t* l3 = nullptr,
                   int32_t* l4 = nullptr);
    bool ReadFloats(const char* name, float* f1, float* f2 = nullptr, float* f3 = nullptr,
                    float* f4 = nullptr, float* f5 = nullptr, float* f6 = nullptr, float* f7 = nullptr,
                    float* f8 = nullptr);
    bool ReadDoubles(const char* name, double* d1, double* d2 = nullptr, double* d3 = nullptr,
                     double* d4 = nullptr);
    // The same reads of the value FindKeyword or TakeValue found last, without a search; name
    // only names the keyword in a report. False when none was found.
    bool ScanLongs(const char* name, int32_t* l1, int32_t* l2 = nullptr, int32_t* l3 = nullptr,
                   int32_t* l4 = nullptr);
    bool ScanFloats(const char* name, float* f1, float* f2 = nullptr, float* f3 = nullptr, float* f4 = nullptr);

    // The value text of the keyword last found (inside mWork), null when none.
    const char* mValue;
    // Reads that find their keyword but cannot scan it are reported once (the file, the line,
    // the keyword and its value) on the error output. Loaders clear it around optional
    // keywords.
    bool mStrict;
    // The line itself, written by the loader (at most Capacity() - 1 characters).
    char* mLine;

private:
    void CopyLineToWork();
    // The value of the line's first pair when its key is name, as ReadString takes it.
    const char* FindStringValue(const char* name);

    // The line's room and the working copy (as large) that the keyword reads cut into tokens.
    std::vector<char> mLineRoom;
    std::vector<char> mWork;
    std::string mSource;
    // The file mSource was taken from: its name is taken again only at a file's first line
    // (after its open or rewind) or from another file.
    const SmartFile* mSourceFile = nullptr;
    int32_t mLineNumber = 0;
};
