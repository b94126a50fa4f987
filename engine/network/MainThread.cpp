/*
 * Drives the connection's socket work from one loop. MainThread turns a WorkerPasses until a stop
 * is asked for, and each turn either skips or runs a pass that prunes nodes, receives, sends and,
 * now and then, does the periodic work. The pass timer decides when a pass is due, while the run
 * timer measures the time steps and the whole run.
 */
#include "engine/network/MainThread.h"

#include "engine/network/ConnectionImpl.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr uint32_t kSleepMs = 5;
// The rates of a run that took no measurable time divide by this instead.
constexpr double kShortestRun = 0.0001;

} // namespace

WorkerPasses::WorkerPasses(ConnectionImpl& impl)
    : mImpl(impl), mPassTimer(impl.GetCounter()), mRunTimer(impl.GetCounter())
{
    for (HiResTimer* timer : {&mPassTimer, &mRunTimer})
    {
        timer->Init(HiResTimer::kUseCounter);
        timer->Reset();
    }
}

void WorkerPasses::Turn()
{
    if (mPassTimer.GetElapsedSeconds() > kPassInterval)
        RunPass();
    else
        ++mSkipped;
}

void WorkerPasses::RunPass()
{
    mImpl.PruneNodes();
    // Reset before the socket work, so the time that work takes counts towards the next interval.
    mPassTimer.Reset();
    // A lap of 12 s gives a step of 10, and a negative lap gives 0.
    const double step = std::clamp(mRunTimer.GetDeltaSeconds(), 0.0, kLongestStep);
    mImpl.AddToQueryInterval(step);

    int32_t received = 0;
    while (received < kMostOperations && mImpl.ProcessReceive())
        ++received;
    int32_t sent = 0;
    while (sent < kMostOperations && mImpl.ProcessSend())
        ++sent;

    mPeriodic += static_cast<float>(step);
    if (mPeriodic > kPeriodicInterval)
    {
        mImpl.ReleaseDelayed(mPeriodic);
        mImpl.PeriodicUpdate(mPeriodic);
        // Set to zero, not reduced by the interval: the calls above were given the whole gathered
        // time, 0.34 s for example.
        mPeriodic = 0.0f;
    }

    ++mPasses;
    if (mPasses % kReportEvery != 0)
        return;
    const DropCounters drops = mImpl.GetDropCounters();
    char line[256];
    std::snprintf(line, sizeof line,
                  "<<<<<<<<<<<| Completed MainThread() Pass %u (%d s / %d r) dropped: %u malformed, %u oversized, "
                  "%u unknown sender, %u wrong role or channel, %u rate-limited, %u connections refused",
                  mPasses, sent, received, drops.Get(DropReason::Malformed), drops.Get(DropReason::Oversized),
                  drops.Get(DropReason::UnknownSender), drops.Get(DropReason::WrongRoleOrChannel),
                  drops.Get(DropReason::RateLimited), drops.Get(DropReason::RefusedConnection));
    mImpl.Log(line, 2);
}

void WorkerPasses::LogExit()
{
    const double runTime = mRunTimer.GetElapsedSeconds();
    const double divisor = runTime == 0.0 ? kShortestRun : runTime;
    const char* const rule = "------------------------------------------------------------";
    const char* const stars = "|**********************************************************|";
    char passes[128];
    std::snprintf(passes, sizeof passes, "|** %u passes in %8.2f seconds (%8.3f p/s)", mPasses, runTime,
                  mPasses / divisor);
    char skipped[128];
    std::snprintf(skipped, sizeof skipped, "|** %u passes skipped in %8.2f seconds (%8.3f p/s)", mSkipped, runTime,
                  mSkipped / divisor);
    // The casts give the list one element type; the two arrays would otherwise be deduced as char*
    // beside the const char* of the rest.
    for (const char* line : {rule, stars, stars, "|**       MainThread() Exiting                           **|",
                             static_cast<const char*>(passes), static_cast<const char*>(skipped), stars, stars, rule})
        mImpl.Log(line, 2);
}

int32_t MainThread(ConnectionImpl& impl)
{
    WorkerPasses passes(impl);
    if (!impl.WorkerStopRequested())
    {
        do
        {
            passes.Turn();
            // If each sleep takes 5 ms, one turn finds 5 ms gone and skips, and the next finds 10
            // ms and runs, as the interval is about 7.8 ms.
            impl.WorkerSleep(kSleepMs);
        } while (!impl.WorkerStopRequested());
    }
    passes.LogExit();
    return 0;
}
