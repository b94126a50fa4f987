// Fuzz target for keyword lines (KEY=value pairs of the vehicle, scene and setup files). Each
// line of the input is normalised, split into its keys, and every key is read back as each
// kind of value: no read goes past the line or an output, and texts fit their outputs.
//
// The engine tests include this file and run it over tests/fuzz/seeds/keywordlines and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "engine/util/FileLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

void ReadEveryWay(FileLine& line, const char* key)
{
    char text[16];
    char first[8];
    char second[8];
    bool flags[4];
    int32_t longs[4];
    float floats[8];
    double doubles[4];
    line.mStrict = false;
    if (line.FindKeyword(key) && line.mValue == nullptr)
        std::abort();
    if (line.ReadString(key, text) && std::strlen(text) >= sizeof(text))
        std::abort();
    if (line.ReadNamePair(key, first, second) &&
        (std::strlen(first) >= sizeof(first) || std::strlen(second) >= sizeof(second)))
        std::abort();
    line.ReadBools(key, &flags[0], &flags[1], &flags[2], &flags[3]);
    line.ReadLongs(key, &longs[0], &longs[1], &longs[2], &longs[3]);
    line.ReadFloats(key, &floats[0], &floats[1], &floats[2], &floats[3], &floats[4], &floats[5], &floats[6],
                    &floats[7]);
    line.ReadDoubles(key, &doubles[0]);
    line.ReadLongs(key, &longs[0]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    FileLine line;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // The loader hands over at most a buffer's worth of a line, as C text.
        std::string piece = text.substr(start, std::min(end - start, FileLine::kLineSize - 1));
        piece = piece.substr(0, piece.find('\0'));
        std::memcpy(line.mLine, piece.c_str(), piece.size() + 1);
        start = end + 1;

        const int32_t kind = line.ProcessStr();
        if (kind < FILELINE_DATA || kind > FILELINE_NOWORD || std::strlen(line.mLine) >= FileLine::kLineSize)
            std::abort();
        std::vector<char> buffer;
        std::vector<const char*> keys;
        const int32_t count = line.SplitKeys(buffer, keys);
        if (count < 0 || static_cast<size_t>(count) > keys.size())
            std::abort();
        for (int32_t i = 0; i < count; ++i)
        {
            if (keys[i] < buffer.data() || keys[i] >= buffer.data() + buffer.size())
                std::abort();
            const std::string key = keys[i];
            ReadEveryWay(line, key.c_str());
        }
        ReadEveryWay(line, "");
        ReadEveryWay(line, "NAME");
    }
    return 0;
}
