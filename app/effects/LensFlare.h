// The lens flare. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

namespace qorv
{

class LensFlare
{
public:
    void Init();
    void Release();
};

extern LensFlare gLensFlare;

} // namespace qorv
