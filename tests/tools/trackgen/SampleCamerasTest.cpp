// The sample circuit's trackside cameras: the camera file in content/ is what the generator
// writes today, and wherever the car is on the lap some camera reaches it.
#include "tools/trackgen/SampleCameras.h"

#include "app/camera/StaticCameraManager.h"
#include "app/camera/TrackingCameraManager.h"
#include "platform/DataPath.h"
#include "support/FileBytes.h"
#include "tools/trackgen/SampleCircuit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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


// The first marshal post's position in the shipped objects file: the first flag marshal's POS.
Vector3 FirstMarshal()
{
    const std::string text = test::ReadAll(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Locations/Eastmoor/2006_Eastmoor.ani");
    const size_t object = text.find("OBJECT=FLAGMARSHAL");
    const size_t pos = text.find("POS=(", object);
    Vector3 at{};
    EXPECT_NE(object, std::string::npos);
    EXPECT_EQ(std::sscanf(text.c_str() + pos, "POS=(%f,%f,%f)", &at.x, &at.y, &at.z), 3);
    return at;
}

// A car coming up to the first marshal post is watched by the post's camera, which holds the
// marshal in its picture as it follows the car: the yellow of a car stopped beyond the post, or
// of one stopped on the grid on the opening lap, is seen waved beside the cars that come up.
TEST(SampleCamerasTest, TheFirstPostsCameraHoldsItsMarshalAsCarsComeUpToThePost)
{
    qorv::StaticCameraManager stands;
    qorv::TrackingCameraManager tracking;
    ASSERT_EQ(0, stands.Load(ShippedCameraFile().c_str()));
    ASSERT_EQ(0, tracking.Load(ShippedCameraFile().c_str()));
    int32_t postCamera = -1;
    for (int32_t i = 0; i < tracking.GetCount(); ++i)
    {
        if (platform::EqualsNoCase(tracking.GetCamera(i)->GetName().c_str(), "Post1"))
            postCamera = i;
    }
    ASSERT_GE(postCamera, 0) << "a tracking camera at the first post, among " << tracking.GetCount() << ", the last " << tracking.GetCamera(tracking.GetCount() - 1)->GetName();
    const qorv::StaticCam& camera = *tracking.GetCamera(postCamera);
    const Vector3 eye{-camera.mKeys.position[0], -camera.mKeys.position[1], -camera.mKeys.position[2]};
    // The marshal's chest.
    const Vector3 marshal = FirstMarshal() + Vector3{0.0f, 1.3f, 0.0f};
    const tools::SampleCircuit circuit;
    std::vector<tools::CentrePoint> lap;
    for (const tools::CentrePoint& point : circuit.CentreLine())
    {
        if (point.branch == 0)
            lap.push_back(point);
    }
    const size_t post = tools::SampleMarshalPostPoint(0, lap.size());
    const float halfView = 0.5f * std::min(camera.mLook.fov[0], camera.mLook.fov[1]) * 3.14159265f / 180.0f;
    // The centre line from 50 m to 20 m before the post (a point every 10 m).
    for (size_t back = 5; back >= 2; --back)
    {
        const tools::CentrePoint& at = lap[post - back];
        const Vector3 car{at.x, at.y, at.z};
        EXPECT_EQ(tracking.FindBestCamera(car).index, postCamera) << back * 10 << " m before the post";
        EXPECT_LT(tracking.FindBestCamera(car).value, stands.FindBestCamera(car).value);
        const Vector3 toCar = car - eye;
        const Vector3 toMarshal = marshal - eye;
        const float cosine = (toCar.x * toMarshal.x + toCar.y * toMarshal.y + toCar.z * toMarshal.z) /
                             (toCar.Length() * toMarshal.Length());
        EXPECT_LT(std::acos(std::clamp(cosine, -1.0f, 1.0f)), halfView) << "the marshal in the picture of a car "
                                                                         << back * 10 << " m before the post";
    }
}

} // namespace
