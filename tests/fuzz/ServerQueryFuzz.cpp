// Fuzz target for the server query's readers: any bytes are checked as a search request and
// taken as a received reply; a stored answer always ends within its 512 bytes, and every key's
// integer and text read back within their buffers (a text at most 255 characters).
//
// The app tests include this file and run it over tests/fuzz/seeds/serverquery and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/net/ServerQueryFields.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bool request = qorv::IsSearchRequest(data, size);
    if (request && (size <= std::strlen(qorv::kServerSearchText) || data[std::strlen(qorv::kServerSearchText)] != 0))
        std::abort();
    // The raw bytes read as an answer, bounded by their size alone.
    char value[qorv::kServerValueSize];
    for (int32_t key = 0; key <= 40; ++key)
    {
        qorv::ReadIntField(reinterpret_cast<const char*>(data), size, key, 0);
        const char* text = qorv::ReadTextField(reinterpret_cast<const char*>(data), size, key, nullptr, value);
        if (text != nullptr && std::strlen(text) >= qorv::kServerValueSize)
            std::abort();
    }
    char answer[qorv::kServerAnswerSize];
    if (!qorv::StoreServerAnswer(data, size, "10.0.0.7", answer))
        return 0;
    if (std::memchr(answer, '\0', sizeof answer) == nullptr ||
        std::memcmp(answer, qorv::kServerReplyTag, std::strlen(qorv::kServerReplyTag)) != 0)
        std::abort();
    for (int32_t key = 0; key <= 40; ++key)
    {
        qorv::ReadIntField(answer, sizeof answer, key, 0);
        const char* text = qorv::ReadTextField(answer, sizeof answer, key, nullptr, value);
        if (text != nullptr && std::strlen(text) >= qorv::kServerValueSize)
            std::abort();
    }
    return 0;
}
