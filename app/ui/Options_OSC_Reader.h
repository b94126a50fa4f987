// The reader of menu files into a UI manager. Until the menu format is read, it checks only
// that the manager's menu file opens: no layer, page or gizmo comes from a file yet, and the
// menus are built in code.
#pragma once

#include <cstdint>
#include <string>

namespace qorv
{

class OptionsScreens;

class Options_OSC_Reader
{
public:
    // The manager's menu file (GetMenuFileName): 0 when it opens, -1 when it does not or
    // there is no manager. The flags belong to the full reader.
    static int32_t ReadMenuFile(OptionsScreens* manager, int32_t flagA, int32_t flagB, int32_t);

    // The top-level file of the last read and whether it opened.
    const std::string& GetFileName() const { return mFileName; }
    bool IsFileRead() const { return mFileRead; }

private:
    std::string mFileName;
    bool mFileRead = false;
};

} // namespace qorv
