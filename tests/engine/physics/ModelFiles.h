// Model files for the solver's tests: text written into a temporary folder and loaded with
// that folder as the log folder, and copies of the sample cars' model files.
#pragma once

#include "engine/physics/MultibodySystem.h"
#include "support/TempDir.h"

#include <string>

namespace test
{

inline int32_t LoadModelText(MultibodySystem& system, const TempDir& dir, const std::string& text,
                             const std::string& name = "model.SP")
{
    const std::string path = dir.Write(name, text);
    return system.LoadPhysicalModel(path.c_str(), dir.Path().c_str());
}

// The sample car's model file ("AW_34.SP": independent suspension at every corner;
// "AW_12.SP": solid rear axle), copied into dir.
inline std::string CopySampleModel(const TempDir& dir, const std::string& file)
{
    const std::string source =
        std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Teams/KVLS_2006/Aurel/Aurel_Works/" + file;
    return dir.Write(file, TempDir::Read(source));
}

// A model file of tests/fixtures/physics, copied into dir.
inline std::string CopyFixtureModel(const TempDir& dir, const std::string& file)
{
    return dir.Write(file, TempDir::Read(std::string(CHICANE_FIXTURES_DIR) + "/physics/" + file));
}

// The model error file's content, "" when there is none.
inline std::string ModelErrors(const TempDir& dir)
{
    return TempDir::Read(dir / "pmodel_error.txt");
}

} // namespace test
