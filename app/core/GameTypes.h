// The values every subsystem asks the game's state about (app/core/GameState.h): the state
// word, the mode bits, the session of the race weekend, the race phase and the start mode.
#pragma once

#include <cstdint>

namespace qorv
{

enum GameStateWord : int32_t
{
    GSTATE_ENTER = 1,
    GSTATE_SETUP = 2,
    GSTATE_LOADING = 3,
    GSTATE_RESTART = 4,
    GSTATE_DYN = 5,
    GSTATE_POST = 6,
    GSTATE_EXIT = 7,
};

// Bits of GameState::mMode: 3 is a single-player game or a network server, 2 a network client.
enum GameModeBits : int32_t
{
    GMODE_SERVER = 1,
};

enum GameSession : int32_t
{
    GSESS_LOADING = -2,
    GSESS_TESTDAY = 0,
    GSESS_PRACTICE1 = 1,
    GSESS_PRACTICE2 = 2,
    GSESS_QUALIFY = 3,
    GSESS_QUALIFY2 = 4,
    GSESS_WARMUP = 5,
    GSESS_RACE1 = 6,
    GSESS_REPAIR = 7,
    GSESS_RACE2 = 8,
    GSESS_OVERALLRESULT = 9,
    GSESS_MAXIMUM = 10,
};

enum GamePhase : int32_t
{
    GPHASE_BEFORE = 0,
    GPHASE_RECONNAISSANCE = 1,
    GPHASE_WALKTHROUGH = 2,
    GPHASE_FORMATION = 3,
    GPHASE_COUNTDOWN = 4,
    GPHASE_GREEN = 5,
    GPHASE_SAFETY_CAR = 6,
    GPHASE_RED = 7,
    GPHASE_CHECKERED = 8,
};

// How a race starts (Game::mStartMode, set by race control).
enum GameStartMode : int32_t
{
    GSTART_STANDING = 0,
    GSTART_FORMATION = 1, // a formation lap, then a standing start
    GSTART_ROLLING = 2,
};

} // namespace qorv
