// The start of every libFuzzer program of the fuzz entries: a message box is printed, as the
// headless one prints it, and an assertion report ends the run as a finding, since broken input
// must be said as a data error, never raise one.
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

class AssertionsAreFindings : public platform::MessageBoxBackend
{
public:
    int Show(const std::string& caption, const std::string& text, unsigned) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        if (caption == "Assert" || caption == "Break")
            std::abort();
        return platform::BOX_FAILED;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static AssertionsAreFindings sBoxes;
    platform::SetMessageBoxBackend(&sBoxes);
    return 0;
}
