#include "app/audio/Ambience.h"

#include "framework/GameGlobal.h"

namespace qorv
{

Ambience gAmbience;
GAME_GLOBAL(gAmbience);

// Reading the scene's sound tags comes with the crowd and ambient sounds.
void Ambience::CreateEmitters()
{
}

void Ambience::DeleteEmitters()
{
}

// Waking the emitters and recomputing the crowd level come with the crowd and ambient sounds.
void Ambience::Update()
{
}

} // namespace qorv
