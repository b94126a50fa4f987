// The lens flare. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

#include "engine/util/Vector3.h"

#include <string>
#include <vector>

class FileLine;

namespace qorv
{

class LensFlare
{
public:
    void Init();
    void Release();
    // The direction towards the sun and its strength 0..1 (0 without a sun), from the weather.
    void SetSunDirection(const Vector3& direction);
    void SetSunStrength(float strength);
    // One [LENSFLARE] line of the special-effects file. The flare's elements come with its
    // drawing; until then the lines are kept as read, until Release.
    void ReadElement(const FileLine& line);
    const std::vector<std::string>& GetElementLines() const { return mElementLines; }

private:
    std::vector<std::string> mElementLines;
};

extern LensFlare gLensFlare;

} // namespace qorv
