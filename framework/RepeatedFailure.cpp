/*
 * Links every RepeatedFailure into one list, newest first, which EndSession walks to report and
 * clear the counts. Nothing takes an object off the list, so each must live as long as the list is
 * used, as the macro's static objects do.
 */
#include "framework/RepeatedFailure.h"

#include "framework/DialogAssert.h"

#include <mutex>

namespace qorv
{

namespace
{

std::mutex sListMutex;
RepeatedFailure* sFirst = nullptr;

} // namespace

RepeatedFailure::RepeatedFailure(const char* message) : mMessage(message)
{
    const std::lock_guard<std::mutex> lock(sListMutex);
    mNext = sFirst;
    sFirst = this;
}

void RepeatedFailure::Report()
{
    // The count is already 1 while the box is open, so a further failure during that time is only
    // counted.
    if (mCount++ == 0)
        ReportFailure("Assert", mMessage);
}

void RepeatedFailure::EndSession(const std::function<void(const char* message, int32_t count)>& report)
{
    // The lock is held while report runs, so report must not construct a RepeatedFailure: that
    // would wait for the same mutex.
    const std::lock_guard<std::mutex> lock(sListMutex);
    for (RepeatedFailure* site = sFirst; site != nullptr; site = site->mNext)
    {
        if (site->mCount != 0 && report)
            report(site->mMessage, site->mCount);
        site->mCount = 0;
    }
}

} // namespace qorv
