#include "app/player/PFDataLines.h"

#include "engine/util/BlowFishFile.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qorv
{

void PFDataLines::Read(BlowFishFile& file)
{
    std::string line;
    std::string key;
    while (file.ReadWholeLine(line))
    {
        if (line.compare(0, 2, "//") == 0)
            continue;
        // A search of the two ends at every character costs more than the line's one pass.
        line.erase(std::find_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }),
                   line.end());
        if (line.empty())
            continue;
        const size_t equals = std::min(line.find('='), line.size());
        Fold(std::string_view(line).substr(0, equals), key);
        Line& added = mLines.emplace_back();
        added.text = key;
        added.rest = key.size();
        if (equals < line.size())
            added.text.append(line, equals + 1);
    }
    // The views of the index look into the lines' texts, which stay where they are from here.
    // Walked from the end, each key's first line is the last one seen and heads the chain.
    mFirstByKey.reserve(mLines.size());
    for (size_t i = mLines.size(); i-- > 0;)
    {
        const std::string_view folded = std::string_view(mLines[i].text).substr(0, mLines[i].rest);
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
