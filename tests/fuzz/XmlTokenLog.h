// Records what the XML tokenizer reports, one line per event, so that runs over the same
// document can be compared and checked. Shared by the tokenizer tests and its fuzz target.
#pragma once

#include "framework/io/XmlTokenizer.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace xmltest
{

inline const char* kindName(qorv::io::XmlTextKind kind)
{
    switch (kind)
    {
    case qorv::io::XmlTextKind::ProcessingInstruction:
        return "pi";
    case qorv::io::XmlTextKind::Comment:
        return "comment";
    case qorv::io::XmlTextKind::Text:
        return "text";
    case qorv::io::XmlTextKind::CData:
        return "cdata";
    }
    return "?";
}

struct TokenLog
{
    std::vector<std::string> events;

    void attach(qorv::io::XmlTokenizer* tokenizer)
    {
        tokenizer->userData = this;
        tokenizer->startElementHandler = &TokenLog::onStart;
        tokenizer->endElementHandler = &TokenLog::onEnd;
        tokenizer->textHandler = &TokenLog::onText;
    }

    static void onStart(void* userData, const char* name, const char** attributes, int line)
    {
        std::string event = std::string("start ") + name;
        for (const char** pair = attributes; pair[0]; pair += 2)
        {
            if (!pair[1])
                std::abort();
            event += std::string(" ") + pair[0] + "=\"" + pair[1] + "\"";
        }
        static_cast<TokenLog*>(userData)->events.push_back(event + " @" + std::to_string(line));
    }

    static void onEnd(void* userData, const char* name, int line)
    {
        static_cast<TokenLog*>(userData)->events.push_back(std::string("end ") + name + " @" +
                                                           std::to_string(line));
    }

    static void onText(void* userData, const char* text, size_t length, qorv::io::XmlTextKind kind, int line)
    {
        // The terminator follows the counted bytes.
        if (text[length] != 0)
            std::abort();
        static_cast<TokenLog*>(userData)->events.push_back(
            std::string(kindName(kind)) + " \"" + std::string(text, length) + "\" @" + std::to_string(line));
    }
};

// Tokenizes the document in chunks of chunkSize bytes (0: all in one), the last one
// final when isFinal is set. Returns the events, then the last status, then the error
// text when the status is Error.
inline std::vector<std::string> tokenize(const std::string& document, size_t chunkSize = 0,
                                         bool isFinal = true)
{
    using qorv::io::XmlParseStatus;
    using qorv::io::XmlTokenizer;
    TokenLog log;
    XmlTokenizer* tokenizer = XmlTokenizer::create(nullptr, nullptr);
    log.attach(tokenizer);
    const size_t step = chunkSize == 0 ? std::max<size_t>(document.size(), 1) : chunkSize;
    XmlParseStatus status = XmlParseStatus::NeedMore;
    size_t offset = 0;
    do
    {
        const size_t length = std::min(step, document.size() - offset);
        const bool last = offset + length == document.size();
        status = XmlTokenizer::parse(tokenizer, document.data() + offset, length, last && isFinal);
        offset += length;
    } while (status == XmlParseStatus::NeedMore && offset < document.size());
    log.events.push_back("status " + std::to_string(static_cast<int>(status)));
    if (status == XmlParseStatus::Error)
        log.events.push_back(std::string("error ") + XmlTokenizer::errorText(tokenizer));
    XmlTokenizer::destroy(tokenizer);
    return log.events;
}

} // namespace xmltest
