/*
 * Reports data faults and tracks, per thread, which file is being read. Scopes form a stack linked
 * through mOuter, so they must end in reverse order on the thread that began them.
 */
#include "framework/DataReport.h"

#include "framework/LogSinkStack.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace qorv
{

void SayDataErrorOnce(const std::string& text)
{
    static std::mutex sMutex;
    static std::set<std::string> sSaid;
    {
        std::lock_guard<std::mutex> lock(sMutex);
        // The insert both tests and records the text, so two threads cannot both report it. The
        // lock is released before any output.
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

namespace
{

thread_local DataFileScope* sReading = nullptr;

} // namespace

DataFileScope::DataFileScope(std::string file) : mFile(std::move(file)), mOuter(sReading)
{
    sReading = this;
}

DataFileScope::~DataFileScope()
{
    sReading = mOuter;
}

bool DataFileScope::SayFault(const std::string& message)
{
    if (sReading == nullptr)
        return false;
    SayDataErrorOnce("\"" + sReading->mFile + "\" cannot be read as it is: \"" + message + "\"");
    return true;
}

} // namespace qorv
