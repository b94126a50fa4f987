// The tyre brands. Its own work comes with its subsystem;
// until then its steps do nothing.
#pragma once

namespace qorv
{

class TireManager
{
public:
    void LoadBrands();
    void FreeBrands();
};

extern TireManager gTireManager;

} // namespace qorv
