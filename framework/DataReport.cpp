#include "framework/DataReport.h"

#include "framework/LogSinkStack.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace qorv
{

void SayDataErrorOnce(const std::string& text)
{
    static std::mutex sMutex;
    static std::set<std::string> sSaid;
    {
        std::lock_guard<std::mutex> lock(sMutex);
        if (!sSaid.insert(text).second)
            return;
    }
    SayDataError(text);
}

void SayDataError(const std::string& text)
{
    std::fprintf(stderr, "%s.\n", text.c_str());
    LogSinkStack::instance().write(text);
}

} // namespace qorv
