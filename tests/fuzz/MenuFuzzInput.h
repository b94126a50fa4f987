// What the menu fuzz entries share: which inputs they leave out and the engine each input runs
// on. Header-only, as fuzz entries are built alone too.
#pragma once

#include "app/ui/Options_OSC_Reader.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/util/FileLine.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/CurrentFolder.h"
#include "support/RecordedAdapters.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace test
{

// Whether a line of the input, normalised as the reader normalises it, is a LAYER line of a
// type the menus do not know: such a menu file ends the program by design (the reader's tests
// check that in a process of its own), so the entries leave those inputs out.
inline bool MenuInputEndsTheProgram(const uint8_t* data, size_t size)
{
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    FileLine line;
    std::string text;
    while (std::getline(lines, text))
    {
        line.SetLine(text.substr(0, qorv::Options_OSC_Reader::kMaxLineLength));
        line.ProcessStr();
        std::string type;
        if (line.ReadString("LAYER", type) && !type.empty() && type != "NORMAL" && type != "MODAL")
            return true;
    }
    return false;
}

// One input's engine: the hardware device over the recording driver at 640 x 480, the folder
// current and searched with its UIData below it; all undone when it goes.
class MenuFuzzEngine
{
public:
    explicit MenuFuzzEngine(const std::string& folder) : mCurrent(folder)
    {
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        zelkFileLocator::AddSearchPath("UIData", 0);
        mEngine = StartEngineOnRecordedDriver(mDriver, 640, 480);
        if (mEngine == nullptr)
            __builtin_trap();
    }
    ~MenuFuzzEngine()
    {
        ZelkDestroyEngine(&mEngine);
        zelkFileLocator::Reset();
    }
    MenuFuzzEngine(const MenuFuzzEngine&) = delete;
    MenuFuzzEngine& operator=(const MenuFuzzEngine&) = delete;

private:
    CurrentFolder mCurrent;
    platform::RecordingGraphicsDriver mDriver;
    zelkEngine* mEngine = nullptr;
};

} // namespace test
