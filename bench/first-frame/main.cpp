// BM_StartToFirstFrame's program (StartupBench.cpp executes it): the game's own start as the
// program makes it, command line and all, to the end of the session's first frame, then out
// without the teardown. It is built and linked as the game is, so that an exec of it pays what
// the game's start pays before its first step: the loading, relocation and static set-up.
//
//   chicane_first_frame skipoptions
#include "app/core/CommandLine.h"
#include "app/shell/EntryRoutine.h"
#include "app/shell/Game.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    using namespace qorv;
    if (!PrepareGame(CommandLine(argc, argv)))
        return 2;
    if (gGame.Enter() != 0 || gGame.Setup() != 0 || gGame.StartInit(false) != 0)
        return 3;
    const int status = gGame.Update() == 0 ? 0 : 4;
    std::fflush(nullptr);
    _exit(status);
}
