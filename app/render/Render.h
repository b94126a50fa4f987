// The render set-up: renders the engine scene once per frame. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

namespace qorv
{

class Render
{
public:
    void Init();
    void Restart();
    void Post();
    void Update();
};

extern Render gRender;

} // namespace qorv
