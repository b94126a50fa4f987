// A saved game keeps the camera the player watched, by its name and its type, and a restore
// brings the view back to it.
#include "app/support/CameraFixture.h"
#include "app/support/ProfileFixture.h"

#include "app/core/GameState.h"
#include "app/shell/StateMan.h"
#include "engine/util/LittleEndian.h"
#include "platform/DataPath.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

class StateManCameraTest : public test::CameraFixture
{
};

TEST_F(StateManCameraTest, ASavedGameKeepsTheCameraInUseAndARestoreSelectsItAgain)
{
    test::TempDir dir;
    test::ProfileFixture profile(dir.Path(), gPlrFile);
    ASSERT_TRUE(gCamMan.SelectCameraByName("Roof", true));
    const int32_t type = gCamMan.UpdateActiveCamType();
    ASSERT_EQ(type, VCAM_ONBOARD);

    gStateMan.SaveState();
    char path[256];
    gStateMan.GetStateFilePath(path, sizeof path);
    const std::string bytes = test::TempDir::Read(platform::ResolveDataPath(path));
    ASSERT_EQ(bytes.size(), StateMan::kStateSize);
    // Camera names are kept upper-cased.
    EXPECT_STREQ(bytes.data() + StateMan::kCameraName, "ROOF");
    EXPECT_EQ(GetInt(reinterpret_cast<const uint8_t*>(bytes.data()), StateMan::kCameraType), VCAM_ONBOARD);

    // Watched from elsewhere, then restored.
    ASSERT_EQ(gCamMan.SelectCamera(VCAM_TRACKING, 0), 0);
    ASSERT_STRNE(gCamMan.GetActiveCameraName(), "ROOF");
    ASSERT_EQ(gStateMan.ReadState(true), 0);
    gStateMan.ApplyState();
    EXPECT_STREQ(gCamMan.GetActiveCameraName(), "ROOF");
    EXPECT_EQ(gCamMan.UpdateActiveCamType(), VCAM_ONBOARD);
}

} // namespace
} // namespace qorv
