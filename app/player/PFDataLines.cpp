#include "app/player/PFDataLines.h"

#include "engine/util/BlowFishFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qorv
{

void PFDataLines::Read(BlowFishFile& file)
{
    std::string line;
    while (file.ReadWholeLine(line))
    {
        if (line.compare(0, 2, "//") == 0)
            continue;
        const size_t cut = line.find_first_of("\r\n");
        if (cut != std::string::npos)
            line.resize(cut);
        if (line.empty())
            continue;
        const size_t equals = line.find('=');
        const std::string_view text(line);
        mByKey[Folded(text.substr(0, equals))].push_back(static_cast<int32_t>(mLines.size()));
        mLines.push_back(
            {equals == std::string::npos ? std::string() : std::string(text.substr(equals + 1)), false});
    }
}

int32_t PFDataLines::Find(const char* name) const
{
    if (name == nullptr)
        return -1;
    const auto found = mByKey.find(Folded(name));
    if (found == mByKey.end())
        return -1;
    const std::vector<int32_t>& lines = found->second;
    const auto line = std::lower_bound(lines.begin(), lines.end(), mPosition);
    return line != lines.end() ? *line : -1;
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

std::string PFDataLines::Folded(std::string_view key)
{
    std::string folded(key);
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

} // namespace qorv
