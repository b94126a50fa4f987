// The driving school: lessons, attempts and their results. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

namespace qorv
{

class DrivingSchool
{
public:
    void Init();
    void Post();
    void Update();
};

extern DrivingSchool gDrivingSchool;

} // namespace qorv
