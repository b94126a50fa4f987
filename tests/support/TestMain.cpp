// Every test binary's main: a box that no test expected fails the running test and is
// answered Yes, so the code under test carries on and the failure names the report.
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace
{

class UnexpectedBox : public platform::MessageBoxBackend
{
public:
    int Show(const std::string& caption, const std::string& text, unsigned) override
    {
        ADD_FAILURE() << "unexpected message box [" << caption << "] " << text;
        return platform::BOX_RESULT_YES;
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static UnexpectedBox unexpected;
    platform::SetMessageBoxBackend(&unexpected);
    return RUN_ALL_TESTS();
}
