// A check on a path that runs every step: its box shows at the first failure of a session and
// later failures are only counted, so that a check failing on every step cannot stack a box
// per step. The session's start hands the counts to the trace and clears them, and the next
// failure of each check shows its box again.
#pragma once

#include <cstdint>
#include <functional>

namespace qorv
{

class RepeatedFailure
{
public:
    explicit RepeatedFailure(const char* message);
    RepeatedFailure(const RepeatedFailure&) = delete;
    RepeatedFailure& operator=(const RepeatedFailure&) = delete;

    // Shows the assertion box at the first failure since the session started.
    void Report();
    int32_t Count() const { return mCount; }

    // Hands every check that failed since the last call its message and count (report may be
    // empty), then clears the counts.
    static void EndSession(const std::function<void(const char* message, int32_t count)>& report);

private:
    const char* mMessage;
    int32_t mCount = 0;
    RepeatedFailure* mNext = nullptr;
};

} // namespace qorv

// DIALOG_ASSERT for a check that runs every step.
#define DIALOG_ASSERT_EACH_STEP(condition)                                                                   \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
        {                                                                                                    \
            static ::qorv::RepeatedFailure repeatedFailure_(#condition);                                     \
            repeatedFailure_.Report();                                                                       \
        }                                                                                                    \
    } while (0)
