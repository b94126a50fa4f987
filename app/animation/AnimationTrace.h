// The animation layer's trace lines: written while sessions load, never while one runs (a trace
// line then would stop the game at an assertion).
#pragma once

#include "app/core/GameState.h"
#include "app/core/Trace.h"

#define ANIMATION_TRACE(level, ...)                                                                          \
    do                                                                                                       \
    {                                                                                                        \
        if (::qorv::gGameState.GetState() != ::qorv::GSTATE_DYN)                                             \
            TRACE_LINE((level), __VA_ARGS__);                                                                \
    } while (0)
