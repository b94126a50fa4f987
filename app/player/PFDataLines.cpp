#include "app/player/PFDataLines.h"

#include "engine/util/BlowFishFile.h"
#include "engine/util/SmartFile.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qorv
{

void PFDataLines::Read(BlowFishFile& file)
{
    // The whole rest of the file at once, plain or enciphered: its lines are cut in place.
    mText.clear();
    mLines.clear();
    mFirstByKey.clear();
    mPosition = 0;
    constexpr size_t kPiece = 65536;
    for (;;)
    {
        const size_t held = mText.size();
        mText.resize(held + kPiece);
        const int32_t got = std::max(file.Read(mText.data() + held, static_cast<int32_t>(kPiece)), 0);
        mText.resize(held + static_cast<size_t>(got));
        // A short read is the file's end.
        if (static_cast<size_t>(got) < kPiece)
            break;
    }
    // A line is what the files' line reader gives of it (SmartFile::ReadWholeLine): it ends at
    // its first zero byte and after kMaxWholeLine characters, and is cut at its first carriage
    // return or line feed. Each is found by one search of the line.
    char* const text = mText.data();
    const size_t size = mText.size();
    const auto find = [text](size_t from, size_t to, char c)
    { return static_cast<const char*>(std::memchr(text + from, c, to - from)); };
    const auto at = [text](const char* found, size_t otherwise)
    { return found == nullptr ? otherwise : static_cast<size_t>(found - text); };
    for (size_t start = 0; start < size;)
    {
        const size_t feed = at(find(start, size, '\n'), size);
        size_t end = std::min(feed, start + SmartFile::kMaxWholeLine);
        end = at(find(start, end, '\r'), end);
        end = at(find(start, end, '\0'), end);
        const bool comment = end - start >= 2 && text[start] == '/' && text[start + 1] == '/';
        if (end > start && !comment)
        {
            Line& added = mLines.emplace_back();
            added.start = start;
            added.keyEnd = at(find(start, end, '='), end);
            added.rest = std::min(added.keyEnd + 1, end);
            added.end = end;
            std::transform(text + start, text + added.keyEnd, text + start, FoldChar);
        }
        start = feed + 1;
    }
    // The views of the index look into mText, which stays as it is from here. Walked from the
    // end, each key's first line is the last one seen and heads the chain.
    mFirstByKey.reserve(mLines.size());
    for (size_t i = mLines.size(); i-- > 0;)
    {
        const Line& line = mLines[i];
        const std::string_view folded = std::string_view(mText).substr(line.start, line.keyEnd - line.start);
        const auto [first, added] = mFirstByKey.try_emplace(folded, static_cast<int32_t>(i));
        if (!added)
        {
            mLines[i].next = first->second;
            first->second = static_cast<int32_t>(i);
        }
    }
}

int32_t PFDataLines::Find(const char* name) const
{
    if (name == nullptr)
        return -1;
    // Option names are short: folded on the stack.
    const std::string_view given(name);
    char shortName[128];
    std::string longName;
    std::string_view folded;
    if (given.size() <= sizeof(shortName))
    {
        std::transform(given.begin(), given.end(), shortName, FoldChar);
        folded = std::string_view(shortName, given.size());
    }
    else
    {
        Fold(given, longName);
        folded = longName;
    }
    const auto found = mFirstByKey.find(folded);
    if (found == mFirstByKey.end())
        return -1;
    int32_t line = found->second;
    while (line >= 0 && line < mPosition)
        line = mLines[static_cast<size_t>(line)].next;
    return line;
}

void PFDataLines::Taken(int32_t line)
{
    if (line < 0 || line >= Count())
        return;
    mLines[static_cast<size_t>(line)].taken = true;
    if (line == mPosition)
        ++mPosition;
}

int32_t PFDataLines::CountUntaken() const
{
    return static_cast<int32_t>(
        std::count_if(mLines.begin(), mLines.end(), [](const Line& line) { return !line.taken; }));
}

char PFDataLines::FoldChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 ? platform::AsciiLower(c) : static_cast<char>(std::tolower(u));
}

void PFDataLines::Fold(std::string_view key, std::string& folded)
{
    folded.resize(key.size());
    std::transform(key.begin(), key.end(), folded.begin(), FoldChar);
}

} // namespace qorv
