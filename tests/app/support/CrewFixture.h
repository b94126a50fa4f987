// A pit crew's world for tests: the graphics engine on the recording device in a temporary
// current folder, tiny HVX meshes written there, and skeletons and motions registered in code.
#pragma once

#include "engine/graphics/EngineWithImages.h"

#include "app/animation/AnimationLoader.h"
#include "app/race/PitCrew.h"
#include "app/race/PitCrewScript.h"
#include "app/support/CrewWorld.h"
#include "engine/graphics/zelkMaterialLibrary.h"

#include <string>

namespace test
{

class CrewFixture : public EngineWithImages
{
protected:
    void SetUp() override
    {
        EngineWithImages::SetUp();
        gMaterialLibrary.Clear(true);
        for (const auto& [name, bytes] : CrewMeshFiles())
            AddFile(name, bytes);
        RegisterCrewAnimations();
    }
    void TearDown() override
    {
        mCrew.Reset();
        gMaterialLibrary.Clear(true);
        EngineWithImages::TearDown();
    }

    // Reads the script text into the crew (with an instance of its own).
    void Read(const std::string& script)
    {
        if (mCrew.mInstance == nullptr)
            mCrew.mInstance = new zelkInstance("PITCREWNORMAL00", 0x10000004);
        qorv::ReadCrewScript(mCrew, script.c_str(), mVehicle);
    }

    qorv::CrewScriptVehicle mVehicle;
    qorv::PitCrew mCrew;
};

} // namespace test
