// The picture's fade up and down. Its own work comes with its subsystem;
// until then its steps do nothing.
#pragma once

namespace qorv
{

class ScreenFade
{
public:
    void FadeUp(float seconds);
};

extern ScreenFade gScreenFade;

} // namespace qorv
