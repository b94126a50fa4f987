#include "app/ui/Options_OSC_Reader.h"

#include "app/ui/OptionsScreens.h"
#include "platform/DataPath.h"

#include <fstream>

namespace qorv
{

int32_t Options_OSC_Reader::ReadMenuFile(OptionsScreens* manager, int32_t, int32_t, int32_t)
{
    if (manager == nullptr)
        return -1;
    Options_OSC_Reader& reader = manager->mReader;
    const char* name = manager->GetMenuFileName();
    reader.mFileName = name != nullptr ? name : "";
    reader.mFileRead = false;
    if (reader.mFileName.empty())
        return -1;
    std::ifstream file(platform::ResolveDataPath(reader.mFileName), std::ios::binary);
    reader.mFileRead = file.is_open();
    return reader.mFileRead ? 0 : -1;
}

} // namespace qorv
