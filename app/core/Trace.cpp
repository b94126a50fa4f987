#include "app/core/Trace.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "framework/NumberText.h"
#include "platform/DataPath.h"
#include "platform/File.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace qorv
{

Trace gLog;
GAME_GLOBAL(gLog);

Trace::~Trace()
{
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
        std::filesystem::create_directory(platform::ResolveDataPath(folder), ignored);
    }
    mFile = platform::OpenFileStream(platform::ResolveDataPath(folder + "trace.txt"), "w");
    if (mFile == nullptr)
    {
        DIALOG_ASSERT(!"Cannot open trace file");
        mLevel = 0;
        return;
    }
    Print("\nTRACE LEVEL = %d", mLevel);
}

bool Trace::Check(int32_t level, const char* sourcePath, int32_t line)
{
    DIALOG_ASSERT(gGameState.GetState() != GSTATE_DYN);
    if (mLevel < level || mFile == nullptr)
        return false;
    const char* name = sourcePath != nullptr ? sourcePath : "";
    for (const char* p = name; *p != '\0'; ++p)
    {
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    Print("\n%-12.12s%5d: ", name, line);
    return true;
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
