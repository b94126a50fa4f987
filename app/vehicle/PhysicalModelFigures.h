// What a car's simple model takes from its physical model file: the wheels', spindles' and
// rear axle's masses and heights and the ballast body's height. A file's model is loaded once
// for every car of it while its bytes stay the same.
#pragma once

#include "app/vehicle/WheelIndex.h"

class MultibodySystem;

namespace qorv
{

struct PhysicalModelFigures
{
    struct Body
    {
        bool present = false;
        double mass = 0.0;
        // The body's height in the model.
        double y = 0.0;
    };

    // Each wheel's "xx_wheel" and "xx_spindle" bodies.
    Body wheel[W_MAX][2];
    Body rearAxle;
    Body penalty;

    static PhysicalModelFigures Of(MultibodySystem& model);
};

// The figures of the physical model file at path (its errors to logFolder, as its load writes
// them); false when it does not load, which is said as its load says it, at every car. Kept for
// the next car whose file holds the same bytes.
bool ReadPhysicalModelFigures(const char* path, const char* logFolder, PhysicalModelFigures& out);

} // namespace qorv
