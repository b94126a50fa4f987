// Fuzz target for the engine's keyword line parser: any bytes, read line by line, with every
// query asked of every line, stay inside the line buffer and the caller's buffers.
//
// The graphics engine tests include this file and run it over tests/fuzz/seeds/sceneparser and
// fixed mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "engine/graphics/zelkTextParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kKeywords[] = {"INSTANCE", "MESH", "POS", "NAME", "MASFILE", "SEARCHPATH", "X"};
    zelkTextParser parser;
    parser.SetData(reinterpret_cast<const char*>(data), static_cast<int32_t>(size > 0x7FFFFFFF ? 0 : size));
    for (int32_t state = parser.ReadLine(); state != ZELK_LINE_END; state = parser.ReadLine())
    {
        if (state == ZELK_LINE_EMPTY)
            continue;
        for (const char* keyword : kKeywords)
        {
            // Small buffers, so that a copy past their end shows.
            char s[8][6];
            int32_t i = 0;
            int32_t j = 0;
            float f[4];
            parser.FindValue(keyword);
            parser.FindPair(keyword);
            parser.GetQuoted(keyword, s[0], sizeof(s[0]));
            parser.GetKeyword(keyword, sizeof(s[0]), s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
            parser.GetKeywordMixed(keyword, sizeof(s[0]), s[0], s[1], &i, &j, s[2]);
            parser.GetIndexedStrings(keyword, &i, sizeof(s[0]), s[0], s[1], s[2], s[3], s[4], s[5], s[6],
                                     s[7]);
            parser.GetInts(keyword, &i, &j, &i, &j);
            parser.GetFloats(keyword, &f[0], &f[1], &f[2], &f[3]);
        }
    }
    return 0;
}
