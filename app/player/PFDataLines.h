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
    // Every line of the file from its current position on: "//" lines and lines empty once
    // cut at their first carriage return or line feed are left out.
    void Read(BlowFishFile& file);

    // The first line at or after the position whose key equals name without regard to case;
    // -1 when there is none.
    int32_t Find(const char* name) const;
    // What follows the line's first "=" ("" without one).
    std::string_view Rest(int32_t line) const { return mLines[static_cast<size_t>(line)].rest; }
    // The field of line was read: the position moves past it when it stood at the position.
    void Taken(int32_t line);

    int32_t Count() const { return static_cast<int32_t>(mLines.size()); }
    // The lines no field has taken: garbled keys, unknown options, repeated ones.
    int32_t CountUntaken() const;
    int32_t Position() const { return mPosition; }

private:
    struct Line
    {
        std::string rest;
        bool taken = false;
    };

    static std::string Folded(std::string_view key);

    std::vector<Line> mLines;
    // The lines of each folded key, in file order.
    std::unordered_map<std::string, std::vector<int32_t>> mByKey;
    int32_t mPosition = 0;
};

} // namespace qorv
