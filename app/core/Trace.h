// The trace log: numbered, source-located lines in LOGDIR's "trace.txt", written only when
// the command line asks for it with "trace=<level>". Nothing may trace while a session runs.
#pragma once

#include "app/core/CommandLine.h"
#include "app/core/GameState.h"

#include <cstdint>
#include <cstdio>

namespace qorv
{

// Levels in use.
enum TraceLevel : int32_t
{
    TRACE_ERROR = 1,    // errors found while loading
    TRACE_PROGRESS = 2, // life-cycle lines ("Entered Game::Init()") and progress notes
};

class Trace
{
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // A "trace=<level>" switch sets the level and opens the file.
    void ParseCommandLine(const CommandLine& line);
    // Opens LOGDIR + "trace.txt" (overwriting it) when the level is 1 or more and no file is
    // open, making the log folder and those above it. A file that cannot be opened turns the
    // trace off, said on the error output. While the file is open, the framework's reports
    // (LogSinkStack) are trace lines too.
    void Open();
    // True when a line of this level is written; the line's prefix (the source file's name
    // and the line number) is then written already and Print completes the line.
    bool Check(int32_t level, const char* sourcePath, int32_t line);
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A line that a running session may reach and that whoever runs the program should see
    // (a peer's car that is not installed here): outside a session an ordinary trace line;
    // while one runs, written to the trace and the error output once for each calling line,
    // never through the check, which would report the trace itself as a fault.
    void Report(int32_t level, const char* sourcePath, int32_t line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

    int32_t GetLevel() const { return mLevel; }

private:
    int32_t mLevel = 0;
    std::FILE* mFile = nullptr;
};

extern Trace gLog;

} // namespace qorv

// One trace line from the calling source line: TRACE_LINE(2, "Entered Game::Init()").
#define TRACE_LINE(level, ...)                                                                               \
    do                                                                                                       \
    {                                                                                                        \
        if (::qorv::gLog.Check((level), __FILE__, __LINE__))                                                 \
            ::qorv::gLog.Print(__VA_ARGS__);                                                                 \
    } while (0)

// A line that a running session may reach and someone should see: TRACE_REPORT(1, "Slot %d ...", slot).
#define TRACE_REPORT(level, ...) ::qorv::gLog.Report((level), __FILE__, __LINE__, __VA_ARGS__)

// A trace line that a running session may reach (a peer's bad data, a full queue): written only
// while no session runs, since a trace during a session is a fault.
#define TRACE_LINE_OUTSIDE_SESSION(level, ...)                                                               \
    do                                                                                                       \
    {                                                                                                        \
        if (::qorv::gGameState.GetState() != ::qorv::GSTATE_DYN)                                             \
            TRACE_LINE((level), __VA_ARGS__);                                                                \
    } while (0)
