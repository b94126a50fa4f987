// A temporary folder for smart-file tests. A random folder name may end like a device name
// ("...aUx"), which the file-safe name encoding would escape, so that names inside it would
// no longer lead into it: such a folder is replaced by another.
#pragma once

#include "engine/util/FileSafeName.h"
#include "support/TempDir.h"

#include <memory>

namespace test
{

inline std::unique_ptr<TempDir> SafeTempDir()
{
    for (;;)
    {
        auto dir = std::make_unique<TempDir>();
        char encoded[1024];
        if (EncodeFileSafeName(dir->Path().c_str(), encoded, sizeof(encoded)) && dir->Path() == encoded)
            return dir;
    }
}

} // namespace test
