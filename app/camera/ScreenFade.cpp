#include "app/camera/ScreenFade.h"

namespace qorv
{

ScreenFade gScreenFade;

void ScreenFade::FadeUp(float)
{
}

} // namespace qorv
