// The sample circuit's trackside cameras: the camera file in content/ is what the generator
// writes today, and wherever the car is on the lap some camera reaches it.
#include "tools/trackgen/SampleCameras.h"

#include "app/camera/StaticCameraManager.h"
#include "app/camera/TrackingCameraManager.h"
#include "support/FileBytes.h"
#include "tools/trackgen/SampleCircuit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

std::string ShippedCameraFile()
{
    return std::string(CHICANE_SOURCE_DIR) + "/content/" + tools::kSampleCameraFile;
}

TEST(SampleCamerasTest, TheShippedCameraFileIsWhatTheGeneratorWrites)
{
    const tools::SampleCircuit circuit;
    EXPECT_EQ(test::ReadAll(ShippedCameraFile()), tools::SampleCameraText(circuit.CentreLine()));
}

// Outside every camera's reach the director takes the nearest camera, and a stand there faces
// an empty stretch of track: each point of the lap and of the pit lane (where a test day
// begins, in the garage) must lie within some stand's or tracking camera's activation radius.
TEST(SampleCamerasTest, EveryPointOfTheLapIsWithinSomeCamerasReach)
{
    qorv::StaticCameraManager stands;
    qorv::TrackingCameraManager tracking;
    ASSERT_EQ(0, stands.Load(ShippedCameraFile().c_str()));
    ASSERT_EQ(0, tracking.Load(ShippedCameraFile().c_str()));
    const tools::SampleCircuit circuit;
    int32_t points = 0;
    for (const tools::CentrePoint& point : circuit.CentreLine())
    {
        ++points;
        const Vector3 p{point.x, point.y, point.z};
        float nearest = 3.4028235e38f;
        for (const qorv::TracksideCameraManager* manager :
             {static_cast<const qorv::TracksideCameraManager*>(&stands),
              static_cast<const qorv::TracksideCameraManager*>(&tracking)})
        {
            for (int32_t i = 0; i < manager->GetCount(); ++i)
            {
                const qorv::StaticCam& camera = *manager->GetCamera(i);
                nearest = std::min(nearest, std::sqrt(camera.ActivationDistanceSq(p)) -
                                                std::sqrt(camera.mActivationRadiusSq));
            }
        }
        EXPECT_LE(nearest, 0.0f) << (point.branch != 0 ? "pit lane point " : "lap point ") << point.x << " "
                                 << point.y << " " << point.z;
    }
    EXPECT_GT(points, 500);
}

// A stand does not turn: a car within its reach must be in its picture. Every point of its
// activation sphere lies within its field of view about the way it faces.
TEST(SampleCamerasTest, AStandsReachLiesInItsPicture)
{
    qorv::StaticCameraManager stands;
    ASSERT_EQ(0, stands.Load(ShippedCameraFile().c_str()));
    ASSERT_GT(stands.GetCount(), 0);
    for (int32_t i = 0; i < stands.GetCount(); ++i)
    {
        const qorv::StaticCam& stand = *stands.GetCamera(i);
        // The eye and the sphere's centre in world terms (the file's points are negated).
        const Vector3 eye{-stand.mKeys.position[0], -stand.mKeys.position[1], -stand.mKeys.position[2]};
        const Vector3 centre{-stand.mKeys.activationLocation[0], -stand.mKeys.activationLocation[1],
                             -stand.mKeys.activationLocation[2]};
        const Vector3 to{centre.x - eye.x, centre.y - eye.y, centre.z - eye.z};
        const float distance = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
        const float radius = std::sqrt(stand.mActivationRadiusSq);
        ASSERT_GT(distance, radius) << stand.mName;
        // The way it faces: its pitch and heading as the generator turns a camera to a point.
        const float pitch = stand.mKeys.orientation[0];
        const float heading = 3.14159265f - stand.mKeys.orientation[1];
        const Vector3 facing{-std::cos(pitch) * std::sin(heading), std::sin(pitch), -std::cos(pitch) * std::cos(heading)};
        const float off = std::acos(std::clamp((to.x * facing.x + to.y * facing.y + to.z * facing.z) / distance, -1.0f, 1.0f));
        // The sphere's edge seen from the eye, against the narrower half of the field of view.
        const float edge = off + std::asin(radius / distance);
        const float halfView = 0.5f * std::min(stand.mLook.fov[0], stand.mLook.fov[1]) * 3.14159265f / 180.0f;
        EXPECT_LE(edge, halfView) << stand.mName << ": the reach of " << radius << " m at " << distance
                                  << " m off";
    }
}

} // namespace
