#include "app/core/Trace.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "framework/LogSinkStack.h"
#include "framework/NumberText.h"
#include "platform/DataPath.h"
#include "platform/File.h"
#include "platform/FolderLookBurst.h"
#include "platform/SystemError.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>

namespace qorv
{

namespace
{

// The framework's and the engine's reports (a file made writable to be saved, an assertion's
// text) as lines of the open trace, written from the thread that opened it while no session
// runs. Defined before the global trace and made after the stack: it goes after the one and
// before the other.
class TraceReports : public LogSink
{
public:
    TraceReports() { LogSinkStack::instance(); }
    ~TraceReports() override { LogSinkStack::instance().remove(this); }
    void Start(Trace* trace)
    {
        mTrace = trace;
        mThread = std::this_thread::get_id();
        LogSinkStack::instance().remove(this);
        LogSinkStack::instance().push(this);
    }
    void Stop(const Trace* trace)
    {
        if (trace != mTrace)
            return;
        LogSinkStack::instance().remove(this);
        mTrace = nullptr;
    }
    void write(const std::string& text) override
    {
        if (mTrace == nullptr || text.empty() || std::this_thread::get_id() != mThread ||
            gGameState.GetState() == GSTATE_DYN)
            return;
        mTrace->Print("\n%-12.12s%5d: %s", "report", 0, text.c_str());
    }

private:
    Trace* mTrace = nullptr;
    std::thread::id mThread;
};

TraceReports sReports;

// True the first time a calling line asks: a caller on a per-frame path says its report once.
bool FirstTimeAt(const std::string& site)
{
    static std::mutex guard;
    static std::set<std::string> seen;
    std::lock_guard<std::mutex> lock(guard);
    return seen.insert(site).second;
}

// The part of a source path after its last separator.
const char* SourceName(const char* sourcePath)
{
    const char* name = sourcePath != nullptr ? sourcePath : "";
    for (const char* p = name; *p != '\0'; ++p)
    {
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    return name;
}

// A trace line asked for while a session runs is a fault of the line's caller, shown once for
// each calling line: a caller on a per-frame path would otherwise report every frame.
void ReportTraceWhileDriving(const char* name, int32_t line)
{
    const std::string site = std::string(name) + " line " + std::to_string(line);
    if (FirstTimeAt("check " + site))
        ReportFailure("Assert", "gGameState.GetState() != GSTATE_DYN (a trace from " + site + ")");
}

} // namespace

Trace gLog;
GAME_GLOBAL(gLog);

Trace::~Trace()
{
    sReports.Stop(this);
    if (mFile != nullptr)
        std::fclose(mFile);
}

void Trace::ParseCommandLine(const CommandLine& line)
{
    const char* value = line.Value("trace=");
    if (value == nullptr)
        return;
    const NumberRead<int32_t> level = ReadInteger(value);
    if (level.status == NumberStatus::NoNumber)
        return;
    mLevel = level.value;
    Open();
}

void Trace::Open()
{
    if (mLevel < 1 || mFile != nullptr)
        return;
    const std::string folder = gConfig.GetFolder(CONFIG_LOGDIR);
    if (!folder.empty())
    {
        std::error_code ignored;
        std::filesystem::create_directories(platform::ResolveDataPath(folder), ignored);
        platform::NoteFolderChange();
    }
    const std::string name = folder + "trace.txt";
    mFile = platform::OpenFileStream(platform::ResolveDataPath(name), "w");
    if (mFile == nullptr)
    {
        // Asked for on the command line, so its absence is said there, not in a box.
        std::string why;
        if (!platform::ErrorText(platform::LastErrorCode(), why))
            why = "it cannot be opened";
        std::fprintf(stderr, "No trace is written: \"%s\" cannot be written (%s).\n", name.c_str(), why.c_str());
        mLevel = 0;
        return;
    }
    sReports.Start(this);
    Print("\nTRACE LEVEL = %d", mLevel);
}

bool Trace::Check(int32_t level, const char* sourcePath, int32_t line)
{
    const char* name = SourceName(sourcePath);
    if (gGameState.GetState() == GSTATE_DYN)
        ReportTraceWhileDriving(name, line);
    if (mLevel < level || mFile == nullptr)
        return false;
    Print("\n%-12.12s%5d: ", name, line);
    return true;
}

void Trace::Report(int32_t level, const char* sourcePath, int32_t line, const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    const char* name = SourceName(sourcePath);
    if (gGameState.GetState() != GSTATE_DYN)
    {
        if (Check(level, sourcePath, line))
            Print("%s", text);
        return;
    }
    if (!FirstTimeAt("report " + std::string(name) + " line " + std::to_string(line)))
        return;
    if (mLevel >= level && mFile != nullptr)
        Print("\n%-12.12s%5d: %s", name, line, text);
    std::fprintf(stderr, "%s\n", text);
}

void Trace::Print(const char* format, ...)
{
    if (mFile == nullptr || format == nullptr)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(mFile, format, arguments);
    va_end(arguments);
    std::fflush(mFile);
}

} // namespace qorv
