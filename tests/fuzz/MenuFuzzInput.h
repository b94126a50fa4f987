// What the menu fuzz entries share about their inputs. Header-only, as fuzz entries are built
// alone too.
#pragma once

#include "app/ui/Options_OSC_Reader.h"
#include "engine/util/FileLine.h"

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

} // namespace test
