// Every app test starts from the game's globals as the program starts them, as it would in a
// process of its own: before each test, every global in the list of game globals
// (framework/GameGlobal.h) is destroyed and built again in place. Tests still set up and put
// back what they change; this keeps one test's leftovers (a car's score, a loaded track, a
// profile option) out of the next when the suites share a process. The log folder, where the
// game writes its results files and caches, and the profiles' folder, where the menus load and
// save the player's profile, point into a folder of the test process's own.
#include "app/core/Config.h"
#include "framework/GameGlobal.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{

class FreshGame : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        qorv::RebuildGameGlobals();
        qorv::gConfig.SetFolder(qorv::CONFIG_LOGDIR, (mLogDir.Path() + "/Log/").c_str());
        qorv::gConfig.SetFolder(qorv::CONFIG_SAVEDIR, (mLogDir.Path() + "/UserData/").c_str());
    }

private:
    test::TempDir mLogDir;
};

// Registered before main runs: the app tests' executable links this file whole.
const bool sRegistered = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshGame);
    return true;
}();

} // namespace
