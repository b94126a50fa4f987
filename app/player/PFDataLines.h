// The option lines of a settings file, read once: each line with content becomes a key (the
// text before its first "=", or the whole line) and the rest after that "=". Fields look
// their key up here instead of searching the file, and a position stands for the file
// position the option reader had reached: a field finds only lines at or after it, and
// moves it on only when its line is the one standing there. So a damaged file, whose
// fields are missing or out of order, reads in the time of a good one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class BlowFishFile;

namespace qorv
{

class PFDataLines
{
public:
    PFDataLines() = default;
    // The index looks into the lines' own texts.
    PFDataLines(const PFDataLines&) = delete;
    PFDataLines& operator=(const PFDataLines&) = delete;

    // Every line of the file from its current position on, in place of what was read before:
    // "//" lines and lines empty once cut at their first carriage return or line feed are
    // left out.
    void Read(BlowFishFile& file);

    // The first line at or after the position whose key equals name without regard to case;
    // -1 when there is none.
    int32_t Find(const char* name) const;
    // What follows the line's first "=" ("" without one).
    std::string_view Rest(int32_t line) const
    {
        const Line& l = mLines[static_cast<size_t>(line)];
        return std::string_view(mText).substr(l.rest, l.end - l.rest);
    }
    // The field of line was read: the position moves past it when it stood at the position.
    void Taken(int32_t line);

    int32_t Count() const { return static_cast<int32_t>(mLines.size()); }
    // The lines no field has taken: garbled keys, unknown options, repeated ones.
    int32_t CountUntaken() const;
    int32_t Position() const { return mPosition; }

private:
    // A line's parts in mText.
    struct Line
    {
        size_t start = 0;
        size_t keyEnd = 0; // the key, folded to lower case in place
        size_t rest = 0;   // after its "=" (keyEnd without one)
        size_t end = 0;
        // The next line of the same key, -1 after the last.
        int32_t next = -1;
        bool taken = false;
    };

    // Lower case: ASCII without the locale, other bytes as the C library's locale has them.
    static char FoldChar(char c);
    static void Fold(std::string_view key, std::string& folded);

    // The file's text from where it was read on, read whole.
    std::string mText;
    std::vector<Line> mLines;
    // Each folded key (a view into mText) to its first line.
    std::unordered_map<std::string_view, int32_t> mFirstByKey;
    int32_t mPosition = 0;
};

} // namespace qorv
