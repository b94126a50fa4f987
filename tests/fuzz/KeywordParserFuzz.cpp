// Fuzz target for the keyword parser of sectioned data files. The input is parsed with
// keywords of every kind registered in two contexts, with and without the filter: values
// land only in their outputs, texts fit their buffers, and callbacks get no more values than
// they asked for.
//
// The framework tests include this file and run it over tests/fuzz/seeds/keywordparser and
// fixed mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "framework/KeywordParser.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

using qorv::KeywordParser;

class Longs : public KeywordParser::Callback_Long
{
public:
    int32_t argumentCount() override { return 3; }
    int32_t call(int32_t, int32_t, int32_t, int32_t d) override
    {
        if (d != 0)
            std::abort();
        return 0;
    }
};

class Text : public KeywordParser::Callback_String
{
public:
    int32_t call(const char* text) override
    {
        if (text == nullptr)
            std::abort();
        return 0;
    }
};

struct Outputs
{
    bool exists = false;
    bool flags[2] = {};
    int32_t longs[4] = {};
    double doubles[2] = {};
    float floats[8] = {};
    double scaled = 0;
    char name[8] = {};
    char word[32] = {};
};

void Register(KeywordParser& parser, Outputs& out)
{
    for (const char* context : {"GENERAL", "ENGINE"})
    {
        parser.setContext(context);
        parser.addExistsCheck("Present", false, &out.exists);
        parser.addBool("Flags", &out.flags[0], &out.flags[1]);
        parser.addLong("Gears", &out.longs[0], &out.longs[1], &out.longs[2], &out.longs[3]);
        parser.addDouble("Mass", &out.doubles[0], &out.doubles[1]);
        parser.addFloat("Curve", &out.floats[0], &out.floats[1], &out.floats[2], &out.floats[3],
                        &out.floats[4], &out.floats[5], &out.floats[6], &out.floats[7]);
        parser.addString("Name", out.name, sizeof(out.name), KeywordParser::STRING_UPPER_UNLESS_QUOTED);
        parser.addString("Name", out.word, sizeof(out.word), KeywordParser::STRING_AS_WRITTEN);
        parser.addLongCallback("Limits", std::make_unique<Longs>());
        parser.addStringCallback("Note", std::make_unique<Text>(), KeywordParser::STRING_UPPER);
        parser.addDoubleCallback("Rev", std::make_unique<KeywordParser::Callback_Double_Multiply>(
                                            &out.scaled, 3.14159265358979 / 30.0));
    }
    parser.clearContext();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    for (const bool filtered : {false, true})
    {
        Outputs out;
        KeywordParser parser;
        Register(parser, out);
        if (filtered)
        {
            parser.setFilterEnabled(true);
            parser.addFilter("Mass");
            parser.addFilter("N*e");
        }
        parser.parse(text, static_cast<int32_t>(size), "fuzz");
        parser.parse(text, static_cast<int32_t>(size / 2), "fuzz");
        if (std::memchr(out.name, '\0', sizeof(out.name)) == nullptr ||
            std::memchr(out.word, '\0', sizeof(out.word)) == nullptr)
            std::abort();
    }
    return 0;
}
