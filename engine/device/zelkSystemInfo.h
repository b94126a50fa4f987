// What the engine knows of the machine: the processor's signature, vendor and brand texts
// and its clock, which the cycle-counter timers scale by.
#pragma once

#include <cstdint>

struct zelkSystemInfo
{
    // Clears the engine's last error.
    zelkSystemInfo();

    // The processor's identification. The clock is measured with the device's system
    // information; until then it stays 0 and cycle-counter timers read 0.
    void Fill();

    uint32_t mProcessorSignature = 0;
    char mVendor[13] = {};
    char mBrand[49] = {};
    double mProcessorMHz = 0.0;
};
