// Named pipes for tests that must show an open never waits on one.
#pragma once

#include <chrono>
#include <future>
#include <string>

namespace test
{

// Makes a named pipe at path; false when the system refuses.
bool MakeFifo(const std::string& path);

// Opens the pipe for writing without waiting and closes it again, which releases readers
// blocked in their open.
void UnblockFifoReaders(const std::string& path);

// Runs work on a thread of its own and waits a few seconds for it. When it is still
// waiting then (blocked in an open of the pipe at fifoPath), a writer opens the pipe, so
// that the work ends, and the result is false: the work blocked.
template <class Work> bool FinishesWithoutBlocking(const std::string& fifoPath, Work work)
{
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        UnblockFifoReaders(fifoPath);
    return false;
}

} // namespace test
