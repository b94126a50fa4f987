// The driving school: lessons, attempts and their results. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

#include "app/replay/ReplayFile.h"

namespace qorv
{

class DrivingSchool
{
public:
    void Init();
    void Post();
    void Update();

    // The instructor's recording the lesson's cars follow, and how far the player's car
    // follows the instructor's own car behind it, s.
    ReplayFile mInstructor;
    float mInstructorOffset = 0.0f;
};

extern DrivingSchool gDrivingSchool;

} // namespace qorv
