// A benchmark that runs several races in one process starts each from the game's globals as a
// new process has them: a race after another would otherwise start from what the last one
// left in memory (its profile's options among them, which choose how the grid starts).
#pragma once

#include "framework/GameGlobal.h"

inline void FreshGame()
{
    qorv::RebuildGameGlobals();
}
