#include "app/shell/EntryRoutine.h"

#include "app/core/CommandLine.h"
#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/core/Trace.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/shell/ResourceFactories.h"
#include "app/shell/SharedMemory.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/util/BlowFishFile.h"
#include "platform/HeapSettings.h"

#include <cstdio>
#include <string>

namespace qorv
{

void PrepareProcess()
{
    platform::KeepLargeBlocksOnTheHeap();
    RegisterResourceFactories();
    zelkFileLocator::AddCurrentDirectory();
    BlowFishFile::CreateCipher();
}

bool PrepareGame(const CommandLine& line)
{
    PrepareProcess();

    // Dialogs and texts are built into this program, so no localisation library is loaded;
    // the process is not pinned to one processor, as the monotonic clock agrees across them.
    gConfig.ParseCommandLine(line);
    if (!gConfig.Load(nullptr))
    {
        BlowFishFile::DestroyCipher();
        return false;
    }
    gDictionary.SetLanguageColumn(gConfig.mLanguageIndex);
    gDictionary.Load(gConfig.GetFolder(CONFIG_OPTIONSDIR), nullptr);

    gLog.ParseCommandLine(line);
    gOptions.ParseCommandLine(line);
    gPlrFile.ParseCommandLine(line);
    gNetComm.ParseCommandLine(line);
    gSharedMemory.ParseCommandLine(line);
    // A misspelt switch does nothing; the player is told which word that was.
    for (const std::string& word : line.UnknownWords())
    {
        std::fprintf(stderr, "Unknown word on the command line, ignored: %s\n", word.c_str());
        TRACE_LINE(TRACE_ERROR, "Unknown word on the command line, ignored: %s", word.c_str());
    }
    return true;
}

int32_t RunGame(const CommandLine& line)
{
    if (!PrepareGame(line))
        return -1;
    RunLifeCycle(gGame);

    BlowFishFile::DestroyCipher();
    return gGame.GetExitStatus();
}

} // namespace qorv
