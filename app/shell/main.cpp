// The program: the game on the content of the current folder.
#include "app/core/CommandLine.h"
#include "app/shell/EntryRoutine.h"

int main(int argc, char** argv)
{
    return qorv::RunGame(qorv::CommandLine(argc, argv));
}
