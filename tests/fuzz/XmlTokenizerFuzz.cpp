// Fuzz target for the XML tokenizer. Besides finding crashes it checks that the events do
// not depend on how the document is cut into chunks: the whole document in one chunk,
// a cut at a point taken from the input, and one byte per chunk must agree.
//
// The framework tests include this file and run it over tests/fuzz/seeds/xml and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "fuzz/XmlTokenLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string document(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> whole = xmltest::tokenize(document);
    const size_t cut = size == 0 ? 1 : 1 + data[0] % size;
    if (xmltest::tokenize(document, cut) != whole)
        std::abort();
    if (size <= 4096 && xmltest::tokenize(document, 1) != whole)
        std::abort();
    return 0;
}
