// Fuzz target for the driver's head file: any text loads into a head on a chassis, and the
// resting search either settles it or puts it back at its reference; either way the head and
// the pose the cockpit view reads stay finite.
//
// The app tests include this file and run it over tests/fuzz/seeds/head and fixed mutations
// of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/dynamics/HeadModel.h"
#include "engine/physics/Matrix3d.h"
#include "engine/physics/RigidBody.h"
#include "fuzz/FuzzCipher.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The program's start makes the data files' cipher; so does each input here.
    const test::FuzzCipher cipher;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-head-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string path = (folder / "Head.HED").string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }

    RigidBody chassis;
    chassis.Init("body", 1000.0, {400.0, 1500.0, 1300.0});
    chassis.mPos = {1.0, 0.5, -2.0};
    chassis.SetOrientationAndSpin(Matrix3d::FromEuler({0.0, 0.4, 0.0}), {});
    RigidBody head;
    head.Init("driver_head", 5.0, {0.025, 0.025, 0.025});
    head.UpdateInverseInertia();
    const Vector3d reference{0.37, 0.6, -0.3};
    Matrix3d::TransformPoint(chassis.mOri, chassis.mPos, reference, head.mPos);
    head.SetOrientationAndSpin(chassis.mOri, {});

    qorv::HeadModel model;
    model.Load(&head, path.c_str(), reference, {});
    // A head that settles at all does so within a few seconds; the full search of a head that
    // never does would only repeat the same steps.
    model.FindRestingPosition(&chassis, 4096);
    Vector3d pos;
    Vector3d angles;
    model.GetPose(&chassis, pos, angles, true);
    if (!head.IsStateFinite() || !pos.IsFinite() || !angles.IsFinite())
        std::abort();
    std::filesystem::remove_all(folder, error);
    return 0;
}
