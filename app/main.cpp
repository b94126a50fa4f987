// The program: the game on the content of the current folder.
#include "app/CommandLine.h"
#include "app/EntryRoutine.h"

int main(int argc, char** argv)
{
    return qorv::RunGame(qorv::CommandLine(argc, argv));
}
