/*
 * Drains what the descriptor holds by polling with no wait before each read, and cuts the bytes
 * into lines; an unfinished line stays in mPartial for the next call.
 */
#include "platform/LineInput.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace platform
{

std::vector<std::string> LineInput::TakeLines()
{
    std::vector<std::string> lines;
    while (!mClosed)
    {
        pollfd ready = {mDescriptor, POLLIN, 0};
        const int polled = ::poll(&ready, 1, 0);
        if (polled < 0 && errno == EINTR)
            continue;
        // A hang-up alone does not close the input here, so bytes still queued are read until read
        // returns 0.
        if (polled < 0 || (polled > 0 && (ready.revents & (POLLERR | POLLNVAL)) != 0))
        {
            mClosed = true;
            break;
        }
        if (polled == 0)
            break;
        char buffer[256];
        const ssize_t got = ::read(mDescriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            mClosed = true;
            break;
        }
        for (ssize_t i = 0; i < got; ++i)
        {
            const char c = buffer[i];
            if (c == '\n')
            {
                // Looked up in mPartial, not in buffer, so a line end split between two reads is
                // still removed whole.
                if (!mPartial.empty() && mPartial.back() == '\r')
                    mPartial.pop_back();
                lines.push_back(std::move(mPartial));
                mPartial.clear();
            }
            else if (mPartial.size() < kMaxLine)
                mPartial += c;
        }
    }
    return lines;
}

} // namespace platform
