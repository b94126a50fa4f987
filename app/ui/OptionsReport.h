// Reports of the menus' data for the trace log. Pages are drawn and clicked while a session
// runs too (its menus, the HUD's in-race menus), when nothing may trace: a report then is left
// out rather than stopping the game.
#pragma once

#include "app/core/GameState.h"
#include "app/core/Trace.h"

#define OPTIONS_REPORT(...)                                                                                  \
    do                                                                                                       \
    {                                                                                                        \
        if (::qorv::gGameState.GetState() != ::qorv::GSTATE_DYN)                                             \
            TRACE_LINE(::qorv::TRACE_ERROR, __VA_ARGS__);                                                    \
    } while (0)
