// The program's entry: prepares the process, reads the configuration, the dictionary and
// the command line, and drives the game object through its life cycle until the user quits.
#pragma once

#include <cstdint>

namespace qorv
{

class CommandLine;

// The process made ready before the configuration is read: the heap's settings, the resource
// factories, the working folder among the file locator's folders and the profile's cipher.
void PrepareProcess();

// The run's steps before the game's life cycle: the process prepared, the configuration, the
// dictionary and the command line read. False when the configuration cannot be loaded.
bool PrepareGame(const CommandLine& line);

// The whole run; the exit status: 0, -1 when the configuration cannot be loaded, 1 when the
// game could not start (Game::GetExitStatus).
int32_t RunGame(const CommandLine& line);

// Enter once; then, until Setup asks to quit: load a session, run its frames until Update
// asks to leave, Post; Exit last, also after a failed Enter. A session that failed to load
// is left at once (its frames would find nothing to run and never end) and the menus come
// back as after any other session.
template <class GameObject> void RunLifeCycle(GameObject& game)
{
    if (game.Enter() == 0)
    {
        while (game.Setup() == 0)
        {
            if (game.StartInit(false) == 0)
            {
                while (game.Update() == 0)
                {
                }
            }
            game.Post();
        }
    }
    game.Exit();
}

} // namespace qorv
