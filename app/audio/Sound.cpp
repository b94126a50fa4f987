#include "app/audio/Sound.h"

#include "app/core/Trace.h"
#include "framework/GameGlobal.h"

namespace qorv
{

Sound gSound;
GAME_GLOBAL(gSound);

int32_t Sound::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Sound::Enter()");
    return 0;
}

void Sound::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Sound::Setup()");
}

void Sound::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Sound::Init()");
}

void Sound::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Sound::Restart()");
}

void Sound::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Sound::Post()");
}

void Sound::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Sound::Exit()");
}

void Sound::Update()
{
}

void Sound::FadeOutMusic(float)
{
}

} // namespace qorv
