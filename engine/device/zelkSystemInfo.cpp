#include "engine/device/zelkSystemInfo.h"

#include "engine/device/zelkLastError.h"
#include "platform/ProcessorId.h"

#include <cstring>

zelkSystemInfo::zelkSystemInfo()
{
    ZelkClearLastError(this);
}

void zelkSystemInfo::Fill()
{
    const platform::ProcessorId id = platform::IdentifyProcessor();
    mProcessorSignature = id.signature;
    std::memcpy(mVendor, id.vendor, sizeof(mVendor));
    std::memcpy(mBrand, id.brand, sizeof(mBrand));
}
