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
// an empty stretch of track: each point of the lap must lie within some stand's or tracking
// camera's activation radius.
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
        if (point.branch != 0)
            continue;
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
        EXPECT_LE(nearest, 0.0f) << "lap point " << point.x << " " << point.y << " " << point.z;
    }
    EXPECT_GT(points, 500);
}

} // namespace
