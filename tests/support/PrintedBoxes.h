// A message box back end for death tests: each box goes to stderr as "caption|text" and a line
// feed, where EXPECT_EXIT's pattern finds it, and is answered OK.
#pragma once

#include "platform/MessageBox.h"

#include <cstdio>
#include <string>

namespace test
{

class PrintedBoxes : public platform::MessageBoxBackend
{
public:
    int Show(const std::string& caption, const std::string& text, unsigned) override
    {
        std::fprintf(stderr, "%s|%s\n", caption.c_str(), text.c_str());
        return platform::BOX_RESULT_OK;
    }
};

} // namespace test
